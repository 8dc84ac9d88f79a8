// Replay mode: the whole toy played from a script in the browser gives exactly the native
// runner's trace, and the last frame's snapshot is the native --snapshot, byte for byte.
import assert from 'node:assert/strict';
import path from 'node:path';
import { setUp, run, newPage, nativeRun, firstDifference, testDir } from './harness.mjs';

const env = await setUp();
const script = path.join(testDir, 'whole_flow.txt');

async function replay(env, query) {
  const { context, page } = await newPage(env);
  await page.goto(env.base + '?' + query + '&script=tests/whole_flow.txt&speed=30');
  await page.evaluate(() => window.alienlab.done);
  const result = await page.evaluate(() => ({ trace: window.alienlab.trace(), snapshot: window.alienlab.snapshot() }));
  assert.deepEqual(page.errors, []);
  await context.close();
  return result;
}

const checks = [];
for (const lang of ['ja', 'en']) {
  checks.push([`whole flow in ${lang}: trace and snapshot as native`, async () => {
    const args = ['--seed', '5', '--lang', lang];
    const expected = nativeRun(args, script);
    const got = await replay(env, `seed=5&lang=${lang}`);
    assert.ok(expected.trace.includes('scene.load About'), 'the script reaches the About page');
    assert.ok(got.trace === expected.trace, 'traces differ at ' + firstDifference(got.trace, expected.trace));
    assert.ok(got.snapshot === expected.snapshot, 'snapshots differ at ' + firstDifference(got.snapshot, expected.snapshot));
  }]);
}
checks.push(['fixed frames, screen and device as native', async () => {
  const args = ['--frames', '200', '--screen', '1536x2048', '--device', 'iPad8,1', '--seed', '9'];
  const expected = nativeRun(args, path.join(testDir, 'whole_flow.txt'));
  const got = await replay(env, 'frames=200&screen=1536x2048&device=iPad8,1&seed=9');
  assert.ok(got.trace === expected.trace, 'traces differ at ' + firstDifference(got.trace, expected.trace));
  assert.ok(got.snapshot === expected.snapshot, 'snapshots differ at ' + firstDifference(got.snapshot, expected.snapshot));
}]);

await run(env, checks);
