// Replay mode: the whole toy played from a script in the browser gives exactly the native
// runner's trace, and the last frame's snapshot is the native --snapshot, byte for byte.
import assert from 'node:assert/strict';
import path from 'node:path';
import { setUp, run, newPage, nativeRun, firstDifference, testDir, softwareWebGL } from './harness.mjs';

const env = await setUp(softwareWebGL);
const script = path.join(testDir, 'whole_flow.txt');

// The share of the canvas's pixels that differ from the browser's own picture of the snapshot
// by more than `tolerance` in a channel: edges smoothed and glyphs set by another path differ
// in about 1 % of them, a shape drawn wrong, misplaced or missing in many more.
function differingPixels(tolerance) {
  return new Promise((resolve, reject) => {
    const game = document.getElementById('game');
    const w = game.width, h = game.height;
    const image = new Image();
    image.onerror = () => reject(new Error('the snapshot is no image'));
    image.onload = () => {
      const picture = (source) => {
        const c = document.createElement('canvas');
        c.width = w;
        c.height = h;
        const g = c.getContext('2d');
        g.drawImage(source, 0, 0, w, h);
        return g.getImageData(0, 0, w, h).data;
      };
      const expected = picture(image);
      window.alienlab.redraw();
      const got = picture(game);
      let off = 0;
      for (let i = 0; i < expected.length; i += 4) {
        if (Math.abs(expected[i] - got[i]) > tolerance || Math.abs(expected[i + 1] - got[i + 1]) > tolerance ||
            Math.abs(expected[i + 2] - got[i + 2]) > tolerance) ++off;
      }
      resolve(off / (w * h));
    };
    image.src = URL.createObjectURL(new Blob([window.alienlab.snapshot()], { type: 'image/svg+xml' }));
  });
}

async function replay(env, query, scriptFile = 'whole_flow.txt') {
  // The picture of the snapshot comes from a blob: address, which the site's own policy
  // refuses to show: the test's page is let past the policy.
  const { context, page } = await newPage(env, { bypassCSP: true });
  await page.goto(env.base + '?' + query + `&script=tests/${scriptFile}&speed=30`);
  await page.evaluate(() => window.alienlab.done);
  const result = await page.evaluate(() => ({ trace: window.alienlab.trace(), snapshot: window.alienlab.snapshot(),
    renderer: window.alienlab.renderer }));
  result.differing = await page.evaluate(differingPixels, 40);
  assert.deepEqual(page.errors, []);
  await context.close();
  return result;
}

const checks = [];
for (const lang of ['ja', 'en']) {
  checks.push([`whole flow in ${lang}: trace and snapshot as native`, async () => {
    const args = ['--seed', '5', '--lang', lang];
    const expected = nativeRun(args, script);
    const got = await replay(env, `seed=5&lang=${lang}&draw=webgl2`);
    assert.ok(expected.trace.includes('scene.load About'), 'the script reaches the About page');
    assert.ok(got.trace === expected.trace, 'traces differ at ' + firstDifference(got.trace, expected.trace));
    assert.ok(got.snapshot === expected.snapshot, 'snapshots differ at ' + firstDifference(got.snapshot, expected.snapshot));
    assert.equal(got.renderer, 'webgl2');
    assert.ok(got.differing < 0.03, `the canvas differs from the snapshot in ${(got.differing * 100).toFixed(2)} % of its pixels`);
  }]);
}
// Canvas 2D, where WebGL2 is missing or emulated, shows the same picture.
checks.push(['Canvas 2D drawing shows the snapshot', async () => {
  const got = await replay(env, 'seed=5&lang=en&draw=2d');
  assert.equal(got.renderer, '2d');
  assert.ok(got.differing < 0.03, `the canvas differs from the snapshot in ${(got.differing * 100).toFixed(2)} % of its pixels`);
}]);
// WebGL2 leaves out what a later opaque rectangle over the whole canvas hides; what lies under
// a translucent one still shows.
checks.push(['WebGL2: a translucent panel over the whole screen shows what is under it', async () => {
  const got = await replay(env, 'seed=5&lang=en&draw=webgl2', 'panel_over_home.txt');
  assert.ok(got.trace.includes('PopupMessage/PopupCanvas 1'), 'the popup is up');
  assert.ok(got.differing < 0.03, `the canvas differs from the snapshot in ${(got.differing * 100).toFixed(2)} % of its pixels`);
}]);
checks.push(['fixed frames, screen and device as native', async () => {
  const args = ['--frames', '200', '--screen', '1536x2048', '--device', 'iPad8,1', '--seed', '9'];
  const expected = nativeRun(args, path.join(testDir, 'whole_flow.txt'));
  const got = await replay(env, 'frames=200&screen=1536x2048&device=iPad8,1&seed=9');
  assert.ok(got.trace === expected.trace, 'traces differ at ' + firstDifference(got.trace, expected.trace));
  assert.ok(got.snapshot === expected.snapshot, 'snapshots differ at ' + firstDifference(got.snapshot, expected.snapshot));
}]);

await run(env, checks);
