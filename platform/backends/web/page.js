// The page's side of the browser backend: loads the module and the content with a progress
// bar, runs one engine frame per animation frame, draws the engine's draw list on the canvas,
// and hands the engine the player's pointers, the screen, sound, visibility and preferences.
// window.alienlab is the page's test interface.
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const replay = params.has('script') || params.has('dt');
  const traceToConsole = params.get('trace') === 'console';
  // The player's session written down as a script the headless runner replays.
  const recording = params.has('record') && !replay;
  // Frames per animation frame in replay mode (a test runs a long script faster).
  const speed = Math.max(1, Math.min(1000, parseInt(params.get('speed') || '1', 10) || 1));
  const PREFS_KEY = 'alienlab.prefs';
  const PREFS_FILE = '/prefs/prefs.json';

  const canvas = document.getElementById('game');
  const bar = document.getElementById('progress');
  const status = document.getElementById('status');
  let M = null;  // the module once it runs
  let resolveReady, resolveDone;
  let audio = null, audioUnlocked = false, sound = null;
  // The page is paused while it is out of sight: hidden, or kept by the browser to come back
  // with Back or Forward (the back/forward cache).
  let hidden = document.visibilityState === 'hidden';
  let ended = false, lastTime, traceShown = 0;

  const text = (ptr) => ptr ? M.UTF8ToString(ptr, M._alien_text_length()) : '';
  const api = window.alienlab = {
    ready: new Promise((r) => { resolveReady = r; }),
    done: new Promise((r) => { resolveDone = r; }),
    firstFrameTime: undefined,
    trace: () => M ? text(M._alien_trace()) : '',
    frame: () => M ? M._alien_frames() : 0,
    snapshot: () => M ? text(M._alien_snapshot()) : '',
    audioState: () => audio && audioUnlocked ? audio.state : 'suspended',
    // Beyond the fixed interface, for tests: `renderer` ('webgl2' or '2d') once drawing has
    // started; redraw() draws the last frame again, so that the canvas can be read at once; a
    // runner reference's value, whether its object is active, and where its object is in CSS
    // pixels of the page ([x, y] or null).
    redraw: () => draw(),
    value: (ref) => ask(0, ref),
    active: (ref) => ask(1, ref) === '1',
    locate: (ref) => {
      const a = ask(2, ref);
      if (a === 'none') return null;
      const [x, y] = a.split(' ').map(Number);
      const r = shownBox();
      return [r.left + x * r.width / canvas.width, r.top + y * r.height / canvas.height];
    },
  };
  api.setPref = (key, value) => {
    const k = cString(key), v = cString(value);
    M._alien_pref_set(k, v);
    M._free(k);
    M._free(v);
  };
  // The game time of the last frame, in seconds.
  api.time = () => M ? M._alien_time() : 0;
  // With `record`: the session so far as a runner script, ending in `quit` at frame(); else null.
  api.recording = () => recording ? (M ? text(M._alien_recording()) : '') : null;
  api.pref = (key) => {
    const k = cString(key);
    const v = text(M._alien_pref_get(k));
    M._free(k);
    return v;
  };
  // For the web benchmark: the delays from the next tap on the canvas (its
  // press's and its release's event time stamps) to the first sample of the sound that starts
  // after its release (or its press, `on` = 'press') that the page hands the audio graph:
  // [from the press, from the release, from the moment the page got that event]. Also how the
  // sound goes out (audioPath(): 'worklet', 'scriptprocessor' or 'none'), the context's latencies
  // in milliseconds, the gaps the output had when the page was late, and the worklet's queue
  // (audioQueue(): its target, the longest wait it covers and its margin, and the same two for
  // the top-up that ends an animation frame, in milliseconds).
  let soundWaiter = null, soundOn = 'release', pressTime, releaseTime, handledTime, soundMarked = false;
  api.outputLatency = () => audio ? 1000 * ((audio.baseLatency || 0) + (audio.outputLatency || 0)) : 0;
  api.audioLatency = () => audio ? { base: 1000 * (audio.baseLatency || 0), output: 1000 * (audio.outputLatency || 0),
    rate: audio.sampleRate } : null;
  api.audioPath = () => sound ? sound.kind : 'none';
  api.audioUnderruns = () => sound ? sound.gaps : 0;
  api.audioQueue = () => {
    if (!sound || sound.kind !== 'worklet') return null;
    const ms = (frames) => 1000 * frames / audio.sampleRate;
    const [between, beforeRender] = sound.waits;
    return { target: ms(queueTarget(between)), wait: between.wait(), margin: ms(sound.margin),
      frameTarget: ms(queueTarget(beforeRender)), frameWait: beforeRender.wait() };
  };
  api.nextSound = (timeout, on) => new Promise((resolve) => {
    pressTime = releaseTime = handledTime = undefined;
    soundOn = on === 'press' ? 'press' : 'release';
    soundMarked = false;
    soundWaiter = resolve;
    setTimeout(() => { if (soundWaiter === resolve) { soundWaiter = null; resolve(null); } }, timeout);
  });
  function ask(what, ref) {
    if (!M) return 'none';
    const p = cString(ref);
    const answer = text(M._alien_query(what, p));
    M._free(p);
    return answer;
  }

  function fail(message) {
    status.textContent = message;
    status.hidden = false;
    console.error('WEB: ' + message);
  }

  // ---- loading ----------------------------------------------------------------------------
  // The content a player's first touch needs comes after the first frame (a replay has it all
  // before it starts); touches wait until it is in.
  const files = ['alienlab.wasm', 'content.pack', 'alienlab.js'];
  if (replay) files.push('content-more.pack');
  let moreContent = replay, heldTouches = [];
  // Each file's size as the build wrote it: the bar counts the bytes the browser hands over,
  // which a host that compresses sends fewer of (its Content-Length is the compressed size).
  const SIZES = @SIZES@;
  const received = new Map();
  function showProgress() {
    let got = 0, total = 0;
    for (const f of files) {
      got += Math.min(received.get(f) || 0, SIZES[f]);
      total += SIZES[f];
    }
    bar.value = got / total;
  }
  // Set while the page loads afresh once after its offline copy would not start: its files
  // then come from the host, past the browser's cache, and a second failure is not retried
  // without the player (session storage: a reload keeps it, a new visit does not).
  const REFETCH = 'alienlab.refetch';
  let refetching = false;
  try { refetching = sessionStorage.getItem(REFETCH) === '1'; } catch (_) { /* storage blocked */ }
  const fetchOptions = refetching ? { cache: 'reload' } : {};
  // Marks a failure of the site's own files to make a running game (missing, cut short, of
  // another build, or not a module at all), as opposed to a tester's wrong parameter.
  const broken = (e) => Object.assign(e instanceof Error ? e : new Error(String(e)), { siteFiles: true });
  async function fetched(name) {
    const response = await fetch(name, fetchOptions);
    if (!response.ok) throw new Error('cannot load ' + name + ' (' + response.status + ')');
    return response;
  }
  // The module compiles while it downloads, from a copy of the response whose type is the
  // module's whatever the host says; the download still shows in the progress bar.
  async function compileModule(name) {
    const response = await fetched(name);
    if (!response.body || !WebAssembly.compileStreaming) return WebAssembly.compile(await bytesOf(name, response));
    const reader = response.body.getReader();
    let got = 0;
    const counted = new ReadableStream({
      async pull(controller) {
        const { done, value } = await reader.read();
        if (done) {
          controller.close();
          return;
        }
        got += value.length;
        received.set(name, got);
        showProgress();
        controller.enqueue(value);
      },
    });
    return WebAssembly.compileStreaming(new Response(counted, { headers: { 'Content-Type': 'application/wasm' } }));
  }
  async function fetchBytes(name) {
    return bytesOf(name, await fetched(name));
  }
  async function bytesOf(name, response) {
    if (!response.body) {
      const buf = new Uint8Array(await response.arrayBuffer());
      received.set(name, buf.length);
      showProgress();
      return buf;
    }
    const reader = response.body.getReader();
    const parts = [];
    let got = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      got += value.length;
      received.set(name, got);
      showProgress();
    }
    const out = new Uint8Array(got);
    let at = 0;
    for (const p of parts) {
      out.set(p, at);
      at += p.length;
    }
    return out;
  }

  // The module's script as a script of the page. A load that must pass the browser's cache (a
  // fresh start after a broken copy) asks for an address of its own; any static host serves the
  // file whatever the query. A script that does not run (cut short, not a script) reports its
  // error to the window, not to the tag.
  function runModuleScript(reject) {
    const name = 'alienlab.js';
    const tag = document.createElement('script');
    tag.src = refetching ? name + '?fresh=' + Date.now() : name;
    const failed = (e) => {
      if (e.filename && new URL(e.filename).pathname.endsWith('/' + name)) reject(new Error('cannot run ' + name + ': ' + e.message));
    };
    window.addEventListener('error', failed);
    tag.onload = () => {
      window.removeEventListener('error', failed);
      received.set(name, SIZES[name]);
      showProgress();
    };
    tag.onerror = () => reject(new Error('cannot load ' + name));
    document.body.appendChild(tag);
  }

  // The game did not come up from the site's files. Served from the offline copy, that copy
  // is dropped (caches and the worker, which the next good start registers again and which
  // installs only a whole build) and the page loads once more from the host. Otherwise, and
  // when that was the second try, the page says so in both languages and offers another try;
  // what went wrong is for the console only.
  async function cannotLoad(e) {
    console.error('WEB: ' + (e.message || String(e)));
    bar.hidden = true;
    if (!refetching && await dropOfflineCopy()) {
      try {
        sessionStorage.setItem(REFETCH, '1');
        location.reload();
        return;
      } catch (_) { /* no storage, so no guard against reloading for ever: the player decides */ }
    }
    status.textContent = 'ゲームを よみこめませんでした。 The game could not load. ';
    const again = document.createElement('button');
    again.textContent = 'もういちど / Try again';
    again.onclick = () => {
      try { sessionStorage.setItem(REFETCH, '1'); } catch (_) { /* storage blocked */ }
      dropOfflineCopy().finally(() => location.reload());
    };
    status.appendChild(again);
    status.hidden = false;
  }
  // Whether there was a copy that could have served the page: the worker in control of it,
  // or a cache of the site's files.
  async function dropOfflineCopy() {
    let had = false;
    try {
      const sw = navigator.serviceWorker;
      if (sw) {
        had = sw.controller !== null;
        const registration = await sw.getRegistration();
        if (registration) await registration.unregister();
      }
      for (const key of window.caches ? await caches.keys() : []) {
        if (key.startsWith('alienlab-') && await caches.delete(key)) had = true;
      }
    } catch (_) { /* storage blocked: nothing the page can drop */ }
    return had;
  }
  // Fully loaded: a later failure may again be met by loading afresh.
  function loaded() {
    try { sessionStorage.removeItem(REFETCH); } catch (_) { /* storage blocked */ }
  }

  // A content pack goes to the module's own files whole; the module reads its files from them.
  function unpackContent(bytes) {
    const p = M._malloc(bytes.length);
    M.HEAPU8.set(bytes, p);
    const rc = M._alien_add_pack(p, bytes.length);
    M._free(p);
    if (rc !== 0) throw new Error('the content is damaged (see the console)');
  }

  function language() {
    for (const l of navigator.languages || [navigator.language || 'en']) {
      if (/^ja\b/i.test(l)) return 'ja';
      if (/^en\b/i.test(l)) return 'en';
    }
    return 'en';
  }

  // The model the app sees: iPads say "Macintosh" in desktop mode but have touch.
  function deviceModel() {
    const ua = navigator.userAgent || '';
    if (/iPad/.test(ua) || (/Macintosh/.test(ua) && navigator.maxTouchPoints > 1)) return 'iPad';
    if (/iPhone/.test(ua)) return 'iPhone';
    if (/Android/.test(ua)) return /Mobile/.test(ua) ? 'Android phone' : 'Android tablet';
    return 'Browser';
  }

  // The screen the app sees: the canvas's box, which the stylesheet keeps to the viewport's
  // safe area, in device pixels; and the device pixel ratio.
  function screenPixels() {
    const dpr = window.devicePixelRatio || 1;
    const r = canvas.getBoundingClientRect();
    return [Math.max(1, Math.round(r.width * dpr)), Math.max(1, Math.round(r.height * dpr)), dpr];
  }

  // The runner's options the page gives the module: each page parameter that stands for one,
  // as its own name and value (never joined into one text), and in player mode what the browser
  // tells. [option, value, parameter] where `parameter` is the page parameter it came from.
  const OPTION_PARAMETERS = ['seed', 'lang', 'device', 'screen', 'dt', 'seconds', 'frames', 'script'];
  function startArgs() {
    const args = [];
    for (const name of OPTION_PARAMETERS) {
      if (params.has(name)) args.push(['--' + name, params.get(name), name]);
    }
    if (!replay) {
      const [w, h] = screenPixels();
      if (!params.has('lang')) args.push(['--lang', language()]);
      if (!params.has('device')) args.push(['--device', deviceModel()]);
      if (!params.has('screen')) args.push(['--screen', w + 'x' + h]);
    }
    // A replay meets the runner's test store, so it stays byte for byte the runner's; a player's
    // browser has no store.
    args.push(['--store', replay ? 'test' : 'none']);
    return args;
  }

  // A parameter the page refuses: the page stops with the reason, naming the parameter.
  class Refused extends Error {
    constructor(parameter, why) {
      super('parameter "' + parameter + '": ' + why);
    }
  }
  // What the page can tell before the module runs: each parameter given once; a run's length
  // only for a replay; the script a path on the page's own site (resolved against the page, so
  // no scheme, no other host, nothing a backslash or a stray character could turn into one).
  function checkParameters() {
    for (const name of OPTION_PARAMETERS) {
      if (params.getAll(name).length > 1) throw new Refused(name, 'given more than once');
    }
    for (const name of ['seconds', 'frames']) {
      if (params.has(name) && !replay) {
        throw new Refused(name, 'only a replay (with script or dt) stops after its seconds or frames');
      }
    }
    if (!params.has('script')) return null;
    const value = params.get('script');
    const plain = value !== '' && value === value.trim() && !value.startsWith('//') &&
      /^[^\\\u0000-\u001f\u007f-\u009f:]*$/.test(value);
    const url = plain ? new URL(value, location.href) : null;
    if (!url || url.origin !== location.origin) {
      throw new Refused('script', 'a path on this site (such as tests/run.txt), not ' + JSON.stringify(value));
    }
    return url;
  }

  // Bytes in the module's memory for one call; freed after it.
  function withBytes(bytes, use) {
    const p = M._malloc(bytes.length + 1);
    M.HEAPU8.set(bytes, p);
    try {
      return use(p, bytes.length);
    } finally {
      M._free(p);
    }
  }
  const moduleMessage = () => text(M._alien_message());
  // Each option and then the script's bytes, as they are, to the module's own readers.
  function startModule(scriptBytes) {
    const utf8 = new TextEncoder();
    for (const [option, value, parameter] of startArgs()) {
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

  function cString(s) {
    const n = M.lengthBytesUTF8(s) + 1;
    const p = M._malloc(n);
    M.stringToUTF8(s, p, n);
    return p;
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
      // The module's script runs from its own address on this site (a policy that allows no
      // other script source holds); the module compiles meanwhile, and the script's runtime
      // waits for it.
      const compiled = compileModule('alienlab.wasm');
      compiled.catch(() => {});  // its failure is reported where it is awaited
      const started = new Promise((resolve, reject) => {
        window.Module = {
          instantiateWasm: (imports, receive) => {
            compiled.then((wasm) => WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance, wasm))
              .catch((e) => reject(new Error('cannot start the module: ' + e.message))), reject);
            return {};
          },
          print: (line) => console.log(line),
          printErr: (line) => console.error(line),
          openLink,
          onRuntimeInitialized: () => resolve(),
          onAbort: (what) => reject(new Error('the module stopped: ' + what)),
        };
        runModuleScript(reject);
      });
      started.catch(() => {});
      const [content, more] = await Promise.all(files.filter((f) => f.endsWith('.pack')).map(fetchBytes))
        .catch((e) => { throw broken(e); });
      const script = await scriptBytes;
      await started.catch((e) => { throw broken(e); });
      M = window.Module;
      try {
        unpackContent(content);
        if (more) unpackContent(more);
      } catch (e) {
        throw broken(e);
      }
      if (!replay) restorePrefs();
      try {
        startModule(script);
        if (recording) M._alien_record();
      } catch (e) {
        // A refused parameter is the visitor's, and a replay's own options may be wrong; a
        // module that lacks an entry, or a player's page (whose options are the page's own)
        // that will not start, is a broken copy of the site.
        if (e instanceof Refused || (replay && e.notStarted)) throw e;
        throw broken(e);
      }
      bar.hidden = true;
      if (replay) loaded();
      setUpPage();
      askFrame();
    } catch (e) {
      if (e.siteFiles) cannotLoad(e);
      else fail(e.message || String(e));
    }
  }

  async function loadMoreContent() {
    try {
      unpackContent(await fetchBytes('content-more.pack'));
    } catch (e) {
      cannotLoad(e);
      return;
    }
    loaded();
    moreContent = true;
    for (const [phase, id, x, y] of heldTouches) M._alien_pointer(phase, id, x, y);
    heldTouches = [];
  }

  // ---- frames -----------------------------------------------------------------------------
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
    if (api.firstFrameTime === undefined) {
      api.firstFrameTime = performance.now();
      resolveReady();
      // The later content, sound, the icons and the offline copy wait until the first frame
      // is on screen.
      const more = replay ? Promise.resolve() : loadMoreContent();
      if (!replay) setTimeout(openAudio, 0);
      more.then(registerServiceWorker);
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
      resolveDone();
      return;
    }
    askFrame();
  }

  // ---- drawing ----------------------------------------------------------------------------
  const TEXT_FONT = "'Noto Sans CJK JP', 'Noto Sans JP', 'Hiragino Sans', 'Hiragino Kaku Gothic ProN', " +
    "'Yu Gothic', Meiryo, sans-serif";
  const colorCache = new Map();
  function css(f32, at) {
    const r = Math.round(Math.min(1, Math.max(0, f32[at])) * 255);
    const g = Math.round(Math.min(1, Math.max(0, f32[at + 1])) * 255);
    const b = Math.round(Math.min(1, Math.max(0, f32[at + 2])) * 255);
    const a = Math.min(1, Math.max(0, f32[at + 3]));
    const key = ((r << 16) | (g << 8) | b) + a * 16777216;
    let s = colorCache.get(key);
    if (s === undefined) {
      s = 'rgba(' + r + ',' + g + ',' + b + ',' + a + ')';
      if (colorCache.size > 4096) colorCache.clear();
      colorCache.set(key, s);
    }
    return s;
  }

  // FNV-1a over `n` array elements from `at`.
  function hashOf(array, at, n) {
    let h = 2166136261 ^ n;
    for (let k = 0; k < n; ++k) h = Math.imul(h ^ array[at + k], 16777619);
    return h;
  }

  // A table of kept objects found again by a run of array elements: find(view, at, n) gives the
  // entry kept on the run view[at, at + n), or keeps make(a copy of the run), whose `key` must be
  // that copy. A full table starts over.
  function keptRuns(make) {
    const table = new Map();  // hash of the run -> [entry]
    return function find(view, at, n) {
      const h = hashOf(view, at, n);
      let same = table.get(h);
      if (!same) {
        if (table.size > 4096) table.clear();
        table.set(h, same = []);
      }
      for (let j = 0; j < same.length; ++j) {
        const key = same[j].key;
        let equal = key.length === n;
        for (let q = 0; equal && q < n; ++q) equal = key[q] === view[at + q];
        if (equal) return same[j];
      }
      const e = make(view.slice(at, at + n));
      same.push(e);
      return e;
    };
  }

  // The engine's draw list, read in place in the module's memory: read() takes the last frame,
  // at(i) reads its command i into the one record `cmd` (indices into f32: `fill`, `stroke`,
  // `points`; the box with a negative size turned into the same box with a positive one), and
  // textOf(k) and shapeOf(cmd) give the frame's text k and a polygon's outline as kept objects,
  // found again in later frames, on which the drawers keep what they build from them: a text
  // whose place in the list has the stamp it had is the one kept there, an outline by its
  // number; others by their bytes. A frame of known texts and outlines allocates nothing.
  const list = (function () {
    const cmd = {
      kind: 0, a: 0, b: 0, c: 0, d: 0, tx: 0, ty: 0, x: 0, y: 0, w: 0, h: 0, radius: 0, fill: 0, stroke: 0,
      fillA: 0, strokeWidth: 0, stroked: false, points: 0, count: 0, indices: 0, text: 0, fontSize: 0, align: 0,
      shape: 0,
    };
    const self = { count: 0, sw: 0, sh: 0, clear: 0, f32: null, u32: null, u8: null, cmd, read, at, textOf, shapeOf };
    let size = 0, oKind = 0, oTransform = 0, oBox = 0, oRadius = 0, oColor = 0, oStroke = 0, oStrokeWidth = 0,
      oFirst = 0, oCount = 0, oFirstIndex = 0, oText = 0, oFontSize = 0, oAlign = 0, oShape = 0;
    let commands = 0, points = 0, indices = 0, texts = 0, textCount = 0, stamps = 0, stampCount = 0;
    function read() {
      if (!size) {
        const l = M._alien_draw_layout() >> 2, i32 = M.HEAP32;
        [size, oKind, oTransform, oBox, oRadius, oColor, oStroke, oStrokeWidth, oFirst, oCount, oFirstIndex, oText,
          oFontSize, oAlign, oShape] = i32.subarray(l, l + 15);
      }
      const info = M._alien_draw_list() >> 2;  // may grow the memory: the views are taken after it
      const u32 = self.u32 = M.HEAPU32;
      self.f32 = M.HEAPF32;
      self.u8 = M.HEAPU8;
      commands = u32[info];
      self.count = u32[info + 1];
      points = u32[info + 2] >> 2;
      indices = u32[info + 3] >> 2;
      self.sw = u32[info + 4];
      self.sh = u32[info + 5];
      self.clear = u32[info + 6] >> 2;
      texts = u32[info + 7] >> 2;
      textCount = u32[info + 8];
      stamps = u32[info + 9] >> 2;
      stampCount = u32[info + 10];
    }
    function at(i) {
      const f32 = self.f32, u32 = self.u32, u8 = self.u8, c = commands + i * size;
      cmd.kind = u8[c + oKind];
      const t = (c + oTransform) >> 2;
      cmd.a = f32[t]; cmd.b = f32[t + 1]; cmd.c = f32[t + 2]; cmd.d = f32[t + 3]; cmd.tx = f32[t + 4]; cmd.ty = f32[t + 5];
      const box = (c + oBox) >> 2;
      let x = f32[box], y = f32[box + 1], w = f32[box + 2], h = f32[box + 3];
      if (w < 0) { x += w; w = -w; }
      if (h < 0) { y += h; h = -h; }
      cmd.x = x; cmd.y = y; cmd.w = w; cmd.h = h;
      cmd.fill = (c + oColor) >> 2;
      cmd.stroke = (c + oStroke) >> 2;
      cmd.fillA = f32[cmd.fill + 3];
      cmd.strokeWidth = f32[(c + oStrokeWidth) >> 2];
      cmd.stroked = f32[cmd.stroke + 3] > 0 && cmd.strokeWidth > 0;
      // The fields of one kind only are read for it; the others keep what they had.
      const kind = cmd.kind;
      if (kind === 1) {
        cmd.radius = f32[(c + oRadius) >> 2];
      } else if (kind === 3 || kind === 4) {
        cmd.points = points + u32[(c + oFirst) >> 2] * 2;
        cmd.count = u32[(c + oCount) >> 2];
        cmd.indices = indices + u32[(c + oFirstIndex) >> 2];
        cmd.shape = u32[(c + oShape) >> 2];
      } else if (kind === 5) {
        cmd.text = u32[(c + oText) >> 2];
        const fontSize = f32[(c + oFontSize) >> 2];
        cmd.fontSize = fontSize > 0 ? fontSize : h * 0.8;
        cmd.align = u8[c + oAlign];
      }
      return cmd;
    }

    const NO_TEXT = { s: '', lines: [] };
    const decoder = new TextDecoder();
    const keptText = keptRuns((bytes) => {
      const s = decoder.decode(bytes);
      return { key: bytes, s, lines: s.split('\n') };
    });
    const placeStamps = [], placeTexts = [];  // per place in the list: the stamp and text last seen
    function textOf(k) {
      if (k >= textCount) return NO_TEXT;
      const stamp = k < stampCount ? self.u32[stamps + k] : 0;
      if (stamp !== 0 && placeStamps[k] === stamp) return placeTexts[k];
      const t = keptText(self.u8, self.u32[texts + 2 * k], self.u32[texts + 2 * k + 1]);
      if (stamp !== 0) {
        while (placeStamps.length < k) { placeStamps.push(0); placeTexts.push(NO_TEXT); }
        placeStamps[k] = stamp;
        placeTexts[k] = t;
      }
      return t;
    }

    // Outlines are kept on their points' bits (`pts` reads the same bits as floats), and on
    // their number when they have one.
    // The drawers' fields are there from the start, so that every outline has one shape.
    const keptShape = keptRuns((bits) => ({ key: bits, pts: new Float32Array(bits.buffer), fill: null, path: null,
      outlines: null, outline: null, outlineWidth: -1 }));
    const numbered = new Map();
    function shapeOf(c) {
      if (c.shape === 0) return keptShape(self.u32, c.points, 2 * c.count);
      let s = numbered.get(c.shape);
      if (s === undefined) {
        if (numbered.size > 4096) numbered.clear();
        numbered.set(c.shape, s = keptShape(self.u32, c.points, 2 * c.count));
      }
      return s;
    }
    return self;
  })();

  // WebGL2 where the browser runs it on a graphics processor, else Canvas 2D; `draw=webgl2` or
  // `draw=2d` asks for one.
  let g = null, gl = null;
  function draw() {
    if (!g && !gl) {
      const asked = params.get('draw');
      const GL = window.AlienWebGL;
      if (GL && (asked === 'webgl2' || (asked !== '2d' && GL.hardware()))) gl = GL.create(canvas, TEXT_FONT);
      if (!gl) g = canvas.getContext('2d', { alpha: false });
      api.renderer = gl ? 'webgl2' : '2d';
    }
    list.read();
    if (!list.sw || !list.sh) {
      fitCanvas(0, 0);
      return;
    }
    fitCanvas(list.sw, list.sh);
    if (gl) gl.draw(list, canvas.width, canvas.height);
    else draw2d(canvas.width, canvas.height);
  }

  const fonts = new Map();  // size -> the canvas font of that size
  function fontOf(size) {
    let f = fonts.get(size);
    if (f === undefined) {
      if (fonts.size > 256) fonts.clear();
      fonts.set(size, f = size + 'px ' + TEXT_FONT);
    }
    return f;
  }

  // Canvas 2D: the state a command sets is set only when it changes; a polygon's path is built
  // once per outline and kept on it.
  function draw2d(w, h) {
    const f32 = list.f32, u32 = list.u32;
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.fillStyle = css(f32, list.clear);
    g.fillRect(0, 0, w, h);
    g.textBaseline = 'middle';
    const sx = w / list.sw, sy = h / list.sh;
    let fontSize = -1, align = -1;
    for (let i = 0; i < list.count; ++i) {
      const c = list.at(i);
      if (c.kind === 5) {  // text
        if (c.fillA <= 0) continue;
        const t = list.textOf(c.text);
        if (!t.s) continue;
        const ax = c.align === 0 ? c.x : c.align === 2 ? c.x + c.w : c.x + c.w / 2, ay = c.y + c.h / 2;
        // Upright about the anchor: y flipped, as the snapshot sets it.
        g.setTransform(sx * c.a, sy * c.b, -sx * c.c, -sy * c.d, sx * (c.a * ax + c.c * ay + c.tx),
          sy * (c.b * ax + c.d * ay + c.ty));
        if (c.fontSize !== fontSize) {
          fontSize = c.fontSize;
          g.font = fontOf(fontSize);
        }
        if (c.align !== align) {
          align = c.align;
          g.textAlign = align === 0 ? 'left' : align === 2 ? 'right' : 'center';
        }
        g.fillStyle = css(f32, c.fill);
        const lines = t.lines;
        for (let k = 0; k < lines.length; ++k) g.fillText(lines[k], 0, (k - (lines.length - 1) / 2) * fontSize * 1.2);
        continue;
      }
      g.setTransform(sx * c.a, sy * c.b, sx * c.c, sy * c.d, sx * c.tx, sy * c.ty);
      let path = null;
      if (c.kind === 3) {
        if (c.count < 2) continue;
        const s = list.shapeOf(c);
        if (!s.path) {
          s.path = new Path2D();
          s.path.moveTo(s.pts[0], s.pts[1]);
          for (let k = 2; k < s.pts.length; k += 2) s.path.lineTo(s.pts[k], s.pts[k + 1]);
          s.path.closePath();
        }
        path = s.path;
      } else {
        g.beginPath();
        if (c.kind === 0) {
          g.rect(c.x, c.y, c.w, c.h);
        } else if (c.kind === 1) {
          const r = Math.min(c.radius, Math.min(c.w, c.h) / 2);
          if (r > 0) g.roundRect(c.x, c.y, c.w, c.h, r); else g.rect(c.x, c.y, c.w, c.h);
        } else if (c.kind === 2) {
          g.ellipse(c.x + c.w / 2, c.y + c.h / 2, c.w / 2, c.h / 2, 0, 0, 2 * Math.PI);
        } else if (c.kind === 4) {
          for (let k = 0; k + 2 < c.count; k += 3) {
            for (let v = 0; v < 3; ++v) {
              const q = c.points + u32[c.indices + k + v] * 2;
              if (v === 0) g.moveTo(f32[q], f32[q + 1]); else g.lineTo(f32[q], f32[q + 1]);
            }
            g.closePath();
          }
        }
      }
      if (c.fillA > 0) {
        g.fillStyle = css(f32, c.fill);
        if (path) g.fill(path); else g.fill();
      }
      if (c.stroked) {
        g.strokeStyle = css(f32, c.stroke);
        g.lineWidth = c.strokeWidth;
        if (path) g.stroke(path); else g.stroke();
      }
    }
  }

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
  function shownBox() {
    const r = canvas.getBoundingClientRect();
    const s = Math.min(r.width / canvas.width, r.height / canvas.height);
    const w = canvas.width * s, h = canvas.height * s;
    return { left: r.left + (r.width - w) / 2, top: r.top + (r.height - h) / 2, width: w, height: h };
  }
  // For tests: the screen size the app drew its last frame for, in pixels.
  api.screen = () => [list.sw, list.sh];
  // A change of the canvas's box (a rotation, a resized window, other safe-area insets) or of
  // the pixel ratio gives the app its new screen. A replay's screen is its own.
  function watchScreen() {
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

  // ---- the player's input -----------------------------------------------------------------
  function setUpPage() {
    // A player's page may stay open for days: it keeps the end of its trace only. A replay's,
    // or a recorded session's, trace is kept whole.
    if (!replay && !params.has('record')) M._alien_trace_limit(0);
    if (recording) addSaveButton();
    const toScreen = (e) => {
      const r = shownBox();
      return [(e.clientX - r.left) * (canvas.width / r.width), (e.clientY - r.top) * (canvas.height / r.height)];
    };
    const phases = { pointerdown: 0, pointermove: 1, pointerup: 2, pointercancel: 2 };
    for (const type of Object.keys(phases)) {
      canvas.addEventListener(type, (e) => {
        e.preventDefault();
        if (type === 'pointerdown') {
          if (soundWaiter && pressTime === undefined) {
            pressTime = e.timeStamp;
            if (soundOn === 'press') handledTime = performance.now();
          }
          wakeAudio();
          try { canvas.setPointerCapture(e.pointerId); } catch (_) { /* not capturable */ }
        } else if (type === 'pointerup') {
          wakeAudio();
          if (soundWaiter && pressTime !== undefined && releaseTime === undefined) {
            releaseTime = e.timeStamp;
            if (soundOn === 'release') handledTime = performance.now();
          }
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
    watchScreen();
    // Leaving with the page kept for Back and Forward is a pause like being hidden; only a page
    // that goes away for good runs the quit hooks. Browsers send the visibility change and the
    // page transition in either order: the pause and the resume come once each.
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
    lockOrientation();
  }

  // A small button that downloads the session recorded so far as a text file.
  function addSaveButton() {
    const button = document.createElement('button');
    button.id = 'save-recording';
    button.type = 'button';
    button.textContent = 'Save session';
    button.addEventListener('click', () => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([api.recording()], { type: 'text/plain' }));
      link.download = 'alienlab-session-' + new Date().toISOString().replace(/[:.]/g, '-') + '.txt';
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    });
    document.body.appendChild(button);
  }

  // A press or a release acts at once in a frame of its own, as the native window takes each
  // event as it comes: a button's sound starts now, not at the next animation frame. Moves
  // come in step with the animation frames anyway. Replay input is the script's only. When
  // that frame sets a screen change going (a load issued in the next frame, a new scene whose
  // first-frame hooks start its sound), its next frames run at once too, each with the wall
  // clock's time since the one before; a change that takes longer than SCENE_FRAMES frames
  // goes on with the animation frames.
  const SCENE_FRAMES = 8;
  function frameNow() {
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

  // The page pauses for more than one reason (hidden; kept for Back and Forward; a touch screen held
  // sideways): the app is
  // paused while any of them holds, and goes on when none does.
  const pausedFor = new Set(hidden ? ['hidden'] : []);
  function pauseFor(reason, on) {
    if (on) pausedFor.add(reason);
    else pausedFor.delete(reason);
    setHidden(pausedFor.size > 0);
  }

  // Pauses (the pause hooks, no frames, no sound, the preferences kept) or resumes the page.
  function setHidden(now) {
    if (now === hidden || !M) return;
    hidden = now;
    M._alien_hidden(hidden ? 1 : 0);
    if (audio && audioUnlocked) (hidden ? audio.suspend() : audio.resume()).catch(() => {});
    if (!hidden && !ended) {
      lastTime = undefined;  // the time away is not game time
      askFrame();
    }
    if (!replay && (M._alien_prefs_changed() || prefsUnsaved)) savePrefs();
  }

  // ---- sound ------------------------------------------------------------------------------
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
  const QUANTUM = 128;  // the audio graph's render quantum, in frames
  const STALL_MS = 34, WINDOW_MS = 1000, MARGIN_MOST = 16 * QUANTUM;
  const BLOCK = 256;  // the ScriptProcessor's block
  function openAudio() {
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
        heard(m.at - performance.timeOrigin);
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
  function feedSound(least = 0, beforeRender = false) {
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
      soundMarked = true;  // later blocks are not looked at
    }
    sound.sent += frames;
    sound.node.port.postMessage(message, [samples.buffer]);
  }
  // `frames` stereo frames from the mixer, in a copy of their own; `sound.started` tells whether
  // the benchmark's sound started at their start (a voice started after the awaited event).
  function mix(frames) {
    if (frames > sound.frames) {
      if (sound.buffer) M._free(sound.buffer);
      sound.buffer = M._malloc(frames * 2 * 4);
      sound.frames = frames;
    }
    const voices = M._alien_audio(sound.buffer, frames, audio.sampleRate);
    sound.started = listening() && voices !== sound.voices;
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
      if (sound.started) heard();
    };
    sound.node = node;
    node.connect(audio.destination);
  }
  // The benchmark's tap to sound: the release (or press) seen and its sound not yet found. A
  // sound is a voice the mixer starts (the screens have sounds of their own going on all along).
  const listening = () => soundWaiter && handledTime !== undefined && !soundMarked;
  function heard(at) {
    if (!soundWaiter) return;
    const now = at === undefined ? performance.now() : at;
    soundWaiter([now - pressTime, releaseTime === undefined ? NaN : now - releaseTime, now - handledTime]);
    soundWaiter = null;
  }
  // A touch's press and its release (the release is what unlocks sound for a touch in some
  // browsers) start the sound the first time, and after that resume it whenever it is not
  // running: a context that the system interrupted (iOS: a call, the lock screen, another app)
  // refuses to resume while the interruption lasts, and only a later touch gets it back.
  function wakeAudio() {
    if (!audioUnlocked) {
      openAudio();
      if (!audio) return;
      audioUnlocked = true;
    }
    if (audio.state !== 'running' && !hidden) audio.resume().catch(() => {});
  }
  // The context runs again, by a resume of ours or on its own (the end of an interruption): it
  // stays stopped while the page is paused or before the first touch; else the worklet's queue
  // is topped up at once.
  function audioStateChanged() {
    if (audio.state !== 'running') return;
    if (!audioUnlocked || hidden) audio.suspend().catch(() => {});
    else feedSound();
  }

  // ---- landscape ----------------------------------------------------------------------------
  // A touch screen held sideways (a phone, or a tablet wider than tall) would shrink the game
  // to its height, its buttons too small for small fingers: once the first frame is drawn, the
  // game pauses while the screen is held so and asks, over it, to be turned upright. A window
  // worked with a mouse keeps its layout whatever its shape. A replay's frames and pauses are
  // its script's.
  function watchLandscape() {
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
  api.ready.then(watchLandscape);

  // ---- links, orientation, preferences ----------------------------------------------------
  // A replay's links are in its trace (url.open) and go nowhere: a script opens no mail program.
  function openLink(url) {
    if (replay) return;
    if (/^mailto:/i.test(url)) {
      location.href = url;  // the mail program, and no blank tab left behind
    } else if (/^https?:\/\//i.test(url)) {
      window.open(url, '_blank', 'noopener');
    }
  }
  function lockOrientation() {
    try {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock('portrait').catch(() => {});
    } catch (_) { /* not offered here */ }
  }
  function restorePrefs() {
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
  function savePrefs() {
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
  // A short note at the foot of the page, in each language given ([text, language]), that goes
  // away by itself and lets touches through (#notice in the page's style).
  const NOTICE_MS = 8000;
  function showNotice(...texts) {
    const note = document.createElement('p');
    note.id = 'notice';
    note.setAttribute('role', 'status');
    for (const [words, lang] of texts) {
      const line = document.createElement('span');
      line.lang = lang;
      line.textContent = words;
      note.appendChild(line);
    }
    document.body.appendChild(note);
    setTimeout(() => { note.hidden = true; }, NOTICE_MS);
  }

  // ---- offline ---------------------------------------------------------------------------
  // The worker takes the files this visit has loaded from the browser's cache: it is registered
  // once they are in (the later content, and the tab's icon, which the browser asks for when
  // the page has loaded), so that a first visit fetches each file once.
  function registerServiceWorker() {
    const sw = navigator.serviceWorker;
    if (!sw || params.has('nosw')) return;
    const register = () => setTimeout(() => sw.register('sw.js')
      .catch((e) => console.error('WEB: no offline copy: ' + e.message)), ICON_WAIT_MS);
    if (document.readyState === 'complete') register();
    else window.addEventListener('load', register, { once: true });
  }
  const ICON_WAIT_MS = 500;

  load();
})();
