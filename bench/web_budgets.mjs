// The browser build's budgets, measured in Debian's chromium against build/web (make web first):
//   node bench/web_budgets.mjs
// - bytes fetched before the first frame (gzip -9 of each response body),
// - navigation to the first frame, cold cache,
// - main-thread time per frame on the heaviest screens (About, the roaming stage full of
//   aliens), with the CPU slowed 4x,
// - tap to sound: from a touch to the first sample of its sound handed to the audio graph, and
//   where the delivery of a press to the page goes (from a trace of a few more taps).
// Figures only: nothing here passes or fails.
//   node bench/web_budgets.mjs --frames          only the frame costs (--draw webgl2 or --draw 2d:
//                                                only that drawer's)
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
const server = await serve(site, { port: 0, also: { '/bench/': path.join(root, 'bench') } });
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

// 1 and 2: a cold page, what it fetched before `ready`, and when its first frame was drawn.
if (!soundOnly && !framesOnly) {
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
      for (const p of fetched) {
        const f = path.join(site, p.endsWith('/') ? p + 'index.html' : p);
        if (fs.existsSync(f)) bytes += zlib.gzipSync(fs.readFileSync(f), { level: 9 }).length;
      }
      console.log(`before the first frame: ${fetched.length} files, ${(bytes / 1024).toFixed(1)} KB gzip -9 (${fetched.join(' ')})`);
    }
    await context.close();
  }
  console.log(`navigation to first frame, cold: median ${median(firstFrames).toFixed(0)} ms, all ${firstFrames.map((t) => t.toFixed(0)).join(' ')}`);
}

// 3: the heaviest screens with the CPU slowed 4x, main-thread time of each animation frame's work,
// drawn with WebGL2 and with Canvas 2D. Beside the wall-clock time, a trace of the frames gives
// each one's main-thread CPU time (which other work on a busy machine does not inflate as
// much) and the garbage collections among them; the slow frames are those over 4 ms.
const FRAMES = 600;
async function frameCost(script, label, query) {
  const context = await gpuBrowser.newContext(PHONE);
  const page = await context.newPage();
  await page.goto(base + `?script=bench/${script}&nosw&seconds=3600&speed=30&${query}`);
  await page.waitForFunction(() => window.alienlab.trace().includes(' scenes = '), null, { timeout: 60000, polling: 100 });
  await page.evaluate(() => { window.alienlab.benchHold = true; });
  const cdp = await context.newCDPSession(page);
  const events = [];
  cdp.on('Tracing.dataCollected', (d) => { for (const e of d.value) if (e.ph === 'X') events.push(e); });
  await cdp.send('Tracing.start', { categories: 'devtools.timeline,v8', transferMode: 'ReportEvents' });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  const { out: times, engine, drawing } = await page.evaluate((frames) => new Promise((resolve) => {
    const out = [], engine = [], drawing = [];
    const benchStep = () => {
      const t0 = performance.now();
      const [e, d] = window.alienlab.benchFrame();
      out.push(performance.now() - t0);
      engine.push(e);
      drawing.push(d);
      if (out.length < frames) requestAnimationFrame(benchStep); else resolve({ out, engine, drawing });
    };
    requestAnimationFrame(benchStep);
  }), FRAMES);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  const traced = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.end');
  await traced;
  const steps = events.filter((e) => e.name === 'FunctionCall' && e.args?.data?.functionName === 'benchStep');
  const cpu = steps.map((e) => (e.tdur || 0) / 1000);
  const from = steps.length ? steps[0].ts : 0, to = steps.length ? steps[steps.length - 1].ts + steps[steps.length - 1].dur : 0;
  const gcs = events.filter((e) => (e.name === 'MinorGC' || e.name === 'MajorGC') && e.ts >= from && e.ts < to);
  const inFrames = gcs.filter((g) => steps.some((s) => g.ts >= s.ts && g.ts < s.ts + s.dur));
  const gcMs = (list) => list.reduce((sum, e) => sum + e.dur / 1000, 0).toFixed(1);
  const ms = (a) => `${median(a).toFixed(2)} / ${p95(a).toFixed(2)}`;
  console.log(`${label}: frame (update + draw) median ${median(times).toFixed(2)} ms, p95 ${p95(times).toFixed(2)} ms ` +
    `(engine ${ms(engine)}, drawing ${ms(drawing)}; main-thread CPU ${ms(cpu)}), ` +
    `${times.filter((t) => t > 4).length} of ${times.length} frames over 4 ms; garbage collections ${inFrames.length} ` +
    `in the frames (${gcMs(inFrames)} ms), ${gcs.length - inFrames.length} between them (${gcMs(gcs)} ms in all); CPU 4x slower`);
  await context.close();
}
const drawers = argv.includes('--draw') ? [argv[argv.indexOf('--draw') + 1]] : ['webgl2', '2d'];
for (const draw of soundOnly ? [] : drawers) {
  await frameCost('web_about.txt', `About page, ${draw}`, `lang=ja&screen=1170x2532&draw=${draw}`);
  await frameCost('web_roaming.txt', `roaming stage, 80 aliens, ${draw}`, `screen=1170x2532&draw=${draw}`);
}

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
  await page.goto(base + '?nosw' + (process.argv[3] ? '&' + process.argv[3] : ''));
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

if (!framesOnly) {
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

await browser.close();
await gpuBrowser.close();
server.close();
