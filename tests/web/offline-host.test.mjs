// What a real host and a phone's home screen meet: the loading bar over a slow host that
// compresses, the manifest and icons an install reads (each icon fetched once), and the
// static server's answers to a broken address and to HOST.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { spawn } from 'node:child_process';
import { setUp, run, newPage, until, sleep, site, root } from './harness.mjs';

const env = await setUp();
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// A host that sends every file gzipped (Content-Length the compressed size, as a host with
// precompressed files does) at `bytesPerSecond`, in small pieces.
async function slowGzipHost(bytesPerSecond) {
  const server = http.createServer((req, res) => {
    const name = new URL(req.url, 'http://x').pathname.slice(1) || 'index.html';
    let data;
    try { data = fs.readFileSync(path.join(site, path.basename(name))); } catch { res.writeHead(404).end(); return; }
    const body = zlib.gzipSync(data, { level: 9 });
    const type = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' }[path.extname(name)];
    res.writeHead(200, { 'Content-Type': type || 'application/octet-stream', 'Content-Encoding': 'gzip', 'Content-Length': body.length });
    const piece = 4096, every = 1000 * piece / bytesPerSecond;
    let at = 0;
    const next = () => {
      if (res.destroyed) return;
      res.write(body.subarray(at, at + piece));
      at += piece;
      if (at < body.length) setTimeout(next, every);
      else res.end();
    };
    next();
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  return server;
}

// Runs `make serve`'s server on its own with these variables; gives the addresses it prints.
async function serveCommand(vars) {
  const child = spawn(process.execPath, [path.join(root, 'platform/backends/web/serve.mjs'), site],
    { env: { ...process.env, PORT: '0', ...vars }, stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  child.stdout.on('data', (d) => { out += d; });
  child.stderr.on('data', (d) => { out += d; });
  for (let i = 0; i < 100 && !out.includes('\n'); ++i) await sleep(50);
  return { child, out, addresses: out.match(/http:\/\/[^ \n]+/g) || [] };
}
const answers = (url) => fetch(url).then((r) => r.status, () => 'unreachable');

// Pixels of an image of the site, read in the page: [width, height, RGBA data].
const pixels = (page, src) => page.evaluate(async (s) => {
  const img = new Image();
  img.src = s;
  await img.decode();
  const c = document.createElement('canvas');
  c.width = img.naturalWidth;
  c.height = img.naturalHeight;
  const g = c.getContext('2d');
  g.drawImage(img, 0, 0);
  return [c.width, c.height, Array.from(g.getImageData(0, 0, c.width, c.height).data)];
}, src);

await run(env, [
  ['over a slow host that compresses, the loading bar is full only when the files are in', async () => {
    const server = await slowGzipHost(256 * 1024);
    const { context, page } = await newPage(env, PHONE);
    await context.addInitScript(() => {
      window.barSamples = [];
      const sample = () => {
        const bar = document.getElementById('progress');
        if (bar) window.barSamples.push([performance.now(), bar.value]);
      };
      setInterval(sample, 10);
    });
    await page.goto(`http://127.0.0.1:${server.address().port}/?nosw`);
    await page.evaluate(() => window.alienlab.ready);
    const { samples, arrived } = await page.evaluate(() => ({
      samples: window.barSamples,
      arrived: Math.max(...performance.getEntriesByType('resource')
        .filter((e) => /\/(alienlab\.wasm|alienlab\.js|content\.pack)$/.test(e.name)).map((e) => e.responseEnd)),
    }));
    const full = samples.find(([, v]) => v >= 1);
    assert.ok(full, 'the bar fills');
    assert.ok(full[0] >= arrived - 20, `the bar was full ${Math.round(arrived - full[0])} ms before the last file was in`);
    assert.ok(samples.some(([, v]) => v > 0.2 && v < 0.8), 'the bar moves on the way');
    assert.deepEqual(page.errors, []);
    await context.close();
    server.close();
  }],

  ['the manifest and icons give an install what it needs, and the tab icon is fetched once', async () => {
    const server = await env.serve(site, { port: 0 });
    const fetched = {};
    server.prependListener('request', (req) => { fetched[req.url] = (fetched[req.url] || 0) + 1; });
    const base = `http://127.0.0.1:${server.address().port}/`;
    const { context, page } = await newPage(env, PHONE);
    await page.goto(base);
    await page.evaluate(() => window.alienlab.ready);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await until(page, () => navigator.serviceWorker.controller !== null, null, 'the worker to control the page');
    await until(page, () => document.querySelector('link[rel=icon]').href.endsWith('icon-192.png'), null, 'the tab icon');
    await sleep(1000);
    assert.equal(fetched['/icon-192.png'], 1, 'icon-192.png fetched once');

    const manifest = await page.evaluate(() => fetch(document.querySelector('link[rel=manifest]').href).then((r) => r.json()));
    assert.equal(typeof manifest.id, 'string');
    assert.ok(manifest.id.length > 0, 'an id');
    assert.match(manifest.description || '', /[ぁ-んァ-ン一-龯]/, 'a description in Japanese');
    assert.match(manifest.description || '', /[A-Za-z]{4}/, 'and in English');
    const maskable = manifest.icons.find((i) => i.purpose.split(' ').includes('maskable'));
    assert.ok(maskable, 'a maskable icon');
    // Maskable: opaque to every edge, one colour outside the middle circle of 40 % that any
    // mask keeps, and the dial inside it, filling most of it.
    const [w, h, px] = await pixels(page, maskable.src);
    assert.equal(`${w}x${h}`, maskable.sizes);
    const at = (x, y) => px.slice(4 * (y * w + x), 4 * (y * w + x) + 4);
    const background = at(0, 0);
    let reach = 0;
    for (let y = 0; y < h; ++y) {
      for (let x = 0; x < w; ++x) {
        const p = at(x, y);
        assert.equal(p[3], 255, `opaque at ${x},${y}`);
        const r = Math.hypot(x + 0.5 - w / 2, y + 0.5 - h / 2) / w;
        if (p.some((v, i) => Math.abs(v - background[i]) > 8)) reach = Math.max(reach, r);
      }
    }
    assert.ok(reach <= 0.4, `the dial reaches ${reach.toFixed(3)} of the size from the middle, past the safe zone`);
    assert.ok(reach >= 0.3, `the dial reaches only ${reach.toFixed(3)} of the size from the middle`);

    // iOS: a home-screen icon of its size, opaque, in the offline copy.
    const apple = await page.evaluate(() => document.querySelector('head link[rel=apple-touch-icon]')?.href);
    assert.ok(apple, 'an apple-touch-icon in the head');
    const [aw, ah, apx] = await pixels(page, apple);
    assert.equal(`${aw}x${ah}`, '180x180');
    assert.ok(apx.every((v, i) => i % 4 !== 3 || v === 255), 'the apple-touch-icon is opaque');
    assert.ok(await page.evaluate((u) => caches.match(u).then((r) => !!r), apple), 'the apple-touch-icon is in the offline copy');
    assert.deepEqual(page.errors, []);
    await context.close();
    server.closeAllConnections();
    server.close();
  }],

  ['the server answers a broken address with 400 and goes on; HOST chooses where it listens', async () => {
    const server = await env.serve(site, { port: 0 });
    const port = server.address().port;
    const status = await new Promise((resolve, reject) => {
      http.get({ host: '127.0.0.1', port, path: '/%E0%A4%A' }, (res) => { res.resume(); resolve(res.statusCode); }).on('error', reject);
    });
    assert.equal(status, 400);
    assert.equal(await answers(`http://127.0.0.1:${port}/index.html`), 200, 'still serving');
    server.close();

    const cases = [
      // [HOST, an address it answers on, an address it does not]
      ['127.0.0.2', '127.0.0.2', '127.0.0.1'],
      ['0.0.0.0', '127.0.0.2', null],
    ];
    for (const [host, yes, no] of cases) {
      const { child, out, addresses } = await serveCommand({ HOST: host });
      try {
        const listened = Number((addresses[0] || '').split(':')[2]?.replace('/', ''));
        assert.ok(listened > 0, `HOST=${host}: prints the address with its port: ${out}`);
        assert.equal(await answers(`http://${yes}:${listened}/`), 200, `HOST=${host} answers on ${yes}`);
        if (no) assert.equal(await answers(`http://${no}:${listened}/`), 'unreachable', `HOST=${host}: not on ${no}`);
        for (const a of addresses) assert.equal(await answers(a), 200, `HOST=${host}: the printed ${a} answers`);
      } finally {
        child.kill();
      }
    }
  }],
]);
