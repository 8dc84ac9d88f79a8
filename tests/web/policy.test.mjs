// The site under a strict content security policy: only its own files run, style and show, and
// the module compiles. The page carries the policy itself; a host may send it as a header too.
// A player's whole way in (loading, the first touch that starts the sound worklet, a screen
// change, the worker and the tab's icon) must not meet a single refusal.
import assert from 'node:assert/strict';
import { setUp, run, newPage, until } from './harness.mjs';

const env = await setUp();
const POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self'";
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

async function playUnder(header) {
  const { context, page } = await newPage(env, PHONE);
  await context.addInitScript(() => {
    window.refused = [];
    document.addEventListener('securitypolicyviolation',
      (e) => window.refused.push(`${e.violatedDirective} ${e.blockedURI}`));
  });
  if (header) {
    await page.route(() => true, async (route) => {
      const response = await route.fetch();
      await route.fulfill({ response, headers: { ...response.headers(), 'content-security-policy': POLICY } });
    });
  }
  await page.goto(env.base);
  await page.evaluate(() => window.alienlab.ready);
  await until(page, () => window.alienlab.active('GameStartUiView.startButton') &&
    window.alienlab.trace().includes('scene.unload Title'), null, 'the start button', 60000);
  const [x, y] = await page.evaluate(() => window.alienlab.locate('GameStartUiView.startButton'));
  await page.touchscreen.tap(x, y);
  await until(page, () => window.alienlab.trace().includes('scene.load Select'), null, 'the stage select', 60000);
  await until(page, () => window.alienlab.audioState() === 'running', null, 'the sound', 15000);
  await until(page, () => navigator.serviceWorker.controller && document.querySelector('link[rel=icon]'), null,
    'the offline copy and the icon', 60000);
  const meta = await page.evaluate(() =>
    document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.getAttribute('content'));
  const refused = await page.evaluate(() => window.refused);
  await context.close();
  return { meta, refused, errors: page.errors };
}

await run(env, [
  ['the page carries the policy and plays under it', async () => {
    const { meta, refused, errors } = await playUnder(false);
    assert.equal(meta, POLICY);
    assert.deepEqual(refused, []);
    assert.deepEqual(errors, []);
  }],
  ['the same policy sent by the host as a header', async () => {
    const { refused, errors } = await playUnder(true);
    assert.deepEqual(refused, []);
    assert.deepEqual(errors, []);
  }],
]);
