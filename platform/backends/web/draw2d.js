// Draws the engine's draw list with Canvas 2D: the state a command sets is set only when it
// changes; a polygon's path is built once per outline and kept on it.
import { placeShape, placeText } from './layout.js';

const colorCache = new Map();
function css(f32, at) {
  const r = Math.round(Math.min(1, Math.max(0, f32[at])) * 255);
  const g = Math.round(Math.min(1, Math.max(0, f32[at + 1])) * 255);
  const b = Math.round(Math.min(1, Math.max(0, f32[at + 2])) * 255);
  const a = Math.min(1, Math.max(0, f32[at + 3]));
  const key = ((r << 16) | (g << 8) | b) + a * 16777216;
  let s = colorCache.get(key);
  if (s === undefined) {
    s = 'rgba(' + r + ',' + g + ',' + b + ',' + a + ')';
    if (colorCache.size > 4096) colorCache.clear();
    colorCache.set(key, s);
  }
  return s;
}

// A drawer on `canvas` whose texts are in `font`: draw(list, w, h) draws the list's frame.
export function create(canvas, font) {
  const g = canvas.getContext('2d', { alpha: false });
  const fonts = new Map();  // size -> the canvas font of that size
  function fontOf(size) {
    let f = fonts.get(size);
    if (f === undefined) {
      if (fonts.size > 256) fonts.clear();
      fonts.set(size, f = size + 'px ' + font);
    }
    return f;
  }
  const m = new Float64Array(6);
  function draw(list, w, h) {
    const f32 = list.f32, u32 = list.u32;
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.fillStyle = css(f32, list.clear);
    g.fillRect(0, 0, w, h);
    g.textBaseline = 'middle';
    const sx = w / list.sw, sy = h / list.sh;
    let fontSize = -1, align = -1;
    for (let i = 0; i < list.count; ++i) {
      const c = list.at(i);
      if (c.kind === 5) {  // text
        const t = placeText(list, c, sx, sy, m);
        if (!t) continue;
        g.setTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
        if (c.fontSize !== fontSize) {
          fontSize = c.fontSize;
          g.font = fontOf(fontSize);
        }
        if (c.align !== align) {
          align = c.align;
          g.textAlign = align === 0 ? 'left' : align === 2 ? 'right' : 'center';
        }
        g.fillStyle = css(f32, c.fill);
        const lines = t.lines;
        for (let k = 0; k < lines.length; ++k) g.fillText(lines[k], 0, (k - (lines.length - 1) / 2) * fontSize * 1.2);
        continue;
      }
      placeShape(c, sx, sy, m);
      g.setTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
      let path = null;
      if (c.kind === 3) {
        if (c.count < 2) continue;
        const s = list.shapeOf(c);
        if (!s.path) {
          s.path = new Path2D();
          s.path.moveTo(s.pts[0], s.pts[1]);
          for (let k = 2; k < s.pts.length; k += 2) s.path.lineTo(s.pts[k], s.pts[k + 1]);
          s.path.closePath();
        }
        path = s.path;
      } else {
        g.beginPath();
        if (c.kind === 0) {
          g.rect(c.x, c.y, c.w, c.h);
        } else if (c.kind === 1) {
          const r = Math.min(c.radius, Math.min(c.w, c.h) / 2);
          if (r > 0) g.roundRect(c.x, c.y, c.w, c.h, r); else g.rect(c.x, c.y, c.w, c.h);
        } else if (c.kind === 2) {
          g.ellipse(c.x + c.w / 2, c.y + c.h / 2, c.w / 2, c.h / 2, 0, 0, 2 * Math.PI);
        } else if (c.kind === 4) {
          for (let k = 0; k + 2 < c.count; k += 3) {
            for (let v = 0; v < 3; ++v) {
              const q = c.points + u32[c.indices + k + v] * 2;
              if (v === 0) g.moveTo(f32[q], f32[q + 1]); else g.lineTo(f32[q], f32[q + 1]);
            }
            g.closePath();
          }
        }
      }
      if (c.fillA > 0) {
        g.fillStyle = css(f32, c.fill);
        if (path) g.fill(path); else g.fill();
      }
      if (c.stroked) {
        g.strokeStyle = css(f32, c.stroke);
        g.lineWidth = c.strokeWidth;
        if (path) g.stroke(path); else g.stroke();
      }
    }
  }
  return { name: '2d', draw };
}
