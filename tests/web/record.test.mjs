// A player's session recorded in the page (`record`) replays in the headless runner, which
// traces what the page traced, byte for byte; the page offers it as a download; without
// `record` there is nothing to replay.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { setUp, run, newPage, events, until, sleep, firstDifference, nativeBinary, find, tap, seen } from './harness.mjs';

const env = await setUp();
// An Android phone in Japanese: a device name with a blank, a language of its own.
const PHONE = {
  viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true, locale: 'ja-JP',
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36',
};

// Tells the page it is hidden or shown, as a browser tells it (headless chromium keeps every
// page visible).
const setVisibility = (page, state) => page.evaluate((s) => {
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => s });
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => s === 'hidden' });
  document.dispatchEvent(new Event('visibilitychange'));
}, state);


// The recording replayed by the native runner with nothing but its own options line.
function replay(recording) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), `alien-record-${process.pid}-`));
  const file = path.join(dir, 'session.txt'), trace = path.join(dir, 'trace.txt');
  fs.writeFileSync(file, recording);
  execFileSync(nativeBinary, ['--headless', '--replay', file, '--trace', trace]);
  const out = fs.readFileSync(trace, 'utf8');
  fs.rmSync(dir, { recursive: true, force: true });
  return out;
}

await run(env, [
  ['a session of real touches replays natively byte for byte', async () => {
    const { context, page } = await newPage(env, PHONE);
    await page.goto(env.base + '?nosw&record&seed=7');
    await page.evaluate(() => window.alienlab.ready);
    const first = (await page.evaluate(() => window.alienlab.recording())).split('\n')[0];
    assert.equal(first, '# options: --seed 7 --screen 1170x2532 --lang ja --device "Android phone" --store none');

    await seen(page, 'scene.unload Title');
    await tap(page, 'GameStartUiView.startButton');
    await seen(page, 'scene.load Select');
    await tap(page, 'SelectUiView.pageChildren[1]');
    await seen(page, 'scene.load InGame');
    await until(page, () => window.alienlab.value('InGameUiView.stageNum') === '2', null, 'the roaming stage');
    for (const [fx, fy] of [[0.5, 0.55], [0.3, 0.45]]) {
      await page.touchscreen.tap(390 * fx, 844 * fy);
      await sleep(200);
    }
    // The phone turns a little: a new screen size, then more taps and a drag with the mouse.
    await page.setViewportSize({ width: 390, height: 800 });
    await sleep(200);
    await page.touchscreen.tap(390 * 0.7, 800 * 0.6);
    await page.mouse.move(100, 400);
    await page.mouse.down();
    await page.mouse.move(200, 450, { steps: 5 });
    await page.mouse.up();
    await sleep(300);
    // Away and back, a finger on the glass as the page goes.
    await page.mouse.down();
    await setVisibility(page, 'hidden');
    await sleep(300);
    await page.mouse.up();
    await setVisibility(page, 'visible');
    await sleep(300);
    await page.touchscreen.tap(390 * 0.4, 800 * 0.5);
    await sleep(300);

    const got = await page.evaluate(() => {
      const a = window.alienlab;
      return { recording: a.recording(), trace: a.trace(), frame: a.frame() };
    });
    const lines = got.recording.trimEnd().split('\n');
    for (const verb of ['down', 'move', 'up', 'screen', 'dt', 'pause', 'resume']) {
      assert.ok(lines.some((l) => l.split(' ')[1] === verb), `a ${verb} line in the recording:\n${got.recording}`);
    }
    assert.match(lines.at(-1), /^@\S+ quit$/);
    assert.ok(events(got.trace, 'spawn').length > 0, 'the taps spawned aliens');

    const native = replay(got.recording);
    assert.ok(native.startsWith(got.trace), 'the replay traces what the page traced\n' +
      firstDifference(got.trace, native.slice(0, got.trace.length)));
    // The replay's quit is in the frame the page would have run next, the frame it reports:
    // a print at the quit's time tells which frame that is.
    const quitTime = lines.at(-1).split(' ')[0];
    const asked = replay(got.recording.replace(/@\S+ quit\n$/, `${quitTime} print-scenes\n+0 quit\n`));
    const printed = events(asked, 'scenes');
    assert.equal(printed.length, 1, asked.slice(-300));
    assert.equal(Number(printed[0].split(' ')[0]), got.frame, printed[0]);
    assert.deepEqual(page.errors, []);
    await context.close();
  }],

  ['the save button downloads the session; without record there is none', async () => {
    const { context, page } = await newPage(env, PHONE);
    await page.goto(env.base + '?nosw&record');
    await page.evaluate(() => window.alienlab.ready);
    const button = page.locator('#save-recording');
    assert.equal(await button.getAttribute('style'), null, 'the button is styled by the page\'s stylesheet');
    const [download] = await Promise.all([page.waitForEvent('download'), button.click()]);
    assert.match(download.suggestedFilename(), /\.txt$/);
    const saved = fs.readFileSync(await download.path(), 'utf8');
    assert.match(saved, /^# options: --seed 1 --screen 1170x2532 --lang ja --device "Android phone" --store none\n/);
    assert.match(saved, /\n@\S+ quit\n$/);
    await context.close();

    const plain = await newPage(env, PHONE);
    await plain.page.goto(env.base + '?nosw');
    await plain.page.evaluate(() => window.alienlab.ready);
    assert.equal(await plain.page.evaluate(() => window.alienlab.recording()), null);
    assert.equal(await plain.page.locator('#save-recording').count(), 0);
    await plain.context.close();
  }],
]);
