// The page as a player meets it on a phone: real touches on the canvas reach the app, sound
// starts with the first touch, a preference survives a reload, a hidden page pauses and stops
// its frames, and once visited the site plays offline.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { setUp, run, newPage, events, until, sleep, nativeBinary, site } from './harness.mjs';

const env = await setUp();
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// Where an object is on the page once it is there and active.
async function find(page, ref) {
  await until(page, (r) => window.alienlab.active(r) && window.alienlab.locate(r) !== null, ref, ref + ' on screen');
  return page.evaluate((r) => window.alienlab.locate(r), ref);
}
const seen = (page, text) => until(page, (t) => window.alienlab.trace().includes(t), text, `"${text}" in the trace`);
async function tap(page, ref) {
  const [x, y] = await find(page, ref);
  await page.touchscreen.tap(x, y);
}
// A finger held down for `seconds`, through the browser's own touch input.
async function hold(page, cdp, [x, y], seconds) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  await sleep(seconds * 1000);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function setVisibility(page, state) {
  await page.evaluate((s) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => s });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => s === 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  }, state);
}

// Whether this engine traces its pause hooks (the runner's `pause`), so the page must too.
function nativeTracesPause() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), `alien-web-${process.pid}-`));
  const script = path.join(dir, 'pause.txt');
  fs.writeFileSync(script, '@0.5 pause\n@0.6 resume\n');
  const out = execFileSync(nativeBinary, ['--headless', '--script', script, '--trace', '-'], { encoding: 'utf8' });
  fs.rmSync(dir, { recursive: true, force: true });
  return out.includes(' app.pause') && out.includes(' app.resume');
}

await run(env, [
  ['touches reach the app: start, a stage, spawns, sound, the lock', async () => {
    const { context, page } = await newPage(env, PHONE);
    await page.goto(env.base + '?nosw');
    await page.evaluate(() => window.alienlab.ready);
    assert.equal(await page.evaluate(() => window.alienlab.audioState()), 'suspended');
    // The screen the app sees is the viewport in device pixels.
    assert.match(await page.evaluate(() => window.alienlab.trace()), /scene\.load Root/);

    await seen(page, 'scene.unload Title');  // the title over home has gone
    await tap(page, 'GameStartUiView.startButton');
    await until(page, () => window.alienlab.audioState() === 'running', null, 'the audio to run after the first touch');
    await seen(page, 'scene.load Select');
    await tap(page, 'SelectUiView.pageChildren[1]');
    await seen(page, 'scene.load InGame');
    await until(page, () => window.alienlab.value('InGameUiView.stageNum') === '2', null, 'the roaming stage');
    const before = events(await page.evaluate(() => window.alienlab.trace()), 'spawn').length;
    for (const [fx, fy] of [[0.5, 0.55], [0.3, 0.45], [0.7, 0.65]]) {
      await page.touchscreen.tap(390 * fx, 844 * fy);
      await sleep(300);
    }
    await until(page, (n) => window.alienlab.trace().split('\n').filter((l) => l.split(' ')[2] === 'spawn').length > n,
      before, 'aliens spawned under the taps');
    const spawns = events(await page.evaluate(() => window.alienlab.trace()), 'spawn').slice(before);
    assert.ok(spawns.every((l) => l.includes('stage2/charaParent/')), spawns.join('\n'));

    assert.equal(await page.evaluate(() => window.alienlab.active('InGameUiView.lockOnButton')), false);
    const cdp = await context.newCDPSession(page);
    await hold(page, cdp, await find(page, 'InGameUiView.lockButton'), 1.6);
    await until(page, () => window.alienlab.active('InGameUiView.lockOnButton'), null, 'the lock after a long press');
    assert.deepEqual(page.errors, []);
    await context.close();
  }],

  ['a preference survives a reload', async () => {
    const { context, page } = await newPage(env, PHONE);
    await page.goto(env.base + '?nosw');
    await page.evaluate(() => window.alienlab.ready);
    assert.equal(await page.evaluate(() => window.alienlab.pref('web.test')), '');
    await page.evaluate(() => window.alienlab.setPref('web.test', 'はかせ 42'));
    await page.reload();
    await page.evaluate(() => window.alienlab.ready);
    assert.equal(await page.evaluate(() => window.alienlab.pref('web.test')), 'はかせ 42');
    assert.match(await page.evaluate(() => localStorage.getItem('alienlab.prefs')), /web\.test/);
    await context.close();
  }],

  ['a hidden page pauses and draws no frames; shown, it resumes where it was', async () => {
    const { context, page } = await newPage(env, PHONE);
    await page.goto(env.base + '?nosw');
    await page.evaluate(() => window.alienlab.ready);
    await sleep(500);
    // Headless chromium keeps every page visible; the page is told as a browser tells it.
    await setVisibility(page, 'hidden');
    const frameHidden = await page.evaluate(() => window.alienlab.frame());
    await sleep(800);
    assert.equal(await page.evaluate(() => window.alienlab.frame()), frameHidden, 'frames ran while hidden');
    const hiddenTrace = await page.evaluate(() => window.alienlab.trace());
    await setVisibility(page, 'visible');
    await until(page, (n) => window.alienlab.frame() > n + 5, frameHidden, 'frames again once shown');
    const trace = await page.evaluate(() => window.alienlab.trace());
    if (nativeTracesPause()) {
      assert.ok(events(hiddenTrace, 'app.pause').length === 1, 'app.pause traced once when hidden');
      assert.ok(events(trace, 'app.resume').length === 1, 'app.resume traced once when shown');
    }
    // No jump in game time: the frames after the pause go on from the time before it.
    const times = trace.split('\n').filter(Boolean).map((l) => Number(l.split(' ')[1]));
    for (let i = 1; i < times.length; ++i) assert.ok(times[i] - times[i - 1] < 0.5, `game time jumped at ${times[i]}`);
    assert.deepEqual(page.errors, []);
    await context.close();
  }],

  ['after one visit the site reloads and plays with its server stopped', async () => {
    const server = await env.serve(site, { port: 0 });
    const base = `http://127.0.0.1:${server.address().port}/`;
    const { context, page } = await newPage(env, PHONE);
    await page.goto(base);
    await page.evaluate(() => window.alienlab.ready);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await until(page, () => navigator.serviceWorker.controller !== null, null, 'the worker to control the page');
    server.closeAllConnections();
    await new Promise((r) => server.close(r));
    await page.reload();
    await page.evaluate(() => window.alienlab.ready);
    const frame = await page.evaluate(() => window.alienlab.frame());
    await until(page, (n) => window.alienlab.frame() > n + 10, frame, 'frames offline');
    await seen(page, 'scene.unload Title');
    await tap(page, 'GameStartUiView.startButton');
    await seen(page, 'scene.load Select');
    assert.deepEqual(page.errors, []);
    await context.close();
  }],
]);
