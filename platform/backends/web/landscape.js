// A touch screen held sideways (a phone, or a tablet wider than tall) would shrink the game
// to its height, its buttons too small for small fingers: the game pauses while the screen is
// held so and asks, over it, to be turned upright. A window worked with a mouse keeps its
// layout whatever its shape. A replay's frames and pauses are its script's.
import { replay } from './params.js';
import { pauseFor } from './frames.js';

export function watchLandscape() {
  if (replay || typeof matchMedia !== 'function') return;
  const note = document.getElementById('upright');
  const touch = matchMedia('(pointer: coarse) and (hover: none)'), wide = matchMedia('(orientation: landscape)');
  const check = () => {
    const sideways = touch.matches && wide.matches;
    note.hidden = !sideways;
    pauseFor('landscape', sideways);
  };
  for (const q of [touch, wide]) {
    if (q.addEventListener) q.addEventListener('change', check);
    else q.addListener(check);
  }
  check();
}
