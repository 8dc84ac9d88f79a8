// The page's side of the browser backend: loads the module and the content with a progress
// bar, runs one engine frame per animation frame, draws the engine's draw list on the canvas,
// and hands the engine the player's pointers, the screen, sound, visibility and preferences.
// This file starts the page's parts and gives window.alienlab, the page's test interface.
import { M, bind, text, cString, withBytes, moduleMessage, ask } from './module.js';
import { params, replay, recording, startArgs, checkParameters, Refused } from './params.js';
import { fail } from './notice.js';
import { startModule, unpackContent, fetchBytes, broken, cannotLoad, loaded, hideProgress, registerServiceWorker } from './loader.js';

// The parts that run the game, imported once loading has begun: index.html has the browser
// fetch them as it reads the page, so they are in (or on their way) by then, and the module's
// files are asked for without waiting for them. `game` holds them once they are in.
const parts = Promise.all([import('./canvas.js'), import('./frames.js'), import('./input.js'), import('./audio.js'),
  import('./prefs.js'), import('./links.js'), import('./landscape.js'), import('./record.js')])
  .then(([canvas, frames, input, audio, prefs, links, landscape, record]) =>
    ({ canvas, frames, input, audio, prefs, links, landscape, record }));
parts.catch(() => {});  // its failure is reported where it is awaited
let game = null;

let resolveReady, resolveDone;
const api = window.alienlab = {
  ready: new Promise((r) => { resolveReady = r; }),
  done: new Promise((r) => { resolveDone = r; }),
  firstFrameTime: undefined,
  trace: () => M ? text(M._alien_trace()) : '',
  frame: () => M ? M._alien_frames() : 0,
  snapshot: () => M ? text(M._alien_snapshot()) : '',
  audioState: () => game ? game.audio.audioState() : 'suspended',
  // Beyond the fixed interface, for tests: `renderer` ('webgl2' or '2d') once drawing has
  // started; redraw() draws the last frame again, so that the canvas can be read at once; a
  // runner reference's value, whether its object is active, and where its object is in CSS
  // pixels of the page ([x, y] or null).
  get renderer() { return game ? game.canvas.renderer() : undefined; },
  redraw: () => game.canvas.draw(),
  value: (ref) => ask(0, ref),
  active: (ref) => ask(1, ref) === '1',
  locate: (ref) => {
    const a = ask(2, ref);
    if (a === 'none') return null;
    const [x, y] = a.split(' ').map(Number);
    const r = game.canvas.shownBox(), canvas = game.canvas.canvas;
    return [r.left + x * r.width / canvas.width, r.top + y * r.height / canvas.height];
  },
  // The game time of the last frame, in seconds.
  time: () => M ? M._alien_time() : 0,
  // With `record`: the session so far as a runner script, ending in `quit` at frame(); else null.
  recording: () => recording ? (M ? text(M._alien_recording()) : '') : null,
  setPref: (key, value) => {
    const k = cString(key), v = cString(value);
    M._alien_pref_set(k, v);
    M._free(k);
    M._free(v);
  },
  pref: (key) => {
    const k = cString(key);
    const v = text(M._alien_pref_get(k));
    M._free(k);
    return v;
  },
  // The screen size the app drew its last frame for, in pixels.
  screen: () => game ? game.canvas.drawnScreen() : [0, 0],
};

// Each option and then the script's bytes, as they are, to the module's own readers.
function startApp(scriptBytes) {
  const utf8 = new TextEncoder();
  for (const [option, value, parameter] of startArgs(game.canvas.screenPixels())) {
    const rc = withBytes(utf8.encode(option), (n, nn) => withBytes(utf8.encode(value),
      (v, vn) => M._alien_option(n, nn, v, vn)));
    if (rc === 0) continue;
    if (parameter) throw new Refused(parameter, moduleMessage());
    throw notStarted();
  }
  if (scriptBytes && withBytes(scriptBytes, (p, n) => M._alien_script(p, n)) !== 0) {
    throw new Refused('script', moduleMessage());
  }
  if (M._alien_start(replay ? 1 : 0) !== 0) throw notStarted();
}
function notStarted() {
  const e = new Error('the app did not start: ' + moduleMessage());
  e.notStarted = true;
  return e;
}

async function load() {
  try {
    const address = checkParameters();
    // The script's bytes, undecoded: the module's reader sees exactly what the file holds.
    const scriptBytes = address
      ? fetch(address, { mode: 'same-origin', credentials: 'same-origin' }).then(async (r) => {
        if (!r.ok) throw new Error(r.status);
        return new Uint8Array(await r.arrayBuffer());
      }).catch((e) => {
        throw new Refused('script', 'cannot read ' + JSON.stringify(params.get('script')) + ' (' + e.message + ')');
      })
      : Promise.resolve(null);
    scriptBytes.catch(() => {});  // its failure is reported where it is awaited
    // The module opens links only once it runs, when the page's parts are in.
    const { packs, started } = await startModule((url) => game.links.openLink(url));
    // The benchmark's hooks, only when asked for.
    const bench = params.has('bench') ? import('./bench.js') : null;
    if (bench) bench.catch(() => {});
    const [content, more] = await packs.catch((e) => { throw broken(e); });
    const script = await scriptBytes;
    await started.catch((e) => { throw broken(e); });
    game = await parts.catch((e) => { throw broken(e); });
    bind(window.Module);
    try {
      unpackContent(content);
      if (more) unpackContent(more);
    } catch (e) {
      throw broken(e);
    }
    if (!replay) game.prefs.restorePrefs();
    try {
      startApp(script);
      if (recording) M._alien_record();
    } catch (e) {
      // A refused parameter is the visitor's, and a replay's own options may be wrong; a
      // module that lacks an entry, or a player's page (whose options are the page's own)
      // that will not start, is a broken copy of the site.
      if (e instanceof Refused || (replay && e.notStarted)) throw e;
      throw broken(e);
    }
    if (bench) (await bench.catch((e) => { throw broken(e); })).install(api);
    hideProgress();
    if (replay) {
      loaded();
      game.input.moreContentIn();
    }
    setUpPage();
    game.frames.startFrames({ first: firstFrame, end: () => resolveDone() });
  } catch (e) {
    if (e.siteFiles) cannotLoad(e);
    else fail(e.message || String(e));
  }
}

function setUpPage() {
  // A player's page may stay open for days: it keeps the end of its trace only. A replay's,
  // or a recorded session's, trace is kept whole.
  if (!replay && !params.has('record')) M._alien_trace_limit(0);
  if (recording) game.record.addSaveButton(api.recording);
  game.input.watchInput();
  game.canvas.watchScreen();
  game.frames.watchVisibility();
  game.links.lockOrientation();
}

function firstFrame() {
  api.firstFrameTime = performance.now();
  resolveReady();
  // The later content, sound, the icons and the offline copy wait until the first frame
  // is on screen.
  const more = replay ? Promise.resolve() : loadMoreContent();
  if (!replay) setTimeout(game.audio.openAudio, 0);
  // The tab's icon: a few bytes of the dial until now, so that the picture does not share the
  // download of what the first frame needs (and no browser asks for a /favicon.ico).
  const icon = document.getElementById('icon');
  icon.removeAttribute('type');
  icon.href = 'icon-192.png';
  more.then(registerServiceWorker);
}

async function loadMoreContent() {
  try {
    unpackContent(await fetchBytes('content-more.pack'));
  } catch (e) {
    cannotLoad(e);
    return;
  }
  loaded();
  game.input.moreContentIn();
}

api.ready.then(() => game.landscape.watchLandscape());
load();
