// The frame loop: one engine frame per animation frame (a replay's at its fixed frame time,
// `speed` of them), a frame at once for a press or a release, and the page's pauses.
import { M, text } from './module.js';
import { replay, speed, traceToConsole } from './params.js';
import { draw } from './canvas.js';
import { feedSound, setPaused, QUANTUM } from './audio.js';
import { savePrefs, savePrefsIfDue } from './prefs.js';

// The page is paused while it is out of sight: hidden, or kept by the browser to come back
// with Back or Forward (the back/forward cache); and while a touch screen is held sideways.
let hidden = document.visibilityState === 'hidden';
if (hidden) setPaused(true);
let ended = false, lastTime, traceShown = 0, firstDrawn = false;
let onFirstFrame = () => {}, onEnd = () => {};

// Runs the frames from now on: `first` once the first frame is drawn, `end` when the run ends
// (a replay's length, or quit).
export function startFrames({ first, end }) {
  onFirstFrame = first;
  onEnd = end;
  askFrame();
}

// One animation frame is asked for at a time: one asked for before a pause may still come
// after it, beside the one its resume asks for.
let frameAsked = false;
function askFrame() {
  if (frameAsked) return;
  frameAsked = true;
  requestAnimationFrame(tick);
}
function tick(now) {
  frameAsked = false;
  if (hidden || ended) return;
  const dt = frameTime(now);
  let result = 1;
  // A press or a release may have run a frame after this animation frame's time stamp: the
  // game is there already, and a frame of no time is not run.
  if (dt > 0 || replay) for (let i = 0; i < (replay ? speed : 1) && result === 1; ++i) result = M._alien_frame(dt);
  feedSound();
  draw();
  // Drawing took a while, and the browser renders the canvas next: the queue is filled to
  // last through that.
  feedSound(0, true);
  if (!firstDrawn) {
    firstDrawn = true;
    onFirstFrame();
  }
  if (traceToConsole) {
    const fresh = text(M._alien_trace_since(traceShown));
    if (fresh) console.log(fresh.replace(/\n$/, ''));
    traceShown = M._alien_trace_written();
  }
  if (!replay && M._alien_prefs_changed()) savePrefs();
  if (result !== 1) {
    ended = true;
    if (!replay) savePrefs();
    onEnd();
    return;
  }
  askFrame();
}

// A press or a release acts at once in a frame of its own, as the native window takes each
// event as it comes: a button's sound starts now, not at the next animation frame. Moves
// come in step with the animation frames anyway. Replay input is the script's only. When
// that frame sets a screen change going (a load issued in the next frame, a new scene whose
// first-frame hooks start its sound), its next frames run at once too, each with the wall
// clock's time since the one before; a change that takes longer than SCENE_FRAMES frames
// goes on with the animation frames.
const SCENE_FRAMES = 8;
export function frameNow() {
  if (replay || hidden || ended || lastTime === undefined) return;
  for (let i = 0; i < SCENE_FRAMES; ++i) {
    const result = M._alien_frame(frameTime(performance.now()));
    feedSound(QUANTUM);
    if (result !== 1 || !M._alien_scene_changing()) break;
  }
}

// The seconds of game time a frame at `now` (ms) takes: the wall clock's since the last
// frame; the first frame, and the first after a pause, take FIRST_FRAME, as the native
// window's do, and the time away is not game time. A press or a release may have run a frame
// after the animation frame's time stamp: game time never runs back (0: none has passed).
const FIRST_FRAME = 1 / 60;
function frameTime(now) {
  const dt = lastTime === undefined ? FIRST_FRAME : Math.max(0, now - lastTime) / 1000;
  lastTime = lastTime === undefined ? now : Math.max(now, lastTime);
  return dt;
}

// The page pauses for more than one reason (hidden; kept for Back and Forward; a touch screen
// held sideways): the app is paused while any of them holds, and goes on when none does.
const pausedFor = new Set(hidden ? ['hidden'] : []);
export function pauseFor(reason, on) {
  if (on) pausedFor.add(reason);
  else pausedFor.delete(reason);
  setHidden(pausedFor.size > 0);
}

// Pauses (the pause hooks, no frames, no sound, the preferences kept) or resumes the page.
function setHidden(now) {
  if (now === hidden || !M) return;
  hidden = now;
  M._alien_hidden(hidden ? 1 : 0);
  setPaused(hidden);
  if (!hidden && !ended) {
    lastTime = undefined;  // the time away is not game time
    askFrame();
  }
  if (!replay) savePrefsIfDue();
}

// Leaving with the page kept for Back and Forward is a pause like being hidden; only a page
// that goes away for good runs the quit hooks. Browsers send the visibility change and the
// page transition in either order: the pause and the resume come once each.
export function watchVisibility() {
  document.addEventListener('visibilitychange', () => pauseFor('hidden', document.visibilityState === 'hidden'));
  window.addEventListener('pagehide', (e) => {
    if (e.persisted) {
      pauseFor('cache', true);
      return;
    }
    if (replay || ended) return;
    M._alien_quit();
    savePrefs();
  });
  window.addEventListener('pageshow', (e) => {
    if (e.persisted) pauseFor('cache', false);
  });
}
