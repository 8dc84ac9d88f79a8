// Where a command of the draw list shows on a canvas w x h pixels for a screen of list.sw x
// list.sh: the one layout both drawers use, so that the two draw every box at the same pixels.
// Each gives the pixel transform [a b c d tx ty] (x' = a x + c y + tx, y' = b x + d y + ty)
// in `m`, for sx = w / list.sw and sy = h / list.sh.

// The labels' fonts: the platform's Japanese fonts first, for both languages.
export const TEXT_FONT = "'Noto Sans CJK JP', 'Noto Sans JP', 'Hiragino Sans', 'Hiragino Kaku Gothic ProN', " +
  "'Yu Gothic', Meiryo, sans-serif";

// A shape (rectangle, rounded rectangle, ellipse, polygon, mesh): its own coordinates, scaled.
export function placeShape(c, sx, sy, m) {
  m[0] = sx * c.a; m[1] = sy * c.b; m[2] = sx * c.c; m[3] = sy * c.d; m[4] = sx * c.tx; m[5] = sy * c.ty;
}

// A text: upright about its anchor (y flipped, as the snapshot sets it), which is the left,
// right or middle of its box by its alignment (0, 2, else), halfway up. Its lines are drawn
// about the origin of `m`. Gives the list's text to draw (textOf), or null where none shows
// (no colour, or no text), leaving `m` as it was.
export function placeText(list, c, sx, sy, m) {
  if (c.fillA <= 0) return null;
  const t = list.textOf(c.text);
  if (!t.s) return null;
  const ax = c.align === 0 ? c.x : c.align === 2 ? c.x + c.w : c.x + c.w / 2, ay = c.y + c.h / 2;
  m[0] = sx * c.a; m[1] = sy * c.b; m[2] = -sx * c.c; m[3] = -sy * c.d;
  m[4] = sx * (c.a * ax + c.c * ay + c.tx); m[5] = sy * (c.b * ax + c.d * ay + c.ty);
  return t;
}
