// The browser build's budgets, measured in Debian's chromium against build/web (make web first):
//   node bench/web_budgets.mjs
// - bytes fetched before the first frame (gzip -9 of each response body),
// - navigation to the first frame, cold cache,
// - main-thread time per frame on the heaviest screens of the player's page, sound on (About,
//   the roaming stage holding 80 bugs), with the CPU slowed 4x,
// - the roaming stage holding 80, 200 and 400 bugs beside peers of the same world in planck.js
//   and Phaser 4 (bench/web_peer), with each page's payload and first frame,
// - tap to sound: from a touch to the first sample of its sound handed to the audio graph, and
//   where the delivery of a press to the page goes (from a trace of a few more taps).
// It ends in a table of the figures that have budgets, each `ok` or `over`; nothing fails.
//   node bench/web_budgets.mjs --frames          only the app's frame costs (--draw webgl2 or
//                                                --draw 2d: only that drawer's)
//   node bench/web_budgets.mjs --crowd           only the crowds beside their peers (CROWDS=80,200,400
//                                                and ROUNDS=2 by default)
//   node bench/web_budgets.mjs --site DIR ...    another build of the site (or ALIEN_WEB_SITE=DIR)
//   node bench/web_budgets.mjs sound [PARAMS]    only the tap to sound (PARAMS: page parameters,
//                                                e.g. `audio=scriptprocessor`); BUTTONS_ONLY=1
//                                                leaves out the roaming stage's taps; NO_X=1
//                                                leaves out the taps from an X server
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { spawn, execFileSync } from 'node:child_process';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const argv = process.argv.slice(2);
const framesOnly = argv.includes('--frames');
const site = argv.includes('--site') ? path.resolve(argv[argv.indexOf('--site') + 1])
  : process.env.ALIEN_WEB_SITE || path.join(root, 'build/web');
const { chromium } = await import(path.join(root, 'node_modules/playwright-core/index.mjs'));
const { serve } = await import(path.join(root, 'platform/backends/web/serve.mjs'));
// The peers' engines come from the benchmark's own npm packages (package-lock.json).
const served = {
  '/bench/': path.join(root, 'bench'),
  '/bench-lib/planck/': path.join(root, 'node_modules/planck/dist'),
  '/bench-lib/phaser/': path.join(root, 'node_modules/phaser/dist'),
};
const server = await serve(site, { port: 0, also: served });
// The file a path of the server's comes from.
const servedFile = (p) => {
  const rel = p.endsWith('/') ? p + 'index.html' : p;
  for (const [prefix, dir] of Object.entries(served)) if (rel.startsWith(prefix)) return path.join(dir, rel.slice(prefix.length));
  return path.join(site, rel);
};
const base = `http://127.0.0.1:${server.address().port}/`;
const launch = (gpu) => chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: [...gpu, '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--autoplay-policy=no-user-gesture-required'],
});
// Loading and sound with Canvas 2D drawn by the CPU (what the page picks without a GPU); the
// frame costs with the GPU emulated (SwiftShader), so that drawing's main-thread work is what a
// device with a GPU has, for WebGL2 and Canvas 2D alike.
const browser = await launch(['--disable-gpu']);
const gpuBrowser = await launch(['--use-angle=swiftshader', '--enable-unsafe-swiftshader']);
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const median = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; };
const soundOnly = process.argv[2] === 'sound';
const p95 = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.min(s.length - 1, Math.floor(s.length * 0.95))]; };

// The table that ends the run: one row a figure with a budget, as `make bench` prints its own.
const table = [];
const row = (figure, value, baseline, ratio, budget, ok) => table.push([figure, value, baseline, ratio, budget, ok ? 'ok' : 'over']);
const fmt = (a) => `${median(a).toFixed(2)} / ${p95(a).toFixed(2)} ms`;
const gzipBytes = (paths) => paths.map(servedFile).filter((f) => fs.existsSync(f))
  .reduce((sum, f) => sum + zlib.gzipSync(fs.readFileSync(f), { level: 9 }).length, 0);

// 1 and 2: a cold page, what it fetched before `ready`, and when its first frame was drawn.
const crowdOnly = argv.includes('--crowd');
if (!soundOnly && !framesOnly && !crowdOnly) {
  const firstFrames = [];
  let bytes = 0;
  for (let i = 0; i < 5; ++i) {
    const context = await browser.newContext(PHONE);
    const page = await context.newPage();
    const fetched = [];
    let ready = false;
    page.on('response', (r) => { if (!ready) fetched.push(new URL(r.url()).pathname); });
    await page.goto(base + '?nosw');
    firstFrames.push(await page.evaluate(async () => { await window.alienlab.ready; return window.alienlab.firstFrameTime; }));
    ready = true;
    if (i === 0) {
      bytes = gzipBytes(fetched);
      console.log(`before the first frame: ${fetched.length} files, ${(bytes / 1024).toFixed(1)} KB gzip -9 (${fetched.join(' ')})`);
    }
    await context.close();
  }
  console.log(`navigation to first frame, cold: median ${median(firstFrames).toFixed(0)} ms, all ${firstFrames.map((t) => t.toFixed(0)).join(' ')}`);
}

// 3: the heaviest screens as a player meets them (the player's page, wall-clock frames, sound
// mixed once the first touch has opened it), with the CPU slowed 4x: the main-thread time of each
// animation frame's callback (timed around it, for every page alike), and from a trace its
// main-thread CPU time (which other work on a busy machine does not inflate as much) and the
// garbage collections among the frames. Drawn with WebGL2 and with Canvas 2D on an emulated GPU
// (SwiftShader), so that drawing's main-thread work is what a device with a GPU has.
// The screens: About (in Japanese, its tallest page), and the roaming stage holding a crowd of
// bugs, spawned by taps through the page's own input; the bugs never eat one another, so the
// count holds. Beside the app's stage, the peers (bench/web_peer): the same walled world of
// circles in planck.js and in Phaser 4 with Matter, in the same browser, alternating rounds.
const FRAMES = 600, MOST_SECONDS = 20;  // frames timed on a screen: FRAMES, or as many as come in MOST_SECONDS
const CROWDS = (process.env.CROWDS || '80,200,400').split(',').map(Number);
const ROUNDS = Number(process.env.ROUNDS || 2);
const SCREEN = [PHONE.viewport.width * PHONE.deviceScaleFactor, PHONE.viewport.height * PHONE.deviceScaleFactor];
// Every page's animation frame callbacks timed, while `on`; and the app's engine frames and sound
// mixing within them (`engine`, `audio`: the module's calls, wrapped once it runs).
const timeFrames = () => {
  const raf = window.requestAnimationFrame.bind(window);
  const rec = window.benchFrames = { on: false, times: [], engine: [], audio: [], inFrame: false, e: 0, a: 0, between: 0 };
  window.requestAnimationFrame = (cb) => raf((t) => {
    if (!rec.on) return cb(t);
    rec.e = rec.a = 0;
    rec.inFrame = true;
    const t0 = performance.now();
    try { cb(t); } finally {
      rec.times.push(performance.now() - t0);
      rec.engine.push(rec.e);
      rec.audio.push(rec.a);
      rec.inFrame = false;
    }
  });
  // A module function's first call puts the module's own in its place: the wrapper stays, and
  // calls whatever is put there.
  const wrap = (M, name, timed) => {
    let inner = M[name];
    const outer = (...a) => timed(() => inner(...a));
    Object.defineProperty(M, name, { configurable: true, get: () => outer, set: (f) => { inner = f; } });
  };
  rec.wrapModule = (M) => {
    wrap(M, '_alien_frame', (call) => { const t0 = performance.now(); const r = call(); rec.e += performance.now() - t0; return r; });
    wrap(M, '_alien_audio', (call) => {
      const t0 = performance.now();
      const r = call();
      const d = performance.now() - t0;
      if (rec.inFrame) rec.a += d; else if (rec.on) rec.between += d;
      return r;
    });
  };
};
async function gpuPage(url, setup) {
  const context = await gpuBrowser.newContext(PHONE);
  if (setup) await context.addInitScript((s) => { window.peerSetup = s; }, setup);
  await context.addInitScript(timeFrames);
  const page = await context.newPage();
  const fetched = [];
  page.on('response', (r) => fetched.push(new URL(r.url()).pathname));
  await page.goto(url);
  return { context, page, fetched };
}
// The player's page, past the title and its first touch (which opens the sound).
async function playerPage(query) {
  const p = await gpuPage(base + '?nosw&bench&' + query);
  await p.page.evaluate(() => window.alienlab.ready);
  p.firstFrame = await p.page.evaluate(() => window.alienlab.firstFrameTime);
  p.payload = [...p.fetched];
  await p.page.evaluate(() => window.benchFrames.wrapModule(window.Module));
  await p.page.waitForFunction(() => window.alienlab.trace().includes('scene.unload Title'), null, { timeout: 15000 });
  return p;
}
const pressRef = async (page, ref) => {
  const at = await page.waitForFunction((r) => window.alienlab.active(r) && window.alienlab.locate(r), ref, { timeout: 15000, polling: 50 });
  const [x, y] = await at.jsonValue();
  await page.touchscreen.tap(x, y);
};
// One of the runner's state commands on the running app (see alien_command).
const appCommand = (page, line) => page.evaluate((l) => {
  const M = window.Module, n = M.lengthBytesUTF8(l) + 1, p = M._malloc(n);
  M.stringToUTF8(l, p, n);
  const rc = M._alien_command(p);
  M._free(p);
  return rc;
}, line);
const LIVE = 'InGameTapHandler.charaParent.childCount';
const live = (page) => page.evaluate((r) => Number(window.alienlab.value(r)), LIVE);

// FRAMES animation frames at CPU 4x: { times, cpu, engine, audio, between, gcs, ... }.
async function measureFrames(context, page) {
  const cdp = await context.newCDPSession(page);
  const events = [];
  cdp.on('Tracing.dataCollected', (d) => { for (const e of d.value) if (e.ph === 'X' || e.name.startsWith('bench-frames')) events.push(e); });
  await cdp.send('Tracing.start', { categories: 'devtools.timeline,v8,blink.user_timing', transferMode: 'ReportEvents' });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  const got = await page.evaluate((counts) => new Promise((resolve) => {
    const [frames, most] = counts.split(',').map(Number);
    const rec = window.benchFrames;
    rec.times = []; rec.engine = []; rec.audio = []; rec.between = 0;
    const t0 = performance.now();
    performance.mark('bench-frames');
    rec.on = true;
    const check = () => {
      if (rec.times.length < frames && performance.now() - t0 < most * 1000) { setTimeout(check, 50); return; }
      rec.on = false;
      performance.mark('bench-frames-end');
      resolve({ times: rec.times.slice(0, frames), engine: rec.engine.slice(0, frames), audio: rec.audio.slice(0, frames),
        between: rec.between, seconds: (performance.now() - t0) / 1000 });
    };
    check();
  }), [FRAMES, MOST_SECONDS].join(','));
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  const traced = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.end');
  await traced;
  await cdp.detach();
  // The page's animation frames between the marks, on the marks' thread; their durations
  // replace the times taken in the page (whose clock is coarse, 0.1 ms) where the trace has
  // each of them.
  const mark = (n) => events.find((e) => e.name === n);
  const [start, end] = [mark('bench-frames'), mark('bench-frames-end')];
  const tid = start?.tid;
  const steps = events.filter((e) => e.name === 'FireAnimationFrame' && e.tid === tid && start && end && e.ts >= start.ts && e.ts <= end.ts);
  got.cpu = steps.map((e) => (e.tdur || 0) / 1000);
  if (Math.abs(steps.length - got.times.length) <= got.times.length / 50) got.times = steps.map((e) => e.dur / 1000);
  else got.note = `; the trace has ${steps.length} of the ${got.times.length} frames: their times are the page's`;
  const from = steps.length ? steps[0].ts : 0, to = steps.length ? steps[steps.length - 1].ts + steps[steps.length - 1].dur : 0;
  const gcs = events.filter((e) => (e.name === 'MinorGC' || e.name === 'MajorGC') && e.tid === tid && e.ts >= from && e.ts < to);
  const inFrames = gcs.filter((g) => steps.some((s) => g.ts >= s.ts && g.ts < s.ts + s.dur));
  const gcMs = (list) => list.reduce((sum, e) => sum + e.dur / 1000, 0);
  got.gc = { inFrames: inFrames.length, inFramesMs: gcMs(inFrames), all: gcs.length, allMs: gcMs(gcs) };
  return got;
}
const ms = (a) => `${median(a).toFixed(2)} / ${p95(a).toFixed(2)}`;
function frameLine(label, f, extra = '') {
  const drawing = f.times.map((t, i) => t - f.engine[i] - f.audio[i]);
  const app = f.engine.some((e) => e > 0) ? `engine ${ms(f.engine)}, sound mixing ${ms(f.audio)} (and ${(f.between / f.seconds / 60).toFixed(2)} ms ` +
    'a 1/60 s between the frames), drawing and the rest ' + `${ms(drawing)}; ` : '';
  console.log(`${label}: frame median ${median(f.times).toFixed(2)} ms, p95 ${p95(f.times).toFixed(2)} ms, ` +
    `${(f.times.length / f.seconds).toFixed(1)} frames a second (${app}main-thread CPU ` +
    `${ms(f.cpu)}), ${f.times.filter((t) => t > 4).length} of ${f.times.length} frames over 4 ms; garbage collections ` +
    `${f.gc.inFrames} in the frames (${f.gc.inFramesMs.toFixed(1)} ms), ${f.gc.all - f.gc.inFrames} between them ` +
    `(${f.gc.allMs.toFixed(1)} ms in all); CPU 4x slower${f.note || ''}${extra}`);
}

async function aboutFrames(draw) {
  const { context, page } = await playerPage(`lang=ja&draw=${draw}`);
  await pressRef(page, 'GameStartUiView.aboutButton');
  await page.waitForFunction(() => window.alienlab.trace().includes('scene.load About'), null, { timeout: 15000 });
  await page.waitForTimeout(2000);
  frameLine(`About page, player, ${draw}`, await measureFrames(context, page), '; ' + await soundState(page));
  await context.close();
}
const soundState = (page) => page.evaluate(() => `sound: ${window.alienlab.audioState()}, ${window.alienlab.audioPath()}, ` +
  `${window.alienlab.audioUnderruns()} gaps`);

// The roaming stage's world at the phone's screen, from the native runner (ALIEN_BINARY) at that
// screen: its walls, a bug's radius and the scale from the canvas to the world, in world units.
const binary = process.env.ALIEN_BINARY || path.join(root, 'build/alienlab');
function roamingWorld() {
  const stage = 'path:InGame/Context/UICanvas/TapArea/stage2';
  const walls = ['Left', 'Right', 'Top', 'Bottom'];
  const refs = [`${stage}/Walls.lossyScale`, `${stage}/Templates/Bug.CircleCollider2D.radius`,
    ...walls.flatMap((n) => [`${stage}/Walls/${n}.position`, `${stage}/Walls/${n}.BoxCollider2D.size`])];
  const script = ['@3 press GameStartUiView.startButton', '+1 press SelectUiView.pageChildren[1]', '+1.5 print InGameUiView.stageNum',
    ...refs.map((r) => `+0 print ${r}`)].join('\n') + '\n';
  const trace = execFileSync(binary, ['--headless', '--screen', SCREEN.join('x'), '--script', '-', '--trace', '-'], { input: script }).toString();
  const value = (ref) => {
    const line = trace.split('\n').find((l) => l.includes(`print ${ref} = `));
    if (!line) throw new Error(`the runner printed no ${ref}`);
    return line.slice(line.indexOf(' = ') + 3).replace(/[()]/g, '').split(',').map(Number);
  };
  if (value('InGameUiView.stageNum')[0] !== 2) throw new Error('the runner did not reach the roaming stage');
  const scale = value(refs[0])[0];
  // The canvas scaler matches the reference 1080x1920 by its smaller factor: device pixels per
  // canvas unit, then per world unit.
  const ppu = Math.min(SCREEN[0] / 1080, SCREEN[1] / 1920) / scale;
  return {
    width: SCREEN[0], height: SCREEN[1], ppu, radius: value(refs[1])[0] * scale,
    walls: walls.map((n) => {
      const [x, y] = value(`${stage}/Walls/${n}.position`), [sx, sy] = value(`${stage}/Walls/${n}.BoxCollider2D.size`);
      return [x, y, sx * scale / 2, sy * scale / 2];
    }),
    axisSpeed: 3, speedFloor: 11, speedCeiling: 12, stepHz: 50, longestFrame: 1 / 15,
  };
}
// N points in the walled inside (CSS pixels of the page), from one seed: where the fingers spawn
// the app's bugs and where the peers' circles start.
function spawnPoints(world, n) {
  const inner = (i, sign) => world.walls[i][i < 2 ? 0 : 1] - sign * world.walls[i][i < 2 ? 2 : 3];
  const [left, right, top, bottom] = [inner(0, -1), inner(1, 1), inner(2, 1), inner(3, -1)];
  const r = world.radius;
  let s = 7;
  const uniform = (lo, hi) => { s = (Math.imul(s, 1664525) + 1013904223) >>> 0; return lo + (hi - lo) * s / 4294967296; };
  const dpr = PHONE.deviceScaleFactor;
  return Array.from({ length: n }, () => {
    const x = uniform(left + r, right - r), y = uniform(bottom + r, top - r);
    return { world: [x, y], css: [(world.width / 2 + x * world.ppu) / dpr, (world.height / 2 - y * world.ppu) / dpr] };
  });
}
const SETTLE_MS = 5000;  // the crowd spreads or jams before its frames are timed
async function alienlabCrowd(n, points, draw) {
  const p = await playerPage(`draw=${draw}`);
  const { context, page } = p;
  await pressRef(page, 'GameStartUiView.startButton');  // the first touch: the sound opens
  await page.waitForFunction(() => window.alienlab.trace().includes('scene.load Select'), null, { timeout: 15000 });
  await page.waitForTimeout(1500);
  await pressRef(page, 'SelectUiView.pageChildren[1]');
  await page.waitForFunction(() => window.alienlab.value('InGameUiView.stageNum') === '2', null, { timeout: 15000 });
  await page.waitForTimeout(1500);
  // Every spawn a bug, and a tap on a bug spawns another (it does not take the bug away).
  for (const line of ['set InGameTapHandler.showBugRate 9',
    'set path:InGame/Context/UICanvas/TapArea/stage2/Templates/Bug/Body.Image.raycastTarget false']) {
    if (await appCommand(page, line) !== 0) throw new Error(`the app refused: ${line}`);
  }
  for (const { css: [x, y] } of points) await page.touchscreen.tap(x, y);
  await page.waitForTimeout(SETTLE_MS);
  const before = await live(page);
  const f = await measureFrames(context, page);
  f.live = [before, await live(page)];
  f.sound = await soundState(page);
  await context.close();
  return f;
}
async function peerCrowd(engine, packed, world, points) {
  const setup = { engine, packed, world: { ...world, bodies: points.map((q) => q.world) } };
  const { context, page } = await gpuPage(base + 'bench/web_peer/', setup);
  await page.waitForFunction(() => window.peer && window.peer.firstFrameTime !== undefined, null, { timeout: 30000 });
  await page.waitForTimeout(SETTLE_MS);
  const f = await measureFrames(context, page);
  f.live = [points.length, points.length];
  f.outside = await page.evaluate(() => window.peer.outside());
  f.speeds = await page.evaluate(() => window.peer.speeds());
  await context.close();
  return f;
}
// Payload (gzip -9 of what came before the first frame) and the first frame, cold, of each page.
async function firstFrames(world, label, open, runs = 3) {
  const times = [];
  let bytes = 0, files = 0;
  for (let i = 0; i < runs; ++i) {
    const { context, page, fetched, firstFrame } = await open();
    times.push(firstFrame);
    if (i === 0) { bytes = gzipBytes([...new Set(fetched)]); files = new Set(fetched).size; }
    await context.close();
  }
  console.log(`first frame, ${label}: ${(bytes / 1024).toFixed(1)} KB gzip -9 in ${files} files before it; navigation to it, ` +
    `cold: median ${median(times).toFixed(0)} ms (${times.map((t) => t.toFixed(0)).join(' ')})`);
}
async function crowdRows(draw) {
  const world = roamingWorld();
  console.log(`roaming stage at ${SCREEN.join('x')}: walls ${world.walls.map((b) => b.map((v) => v.toFixed(3)).join(' ')).join(', ')} ` +
    `(x y half-width half-height, world units), bug radius ${world.radius.toFixed(3)}, ${world.ppu.toFixed(2)} px a unit`);
  const peers = [['planck', false, 'planck.js, one instanced WebGL2 draw'], ['phaser', false, 'Phaser 4, Matter and its renderer'],
    ['planck', true, 'planck.js at the packed settings (no TOI, no warm starting, 4/2 iterations)']];
  const pts80 = spawnPoints(world, 80);
  await firstFrames(world, `alienlab (the player's page, ${draw})`, async () => {
    const p = await gpuPage(base + `?nosw&draw=${draw}`);
    p.firstFrame = await p.page.evaluate(async () => { await window.alienlab.ready; return window.alienlab.firstFrameTime; });
    return { ...p, fetched: [...p.fetched] };
  });
  for (const [engine, packed, label] of peers.slice(0, 2)) {
    await firstFrames(world, `${label}, 80 circles`, async () => {
      const p = await gpuPage(base + 'bench/web_peer/', { engine, packed, world: { ...world, bodies: pts80.map((q) => q.world) } });
      p.firstFrame = await p.page.evaluate(() => new Promise((resolve) => {
        const wait = () => (window.peer && window.peer.firstFrameTime !== undefined ? resolve(window.peer.firstFrameTime) : setTimeout(wait, 5));
        wait();
      }));
      return { ...p, fetched: [...p.fetched] };
    });
  }
  for (const n of CROWDS) {
    const points = spawnPoints(world, n);
    const results = new Map();
    const add = (key, f) => { if (!results.has(key)) results.set(key, []); results.get(key).push(f); };
    for (let round = 0; round < ROUNDS; ++round) {
      add('alienlab', await alienlabCrowd(n, points, draw));
      for (const [engine, packed, label] of peers) add(label, await peerCrowd(engine, packed, world, points));
    }
    for (const [key, runs] of results) {
      const rounds = runs.map((f) => `${median(f.times).toFixed(2)} / ${p95(f.times).toFixed(2)}`).join(', ');
      const extra = runs[0].outside === undefined
        ? `; live ${runs.map((f) => f.live.join('→')).join(', ')}; ${runs[0].sound}`
        : `; ${runs.map((f) => f.outside).join(', ')} outside the walls, speed median / largest ${runs.map((f) => f.speeds.map((v) => v.toFixed(1)).join(' / ')).join(', ')} units/s`;
      // The frames of every round together.
      const all = { note: runs.map((f) => f.note || '').join(''), times: runs.flatMap((f) => f.times), engine: runs.flatMap((f) => f.engine), audio: runs.flatMap((f) => f.audio),
        cpu: runs.flatMap((f) => f.cpu), between: runs.reduce((s, f) => s + f.between, 0), seconds: runs.reduce((s, f) => s + f.seconds, 0),
        gc: runs.reduce((g, f) => ({ inFrames: g.inFrames + f.gc.inFrames, inFramesMs: g.inFramesMs + f.gc.inFramesMs,
          all: g.all + f.gc.all, allMs: g.allMs + f.gc.allMs }), { inFrames: 0, inFramesMs: 0, all: 0, allMs: 0 }) };
      frameLine(`roaming crowd ${n}, ${key === 'alienlab' ? `alienlab, player, ${draw}` : key}`, all,
        `; rounds (median / p95) ${rounds}${extra}`);
      results.set(key, all);
    }
    // Ahead of every peer, on the median and the p95 of the frames of all rounds: the ratio is
    // the larger of the two against the peer nearest on it.
    const app = results.get('alienlab');
    let worst = null;
    for (const [key, f] of results) {
      if (key === 'alienlab') continue;
      const r = Math.max(median(app.times) / median(f.times), p95(app.times) / p95(f.times));
      if (!worst || r > worst.r) worst = { r, key, f };
    }
    if (worst) {
      row(`browser roaming ${n}`, fmt(app.times), `${fmt(worst.f.times)} (${worst.key.includes('packed') ? 'planck.js, packed' : worst.key.split(',')[0]})`,
        `${worst.r.toFixed(2)}x`, `median / p95 below every peer's; player, sound, ${draw}, CPU 4x` +
        (n === 80 ? ', median < 4 ms' : ''), worst.r < 1 && (n !== 80 || median(app.times) < 4));
    }
  }
}

const drawers = argv.includes('--draw') ? [argv[argv.indexOf('--draw') + 1]] : ['webgl2', '2d'];
for (const draw of soundOnly || crowdOnly ? [] : drawers) {
  await aboutFrames(draw);
  const f = await alienlabCrowd(80, spawnPoints(roamingWorld(), 80), draw);
  frameLine(`roaming stage, player, ${draw}, live ${f.live.join('→')}`, f, `; ${f.sound}`);
  row(`browser roaming 80, ${draw}`, fmt(f.times), '', '', `median < 4 ms; player, sound, ${draw}, CPU 4x, live ${f.live.join('→')}`, median(f.times) < 4);
}
if (!soundOnly && !framesOnly) await crowdRows('webgl2');

// 4: tap to sound: from a touch's event time stamp to the first sample of the sound it causes
// that the page hands the audio graph, over TAPS taps each: the buttons (start and back, which
// act on release: the new screen's sound), and taps in the roaming stage (an alien and its
// sound on the press). Also the share of it that is the page's, from the moment it got the
// event; then the latency the audio context adds after that, as it reports it. The page draws
// on the CPU (Canvas 2D) here, which keeps its thread busy.
// The taps come two ways. Through DevTools (Playwright's touchscreen), in headless Chromium: the
// browser holds such a touch for the renderer's frames before it hands it over (the trace of
// a few presses below shows it), then its press and release together: on this page a DevTools
// touch was heard about 30 ms later than a DevTools mouse press sent at the same point (53
// against 20 ms median); a device's touch screen has no such hold. And as real input: the same
// phone (390x844 at 3x, the same emulation) in Chromium's own window on an X server (Xvfb),
// pressed and released there by xdotool, the way a device's input reaches the browser; the
// time stamp is the X server's, and the time from starting xdotool is given too.
const TAPS = 24;
const HOLD_MS = 60;  // a finger's tap: press, then release this much later
async function soundPage(browser, tap) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  await page.goto(base + '?nosw&bench' + (process.argv[3] ? '&' + process.argv[3] : ''));
  await page.evaluate(() => window.alienlab.ready);
  await page.waitForFunction(() => window.alienlab.trace().includes('scene.unload Title'), null, { timeout: 15000 });
  if (tap.calibrate) await tap.calibrate(page);
  const [x, y] = await page.evaluate(() => window.alienlab.locate('GameStartUiView.startButton'));
  await tap(page, x, y);  // unlocks the sound
  await page.waitForFunction(() => window.alienlab.trace().includes('scene.load Select'), null, { timeout: 15000 });
  await page.waitForTimeout(1500);
  return { context, page };
}
// Taps where `where(i)` says, and the delays [from the press, from the release, from the page's
// handling of the event that sounds, from the start of the tap's sending] of each tap heard.
async function tapToSound(page, label, on, where, pause, tap) {
  const delays = [];
  const origin = await page.evaluate(() => performance.timeOrigin);
  for (let i = 0; i < TAPS; ++i) {
    const [px, py] = await where(i);
    const heard = page.evaluate((o) => new Promise((resolve) => {
      let stamp;
      window.addEventListener('pointerdown', (e) => { stamp = e.timeStamp; }, { once: true, capture: true });
      window.alienlab.nextSound(1000, o).then((d) => resolve(d && [...d, stamp + d[0]]));
    }), on);
    await page.waitForTimeout(30);
    const sent = performance.timeOrigin + performance.now();
    await tap(page, px, py);
    const delay = await heard;
    if (delay) delays.push([...delay.slice(0, 3), origin + delay[3] - sent]);
    await page.waitForTimeout(pause);
  }
  const audio = await page.evaluate(() => ({
    path: window.alienlab.audioPath ? window.alienlab.audioPath() : 'scriptprocessor',
    latency: window.alienlab.audioLatency ? window.alienlab.audioLatency() : null,
    reported: window.alienlab.outputLatency ? window.alienlab.outputLatency() : 0,
    underruns: window.alienlab.audioUnderruns ? window.alienlab.audioUnderruns() : null,
    queue: window.alienlab.audioQueue ? window.alienlab.audioQueue() : null,
  }));
  const figures = (k) => {
    const a = delays.map((d) => d[k]).filter((d) => d !== undefined && !Number.isNaN(d));
    if (!a.length) return 'none';
    return `median ${median(a).toFixed(1)} ms, max ${Math.max(...a).toFixed(1)} ms (${a.map((d) => d.toFixed(0)).join(' ')})`;
  };
  const missed = TAPS - delays.length;
  const heardAfter = delays.map((d) => d[on === 'press' ? 0 : 1]).filter((d) => d !== undefined && !Number.isNaN(d));
  if (heardAfter.length) {
    row(`browser tap to sound, ${label}, ${tap.label}`, `${Math.max(...heardAfter).toFixed(1)} ms`, '', '',
      `the slowest of ${heardAfter.length} taps < 50 ms, from the ${on}${missed ? ` (${missed} not heard)` : ''}`,
      Math.max(...heardAfter) < 50 && !missed);
  }
  const sending = tap.sender && on === 'press' ? `; from starting ${tap.sender} ${figures(3)}` : '';
  console.log(`tap to sound, ${label}, ${tap.label} (${audio.path}, ${delays.length} taps${missed ? `, ${missed} not heard` : ''}): ` +
    `from the ${on} ${figures(on === 'press' ? 0 : 1)}; the page's share, from its handling of the ${on}, ${figures(2)}${sending}`);
  const l = audio.latency, q = audio.queue;
  const queue = !q ? '' : `; queue ${q.target.toFixed(1)} ms for waits up to ${q.wait.toFixed(1)} ms` +
    (q.frameTarget === undefined ? '' : ` (${q.frameTarget.toFixed(1)} ms for those up to ${q.frameWait.toFixed(1)} ms ` +
      'while the browser renders a frame)') + `, margin ${q.margin.toFixed(1)} ms`;
  console.log(l ? `  audio context: baseLatency ${l.base.toFixed(1)} ms, outputLatency ${l.output.toFixed(1)} ms, ` +
    `sample rate ${l.rate} Hz; ${audio.underruns} gaps in the output so far${queue}`
    : `  audio context: base + output latency ${audio.reported.toFixed(1)} ms`);
}
// Where a press's delivery goes, from a trace of a few more taps: from the event's time stamp to
// the browser handing the touch to the page's renderer, to the page's thread starting on it, to
// the end of its handler (medians), and what that thread's animation frames took meanwhile: the
// page's callback and the commit, where the browser rasters the canvas (median and max).
const TRACED_TAPS = 8;
async function deliveryTrace(context, page, where) {
  await page.evaluate(() => {
    window.benchPresses = [];
    window.addEventListener('pointerdown', (e) => {
      window.benchPresses.push([e.timeStamp, performance.now()]);
      performance.mark('bench-press');
    }, true);
  });
  const cdp = await context.newCDPSession(page);
  const events = [];
  cdp.on('Tracing.dataCollected', (d) => { for (const e of d.value) events.push(e); });
  await cdp.send('Tracing.start', { categories: 'devtools.timeline,blink.user_timing,input,benchmark,cc', transferMode: 'ReportEvents' });
  for (let i = 0; i < TRACED_TAPS; ++i) {
    const [x, y] = await where(i);
    await page.touchscreen.tap(x, y);
    await page.waitForTimeout(600);
  }
  const presses = await page.evaluate(() => window.benchPresses);
  const traced = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.end');
  await traced;
  const marks = events.filter((e) => e.name === 'bench-press');
  if (!marks.length || marks.length !== presses.length) {
    console.log(`  delivery: the trace has ${marks.length} of ${presses.length} presses`);
    return;
  }
  const { pid, tid } = marks[0];
  const named = (n) => events.filter((e) => e.name === n);
  const forwarded = named('RenderInputRouter::ForwardTouchEvent').map((e) => e.ts);
  const handled = named('WidgetBaseInputHandler::OnHandleInputEvent').filter((e) => e.args?.event === 'TouchStart');
  const dispatched = named('EventDispatch').filter((e) => e.args?.data?.type === 'pointerdown');
  const steps = [[], [], []];
  presses.forEach(([stamp, now], k) => {
    const from = marks[k].ts - (now - stamp) * 1000;  // the time stamp on the trace's clock
    const f = forwarded.find((t) => t >= from - 1000), h = handled.find((e) => e.ts >= from);
    const d = dispatched.find((e) => e.ts >= from);
    if (f === undefined || !h || !d) return;
    steps[0].push((f - from) / 1000);
    steps[1].push((h.ts - from) / 1000);
    steps[2].push((d.ts + d.dur - from) / 1000);
  });
  const span = [marks[0].ts - 1e6, marks[marks.length - 1].ts];
  const frameParts = (n) => events.filter((e) => e.name === n && e.pid === pid && e.tid === tid && e.ph === 'X' &&
    e.ts >= span[0] && e.ts <= span[1]).map((e) => e.dur / 1000);
  const mm = (a) => a.length ? `${median(a).toFixed(1)} / ${Math.max(...a).toFixed(1)} ms` : 'none';
  console.log(`  delivery of ${steps[0].length} traced presses, medians from the time stamp: the browser hands it over ` +
    `${median(steps[0]).toFixed(1)} ms, the page's thread starts on it ${median(steps[1]).toFixed(1)} ms, its handler ends ` +
    `${median(steps[2]).toFixed(1)} ms; that thread's animation frames meanwhile: callback ${mm(frameParts('FireAnimationFrame'))}, ` +
    `commit ${mm(frameParts('LayerTreeHost::DoUpdateLayers'))} (median / max)`);
}

// An X server of our own for Chromium's window (a screen that holds a phone at 3x with the
// browser's bars), and xdotool to press and release in it; null where either is missing.
async function xServer() {
  const has = (p) => { try { execFileSync('sh', ['-c', `command -v ${p}`], { stdio: 'ignore' }); return true; } catch (_) { return false; } };
  if (process.env.NO_X || !has('Xvfb') || !has('xdotool')) return null;
  const x = spawn('Xvfb', ['-displayfd', '3', '-noreset', '-nolisten', 'tcp', '-screen', '0', '1500x3000x24'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = await new Promise((resolve) => {
    let got = '';
    x.stdio[3].on('data', (d) => { got += d; if (got.includes('\n')) resolve(':' + got.trim()); });
    x.on('exit', () => resolve(null));
    setTimeout(() => resolve(null), 10000);
  });
  if (!display) { x.kill(); return null; }
  const env = { ...process.env, DISPLAY: display };
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium', headless: false, env,
    args: ['--disable-gpu', '--force-device-scale-factor=3', '--window-position=0,0', '--window-size=500,1000',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
      '--autoplay-policy=no-user-gesture-required'],
  });
  const xdo = (...a) => execFileSync('xdotool', a.map(String), { env });
  // The page's CSS pixels on the screen: found from a move to a known point of the screen.
  let dx = 0, dy = 0;
  const tap = async (page, px, py) => {
    xdo('mousemove', Math.round((px + dx) * 3), Math.round((py + dy) * 3), 'mousedown', 1);
    await new Promise((r) => setTimeout(r, HOLD_MS));
    xdo('mouseup', 1);
  };
  tap.label = tap.sender = 'xdotool';  // a process of its own: its start is a bound
  tap.calibrate = async (page) => {
    const moved = page.evaluate(() => new Promise((r) => window.addEventListener('pointermove',
      (e) => r([e.clientX, e.clientY]), { once: true })));
    xdo('mousemove', 600, 1500);
    const [cx, cy] = await moved;
    dx = 200 - cx;
    dy = 500 - cy;
  };
  return { browser, tap, close: async () => { await browser.close(); x.kill(); } };
}

async function soundRuns(browser, tap) {
  const { context, page } = await soundPage(browser, tap);
  await tapToSound(page, 'buttons', 'release', async () => {
    const ref = await page.waitForFunction(() => ['SelectUiView.backButton', 'GameStartUiView.startButton']
      .find((r) => window.alienlab.active(r) && window.alienlab.locate(r)), null, { timeout: 15000, polling: 50 });
    return page.evaluate((r) => window.alienlab.locate(r), await ref.jsonValue());
  }, 1200, tap);
  if (!process.env.BUTTONS_ONLY) {
    const [sx, sy] = await page.evaluate(() => window.alienlab.locate('SelectUiView.pageChildren[1]'));
    await tap(page, sx, sy);
    await page.waitForFunction(() => window.alienlab.value('InGameUiView.stageNum') === '2', null, { timeout: 15000 });
    await page.waitForTimeout(1500);
    const spots = [[0.5, 0.55], [0.3, 0.45], [0.7, 0.65], [0.4, 0.7], [0.6, 0.4], [0.25, 0.6]];
    const spot = async (i) => [390 * spots[i % spots.length][0], 844 * spots[i % spots.length][1]];
    await tapToSound(page, 'roaming stage', 'press', spot, 600, tap);
    if (tap.traced) await deliveryTrace(context, page, spot);
  }
  await context.close();
}

if (!framesOnly && !crowdOnly) {
  const touch = (page, x, y) => page.touchscreen.tap(x, y);
  touch.label = 'DevTools touch';
  touch.traced = true;  // where its delivery goes, from a trace
  await soundRuns(browser, touch);
  const x = await xServer();
  if (x) {
    await soundRuns(x.browser, x.tap);
    await x.close();
  } else {
    console.log('tap to sound from an X server: left out (no Xvfb or xdotool, or NO_X=1)');
  }
}

if (table.length) {
  console.log('\n| figure | value | baseline | ratio | budget | verdict |\n|---|---|---|---|---|---|');
  for (const r of table) console.log(`| ${r.join(' | ')} |`);
}
await browser.close();
await gpuBrowser.close();
server.close();
