// Where the page's two drawers put a command of the draw list on the canvas (layout.js, which
// both use): a shape's own points go through its transform and the canvas's scale; a text
// stands upright about its anchor (the left, middle or right of its box, halfway up), so that a
// point of its lines `v` below the anchor lies `v` below it on the screen, however the command
// is turned. Runs in node alone: the layout needs no browser.
import assert from 'node:assert/strict';
import path from 'node:path';
import { root } from './harness.mjs';

const { placeShape, placeText } = await import(path.join(root, 'platform/backends/web/layout.js'));

// A command as the draw-list reader gives it: transform, box, alignment, fill alpha, text index.
const command = (t, box, align = 1, fillA = 1) => ({
  a: t[0], b: t[1], c: t[2], d: t[3], tx: t[4], ty: t[5], x: box[0], y: box[1], w: box[2], h: box[3], align, fillA, text: 0,
});
// The screen pixel of the command's point p on a canvas scaled sx, sy from the app's screen.
const onCanvas = (k, p, sx, sy) => [sx * (k.a * p[0] + k.c * p[1] + k.tx), sy * (k.b * p[0] + k.d * p[1] + k.ty)];
const through = (m, u, v) => [m[0] * u + m[2] * v + m[4], m[1] * u + m[3] * v + m[5]];
const close = (got, want, what) => {
  for (let i = 0; i < 2; ++i) assert.ok(Math.abs(got[i] - want[i]) < 1e-9, `${what}: ${got} is not ${want}`);
};
const list = (s) => ({ textOf: () => ({ s, lines: s.split('\n') }) });

const turned = Math.PI / 5;
const transforms = [
  ['upright', [1, 0, 0, 1, 30, 40]],
  ['turned and stretched', [2 * Math.cos(turned), 2 * Math.sin(turned), -0.5 * Math.sin(turned), 0.5 * Math.cos(turned), -7, 12]],
  ['mirrored', [-1, 0, 0, 1, 100, 0]],
];
const box = [10, 20, 60, 16];
const anchors = [[0, 'left', box[0]], [1, 'middle', box[0] + box[2] / 2], [2, 'right', box[0] + box[2]]];

const checks = [];
for (const [name, t] of transforms) {
  checks.push([`a shape's points, ${name}`, () => {
    const k = command(t, box), m = new Float64Array(6);
    placeShape(k, 1.5, 0.75, m);
    for (const p of [[0, 0], [box[0], box[1]], [box[0] + box[2], box[1] + box[3]], [-3, 8]]) {
      close(through(m, p[0], p[1]), onCanvas(k, p, 1.5, 0.75), `point ${p}`);
    }
  }]);
  checks.push([`a text upright about its anchor, ${name}`, () => {
    for (const [align, where, ax] of anchors) {
      const k = command(t, box, align), m = new Float64Array(6);
      const ay = box[1] + box[3] / 2;
      assert.equal(placeText(list('はかせ'), k, 1.5, 0.75, m).s, 'はかせ');
      // A point u along the line and v down from the anchor, in the text's own pixels.
      for (const [u, v] of [[0, 0], [5, 0], [0, 4], [-6, -2]]) {
        close(through(m, u, v), onCanvas(k, [ax + u, ay - v], 1.5, 0.75), `${where} anchor, (${u}, ${v})`);
      }
    }
  }]);
}
checks.push(['no text shows without colour or without letters, and nothing is laid out for it', () => {
  for (const [k, s] of [[command(transforms[0][1], box, 1, 0), 'x'], [command(transforms[0][1], box), '']]) {
    const m = new Float64Array([1, 2, 3, 4, 5, 6]);
    assert.equal(placeText(list(s), k, 1, 1, m), null);
    assert.deepEqual([...m], [1, 2, 3, 4, 5, 6]);
  }
}]);

let failed = 0;
for (const [name, check] of checks) {
  try {
    check();
    console.log(`ok   ${name}`);
  } catch (e) {
    ++failed;
    console.log(`FAIL ${name}: ${e.stack || e}`);
  }
}
console.log(`${checks.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
