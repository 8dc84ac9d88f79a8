// The offline copy as a real host meets it: a download cut short or a deploy caught half-way
// never replaces a working copy, and a page whose copy has gone bad loads afresh once, or says
// in both languages that the game could not load and offers another try (which reaches past the
// browser cache), never a compiler's message. Each check serves its own copy of the site from a
// folder it changes as a host would.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { setUp, run, newPage, until, sleep, site } from './harness.mjs';

const env = await setUp();
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// A host of its own: a copy of the site in a fresh folder, served until the check ends.
// `cacheControl`: the header it sends with every file.
async function host(cacheControl) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), `alien-offline-${process.pid}-`));
  fs.cpSync(site, dir, { recursive: true });
  const server = await env.serve(dir, { port: 0 });
  if (cacheControl) server.prependListener('request', (req, res) => res.setHeader('Cache-Control', cacheControl));
  return {
    dir,
    base: `http://127.0.0.1:${server.address().port}/`,
    file: (name) => path.join(dir, name),
    close() {
      server.closeAllConnections();
      server.close();
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

// What a host half-way through a deploy, or a download cut short, leaves of the module.
const cutShort = (wasm) => wasm.subarray(0, wasm.length >> 1);
// A module of another build beside this build's script: the export that the script calls
// alien_start has another name in it (the module still compiles and instantiates).
const leb = (bytes, at) => {
  let value = 0, shift = 0, b;
  do { b = bytes[at++]; value |= (b & 0x7f) << shift; shift += 7; } while (b & 0x80);
  return [value, at];
};
function otherBuild(wasm) {
  const glue = fs.readFileSync(path.join(site, 'alienlab.js'), 'utf8');
  const called = (glue.match(/_alien_start=Module\.asm\.(\w+)/) || glue.match(/asm\["(\w+)"\]/) || [])[1];
  assert.ok(called, 'the script names the export it calls for alien_start');
  const out = Buffer.from(wasm);
  const names = [];
  let at = 8, target = -1;
  while (at < out.length) {
    const id = out[at];
    const [size, body] = leb(out, at + 1);
    if (id === 7) {
      let [count, p] = leb(out, body);
      for (; count > 0; --count) {
        const [length, name] = leb(out, p);
        const text = out.subarray(name, name + length).toString();
        names.push(text);
        if (text === called) target = name;
        p = leb(out, name + length + 1)[1];
      }
    }
    at = body + size;
  }
  assert.ok(target >= 0, `the module exports ${called}`);
  const unused = [...'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ']
    .map((c) => c.repeat(called.length)).find((n) => !names.includes(n));
  out.write(unused, target);
  return out;
}
// A new build's worker: the same files listed, the worker's own text changed.
const newWorker = (h) => fs.appendFileSync(h.file('sw.js'), '\n// the next build\n');

// The game runs: frames go on (through the reloads the page may make on its way).
async function plays(page) {
  await until(page, () => window.alienlab && window.alienlab.firstFrameTime !== undefined, null, 'the first frame', 30000);
  const frame = await page.evaluate(() => window.alienlab.frame());
  await until(page, (n) => window.alienlab.frame() > n + 10, frame, 'frames');
}
async function controlled(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await until(page, () => navigator.serviceWorker.controller !== null, null, 'the worker to control the page');
}
// The offline copy's caches, and the size of the module in the copy.
const copies = (page) => page.evaluate(async () => {
  const keys = (await caches.keys()).filter((k) => k.startsWith('alienlab-'));
  const sizes = [];
  for (const k of keys) {
    const hit = await (await caches.open(k)).match('alienlab.wasm');
    sizes.push(hit ? (await hit.arrayBuffer()).byteLength : 0);
  }
  return { keys, sizes };
});
// Damages the module in the page's offline copy, as a worker that took a cut download did.
const damageCopy = (page) => page.evaluate(async () => {
  const key = (await caches.keys()).find((k) => k.startsWith('alienlab-'));
  const cache = await caches.open(key);
  const bytes = await (await cache.match('alienlab.wasm')).arrayBuffer();
  await cache.put('alienlab.wasm', new Response(bytes.slice(0, bytes.byteLength >> 1),
    { headers: { 'Content-Type': 'application/wasm' } }));
});
// Every text the page's message line shows, across reloads, and the page's loads.
async function watch(context, page) {
  const seen = { status: [], loads: 0 };
  await context.addInitScript(() => {
    let last = '';
    setInterval(() => {
      const s = document.getElementById('status');
      const t = s && !s.hidden ? s.textContent : '';
      if (t !== last) console.log('STATUS ' + (last = t));
    }, 20);
  });
  page.on('console', (m) => { if (m.text().startsWith('STATUS ')) seen.status.push(m.text().slice(7)); });
  page.on('load', () => ++seen.loads);
  return seen;
}
const COMPILER = /WebAssembly|Compile|LinkError|wasm|module|TypeError|alien_/i;

await run(env, [
  ['a new worker whose files do not match its build fails to install, and the copy in place goes on serving', async () => {
    const cases = [
      ['alienlab.wasm cut short', (h) => {
        newWorker(h);
        fs.writeFileSync(h.file('alienlab.wasm'), cutShort(fs.readFileSync(h.file('alienlab.wasm'))));
      }],
      ['a new worker and page script beside the module of another build', (h) => {
        newWorker(h);
        fs.appendFileSync(h.file('page.js'), '\n// the next build\n');
        fs.writeFileSync(h.file('alienlab.wasm'), otherBuild(fs.readFileSync(h.file('alienlab.wasm'))));
      }],
    ];
    for (const [what, deploy] of cases) {
      // Nothing of the first visit kept in the browser's cache: the worker meets the host's files.
      const h = await host('no-store');
      const { context, page } = await newPage(env, PHONE);
      await page.goto(h.base);
      await plays(page);
      await controlled(page);
      const before = await copies(page);
      assert.equal(before.sizes[0], fs.statSync(h.file('alienlab.wasm')).size, `${what}: the first copy is whole`);
      deploy(h);
      // The check a visit makes (the first in a browser's life may wait some seconds).
      const state = await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update();
        const worker = registration.installing;
        if (!worker) return 'no install';
        await new Promise((resolve) => {
          const settled = () => { if (worker.state === 'redundant' || worker.state === 'activated') resolve(); };
          worker.addEventListener('statechange', settled);
          settled();
        });
        return worker.state;
      });
      assert.equal(state, 'redundant', `${what}: the new worker's install fails`);
      await page.reload();
      await plays(page);
      assert.deepEqual(await copies(page), before, `${what}: the copy in place stays`);
      assert.deepEqual(page.errors, [], what);
      await context.close();
      h.close();
    }
  }],

  ['a page whose offline copy will not start loads once afresh, or says so in both languages and offers another try', async () => {
    const cases = [
      // [what, whether the host's own files are good too]
      ['the host has the whole build', true],
      ['the host too has the module cut short', false],
    ];
    for (const [what, hostGood] of cases) {
      const h = await host();
      const wasm = fs.readFileSync(h.file('alienlab.wasm'));
      const { context, page } = await newPage(env, PHONE);
      const seen = await watch(context, page);
      await page.goto(h.base);
      await plays(page);
      await controlled(page);
      await damageCopy(page);
      if (!hostGood) fs.writeFileSync(h.file('alienlab.wasm'), cutShort(wasm));
      seen.loads = 0;
      await page.reload();
      if (hostGood) {
        await plays(page);
        assert.equal(seen.loads, 2, `${what}: the damaged start and one load afresh`);
        // The next good start has made a whole copy again.
        await controlled(page);
        await until(page, (size) => caches.keys().then((keys) => keys.length === 1 && caches.open(keys[0]))
          .then((c) => c && c.match('alienlab.wasm')).then((r) => r && r.arrayBuffer()).then((b) => b && b.byteLength === size),
        wasm.length, 'a whole copy again');
      } else {
        await until(page, () => document.querySelector('#status button') !== null, null, `${what}: the page's message`);
        const message = await page.evaluate(() => document.getElementById('status').textContent);
        assert.match(message, /[ぁ-んァ-ン]/, `${what}: says it in Japanese: ${message}`);
        assert.match(message, /could not load/i, `${what}: says it in English: ${message}`);
        await sleep(1500);
        assert.equal(seen.loads, 2, `${what}: one load afresh, then no more without the player`);
        fs.writeFileSync(h.file('alienlab.wasm'), wasm);
        await page.click('#status button');
        await plays(page);
      }
      for (const s of seen.status) assert.doesNotMatch(s, COMPILER, `${what}: the page showed "${s}"`);
      await context.close();
      h.close();
    }
  }],

  ['a first visit in the middle of a deploy says the game could not load, and trying again loads the whole build past the browser cache', async () => {
    const h = await host('max-age=3600');
    const wasm = fs.readFileSync(h.file('alienlab.wasm'));
    fs.writeFileSync(h.file('alienlab.wasm'), otherBuild(wasm));
    const { context, page } = await newPage(env, PHONE);
    const seen = await watch(context, page);
    await page.goto(h.base);
    await until(page, () => document.querySelector('#status button') !== null, null, "the page's message");
    fs.writeFileSync(h.file('alienlab.wasm'), wasm);
    await page.click('#status button');
    await plays(page);
    for (const s of seen.status) assert.doesNotMatch(s, COMPILER, `the page showed "${s}"`);
    await context.close();
    h.close();
  }],
]);
