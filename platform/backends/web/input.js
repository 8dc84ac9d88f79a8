// The player's input: one path for touch, pen and mouse (pointer events, several fingers at
// once) onto the app's screen, and no browser gestures over the game. Touches wait while the
// content they need is still loading (moreContentIn() hands them over).
import { M } from './module.js';
import { canvas, shownBox } from './canvas.js';
import { wakeAudio } from './audio.js';
import { frameNow } from './frames.js';

let moreContent = false, heldTouches = [];
export function moreContentIn() {
  moreContent = true;
  for (const [phase, id, x, y] of heldTouches) M._alien_pointer(phase, id, x, y);
  heldTouches = [];
}

// An optional watcher of the presses and releases (the benchmark's tap to sound): press(e)
// before the press wakes the sound, release(e) after the release does.
let watcher = null;
export function watchTaps(w) {
  watcher = w;
}

export function watchInput() {
  const toScreen = (e) => {
    const r = shownBox();
    return [(e.clientX - r.left) * (canvas.width / r.width), (e.clientY - r.top) * (canvas.height / r.height)];
  };
  const phases = { pointerdown: 0, pointermove: 1, pointerup: 2, pointercancel: 2 };
  for (const type of Object.keys(phases)) {
    canvas.addEventListener(type, (e) => {
      e.preventDefault();
      if (type === 'pointerdown') {
        if (watcher) watcher.press(e);
        wakeAudio();
        try { canvas.setPointerCapture(e.pointerId); } catch (_) { /* not capturable */ }
      } else if (type === 'pointerup') {
        wakeAudio();
        if (watcher) watcher.release(e);
      }
      const [x, y] = toScreen(e);
      if (moreContent) {
        M._alien_pointer(phases[type], e.pointerId, x, y);
        if (type !== 'pointermove') frameNow();
      } else {
        heldTouches.push([phases[type], e.pointerId, x, y]);
      }
    }, { passive: false });
  }
  for (const type of ['contextmenu', 'selectstart', 'dblclick', 'gesturestart', 'touchstart', 'touchmove']) {
    canvas.addEventListener(type, (e) => e.preventDefault(), { passive: false });
  }
}
