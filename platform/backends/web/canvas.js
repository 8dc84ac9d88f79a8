// The canvas: its size in device pixels (the screen the app sees), the drawer that draws each
// frame on it (WebGL2 where the browser runs it on a graphics processor, else Canvas 2D;
// `draw=webgl2` or `draw=2d` asks for one), and where its pixels show on the page.
import { M } from './module.js';
import { params, replay } from './params.js';
import { list } from './drawlist.js';
import { TEXT_FONT } from './layout.js';
import * as webgl from './webgl.js';
import * as canvas2d from './draw2d.js';

export const canvas = document.getElementById('game');

// The screen the app sees: the canvas's box, which the stylesheet keeps to the viewport's
// safe area, in device pixels; and the device pixel ratio.
export function screenPixels() {
  const dpr = window.devicePixelRatio || 1;
  const r = canvas.getBoundingClientRect();
  return [Math.max(1, Math.round(r.width * dpr)), Math.max(1, Math.round(r.height * dpr)), dpr];
}

let drawer = null;
// 'webgl2' or '2d' once drawing has started.
export const renderer = () => drawer ? drawer.name : undefined;
// Draws the module's last frame.
export function draw() {
  if (!drawer) {
    const asked = params.get('draw');
    if (asked === 'webgl2' || (asked !== '2d' && webgl.hardware())) drawer = webgl.create(canvas, TEXT_FONT);
    if (!drawer) drawer = canvas2d.create(canvas, TEXT_FONT);
  }
  list.read();
  if (!list.sw || !list.sh) {
    fitCanvas(0, 0);
    return;
  }
  fitCanvas(list.sw, list.sh);
  drawer.draw(list, canvas.width, canvas.height);
}
// The screen size the app drew its last frame for, in pixels.
export const drawnScreen = () => [list.sw, list.sh];

// The canvas has a pixel for each device pixel of its box (the stylesheet sizes the box); a
// replay's fixed screen gets as many as it fills of it, and the stylesheet shows it whole,
// centred. The box is measured again only after it changes.
let viewport = null;
function fitCanvas(sw, sh) {
  if (!viewport) viewport = screenPixels();
  const pw = viewport[0], ph = viewport[1];
  let w = pw, h = ph;
  if (replay && sw && sh) {
    const s = Math.min(pw / sw, ph / sh);
    w = Math.max(1, Math.round(sw * s));
    h = Math.max(1, Math.round(sh * s));
  }
  if (canvas.width !== w || canvas.height !== h) {
    canvas.width = w;
    canvas.height = h;
  }
}
// Where the canvas's pixels show on the page, in CSS pixels: the part of its box that they
// fill (all of it but for a replay's fixed screen).
export function shownBox() {
  const r = canvas.getBoundingClientRect();
  const s = Math.min(r.width / canvas.width, r.height / canvas.height);
  const w = canvas.width * s, h = canvas.height * s;
  return { left: r.left + (r.width - w) / 2, top: r.top + (r.height - h) / 2, width: w, height: h };
}
// A change of the canvas's box (a rotation, a resized window, other safe-area insets) or of
// the pixel ratio gives the app its new screen. A replay's screen is its own.
export function watchScreen() {
  let sent = screenPixels().join();
  const changed = () => {
    viewport = null;
    if (replay || !M) return;
    const [w, h, dpr] = screenPixels();
    if ([w, h, dpr].join() === sent) return;
    sent = [w, h, dpr].join();
    M._alien_screen(w, h, 160 * dpr);
  };
  if (typeof ResizeObserver === 'function') new ResizeObserver(changed).observe(canvas);
  window.addEventListener('resize', changed);
}
