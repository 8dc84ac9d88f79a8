// Loading: the module (compiled while it downloads) and its script, the content packs and a
// replay's script, with a progress bar; a copy of the site that will not start is dropped and
// loaded once more from the host; the offline copy is registered once the game runs.
import { M } from './module.js';
import { params, replay } from './params.js';
import { status } from './notice.js';

const bar = document.getElementById('progress');
// The content a player's first touch needs comes after the first frame (a replay has it all
// before it starts).
const files = ['alienlab.wasm', 'content.pack', 'alienlab.js'];
if (replay) files.push('content-more.pack');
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
export const hideProgress = () => { bar.hidden = true; };

// Set while the page loads afresh once after its offline copy would not start: its files
// then come from the host, past the browser's cache, and a second failure is not retried
// without the player (session storage: a reload keeps it, a new visit does not).
const REFETCH = 'alienlab.refetch';
let refetching = false;
try { refetching = sessionStorage.getItem(REFETCH) === '1'; } catch (_) { /* storage blocked */ }
const fetchOptions = refetching ? { cache: 'reload' } : {};
// Such a load asks for addresses of its own too: what the page preloads as it is read (see
// index.html) may be the browser's cached copy, and a fetch of the same address would take it.
const FRESH = Date.now();
const address = (name) => refetching ? name + '?fresh=' + FRESH : name;
// Marks a failure of the site's own files to make a running game (missing, cut short, of
// another build, or not a module at all), as opposed to a tester's wrong parameter.
export const broken = (e) => Object.assign(e instanceof Error ? e : new Error(String(e)), { siteFiles: true });
async function fetched(name) {
  const response = await fetch(address(name), fetchOptions);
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
export async function fetchBytes(name) {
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
  tag.src = address(name);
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

// The module running, from its script on this site (a policy that allows no other script
// source holds) and its compiled code, with the content packs it starts with in its files:
// resolves once it is bound (module.js), any failure marked as the site's files'. `openLink`
// answers the module's links.
export async function startModule(openLink) {
  // The module compiles meanwhile, and the script's runtime waits for it.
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
  const packs = Promise.all(files.filter((f) => f.endsWith('.pack')).map(fetchBytes));
  packs.catch(() => {});
  return { packs, started };
}

// A content pack goes to the module's own files whole; the module reads its files from them.
export function unpackContent(bytes) {
  const p = M._malloc(bytes.length);
  M.HEAPU8.set(bytes, p);
  const rc = M._alien_add_pack(p, bytes.length);
  M._free(p);
  if (rc !== 0) throw new Error('the content is damaged (see the console)');
}

// The game did not come up from the site's files. Served from the offline copy, that copy
// is dropped (caches and the worker, which the next good start registers again and which
// installs only a whole build) and the page loads once more from the host. Otherwise, and
// when that was the second try, the page says so in both languages and offers another try;
// what went wrong is for the console only.
export async function cannotLoad(e) {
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
export function loaded() {
  try { sessionStorage.removeItem(REFETCH); } catch (_) { /* storage blocked */ }
}

// The worker takes the files this visit has loaded from the browser's cache: it is registered
// once they are in (the later content, and the tab's icon, which the browser asks for when
// the page has loaded), so that a first visit fetches each file once.
const ICON_WAIT_MS = 500;
export function registerServiceWorker() {
  const sw = navigator.serviceWorker;
  if (!sw || params.has('nosw')) return;
  const register = () => setTimeout(() => sw.register('sw.js')
    .catch((e) => console.error('WEB: no offline copy: ' + e.message)), ICON_WAIT_MS);
  if (document.readyState === 'complete') register();
  else window.addEventListener('load', register, { once: true });
}
