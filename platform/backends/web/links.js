// What the page asks of the browser for the app: its links opened (http, https and mailto
// only), and the screen held upright where the browser lets a page ask.
import { replay } from './params.js';

// A replay's links are in its trace (url.open) and go nowhere: a script opens no mail program.
export function openLink(url) {
  if (replay) return;
  if (/^mailto:/i.test(url)) {
    location.href = url;  // the mail program, and no blank tab left behind
  } else if (/^https?:\/\//i.test(url)) {
    window.open(url, '_blank', 'noopener');
  }
}
export function lockOrientation() {
  try {
    if (screen.orientation && screen.orientation.lock) screen.orientation.lock('portrait').catch(() => {});
  } catch (_) { /* not offered here */ }
}
