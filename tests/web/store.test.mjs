// The donation in the browser: the player's page has no store, so the funds button shows the
// failure notice and no purchase starts; a replay meets the runner's test store and gives its
// trace byte for byte.
import assert from 'node:assert/strict';
import path from 'node:path';
import { setUp, run, newPage, nativeRun, events, firstDifference, until, sleep, testDir, tap, seen } from './harness.mjs';

const env = await setUp();
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  locale: 'en-US' };


await run(env, [
  ["the player's page has no store: the funds button shows that giving is not possible", async () => {
    const { context, page } = await newPage(env, PHONE);
    await page.goto(env.base + '?nosw');
    await page.evaluate(() => window.alienlab.ready);
    await seen(page, 'scene.unload Title');
    await tap(page, 'GameStartUiView.aboutButton');
    await seen(page, 'scene.load About');
    await tap(page, 'AboutUiView.arrowDownButton');
    await sleep(1200);  // the page's move to its bottom
    await tap(page, 'AboutUiView.fundsButton');
    await until(page, () => window.alienlab.active('AboutUiView.PurchaseFailed'), null, 'the failure notice');
    await sleep(300);
    const trace = await page.evaluate(() => window.alienlab.trace());
    assert.equal(await page.evaluate(() => window.alienlab.active('AboutUiView.PurchaseSuccess')), false,
      'thanks for a gift that was never given');
    assert.deepEqual(events(trace, 'purchase'), []);
    assert.match(await page.evaluate(() => window.alienlab.value('AboutUiView.purchaseFailedDetailEnText.Text.text')),
      /not possible in this version/);
    assert.equal(await page.evaluate(() => window.alienlab.active('AboutUiView.purchaseFailedDetailEnText')), true);
    assert.deepEqual(page.errors, []);
    await context.close();
  }],
  ['a replay buys from the test store, as the native runner does', async () => {
    const script = path.join(testDir, 'donation.txt');
    const expected = nativeRun(['--lang', 'en'], script);
    assert.equal(events(expected.trace, 'purchase').length, 1, expected.trace);
    assert.ok(expected.trace.includes(' active About/Context/UICanvas/PurchaseSuccess 1\n'), expected.trace);
    const { context, page } = await newPage(env);
    await page.goto(env.base + '?nosw&lang=en&script=tests/donation.txt&speed=30');
    await page.evaluate(() => window.alienlab.done);
    const trace = await page.evaluate(() => window.alienlab.trace());
    assert.ok(trace === expected.trace, 'traces differ at ' + firstDifference(trace, expected.trace));
    assert.deepEqual(page.errors, []);
    await context.close();
  }],
]);
