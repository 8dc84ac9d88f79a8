// The site's offline copy: every file of one build in one cache, named after the build, so a
// new build (a new version here) installs beside the old copy and replaces it when it is whole.
// A copy is whole only when every file has the size and SHA-256 that the build wrote here: a
// download cut short, or a host half-way through a deploy (this worker beside files of another
// build), fails the install, and the copy already in place stays and goes on serving.
'use strict';
const VERSION = '@VERSION@';
const FILES = @FILES@;  // [address, size, SHA-256 in hex]
const CACHE = 'alienlab-' + VERSION;

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// Every file checked; only when all of them pass are they written, so a failed check leaves
// the caches as they were. A file the browser's cache already holds (the page has just loaded
// it) is taken from there when it is this build's; anything else comes from the network.
async function checkedFile(name, size, hash, mode) {
  const request = new Request(name, { cache: mode });
  const response = await fetch(request);
  if (!response.ok) throw new Error(name + ': status ' + response.status);
  const kept = response.clone();
  const bytes = await response.arrayBuffer();
  if (bytes.byteLength !== size) throw new Error(name + ': ' + bytes.byteLength + ' bytes, the build has ' + size);
  if (await sha256(bytes) !== hash) throw new Error(name + ': not the file of this build');
  return [new Request(name), kept];
}
async function install() {
  const checked = await Promise.all(FILES.map(([name, size, hash]) => checkedFile(name, size, hash, 'force-cache')
    .catch(() => checkedFile(name, size, hash, 'reload'))));
  // A cache of this name already holds these very files (the worker alone changed).
  const existed = await caches.has(CACHE);
  const cache = await caches.open(CACHE);
  try {
    await Promise.all(checked.map(([request, response]) => cache.put(request, response)));
  } catch (e) {
    if (!existed) await caches.delete(CACHE);  // storage full: no half copy left taking room
    throw e;
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(install().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('alienlab-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The site's own files from the copy (the page with any parameters is index.html); anything
// else, and anything the copy lacks, from the network. Looking up makes no cache: a copy the
// page has dropped stays dropped.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.match(request, { cacheName: CACHE, ignoreSearch: true }).then((hit) => hit || fetch(request)));
});
