// The browser build's budgets, measured in Debian's chromium against build/web (make web first):
//   node bench/web_budgets.mjs
// - bytes fetched before the first frame (gzip -9 of each response body),
// - navigation to the first frame, cold cache,
// - main-thread time per frame on the heaviest screens (About, the roaming stage full of
//   aliens), with the CPU slowed 4x,
// - tap to sound: from a touch to the first sample of its sound handed to the audio graph.
// Figures only: nothing here passes or fails. `node bench/web_budgets.mjs sound` measures only
// the tap to sound.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const site = process.env.ALIEN_WEB_SITE || path.join(root, 'build/web');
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
if (!soundOnly) {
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
// drawn with WebGL2 and with Canvas 2D.
async function frameCost(script, label, query) {
  const context = await gpuBrowser.newContext(PHONE);
  const page = await context.newPage();
  await page.goto(base + `?script=bench/${script}&nosw&seconds=3600&speed=30&${query}`);
  await page.waitForFunction(() => window.alienlab.trace().includes(' scenes = '), null, { timeout: 60000, polling: 100 });
  await page.evaluate(() => { window.alienlab.benchHold = true; });
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  const { out: times, engine, drawing } = await page.evaluate(() => new Promise((resolve) => {
    const out = [], engine = [], drawing = [];
    const step = () => {
      const t0 = performance.now();
      const [e, d] = window.alienlab.benchFrame();
      out.push(performance.now() - t0);
      engine.push(e);
      drawing.push(d);
      if (out.length < 120) requestAnimationFrame(step); else resolve({ out, engine, drawing });
    };
    requestAnimationFrame(step);
  }));
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  console.log(`${label}: frame (update + draw) median ${median(times).toFixed(2)} ms, p95 ${p95(times).toFixed(2)} ms ` +
    `(engine ${median(engine).toFixed(2)} / ${p95(engine).toFixed(2)}, drawing ${median(drawing).toFixed(2)} / ` +
    `${p95(drawing).toFixed(2)}), CPU 4x slower`);
  await context.close();
}
for (const draw of soundOnly ? [] : ['webgl2', '2d']) {
  await frameCost('web_about.txt', `About page, ${draw}`, `lang=ja&screen=1170x2532&draw=${draw}`);
  await frameCost('web_roaming.txt', `roaming stage, 80 aliens, ${draw}`, `screen=1170x2532&draw=${draw}`);
}

// 4: tap to sound, from the touch's event time stamps to the first sample of the button's sound
// that the page hands the audio graph (a button sounds on release), over TAPS taps; then the
// latency the audio context adds after that, as it reports it. Once with the page drawing on
// the CPU (Canvas 2D, whose drawing keeps the page's thread busy), once with the GPU emulated
// (WebGL2, as a phone draws). A third argument adds page parameters (`audio=scriptprocessor`).
async function tapToSound(chosen, label) {
  const TAPS = 24;
  const context = await chosen.newContext(PHONE);
  const page = await context.newPage();
  await page.goto(base + '?nosw' + (process.argv[3] ? '&' + process.argv[3] : ''));
  await page.evaluate(() => window.alienlab.ready);
  await page.waitForFunction(() => window.alienlab.trace().includes('scene.unload Title'), null, { timeout: 15000 });
  const [x, y] = await page.evaluate(() => window.alienlab.locate('GameStartUiView.startButton'));
  await page.touchscreen.tap(x, y);  // unlocks the sound
  await page.waitForFunction(() => window.alienlab.trace().includes('scene.load Select'), null, { timeout: 15000 });
  await page.waitForTimeout(1500);
  const fromRelease = [], fromPress = [], fromHandled = [];
  let missed = 0;
  for (let i = 0; i < TAPS; ++i) {
    const ref = await page.waitForFunction(() => ['SelectUiView.backButton', 'GameStartUiView.startButton']
      .find((r) => window.alienlab.active(r) && window.alienlab.locate(r)), null, { timeout: 15000, polling: 50 });
    const [px, py] = await page.evaluate((r) => window.alienlab.locate(r), await ref.jsonValue());
    const heard = page.evaluate(() => window.alienlab.nextSound(1000));
    await page.touchscreen.tap(px, py);
    const delay = await heard;
    if (delay) {
      fromPress.push(delay[0]);
      fromRelease.push(delay[1]);
      if (delay.length > 2) fromHandled.push(delay[2]);
    } else {
      ++missed;
    }
    await page.waitForTimeout(1200);
  }
  const audio = await page.evaluate(() => ({
    path: window.alienlab.audioPath ? window.alienlab.audioPath() : 'scriptprocessor',
    latency: window.alienlab.audioLatency ? window.alienlab.audioLatency() : null,
    reported: window.alienlab.outputLatency ? window.alienlab.outputLatency() : 0,
    underruns: window.alienlab.audioUnderruns ? window.alienlab.audioUnderruns() : null,
  }));
  const max = (a) => Math.max(...a);
  const all = (a) => a.map((d) => d.toFixed(0)).join(' ');
  if (fromRelease.length) {
    console.log(`tap to sound, ${label} (${audio.path}, ${fromRelease.length} taps${missed ? `, ${missed} not heard` : ''}): ` +
      `from the release median ${median(fromRelease).toFixed(1)} ms, max ${max(fromRelease).toFixed(1)} ms ` +
      `(${all(fromRelease)}); from the press median ${median(fromPress).toFixed(1)} ms, max ${max(fromPress).toFixed(1)} ms` +
      (fromHandled.length ? `; from the page's handling of the release median ${median(fromHandled).toFixed(1)} ms, ` +
        `max ${max(fromHandled).toFixed(1)} ms (${all(fromHandled)})` : ''));
  } else {
    console.log(`tap to sound, ${label}: no sound heard`);
  }
  const l = audio.latency;
  console.log(l ? `audio context: baseLatency ${l.base.toFixed(1)} ms, outputLatency ${l.output.toFixed(1)} ms, ` +
    `sample rate ${l.rate} Hz; ${audio.underruns} underruns`
    : `audio context: base + output latency ${audio.reported.toFixed(1)} ms`);
  await context.close();
}
await tapToSound(browser, 'drawn on the CPU');
if (process.env.GPU !== '0') await tapToSound(gpuBrowser, 'GPU emulated');

await browser.close();
await gpuBrowser.close();
server.close();
