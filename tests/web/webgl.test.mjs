// The WebGL2 drawer leaves out what large opaque rectangles of whole pixels hide, and draws
// those rectangles with a plainer shader: the picture is the one it draws when nothing is left
// out, byte for byte. The same frame is drawn twice, with one large opaque rectangle, and with
// that rectangle cut into tiles too small to hide anything, which cover the same pixels with
// the same colour; shapes lie under it, across its edges and over it. Runs the site's own
// drawer in emulated WebGL2 (SwiftShader) on a page of the site.
import assert from 'node:assert/strict';
import { setUp, run, newPage, softwareWebGL } from './harness.mjs';

const env = await setUp(softwareWebGL);
const SIZE = 400;

// A draw list as the page's reader gives it (drawlist.js), made of plain commands:
// [kind, transform, box, fill, stroke, stroke width, extra], with `extra` the radius, the text
// or a polygon's points; each frame drawn by a drawer of its own, its pixels read back.
function drawAll([frames, size]) {
  const kinds = { rect: 0, round: 1, ellipse: 2, polygon: 3, text: 5 };
  const listOf = (commands) => {
    const f32 = new Float32Array(4 + 8 * commands.length);
    f32.set([0.1, 0.2, 0.3, 1], 0);
    const texts = [], shapes = [];
    const cmds = commands.map(([kind, t, box, fill, stroke, strokeWidth, extra], i) => {
      f32.set(fill, 4 + 8 * i);
      f32.set(stroke, 8 + 8 * i);
      const c = { kind: kinds[kind], a: t[0], b: t[1], c: t[2], d: t[3], tx: t[4], ty: t[5], x: box[0], y: box[1],
        w: box[2], h: box[3], radius: 0, fill: 4 + 8 * i, stroke: 8 + 8 * i, fillA: fill[3], strokeWidth,
        stroked: stroke[3] > 0 && strokeWidth > 0, points: 0, count: 0, indices: 0, text: 0, fontSize: box[3] * 0.8,
        align: 1, shape: 0 };
      if (kind === 'round') c.radius = extra;
      if (kind === 'text') { c.text = texts.length; texts.push({ s: extra, lines: extra.split('\n') }); }
      if (kind === 'polygon') {
        c.count = extra.length / 2;
        c.shapeIndex = shapes.length;
        shapes.push({ pts: new Float32Array(extra), fill: null, path: null, outlines: null, outline: null, outlineWidth: -1 });
      }
      return c;
    });
    return { count: cmds.length, sw: size, sh: size, clear: 0, f32, u32: new Uint32Array(0), at: (i) => cmds[i],
      textOf: (k) => texts[k], shapeOf: (c) => shapes[c.shapeIndex] };
  };
  return Promise.all([import('/webgl.js'), import('/layout.js')]).then(([webgl, layout]) => frames.map((commands) => {
    const canvas = document.createElement('canvas');
    canvas.width = canvas.height = size;
    const drawer = webgl.create(canvas, layout.TEXT_FONT);
    drawer.draw(listOf(commands), size, size);
    const gl = canvas.getContext('webgl2'), pixels = new Uint8Array(size * size * 4);
    gl.readPixels(0, 0, size, size, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    return Array.from(pixels);
  }));
}

const UP = [1, 0, 0, 1, 0, 0];
const turned = (angle, x, y, s = 1) => [s * Math.cos(angle), s * Math.sin(angle), -s * Math.sin(angle), s * Math.cos(angle), x, y];
const none = [0, 0, 0, 0];
const opaque = (r, g, b) => [r, g, b, 1];
// The large opaque rectangle [x0, x1) x [y0, y1) in whole pixels, through a scaling transform
// (as the app's canvas scaler gives it), whole or in tiles of `tile` pixels.
function cover([x0, y0, x1, y1], color, tile) {
  const s = 1.25, t = [s, 0, 0, s, 0, 0];
  if (!tile) return [['rect', t, [x0 / s, y0 / s, (x1 - x0) / s, (y1 - y0) / s], color, none, 0]];
  const out = [];
  for (let y = y0; y < y1; y += tile) {
    for (let x = x0; x < x1; x += tile) {
      out.push(['rect', t, [x / s, y / s, Math.min(tile, x1 - x) / s, Math.min(tile, y1 - y) / s], color, none, 0]);
    }
  }
  return out;
}
// Under the rectangle [60, 340) x [80, 360): wholly inside it, across its edges by a shape's
// outline or its edge smoothing alone, and rectangles of whole pixels partly under it (across
// its whole width, and not). A translucent rectangle as large hides nothing; over the cover,
// shapes show as they are.
const under = [
  ['rect', UP, [0, 0, 400, 400], opaque(0.9, 0.9, 0.8), none, 0],  // the whole canvas: cut to the rows above the cover
  ['rect', UP, [60, 20, 280, 120], opaque(0.2, 0.6, 0.3), none, 0],  // its width, across its top
  ['rect', UP, [40, 200, 100, 60], opaque(0.7, 0.2, 0.2), none, 0],  // across its left edge, not its height
  ['rect', UP, [60, 340, 280, 50], opaque(0.6, 0.6, 0.1), none, 0],  // its width, across its bottom
  ['ellipse', turned(0.4, 200, 240), [-50, -30, 100, 60], opaque(0.3, 0.3, 0.9), opaque(0, 0, 0), 4],  // inside
  ['ellipse', UP, [100, 81.5, 60, 20], opaque(1, 0.5, 0), opaque(0, 0, 0), 4],  // inside but for half its outline's edge
  ['round', turned(-0.3, 336, 300), [-20, -10, 40, 20], opaque(0.5, 0.1, 0.6), opaque(0.1, 0.1, 0.1), 3, 6],  // across its right edge
  ['polygon', UP, [0, 0, 0, 0], opaque(0.1, 0.5, 0.9), opaque(0, 0, 0), 2, [150, 150, 190, 160, 170, 200]],  // inside
  ['polygon', UP, [0, 0, 0, 0], opaque(0.9, 0.5, 0.1), none, 0, [300, 380, 360, 390, 330, 420]],  // across its right edge
  ['text', [1, 0, 0, -1, 0, 400], [120, 308, 120, 24], opaque(0.1, 0.1, 0.1), none, 0, 'Lab'],  // across its top edge
  ['rect', turned(0.05, 0, 0), [70, 300, 200, 50], [0.4, 0.8, 0.4, 0.7], none, 0],  // turned, inside
];
const translucent = [['rect', UP, [0, 0, 400, 400], [0.2, 0.4, 0.9, 0.5], none, 0]];
const over = [
  ['ellipse', UP, [250, 250, 80, 50], opaque(0.9, 0.9, 0.2), opaque(0.2, 0.2, 0.2), 5],
  ['text', [1, 0, 0, -1, 0, 400], [100, 50, 160, 30], opaque(1, 1, 1), none, 0, 'over'],
];
const COVER = [60, 80, 340, 360];
// A frame: what lies under, then the cover (whole or tiled), then what lies over it; `later`
// is a second cover over the bottom rows, which cuts the first one.
const frame = (tile, { translucentFirst = false, later = false } = {}) => [
  ...(translucentFirst ? [...under, ...translucent] : under),
  ...cover(COVER, opaque(0.8, 0.8, 0.8), tile),
  ...(later ? [['rect', UP, [0, 20, 200, 60], opaque(0.4, 0.4, 0.5), none, 0], ...cover([0, 330, 400, 400], opaque(0.2, 0.25, 0.3), tile)] : []),
  ...over,
];

const differing = (a, b) => {
  let n = 0, first = -1;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) { ++n; if (first < 0) first = i; }
  return n ? `${n} bytes differ, the first at pixel (${(first >> 2) % SIZE}, ${Math.floor((first >> 2) / SIZE)})` : '';
};

const checks = [];
// Each frame with pixels it shows: [x, y (down from the top), red, green, blue], give or take 1.
for (const [name, options, shown] of [['one cover', {}, [[70, 200, 204, 204, 204]]],
  ['a translucent rectangle under it', { translucentFirst: true }, [[100, 40, 51, 127.5, 153]]],
  ['a second cover that cuts the first', { later: true }, [[70, 200, 204, 204, 204], [70, 380, 51, 64, 77]]]]) {
  checks.push([`what a large opaque rectangle hides is left out, the same picture: ${name}`, async () => {
    const { context, page } = await newPage(env);
    await page.goto(env.base + 'tests/away.html');
    const [whole, tiled] = await page.evaluate(drawAll, [[frame(0, options), frame(32, options)], SIZE]);
    assert.equal(page.errors.join('\n'), '');
    assert.equal(whole.length, SIZE * SIZE * 4);
    // The frame shows what it should (rows are read from the bottom up).
    for (const [x, y, ...rgb] of shown) {
      const k = 4 * ((SIZE - 1 - y) * SIZE + x), got = whole.slice(k, k + 3);
      assert.ok(got.every((v, i) => Math.abs(v - rgb[i]) <= 1), `(${x}, ${y}) is ${got}, not ${rgb}`);
    }
    assert.equal(differing(whole, tiled), '');
    await context.close();
  }]);
}

await run(env, checks);
