// The app's preferences in the browser's local storage: put in the module's files before it
// starts, and saved from there when they change, when the page pauses and when it goes away.
import { M, text, cString } from './module.js';
import { showNotice } from './notice.js';

const PREFS_KEY = 'alienlab.prefs';
const PREFS_FILE = '/prefs/prefs.json';

export function restorePrefs() {
  let stored = null;
  try { stored = localStorage.getItem(PREFS_KEY); } catch (_) { /* storage blocked */ }
  if (stored === null) return;
  const path = cString(PREFS_FILE), bytes = cString(stored);
  M._alien_file_write(path, bytes, M.lengthBytesUTF8(stored));
  M._free(path);
  M._free(bytes);
}
// The module's preferences file into local storage. When the browser refuses it (its storage
// is full or blocked) the preferences stay as they are for this session, the next save (a
// change, a pause, leaving) tries again, and the page says once that they could not be kept.
let prefsUnsaved = false, prefsNoticeShown = false;
export function savePrefs() {
  const path = cString(PREFS_FILE);
  const ptr = M._alien_file_read(path);
  M._free(path);
  if (!ptr) return;
  try {
    localStorage.setItem(PREFS_KEY, text(ptr));
    prefsUnsaved = false;
  } catch (e) {
    prefsUnsaved = true;
    console.warn('WEB: cannot keep the preferences: ' + (e && e.message));
    if (!prefsNoticeShown) {
      prefsNoticeShown = true;
      showNotice(['この ブラウザに せっていを のこせませんでした。', 'ja'],
        ['Your settings could not be kept in this browser.', 'en']);
    }
  }
}
// Saves them when they changed since the last save, or when that save was refused.
export function savePrefsIfDue() {
  if (M._alien_prefs_changed() || prefsUnsaved) savePrefs();
}
