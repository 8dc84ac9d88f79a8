// The engine's draw list as the drawers read it.
import { M } from './module.js';

// FNV-1a over `n` array elements from `at`.
function hashOf(array, at, n) {
  let h = 2166136261 ^ n;
  for (let k = 0; k < n; ++k) h = Math.imul(h ^ array[at + k], 16777619);
  return h;
}

// A table of kept objects found again by a run of array elements: find(view, at, n) gives the
// entry kept on the run view[at, at + n), or keeps make(a copy of the run), whose `key` must be
// that copy. A full table starts over.
function keptRuns(make) {
  const table = new Map();  // hash of the run -> [entry]
  return function find(view, at, n) {
    const h = hashOf(view, at, n);
    let same = table.get(h);
    if (!same) {
      if (table.size > 4096) table.clear();
      table.set(h, same = []);
    }
    for (let j = 0; j < same.length; ++j) {
      const key = same[j].key;
      let equal = key.length === n;
      for (let q = 0; equal && q < n; ++q) equal = key[q] === view[at + q];
      if (equal) return same[j];
    }
    const e = make(view.slice(at, at + n));
    same.push(e);
    return e;
  };
}

// The engine's draw list, read in place in the module's memory: read() takes the last frame,
// at(i) reads its command i into the one record `cmd` (indices into f32: `fill`, `stroke`,
// `points`; the box with a negative size turned into the same box with a positive one), and
// textOf(k) and shapeOf(cmd) give the frame's text k and a polygon's outline as kept objects,
// found again in later frames, on which the drawers keep what they build from them: a text
// whose place in the list has the stamp it had is the one kept there, an outline by its
// number; others by their bytes. A frame of known texts and outlines allocates nothing.
export const list = (function () {
  const cmd = {
    kind: 0, a: 0, b: 0, c: 0, d: 0, tx: 0, ty: 0, x: 0, y: 0, w: 0, h: 0, radius: 0, fill: 0, stroke: 0,
    fillA: 0, strokeWidth: 0, stroked: false, points: 0, count: 0, indices: 0, text: 0, fontSize: 0, align: 0,
    shape: 0,
  };
  const self = { count: 0, sw: 0, sh: 0, clear: 0, f32: null, u32: null, u8: null, cmd, read, at, textOf, shapeOf };
  let size = 0, oKind = 0, oTransform = 0, oBox = 0, oRadius = 0, oColor = 0, oStroke = 0, oStrokeWidth = 0,
    oFirst = 0, oCount = 0, oFirstIndex = 0, oText = 0, oFontSize = 0, oAlign = 0, oShape = 0;
  let commands = 0, points = 0, indices = 0, texts = 0, textCount = 0, stamps = 0, stampCount = 0;
  function read() {
    if (!size) {
      const l = M._alien_draw_layout() >> 2, i32 = M.HEAP32;
      [size, oKind, oTransform, oBox, oRadius, oColor, oStroke, oStrokeWidth, oFirst, oCount, oFirstIndex, oText,
        oFontSize, oAlign, oShape] = i32.subarray(l, l + 15);
    }
    const info = M._alien_draw_list() >> 2;  // may grow the memory: the views are taken after it
    const u32 = self.u32 = M.HEAPU32;
    self.f32 = M.HEAPF32;
    self.u8 = M.HEAPU8;
    commands = u32[info];
    self.count = u32[info + 1];
    points = u32[info + 2] >> 2;
    indices = u32[info + 3] >> 2;
    self.sw = u32[info + 4];
    self.sh = u32[info + 5];
    self.clear = u32[info + 6] >> 2;
    texts = u32[info + 7] >> 2;
    textCount = u32[info + 8];
    stamps = u32[info + 9] >> 2;
    stampCount = u32[info + 10];
  }
  function at(i) {
    const f32 = self.f32, u32 = self.u32, u8 = self.u8, c = commands + i * size;
    cmd.kind = u8[c + oKind];
    const t = (c + oTransform) >> 2;
    cmd.a = f32[t]; cmd.b = f32[t + 1]; cmd.c = f32[t + 2]; cmd.d = f32[t + 3]; cmd.tx = f32[t + 4]; cmd.ty = f32[t + 5];
    const box = (c + oBox) >> 2;
    let x = f32[box], y = f32[box + 1], w = f32[box + 2], h = f32[box + 3];
    if (w < 0) { x += w; w = -w; }
    if (h < 0) { y += h; h = -h; }
    cmd.x = x; cmd.y = y; cmd.w = w; cmd.h = h;
    cmd.fill = (c + oColor) >> 2;
    cmd.stroke = (c + oStroke) >> 2;
    cmd.fillA = f32[cmd.fill + 3];
    cmd.strokeWidth = f32[(c + oStrokeWidth) >> 2];
    cmd.stroked = f32[cmd.stroke + 3] > 0 && cmd.strokeWidth > 0;
    // The fields of one kind only are read for it; the others keep what they had.
    const kind = cmd.kind;
    if (kind === 1) {
      cmd.radius = f32[(c + oRadius) >> 2];
    } else if (kind === 3 || kind === 4) {
      cmd.points = points + u32[(c + oFirst) >> 2] * 2;
      cmd.count = u32[(c + oCount) >> 2];
      cmd.indices = indices + u32[(c + oFirstIndex) >> 2];
      cmd.shape = u32[(c + oShape) >> 2];
    } else if (kind === 5) {
      cmd.text = u32[(c + oText) >> 2];
      const fontSize = f32[(c + oFontSize) >> 2];
      cmd.fontSize = fontSize > 0 ? fontSize : h * 0.8;
      cmd.align = u8[c + oAlign];
    }
    return cmd;
  }

  const NO_TEXT = { s: '', lines: [] };
  const decoder = new TextDecoder();
  const keptText = keptRuns((bytes) => {
    const s = decoder.decode(bytes);
    return { key: bytes, s, lines: s.split('\n') };
  });
  const placeStamps = [], placeTexts = [];  // per place in the list: the stamp and text last seen
  function textOf(k) {
    if (k >= textCount) return NO_TEXT;
    const stamp = k < stampCount ? self.u32[stamps + k] : 0;
    if (stamp !== 0 && placeStamps[k] === stamp) return placeTexts[k];
    const t = keptText(self.u8, self.u32[texts + 2 * k], self.u32[texts + 2 * k + 1]);
    if (stamp !== 0) {
      while (placeStamps.length < k) { placeStamps.push(0); placeTexts.push(NO_TEXT); }
      placeStamps[k] = stamp;
      placeTexts[k] = t;
    }
    return t;
  }

  // Outlines are kept on their points' bits (`pts` reads the same bits as floats), and on
  // their number when they have one.
  // The drawers' fields are there from the start, so that every outline has one shape.
  const keptShape = keptRuns((bits) => ({ key: bits, pts: new Float32Array(bits.buffer), fill: null, path: null,
    outlines: null, outline: null, outlineWidth: -1 }));
  const numbered = new Map();
  function shapeOf(c) {
    if (c.shape === 0) return keptShape(self.u32, c.points, 2 * c.count);
    let s = numbered.get(c.shape);
    if (s === undefined) {
      if (numbered.size > 4096) numbered.clear();
      numbered.set(c.shape, s = keptShape(self.u32, c.points, 2 * c.count));
    }
    return s;
  }
  return self;
})();
