// The web benchmark's hooks, loaded only when the page is asked for them (the `bench`
// parameter): the delays from a tap to its sound, and how the sound goes out.
import * as audio from './audio.js';
import { watchTaps } from './input.js';

// Adds to `api` (window.alienlab): nextSound(timeout, on) resolves with the delays from the next
// tap on the canvas (its press's and its release's event time stamps) to the first sample of
// the sound that starts after its release (or its press, `on` = 'press') that the page hands the
// audio graph: [from the press, from the release, from the moment the page got that event]; or
// with null when none comes within `timeout` ms. Also how the sound goes out (audioPath():
// 'worklet', 'scriptprocessor' or 'none'), the context's latencies in milliseconds, the gaps
// the output had when the page was late, and the worklet's queue (audioQueue()).
export function install(api) {
  let waiter = null, on = 'release', pressTime, releaseTime, handledTime, marked = false;
  watchTaps({
    press(e) {
      if (waiter && pressTime === undefined) {
        pressTime = e.timeStamp;
        if (on === 'press') handledTime = performance.now();
      }
    },
    release(e) {
      if (waiter && pressTime !== undefined && releaseTime === undefined) {
        releaseTime = e.timeStamp;
        if (on === 'release') handledTime = performance.now();
      }
    },
  });
  // A sound is a voice the mixer starts (the screens have sounds of their own going on all
  // along): awaited once the release (or press) is seen, until its block is found.
  audio.watchSounds({
    listening: () => waiter !== null && handledTime !== undefined && !marked,
    marked() { marked = true; },
    heard(at) {
      if (!waiter) return;
      const now = at === undefined ? performance.now() : at;
      waiter([now - pressTime, releaseTime === undefined ? NaN : now - releaseTime, now - handledTime]);
      waiter = null;
    },
  });
  api.nextSound = (timeout, when) => new Promise((resolve) => {
    pressTime = releaseTime = handledTime = undefined;
    on = when === 'press' ? 'press' : 'release';
    marked = false;
    waiter = resolve;
    setTimeout(() => { if (waiter === resolve) { waiter = null; resolve(null); } }, timeout);
  });
  const context = audio.context;
  api.outputLatency = () => context() ? 1000 * ((context().baseLatency || 0) + (context().outputLatency || 0)) : 0;
  api.audioLatency = () => context() ? { base: 1000 * (context().baseLatency || 0), output: 1000 * (context().outputLatency || 0),
    rate: context().sampleRate } : null;
  api.audioPath = audio.outputKind;
  api.audioUnderruns = audio.outputGaps;
  api.audioQueue = audio.queueFigures;
}
