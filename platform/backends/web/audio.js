// The page's sound: an audio context opened by the first touch, fed from the engine's mixer.
import { M } from './module.js';
import { params } from './params.js';

let audio = null, audioUnlocked = false, sound = null;
// While the page is paused the context stays stopped.
let paused = false;

// The context's state as the page's test interface gives it: 'suspended' until the first touch.
export const audioState = () => audio && audioUnlocked ? audio.state : 'suspended';

// Pauses the sound with the page (the context suspended) or lets it go on.
export function setPaused(now) {
  paused = now;
  if (audio && audioUnlocked) (paused ? audio.suspend() : audio.resume()).catch(() => {});
}

// An optional watcher of the sounds that start (the benchmark's tap to sound): listening()
// tells whether the next voice the mixer starts is awaited; marked() that the block it starts
// in has gone out to the worklet; heard(at) that it is put out (at: the time, on this page's
// clock, or now when not given).
let tap = null;
export function watchSounds(watcher) {
  tap = watcher;
}

// How the sound goes out and how its queue stands, for the benchmark: the context, the output
// ('worklet', 'scriptprocessor' or 'none'), its gaps, and the worklet's queue in milliseconds
// (its target, the longest wait it covers and its margin, and the same two for the top-up that
// ends an animation frame).
export const context = () => audio;
export const outputKind = () => sound ? sound.kind : 'none';
export const outputGaps = () => sound ? sound.gaps : 0;
export function queueFigures() {
  if (!sound || sound.kind !== 'worklet') return null;
  const ms = (frames) => 1000 * frames / audio.sampleRate;
  const [between, beforeRender] = sound.waits;
  return { target: ms(queueTarget(between)), wait: between.wait(), margin: ms(sound.margin),
    frameTarget: ms(queueTarget(beforeRender)), frameWait: beforeRender.wait() };
}

// The engine's mixer runs on this thread. Where the browser has an AudioWorklet, the page
// mixes small blocks ahead and posts them to sound-worklet.js, which plays them and reports
// how far it has played; each report tops the queue up. The page keeps `target` frames
// queued, no more than it needs to last until the next top-up, so a sound started by a tap is
// heard that soon. The target follows this thread: what the audio thread takes, a block (its
// callback's) at a time, during the longest wait between two top-ups in the last second or
// two (stalls longer than two frames, such as a scene load, left out: a queue that covered
// them would make every sound late), plus a margin that each gap in the output (the queue ran
// dry) widens by a quantum and each second without one narrows again. The waits are of two
// kinds, each with its own target: after the top-up that ends an animation frame the browser
// renders the canvas on this thread, the longest wait; every other top-up has only the next
// report or event to wait for. So only the queue that the rendering drains is long, and a
// sound started after it (where input waits) or at any other time sits behind a short one.
export const QUANTUM = 128;  // the audio graph's render quantum, in frames
const STALL_MS = 34, WINDOW_MS = 1000, MARGIN_MOST = 16 * QUANTUM;
const BLOCK = 256;  // the ScriptProcessor's block
export function openAudio() {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (audio || !Context) return;
  // The smallest device buffer the browser offers (Chromium: 128 frames where 'interactive'
  // gives 10 ms): the output pulls a quantum at a time, so a short queue lasts and a sound is
  // put out sooner. A browser that takes no number gets the interactive setting.
  try {
    audio = new Context({ latencyHint: 0 });
  } catch (_) {
    audio = new Context({ latencyHint: 'interactive' });
  }
  audio.onstatechange = audioStateChanged;
  if (audio.state === 'running' && !audioUnlocked) audio.suspend().catch(() => {});
  if (audio.audioWorklet && typeof AudioWorkletNode === 'function' && params.get('audio') !== 'scriptprocessor') {
    audio.audioWorklet.addModule('sound-worklet.js').then(openWorklet, (e) => {
      console.log('WEB: no audio worklet (' + (e && e.message) + '); the sound goes through a ScriptProcessor');
      openScriptProcessor();
    });
  } else {
    openScriptProcessor();
  }
}
function openWorklet() {
  const node = new AudioWorkletNode(audio, 'alienlab-output',
    { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2] });
  const now = performance.now();
  sound = {
    kind: 'worklet', node, sent: 0, played: 0, offset: Infinity, gaps: 0, target: 0, margin: QUANTUM,
    block: Math.max(QUANTUM, Math.round((audio.baseLatency || 0) * audio.sampleRate)),
    lastFeed: now, beforeRender: false, stalled: -Infinity, waits: [waits(), waits()], window: now,
    gapInWindow: false, frames: 0, buffer: 0, voices: 0, mark: -1,
  };
  node.port.onmessage = (e) => {
    const m = e.data;
    if (typeof m.played === 'number') {
      sound.played = Math.max(sound.played, m.played);
      sound.offset = m.frame - m.played;  // the clock's frames that were not the page's (gaps)
    }
    if (typeof m.gaps === 'number' && m.gaps > sound.gaps) {
      sound.gaps = m.gaps;
      // A gap that a stall of this thread made says nothing about the margin.
      if (performance.now() - sound.stalled > 2 * STALL_MS) {
        sound.margin = Math.min(MARGIN_MOST, sound.margin + QUANTUM);
      }
      sound.gapInWindow = true;
    }
    if (m.heard !== undefined && m.heard === sound.mark) {
      sound.mark = -1;
      // The worklet's clock is the wall clock: the time it put the sound out, on this page's clock.
      if (tap) tap.heard(m.at - performance.timeOrigin);
    }
    feedSound();
  };
  node.connect(audio.destination);
  feedSound();
}
// The longest wait (ms) after top-ups of one kind, in this window and the one before.
function waits() {
  return { longest: 1000 / 60, before: 1000 / 60, wait() { return Math.max(this.longest, this.before); } };
}
// The frames to keep queued over a wait of `kind`: the audio thread takes a block at a time,
// so a wait of `wait` ms sees at most this many taken; and the margin.
function queueTarget(kind) {
  const taken = (Math.floor(kind.wait() * audio.sampleRate / 1000 / sound.block) + 1) * sound.block;
  return Math.ceil(taken / QUANTUM) * QUANTUM + sound.margin;
}
// Tops the worklet's queue up to the target, with at least `least` frames more: a sound that
// a frame started is queued before whatever this thread does next (a scene's load) holds it.
// `beforeRender`: the browser renders the page next (the end of an animation frame).
export function feedSound(least = 0, beforeRender = false) {
  if (!sound || sound.kind !== 'worklet' || !M) return;
  const now = performance.now();
  const waited = now - sound.lastFeed;
  const kind = sound.waits[sound.beforeRender ? 1 : 0];  // the wait that ends now
  sound.lastFeed = now;
  sound.beforeRender = beforeRender;
  if (waited < STALL_MS) kind.longest = Math.max(kind.longest, waited);
  else sound.stalled = now;
  if (now - sound.window >= WINDOW_MS) {
    if (!sound.gapInWindow) sound.margin = Math.max(QUANTUM, sound.margin - QUANTUM);
    for (const k of sound.waits) {
      k.before = k.longest;
      k.longest = k === kind && waited < STALL_MS ? waited : 0;
    }
    sound.window = now;
    sound.gapInWindow = false;
  }
  sound.target = queueTarget(sound.waits[beforeRender ? 1 : 0]);
  // Where the output is now: reports wait while this thread is busy, the audio clock does not.
  const clock = Math.floor(audio.currentTime * audio.sampleRate);
  const playing = Math.min(sound.sent, Math.max(sound.played, clock - sound.offset));
  const queued = sound.sent - playing;
  const frames = Math.max(least, Math.ceil((sound.target - queued) / QUANTUM) * QUANTUM);
  if (frames <= 0) return;
  const samples = mix(frames);
  const message = { samples };
  if (sound.started) {
    sound.mark = message.mark = sound.sent;
    tap.marked();  // later blocks are not looked at
  }
  sound.sent += frames;
  sound.node.port.postMessage(message, [samples.buffer]);
}
// `frames` stereo frames from the mixer, in a copy of their own; `sound.started` tells whether
// the sound a tap watcher awaits started at their start (a voice started after the awaited event).
function mix(frames) {
  if (frames > sound.frames) {
    if (sound.buffer) M._free(sound.buffer);
    sound.buffer = M._malloc(frames * 2 * 4);
    sound.frames = frames;
  }
  const voices = M._alien_audio(sound.buffer, frames, audio.sampleRate);
  sound.started = tap !== null && tap.listening() && voices !== sound.voices;
  sound.voices = voices;
  return new Float32Array(M.HEAPF32.buffer, sound.buffer, frames * 2).slice();
}
function openScriptProcessor() {
  sound = { kind: 'scriptprocessor', gaps: 0, frames: 0, buffer: 0, voices: 0 };
  // The audio callback pulls the mixer a block at a time, as the sound device's callback
  // does natively.
  const node = audio.createScriptProcessor(BLOCK, 0, 2);
  node.onaudioprocess = (e) => {
    const left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
    const mixed = mix(BLOCK);
    for (let i = 0; i < BLOCK; ++i) {
      left[i] = mixed[2 * i];
      right[i] = mixed[2 * i + 1];
    }
    if (sound.started) tap.heard();
  };
  sound.node = node;
  node.connect(audio.destination);
}
// A touch's press and its release (the release is what unlocks sound for a touch in some
// browsers) start the sound the first time, and after that resume it whenever it is not
// running: a context that the system interrupted (iOS: a call, the lock screen, another app)
// refuses to resume while the interruption lasts, and only a later touch gets it back.
export function wakeAudio() {
  if (!audioUnlocked) {
    openAudio();
    if (!audio) return;
    audioUnlocked = true;
  }
  if (audio.state !== 'running' && !paused) audio.resume().catch(() => {});
}
// The context runs again, by a resume of ours or on its own (the end of an interruption): it
// stays stopped while the page is paused or before the first touch; else the worklet's queue
// is topped up at once.
function audioStateChanged() {
  if (audio.state !== 'running') return;
  if (!audioUnlocked || paused) audio.suspend().catch(() => {});
  else feedSound();
}
