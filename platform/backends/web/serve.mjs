// A small static server for the site: `make serve` and the browser tests. Serves DIR on
// HOST:PORT (127.0.0.1:8080 unless HOST or PORT say otherwise; HOST=0.0.0.0 serves every
// network the machine is on), plus any `--also PREFIX=DIR` folders (the tests' scripts), with
// no caching headers of its own, as a plain static host would. A path that is not valid
// percent-encoding is answered 400, and the server goes on.
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.css': 'text/css', '.js': 'text/javascript', '.mjs': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8', '.pack': 'application/octet-stream',
};

export function serve(root, { port = 8080, host = '127.0.0.1', also = {} } = {}) {
  const server = http.createServer((req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch {
      res.writeHead(400, { 'Content-Type': 'text/plain' }).end('bad request');
      return;
    }
    let base = root;
    for (const [prefix, dir] of Object.entries(also)) {
      if (rel.startsWith(prefix)) { base = dir; rel = rel.slice(prefix.length); break; }
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const baseDir = path.resolve(base);
    const file = path.join(baseDir, path.normalize('/' + rel));
    if (!file.startsWith(baseDir)) { res.writeHead(403).end(); return; }
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found'); return; }
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', 'Content-Length': data.length });
      res.end(req.method === 'HEAD' ? undefined : data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

// The addresses a phone on the same network can open: every IPv4 address of the machine's
// own interfaces when the server listens on all of them, else the one it listens on.
function addresses(host) {
  if (host !== '0.0.0.0') return [host];
  return Object.values(os.networkInterfaces()).flat().filter((a) => a.family === 'IPv4').map((a) => a.address);
}

if (import.meta.url === 'file://' + process.argv[1]) {
  const root = path.resolve(process.argv[2] || 'build/web');
  const host = process.env.HOST || '127.0.0.1';
  const port = Number(process.env.PORT || 8080);
  serve(root, { port, host }).then((server) => {
    const at = server.address().port;
    console.log(`serve: ${root} on ${addresses(host).map((a) => `http://${a.includes(':') ? `[${a}]` : a}:${at}/`).join(' ')}`);
  }, (e) => { console.error(`serve: cannot listen on ${host}:${port}: ${e.message}`); process.exit(1); });
}
