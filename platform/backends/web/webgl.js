// Draws the engine's draw list with WebGL2 in one draw call (and one more for each large
// rectangle of whole pixels, whose plain shader fills faster). Every command becomes instances
// of one six-vertex quad: rectangles, rounded rectangles and ellipses are filled and
// outlined by their distance to the edge in the fragment shader; polygons and meshes are
// triangles (tessellated once per distinct outline and kept), their outlines quads with mitred
// corners; texts are quads over an atlas of labels drawn once with the browser's fonts. A frame
// uploads only one texture of transforms, colours and boxes, six texels for each instance,
// which the vertices read by their number: a plain draw of six vertices an instance, not an
// instanced one, which an emulated GPU (SwiftShader) sets up once for each instance, at about
// ten microseconds each (a third of a frame's time with 80 bugs on the roaming stage).
// create() gives null where WebGL2 is missing; hardware() tells whether it is worth using here.
import { placeShape, placeText } from './layout.js';

const FLOATS = 24;  // per instance: a(4) b(4) matrix(4) translation, kind, stroke width(4) fill(4) stroke(4)
const SOLID = 0, BOX = 1, ELLIPSE = 2, TEXT = 3;
const ATLAS = 2048, PAD = 3;
const ROW = 256;  // instances a row of the instances' texture
const MITER_LIMIT = 10;
// Opaque rectangles of whole pixels that hide what lies under them (left out), and those drawn
// with the plain program: a share of the canvas, and a size in pixels.
const BIG_SHARE = 1 / 16, BIG = 65536;

const VERTEX = `#version 300 es
  precision highp float;
  uniform highp sampler2D u_instances;
  uniform vec2 u_size;
  out vec2 v_local;
  out vec4 v_a, v_b, v_fill, v_stroke;
  flat out int v_kind;
  out float v_strokeWidth;
  void main() {
    // Six vertices an instance, its six vec4s in one row of the instances' texture.
    int instance = gl_VertexID / 6, vid = gl_VertexID - instance * 6;
    ivec2 at = ivec2((instance % ${ROW}) * 6, instance / ${ROW});
    vec4 i_a = texelFetch(u_instances, at, 0), i_b = texelFetch(u_instances, at + ivec2(1, 0), 0);
    vec4 i_m = texelFetch(u_instances, at + ivec2(2, 0), 0), i_t = texelFetch(u_instances, at + ivec2(3, 0), 0);
    vec4 i_fill = texelFetch(u_instances, at + ivec2(4, 0), 0), i_stroke = texelFetch(u_instances, at + ivec2(5, 0), 0);
    int kind = int(i_t.z + 0.5);
    vec2 p;
    if (kind == ${SOLID}) {
      int k = vid < 3 ? vid : (vid == 3 ? 0 : vid - 2);
      p = k == 0 ? i_a.xy : k == 1 ? i_a.zw : k == 2 ? i_b.xy : i_b.zw;
    } else {
      vec2 c = vid == 0 || vid == 3 ? vec2(0.0, 0.0) : vid == 1 ? vec2(1.0, 0.0) : vid == 2 || vid == 4 ? vec2(1.0, 1.0)
                                                                                                 : vec2(0.0, 1.0);
      if (kind == ${TEXT}) {
        p = i_a.xy + c * i_a.zw;
        v_b = vec4(mix(i_b.xy, i_b.zw, c), 0.0, 0.0);
      } else {
        // A margin for the outline's outer half and a pixel and a half of smoothing.
        float scale = min(length(i_m.xy), length(i_m.zw));
        float margin = i_t.w * 0.5 + 1.5 / max(scale, 1e-6);
        p = i_a.xy - vec2(margin) + c * (i_a.zw + vec2(2.0 * margin));
        v_b = i_b;
      }
    }
    vec2 px = vec2(i_m.x * p.x + i_m.z * p.y + i_t.x, i_m.y * p.x + i_m.w * p.y + i_t.y);
    gl_Position = vec4(px.x / u_size.x * 2.0 - 1.0, 1.0 - px.y / u_size.y * 2.0, 0.0, 1.0);
    v_local = p;
    v_a = i_a;
    v_fill = clamp(i_fill, 0.0, 1.0);
    v_stroke = clamp(i_stroke, 0.0, 1.0);
    v_kind = kind;
    v_strokeWidth = i_t.w;
  }`;

const FRAGMENT = `#version 300 es
  precision highp float;
  in vec2 v_local;
  in vec4 v_a, v_b, v_fill, v_stroke;
  flat in int v_kind;
  in float v_strokeWidth;
  uniform sampler2D u_atlas;
  out vec4 o_color;
  void main() {
    if (v_kind == ${SOLID}) {
      o_color = vec4(v_fill.rgb * v_fill.a, v_fill.a);
      return;
    }
    if (v_kind == ${TEXT}) {
      float t = texture(u_atlas, v_b.xy).a * v_fill.a;
      o_color = vec4(v_fill.rgb * t, t);
      return;
    }
    vec2 half_ = v_a.zw * 0.5;
    vec2 q = v_local - (v_a.xy + half_);
    float d;
    if (v_kind == ${BOX}) {
      float r = min(v_b.x, min(half_.x, half_.y));
      vec2 e = abs(q) - half_ + vec2(r);
      d = length(max(e, 0.0)) + min(max(e.x, e.y), 0.0) - r;
    } else {
      vec2 rr = max(half_, vec2(1e-6));
      float k = length(q / rr);
      vec2 grad = q / (rr * rr) / max(k, 1e-6);
      d = (k - 1.0) / max(length(grad), 1e-6);
    }
    float aa = max(fwidth(d), 1e-6);
    float fill = clamp(0.5 - d / aa, 0.0, 1.0) * v_fill.a;
    vec4 c = vec4(v_fill.rgb * fill, fill);
    if (v_stroke.a > 0.0 && v_strokeWidth > 0.0) {
      float s = clamp(0.5 - (abs(d) - v_strokeWidth * 0.5) / aa, 0.0, 1.0) * v_stroke.a;
      c = vec4(v_stroke.rgb * s, s) + c * (1.0 - s);
    }
    if (c.a <= 0.0) discard;
    o_color = c;
  }`;

// The fragment shader of large rectangles of whole pixels: their colour, as the one above
// gives it for plain triangles, without the cost of its other kinds on every pixel.
const PLAIN = `#version 300 es
  precision highp float;
  in vec4 v_fill;
  out vec4 o_color;
  void main() {
    o_color = vec4(v_fill.rgb * v_fill.a, v_fill.a);
  }`;

function compile(gl, type, source) {
  const s = gl.createShader(type);
  gl.shaderSource(s, source);
  gl.compileShader(s);
  if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(s));
  return s;
}

// Triangles (x0 y0 x1 y1 x2 y2 each) filling a simple polygon, by ear clipping.
function triangulate(pts) {
  const n = pts.length / 2;
  const out = [];
  if (n < 3) return out;
  let area = 0;
  for (let i = 0, j = n - 1; i < n; j = i++) area += pts[2 * j] * pts[2 * i + 1] - pts[2 * i] * pts[2 * j + 1];
  const ccw = area > 0;
  const idx = [];
  for (let i = 0; i < n; ++i) idx.push(i);
  const cross = (a, b, c) => (pts[2 * b] - pts[2 * a]) * (pts[2 * c + 1] - pts[2 * a + 1]) -
    (pts[2 * b + 1] - pts[2 * a + 1]) * (pts[2 * c] - pts[2 * a]);
  const inside = (p, a, b, c) => {
    const d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    return ccw ? d1 >= 0 && d2 >= 0 && d3 >= 0 : d1 <= 0 && d2 <= 0 && d3 <= 0;
  };
  let guard = 0;
  while (idx.length > 3 && guard++ < n * n) {
    let clipped = false;
    for (let i = 0; i < idx.length; ++i) {
      const a = idx[(i + idx.length - 1) % idx.length], b = idx[i], c = idx[(i + 1) % idx.length];
      const turn = cross(a, b, c);
      if (ccw ? turn <= 0 : turn >= 0) continue;
      let ear = true;
      for (const p of idx) {
        if (p !== a && p !== b && p !== c && inside(p, a, b, c)) { ear = false; break; }
      }
      if (!ear) continue;
      out.push(pts[2 * a], pts[2 * a + 1], pts[2 * b], pts[2 * b + 1], pts[2 * c], pts[2 * c + 1]);
      idx.splice(i, 1);
      clipped = true;
      break;
    }
    if (!clipped) break;  // not simple: what is left is filled as a fan
  }
  for (let i = 1; i + 1 < idx.length; ++i) {
    out.push(pts[2 * idx[0]], pts[2 * idx[0] + 1], pts[2 * idx[i]], pts[2 * idx[i] + 1],
      pts[2 * idx[i + 1]], pts[2 * idx[i + 1] + 1]);
  }
  return out;
}

// Quads (four corners each) of a closed outline `width` wide, centred on the edges, mitred.
function outline(pts, width) {
  const p = [];
  for (let i = 0; i < pts.length; i += 2) {
    const k = p.length;
    if (k && p[k - 2] === pts[i] && p[k - 1] === pts[i + 1]) continue;
    p.push(pts[i], pts[i + 1]);
  }
  if (p.length > 4 && p[0] === p[p.length - 2] && p[1] === p[p.length - 1]) p.length -= 2;
  const n = p.length / 2;
  const out = [];
  if (n < 2) return out;
  const h = width / 2, off = [];
  for (let i = 0; i < n; ++i) {
    const a = (i + n - 1) % n, b = (i + 1) % n;
    let d0x = p[2 * i] - p[2 * a], d0y = p[2 * i + 1] - p[2 * a + 1];
    let d1x = p[2 * b] - p[2 * i], d1y = p[2 * b + 1] - p[2 * i + 1];
    const l0 = Math.hypot(d0x, d0y) || 1, l1 = Math.hypot(d1x, d1y) || 1;
    d0x /= l0; d0y /= l0; d1x /= l1; d1y /= l1;
    let mx = -d0y - d1y, my = d0x + d1x;
    const ml = Math.hypot(mx, my);
    if (ml < 1e-6) { mx = -d1y; my = d1x; } else { mx /= ml; my /= ml; }
    const dot = mx * -d1y + my * d1x;
    const len = Math.min(MITER_LIMIT, 1 / Math.max(Math.abs(dot), 1e-6)) * h;
    off.push(mx * len, my * len);
  }
  for (let i = 0; i < (n === 2 ? 1 : n); ++i) {
    const j = (i + 1) % n;
    out.push(p[2 * i] + off[2 * i], p[2 * i + 1] + off[2 * i + 1], p[2 * j] + off[2 * j], p[2 * j + 1] + off[2 * j + 1],
      p[2 * j] - off[2 * j], p[2 * j + 1] - off[2 * j + 1], p[2 * i] - off[2 * i], p[2 * i + 1] - off[2 * i + 1]);
  }
  return out;
}

// Whether the browser's WebGL2 runs on a graphics processor. Emulated in software (SwiftShader,
// llvmpipe) it fills pixels many times slower than Canvas 2D's own raster: 3 to 5 frames a
// second against 50 on a phone-sized screen in headless Chromium without a GPU.
export function hardware() {
  const probe = document.createElement('canvas').getContext('webgl2');
  if (!probe) return false;
  const info = probe.getExtension('WEBGL_debug_renderer_info');
  const name = String(probe.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : probe.RENDERER));
  const lose = probe.getExtension('WEBGL_lose_context');
  if (lose) lose.loseContext();
  return !/swiftshader|llvmpipe|softpipe|software/i.test(name);
}

export function create(canvas, font) {
  const gl = canvas.getContext('webgl2', { alpha: false, antialias: false, premultipliedAlpha: true,
    preserveDrawingBuffer: false, powerPreference: 'high-performance' });
  if (!gl) return null;
  let program, plain;
  try {
    const vertex = compile(gl, gl.VERTEX_SHADER, VERTEX);
    const link = (fragment) => {
      const p = gl.createProgram();
      gl.attachShader(p, vertex);
      gl.attachShader(p, compile(gl, gl.FRAGMENT_SHADER, fragment));
      gl.linkProgram(p);
      if (!gl.getProgramParameter(p, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(p));
      return p;
    };
    program = link(FRAGMENT);
    plain = link(PLAIN);
  } catch (e) {
    console.error('WEB: no WebGL2 drawing: ' + e.message);
    return null;
  }
  gl.useProgram(plain);
  const uPlainSize = gl.getUniformLocation(plain, 'u_size');
  gl.uniform1i(gl.getUniformLocation(plain, 'u_instances'), 1);
  gl.useProgram(program);
  const uSize = gl.getUniformLocation(program, 'u_size');
  gl.uniform1i(gl.getUniformLocation(program, 'u_atlas'), 0);
  gl.uniform1i(gl.getUniformLocation(program, 'u_instances'), 1);
  gl.bindVertexArray(gl.createVertexArray());  // no attributes: the vertices read the instances' texture
  gl.enable(gl.BLEND);
  gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);

  // The label atlas: shelves of labels drawn white, tinted by the shader.
  const atlas = gl.createTexture();
  gl.activeTexture(gl.TEXTURE0);
  gl.bindTexture(gl.TEXTURE_2D, atlas);
  gl.texStorage2D(gl.TEXTURE_2D, 1, gl.RGBA8, ATLAS, ATLAS);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  const scratch = document.createElement('canvas');
  const sg = scratch.getContext('2d', { willReadFrequently: false });
  // A label is kept on its text (`t.labels`, by size and alignment) with the atlas generation
  // it was drawn in; a full atlas starts again under a new generation. `quarters` is the size
  // in quarter pixels: a whole number, which the key stays too (a fraction would be boxed).
  let generation = 1, shelfX = 0, shelfY = 0, shelfH = 0, atlasFull = false;
  function label(t, quarters, align) {
    const key = quarters * 3 + align;
    if (!t.labels) t.labels = new Map();
    let e = t.labels.get(key);
    if (e && e.generation === generation) return e;
    const size = quarters / 4;
    const fontText = size + 'px ' + font;
    sg.font = fontText;
    const lines = t.lines;
    let width = 0;
    for (const l of lines) width = Math.max(width, sg.measureText(l).width);
    const lineH = size * 1.2;
    const cw = Math.ceil(width) + 2 * PAD, ch = Math.ceil(lineH * lines.length) + 2 * PAD;
    if (cw > ATLAS || ch > ATLAS) return null;
    if (shelfX + cw > ATLAS) { shelfX = 0; shelfY += shelfH; shelfH = 0; }
    if (shelfY + ch > ATLAS) { atlasFull = true; return null; }
    if (scratch.width !== cw || scratch.height !== ch) { scratch.width = cw; scratch.height = ch; } else sg.clearRect(0, 0, cw, ch);
    sg.font = fontText;
    sg.fillStyle = '#fff';
    sg.textBaseline = 'middle';
    sg.textAlign = align === 0 ? 'left' : align === 2 ? 'right' : 'center';
    const ax = align === 0 ? PAD : align === 2 ? cw - PAD : cw / 2;
    for (let k = 0; k < lines.length; ++k) sg.fillText(lines[k], ax, ch / 2 + (k - (lines.length - 1) / 2) * lineH);
    gl.texSubImage2D(gl.TEXTURE_2D, 0, shelfX, shelfY, gl.RGBA, gl.UNSIGNED_BYTE, scratch);
    e = { generation, ax, cw, ch, u0: shelfX / ATLAS, v0: shelfY / ATLAS, u1: (shelfX + cw) / ATLAS, v1: (shelfY + ch) / ATLAS };
    shelfX += cw;
    shelfH = Math.max(shelfH, ch);
    t.labels.set(key, e);
    return e;
  }

  let data = new Float32Array(FLOATS * 1024), used = 0, capacity = 0, instances = null;
  function room(n) {
    if ((used + n) * FLOATS <= data.length) return;
    const bigger = new Float32Array(Math.max(data.length * 2, (used + n) * FLOATS));
    bigger.set(data.subarray(0, used * FLOATS));
    data = bigger;
  }
  // Starts an instance and gives its first float: the pixel transform from `m`, the kind and
  // the colours read from f32 at fi / si (si < 0: none) are written; the caller writes the
  // shape's eight numbers (from the offset) and the stroke width (offset + 15). Numbers go
  // straight into `data`, never through arguments, which would box them.
  function put(kind, f32, fi, si) {
    room(1);
    const o = used++ * FLOATS;
    data[o + 8] = m[0]; data[o + 9] = m[1]; data[o + 10] = m[2]; data[o + 11] = m[3];
    data[o + 12] = m[4]; data[o + 13] = m[5]; data[o + 14] = kind; data[o + 15] = 0;
    data[o + 16] = f32[fi]; data[o + 17] = f32[fi + 1]; data[o + 18] = f32[fi + 2]; data[o + 19] = f32[fi + 3];
    if (si >= 0) {
      data[o + 20] = f32[si]; data[o + 21] = f32[si + 1]; data[o + 22] = f32[si + 2]; data[o + 23] = f32[si + 3];
    } else {
      data[o + 20] = data[o + 21] = data[o + 22] = data[o + 23] = 0;
    }
    return o;
  }
  // The instances of solid quads or triangles (a triangle repeats its last corner), eight
  // numbers each from q, with all but the transform and the colour filled in: a polygon's
  // are made once and copied whole into each frame's buffer.
  function solids(q, step) {
    const n = Math.floor(q.length / step), out = new Float32Array(n * FLOATS);
    for (let i = 0, k = 0; i < n; ++i, k += step) {
      const o = i * FLOATS;
      for (let j = 0; j < 6; ++j) out[o + j] = q[k + j];
      out[o + 6] = q[k + step - 2];
      out[o + 7] = q[k + step - 1];
      out[o + 14] = SOLID;
    }
    return out;
  }
  // Puts the prebuilt instances `inst`, with the transform from `m` and the colour at f32[fi].
  function putSolids(inst, f32, fi) {
    const n = inst.length / FLOATS;
    room(n);
    const from = used * FLOATS;
    data.set(inst, from);
    used += n;
    const m0 = m[0], m1 = m[1], m2 = m[2], m3 = m[3], m4 = m[4], m5 = m[5];
    const r = f32[fi], g = f32[fi + 1], b = f32[fi + 2], a = f32[fi + 3];
    for (let o = from, end = from + n * FLOATS; o < end; o += FLOATS) {
      data[o + 8] = m0; data[o + 9] = m1; data[o + 10] = m2; data[o + 11] = m3; data[o + 12] = m4; data[o + 13] = m5;
      data[o + 16] = r; data[o + 17] = g; data[o + 18] = b; data[o + 19] = a;
    }
  }

  // Whether a rectangle's edge at pixel coordinate `v` on a canvas `size` pixels long leaves
  // every pixel wholly on one side of it.
  const whole = (v, size) => v <= 0 || v >= size || Math.abs(v - Math.round(v)) < 1e-3;

  // The upright rectangles of whole pixels a frame draws as plain triangles, six numbers each:
  // the instance, its pixels [x0, x1) x [y0, y1) on the canvas, and its size in pixels
  // (negative when it is translucent).
  let rects = new Float64Array(6 * 64), rectCount = 0;
  function keepRect(instance, x0, y0, x1, y1, opaque, w, h) {
    if (6 * (rectCount + 1) > rects.length) {
      const bigger = new Float64Array(rects.length * 2);
      bigger.set(rects);
      rects = bigger;
    }
    const r = 6 * rectCount++;
    x0 = Math.max(0, Math.round(x0)); x1 = Math.min(w, Math.round(x1));
    y0 = Math.max(0, Math.round(y0)); y1 = Math.min(h, Math.round(y1));
    rects[r] = instance; rects[r + 1] = x0; rects[r + 2] = y0; rects[r + 3] = x1; rects[r + 4] = y1;
    const size = x1 > x0 && y1 > y0 ? (x1 - x0) * (y1 - y0) : 0;
    rects[r + 5] = opaque ? size : -size;
  }
  // The pixel bounds of instance `o` (its first float) on a canvas w x h, a pixel wider on
  // every side than the quad the vertex shader makes of it, in bx0 by0 bx1 by1.
  let bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
  function corner(px, py, o, first) {
    const x = data[o + 8] * px + data[o + 10] * py + data[o + 12], y = data[o + 9] * px + data[o + 11] * py + data[o + 13];
    if (first) { bx0 = bx1 = x; by0 = by1 = y; return; }
    if (x < bx0) bx0 = x; else if (x > bx1) bx1 = x;
    if (y < by0) by0 = y; else if (y > by1) by1 = y;
  }
  function bounds(o, w, h) {
    const kind = data[o + 14];
    if (kind === SOLID) {
      corner(data[o], data[o + 1], o, true); corner(data[o + 2], data[o + 3], o, false);
      corner(data[o + 4], data[o + 5], o, false); corner(data[o + 6], data[o + 7], o, false);
    } else {
      let x = data[o], y = data[o + 1], bw = data[o + 2], bh = data[o + 3];
      if (kind !== TEXT) {
        const scale = Math.min(Math.hypot(data[o + 8], data[o + 9]), Math.hypot(data[o + 10], data[o + 11]));
        const margin = data[o + 15] * 0.5 + 1.5 / Math.max(scale, 1e-6);
        x -= margin; y -= margin; bw += 2 * margin; bh += 2 * margin;
      }
      corner(x, y, o, true); corner(x + bw, y, o, false); corner(x + bw, y + bh, o, false); corner(x, y + bh, o, false);
    }
    bx0 = Math.max(0, bx0 - 1); by0 = Math.max(0, by0 - 1); bx1 = Math.min(w, bx1 + 1); by1 = Math.min(h, by1 + 1);
  }
  // Leaves out what the large opaque rectangles of whole pixels hide: an instance before one
  // of them that lies wholly inside it, and the part of such a rectangle drawn earlier that a
  // later one covers across its whole width or height (what is left is drawn in pixels). The
  // picture is the same: those pixels take the opaque colour whatever was under it. Gives the
  // first instance to draw; the kept ones before the last such rectangle move up to it.
  const occluders = new Int32Array(16);
  function hideCovered(cover, w, h) {
    let count = 0;
    for (let r = 0; r < rectCount; ++r) {
      if (rects[6 * r] <= cover || rects[6 * r + 5] < BIG_SHARE * w * h) continue;
      if (count === occluders.length) occluders.copyWithin(0, 1, count--);
      occluders[count++] = r;
    }
    if (!count) return cover;
    const last = rects[6 * occluders[count - 1]];
    let to = last, r = rectCount - 1;
    for (let i = last - 1; i >= cover; --i) {
      while (r >= 0 && rects[6 * r] > i) --r;
      const o = i * FLOATS, isRect = r >= 0 && rects[6 * r] === i;
      bounds(o, w, h);
      let hidden = false;
      for (let k = count - 1; k >= 0 && !hidden; --k) {
        const q = 6 * occluders[k];
        if (rects[q] <= i) {
          if (rects[q] < 0) continue;  // left out itself: what it hides lies under a later one
          break;
        }
        hidden = bx0 >= rects[q + 1] && by0 >= rects[q + 2] && bx1 <= rects[q + 3] && by1 <= rects[q + 4];
      }
      if (!hidden && isRect) hidden = trim(6 * r, i, count);
      if (hidden) {
        if (isRect) rects[6 * r] = -1;
        continue;
      }
      if (--to !== i) {
        data.copyWithin(to * FLOATS, o, o + FLOATS);
        if (isRect) rects[6 * r] = to;
      }
    }
    return to;
  }
  // Cuts the rectangle rects[q...] (instance i) by the occluders after it; true when nothing
  // of it is left.
  function trim(q, i, count) {
    let x0 = rects[q + 1], y0 = rects[q + 2], x1 = rects[q + 3], y1 = rects[q + 4];
    let cut = false;
    for (let k = 0; k < count; ++k) {
      const c = 6 * occluders[k];
      if (rects[c] <= i) continue;
      const cx0 = rects[c + 1], cy0 = rects[c + 2], cx1 = rects[c + 3], cy1 = rects[c + 4];
      if (cx0 <= x0 && cx1 >= x1) {
        if (cy0 <= y0 && cy1 > y0) { y0 = Math.min(cy1, y1); cut = true; } else if (cy1 >= y1 && cy0 < y1) { y1 = cy0; cut = true; }
      } else if (cy0 <= y0 && cy1 >= y1) {
        if (cx0 <= x0 && cx1 > x0) { x0 = Math.min(cx1, x1); cut = true; } else if (cx1 >= x1 && cx0 < x1) { x1 = cx0; cut = true; }
      }
    }
    if (!cut) return false;
    if (x1 <= x0 || y1 <= y0) return true;
    const o = i * FLOATS;
    data[o] = x0; data[o + 1] = y0; data[o + 2] = x1; data[o + 3] = y0;
    data[o + 4] = x1; data[o + 5] = y1; data[o + 6] = x0; data[o + 7] = y1;
    data[o + 8] = 1; data[o + 9] = 0; data[o + 10] = 0; data[o + 11] = 1; data[o + 12] = 0; data[o + 13] = 0;
    rects[q + 1] = x0; rects[q + 2] = y0; rects[q + 3] = x1; rects[q + 4] = y1;
    rects[q + 5] = Math.sign(rects[q + 5]) * (x1 - x0) * (y1 - y0);
    return false;
  }

  // `list` is the page's reader of the engine's draw list (drawlist.js).
  const m = new Float64Array(6);
  let width = 0, height = 0;
  function draw(list, w, h) {
    const f32 = list.f32, u32 = list.u32;
    const sx = w / list.sw, sy = h / list.sh;
    let cover = 0;  // the last instance that hides every one before it
    for (let attempt = 0; attempt < 2; ++attempt) {
      used = 0;
      cover = 0;
      rectCount = 0;
      atlasFull = false;
      for (let i = 0; i < list.count; ++i) {
        const c = list.at(i);
        const kind = c.kind, fi = c.fill, si = c.stroke, strokeW = c.strokeWidth, stroked = c.stroked;
        if (kind === 5) {
          const t = placeText(list, c, sx, sy, m);
          if (!t) continue;
          // Drawn at the size it shows, in quarter pixels, so that it stays sharp.
          const scale = Math.sqrt(Math.abs(m[0] * m[3] - m[1] * m[2])) || 1;
          const quarters = Math.max(4, Math.round(c.fontSize * scale * 4));
          const e = label(t, quarters, c.align);
          if (!e) continue;
          const k = c.fontSize / (quarters / 4);  // label pixels to text space
          m[0] *= k; m[1] *= k; m[2] *= k; m[3] *= k;
          const o = put(TEXT, f32, fi, -1);
          data[o] = -e.ax; data[o + 1] = -e.ch / 2; data[o + 2] = e.cw; data[o + 3] = e.ch;
          data[o + 4] = e.u0; data[o + 5] = e.v0; data[o + 6] = e.u1; data[o + 7] = e.v1;
          continue;
        }
        placeShape(c, sx, sy, m);
        if (kind <= 2) {
          if (c.fillA <= 0 && !stroked) continue;
          // An unrounded rectangle upright on the canvas whose every edge lies on a pixel
          // boundary or off the canvas covers whole pixels only: the edge smoothing would
          // give each pixel all or nothing, so it is drawn as plain triangles, which the
          // graphics processor fills at a fraction of the cost.
          if (kind === 0 && !stroked && m[1] === 0 && m[2] === 0) {
            const xa = m[0] * c.x + m[4], xb = m[0] * (c.x + c.w) + m[4];
            const ya = m[3] * c.y + m[5], yb = m[3] * (c.y + c.h) + m[5];
            const x0 = Math.min(xa, xb), x1 = Math.max(xa, xb), y0 = Math.min(ya, yb), y1 = Math.max(ya, yb);
            if (whole(x0, w) && whole(x1, w) && whole(y0, h) && whole(y1, h)) {
              const o = put(SOLID, f32, fi, -1);
              data[o] = c.x; data[o + 1] = c.y; data[o + 2] = c.x + c.w; data[o + 3] = c.y;
              data[o + 4] = c.x + c.w; data[o + 5] = c.y + c.h; data[o + 6] = c.x; data[o + 7] = c.y + c.h;
              // An opaque one over the whole canvas sets every pixel: what came before it
              // is not drawn.
              if (c.fillA >= 1 && x0 <= 0 && x1 >= w && y0 <= 0 && y1 >= h) cover = used - 1;
              keepRect(used - 1, x0, y0, x1, y1, c.fillA >= 1, w, h);
              continue;
            }
          }
          const o = put(kind === 2 ? ELLIPSE : BOX, f32, fi, stroked ? si : -1);
          data[o] = c.x; data[o + 1] = c.y; data[o + 2] = c.w; data[o + 3] = c.h;
          data[o + 4] = kind === 1 ? c.radius : 0; data[o + 5] = data[o + 6] = data[o + 7] = 0;
          if (stroked) data[o + 15] = strokeW;
        } else if (kind === 3) {
          if (c.count < 2) continue;
          const s = list.shapeOf(c);
          if (c.fillA > 0) {
            if (!s.fill) s.fill = solids(triangulate(s.pts), 6);
            putSolids(s.fill, f32, fi);
          }
          if (stroked) {
            // The outline of the width last drawn, and of any other width by the width.
            if (s.outlineWidth !== strokeW) {
              if (!s.outlines) s.outlines = new Map();  // stroke width -> instances
              let q = s.outlines.get(strokeW);
              if (!q) { q = solids(outline(s.pts, strokeW), 8); s.outlines.set(strokeW, q); }
              s.outline = q;
              s.outlineWidth = strokeW;
            }
            putSolids(s.outline, f32, si);
          }
        } else if (kind === 4) {
          if (c.fillA <= 0) continue;
          const p = c.points, idx = c.indices;
          for (let k = 0; k + 2 < c.count; k += 3) {
            const o = put(SOLID, f32, fi, -1);
            for (let v = 0; v < 3; ++v) {
              const q = p + u32[idx + k + v] * 2;
              data[o + 2 * v] = f32[q];
              data[o + 2 * v + 1] = f32[q + 1];
            }
            data[o + 6] = data[o + 4];
            data[o + 7] = data[o + 5];
          }
        }
      }
      if (!atlasFull) break;
      ++generation;  // the atlas is full: start it again with this frame's labels
      shelfX = shelfY = shelfH = 0;
    }
    cover = hideCovered(cover, w, h);
    if (w !== width || h !== height) {  // the state a frame sets only when it changes
      width = w;
      height = h;
      gl.viewport(0, 0, w, h);
      gl.uniform2f(uSize, w, h);
      gl.useProgram(plain);
      gl.uniform2f(uPlainSize, w, h);
      gl.useProgram(program);
    }
    const ci = list.clear;
    gl.clearColor(f32[ci], f32[ci + 1], f32[ci + 2], 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    // Nothing to upload when nothing shows: a source length of 0 would mean the whole array.
    if (used <= cover) return;
    const n = used - cover, rows = Math.ceil(n / ROW);
    gl.activeTexture(gl.TEXTURE1);
    if (rows > capacity) {
      capacity = Math.max(rows, capacity * 2);
      if (instances) gl.deleteTexture(instances);
      instances = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, instances);
      gl.texStorage2D(gl.TEXTURE_2D, 1, gl.RGBA32F, ROW * 6, capacity);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
    }
    // Whole rows: the last one's tail past `used` is never read.
    room(cover + rows * ROW - used);
    gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, ROW * 6, rows, gl.RGBA, gl.FLOAT, data, cover * FLOATS);
    gl.activeTexture(gl.TEXTURE0);
    // The large rectangles of whole pixels with the plain program, what lies between them with
    // the full one, in their order.
    let from = cover;
    for (let r = 0; r < rectCount; ++r) {
      const k = rects[6 * r];
      if (k < from || Math.abs(rects[6 * r + 5]) < BIG) continue;
      if (k > from) gl.drawArrays(gl.TRIANGLES, 6 * (from - cover), 6 * (k - from));
      gl.useProgram(plain);
      gl.drawArrays(gl.TRIANGLES, 6 * (k - cover), 6);
      gl.useProgram(program);
      from = k + 1;
    }
    if (used > from) gl.drawArrays(gl.TRIANGLES, 6 * (from - cover), 6 * (used - from));
  }
  return { name: 'webgl2', draw };
}

