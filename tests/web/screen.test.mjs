// The page's screen on phones and windows: the canvas covers the viewport's safe area from the
// first paint and the app sees that area in device pixels; a touch screen held sideways pauses
// under a note asking to turn it upright, and goes on where it was once upright, while a mouse's
// window plays in any shape; the first WebGL2 frame draws without a warning.
import assert from 'node:assert/strict';
import { setUp, run, newPage, events, until, sleep, softwareWebGL } from './harness.mjs';

// WebGL2 in software, for the drawing check; the player's page still draws with Canvas 2D.
const env = await setUp(softwareWebGL);
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const UPRIGHT = PHONE.viewport, SIDEWAYS = { width: 844, height: 390 };

// The game time after each animation frame, for the frame that follows a pause.
function recordFrameTimes() {
  window.frameTimes = [];
  const ask = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => ask((t) => {
    callback(t);
    if (window.alienlab && window.alienlab.time) window.frameTimes.push([window.alienlab.frame(), window.alienlab.time()]);
  });
}
const state = (page) => page.evaluate(() => {
  const a = window.alienlab, note = document.getElementById('upright');
  return { frame: a.frame(), time: a.time ? a.time() : NaN, trace: a.trace(),
    note: !!note && getComputedStyle(note).display !== 'none' };
});
// The canvas's box on the page, its pixels, and the screen the app drew its last frame for.
const canvasNow = (page) => page.evaluate(() => {
  const c = document.getElementById('game'), r = c.getBoundingClientRect();
  return { box: [r.left, r.top, r.width, r.height], pixels: [c.width, c.height],
    screen: window.alienlab.screen ? window.alienlab.screen() : null };
});
async function setVisibility(page, s) {
  await page.evaluate((v) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => v });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => v === 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  }, s);
}
// No frames for a while: the page is paused.
async function stays(page, what) {
  const before = await page.evaluate(() => window.alienlab.frame());
  await sleep(600);
  assert.equal(await page.evaluate(() => window.alienlab.frame()), before, `frames ran ${what}`);
}
const frames = (page, n, what) => page.evaluate(() => window.alienlab.frame())
  .then((f) => until(page, (m) => window.alienlab.frame() > m, f + n, what));

await run(env, [
  ['a touch screen held sideways pauses under the upright note; upright again, it goes on where it was', async () => {
    const { context, page } = await newPage(env, { ...PHONE, viewport: SIDEWAYS });
    await context.addInitScript(recordFrameTimes);
    await page.goto(env.base + '?nosw');
    assert.ok(await page.evaluate(() => matchMedia('(pointer: coarse) and (hover: none)').matches), 'not a touch screen');
    await page.evaluate(() => window.alienlab.ready);  // started sideways, the first frame is drawn
    await until(page, () => window.alienlab.trace().includes(' app.pause'), null, 'app.pause when started sideways');
    let s = await state(page);
    assert.ok(s.note, 'no upright note while sideways');
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#upright [lang]')].map((p) => p.lang)),
      ['ja', 'en']);
    await stays(page, 'while sideways');

    await page.setViewportSize(UPRIGHT);
    await until(page, () => window.alienlab.trace().includes(' app.resume'), null, 'app.resume once upright');
    await frames(page, 30, 'frames once upright');
    s = await state(page);
    assert.equal(s.note, false, 'the note stays once upright');
    assert.deepEqual((await canvasNow(page)).screen, [1170, 2532], 'the app kept the sideways screen');

    // Sideways again, then hidden and shown: the page stays paused until it is upright.
    await page.setViewportSize(SIDEWAYS);
    await until(page, () => window.alienlab.trace().split('\n').filter((l) => l.endsWith(' app.pause')).length === 2,
      null, 'the second app.pause');
    await setVisibility(page, 'hidden');
    await setVisibility(page, 'visible');
    await stays(page, 'when shown while sideways');
    s = await state(page);
    assert.ok(s.note);
    assert.equal(events(s.trace, 'app.resume').length, 1, 'resumed while still sideways');
    await page.setViewportSize(UPRIGHT);
    await until(page, () => window.alienlab.trace().split('\n').filter((l) => l.endsWith(' app.resume')).length === 2,
      null, 'the second app.resume');
    await frames(page, 2, 'frames after the second resume');
    // More than half a second went by while sideways: none of it is game time. The first frame after
    // the pause takes at most a frame's time (a longer one is cut at a fifteenth of a second).
    const [, resumed] = await page.evaluate((f) => window.frameTimes.find(([n]) => n > f), s.frame);
    assert.ok(resumed - s.time <= 1 / 60 + 1e-4, `game time jumped from ${s.time} to ${resumed}`);
    assert.deepEqual(page.errors, []);
    await context.close();
  }],

  ['a window worked with a mouse plays in any shape', async () => {
    for (const viewport of [{ width: 1280, height: 720 }, { width: 500, height: 900 }]) {
      const { context, page } = await newPage(env, { viewport });
      await page.goto(env.base + '?nosw');
      await page.evaluate(() => window.alienlab.ready);
      assert.equal(await page.evaluate(() => matchMedia('(pointer: coarse)').matches), false);
      await frames(page, 20, 'frames in a window');
      const s = await state(page);
      assert.equal(s.note, false, `the upright note in a ${viewport.width}x${viewport.height} window`);
      assert.equal(events(s.trace, 'app.pause').length, 0);
      assert.deepEqual((await canvasNow(page)).box, [0, 0, viewport.width, viewport.height]);
      await context.close();
    }
  }],

  ['the canvas covers the screen from the first paint: no layout shift, the right size at the first frame', async () => {
    const { context, page } = await newPage(env, PHONE);
    await context.addInitScript(() => {
      window.shifted = 0;
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.shifted += e.value;
      }).observe({ type: 'layout-shift', buffered: true });
    });
    // The module waits until the page has been painted and looked at.
    let release;
    const held = new Promise((r) => { release = r; });
    await page.route('**/alienlab.wasm', async (route) => {
      await held;
      await route.continue();
    });
    await page.goto(env.base + '?nosw');
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    assert.deepEqual((await canvasNow(page)).box, [0, 0, 390, 844], 'the canvas before the module came');
    release();
    const first = await page.evaluate(() => window.alienlab.ready.then(() => {
      const c = document.getElementById('game'), r = c.getBoundingClientRect();
      return { box: [r.left, r.top, r.width, r.height], pixels: [c.width, c.height], screen: window.alienlab.screen() };
    }));
    assert.deepEqual(first, { box: [0, 0, 390, 844], pixels: [1170, 2532], screen: [1170, 2532] });
    await frames(page, 10, 'frames after the first');
    const shifted = await page.evaluate(() => window.shifted);
    assert.ok(shifted < 0.001, `layout shift ${shifted}`);
    assert.deepEqual(page.errors, []);
    await context.close();
  }],

  ['the page is laid out under a policy that allows no inline style', async () => {
    const { context, page } = await newPage(env, PHONE);
    await context.addInitScript(() => {
      window.refused = [];
      document.addEventListener('securitypolicyviolation', (e) => window.refused.push(e.violatedDirective));
    });
    await page.route((url) => url.pathname === '/', async (route) => {
      const response = await route.fetch();
      await route.fulfill({ response, headers: { ...response.headers(), 'content-security-policy': "style-src 'self'" } });
    });
    await page.goto(env.base + '?nosw');
    await page.evaluate(() => window.alienlab.ready);
    assert.deepEqual(await page.evaluate(() => window.refused), []);
    assert.deepEqual(await canvasNow(page), { box: [0, 0, 390, 844], pixels: [1170, 2532], screen: [1170, 2532] });
    await context.close();
  }],

  ['the canvas, the screen the app sees and touches keep inside the safe area', async () => {
    // A phone's notch and home indicator, and a phone held the other way round's sides.
    for (const insets of [{ top: 47, bottom: 34, left: 0, right: 0 }, { top: 0, bottom: 21, left: 44, right: 30 }]) {
      const { context, page } = await newPage(env, PHONE);
      const cdp = await context.newCDPSession(page);
      await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
      await page.goto(env.base + '?nosw');
      await page.evaluate(() => window.alienlab.ready);
      const w = 390 - insets.left - insets.right, h = 844 - insets.top - insets.bottom;
      const at = JSON.stringify(insets);
      assert.deepEqual(await canvasNow(page), { box: [insets.left, insets.top, w, h], pixels: [w * 3, h * 3],
        screen: [w * 3, h * 3] }, at);
      // A touch on the start button (in the lower part of the screen) reaches it.
      await until(page, () => window.alienlab.active('GameStartUiView.startButton') &&
        window.alienlab.trace().includes('scene.unload Title'), null, 'the start button', 60000);
      const [x, y] = await page.evaluate(() => window.alienlab.locate('GameStartUiView.startButton'));
      assert.ok(x > insets.left && x < insets.left + w && y > insets.top && y < insets.top + h, `${x} ${y} ${at}`);
      await page.touchscreen.tap(x, y);
      await until(page, () => window.alienlab.trace().includes('scene.load Select'), null, 'the tap to start ' + at,
        60000);

      // Other insets (a rotation, the browser's bars) give the app its new screen.
      await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 20, bottom: 0, left: 0, right: 0 } });
      await until(page, () => window.alienlab.screen()[1] === 824 * 3, null, 'the new screen ' + at);
      assert.deepEqual((await canvasNow(page)).box, [0, 20, 390, 824]);
      assert.deepEqual(page.errors, []);
      await context.close();
    }
  }],

  ['the first WebGL2 frame, with nothing to draw yet, draws without a warning', async () => {
    const { context, page } = await newPage(env, { viewport: { width: 200, height: 300 } });
    const warnings = [];
    page.on('console', (m) => { if (m.type() === 'warning' || m.type() === 'error') warnings.push(m.text()); });
    await page.goto(env.base + '?nosw&draw=webgl2');
    await page.evaluate(() => window.alienlab.ready);
    assert.equal(await page.evaluate(() => window.alienlab.renderer), 'webgl2');
    await frames(page, 10, 'frames drawn with WebGL2');
    assert.deepEqual(warnings, []);
    await context.close();
  }],
]);
