// A small static server for the site: `make serve` and the browser tests. Serves DIR on
// 127.0.0.1:PORT, plus any `--also PREFIX=DIR` folders (the tests' scripts), with no caching
// headers of its own, as a plain static host would.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.css': 'text/css', '.js': 'text/javascript', '.mjs': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8', '.pack': 'application/octet-stream',
};

export function serve(root, { port = 8080, host = '127.0.0.1', also = {} } = {}) {
  const server = http.createServer((req, res) => {
    let url;
    try { url = new URL(req.url, 'http://localhost'); } catch { res.writeHead(400).end(); return; }
    let rel = decodeURIComponent(url.pathname);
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

if (import.meta.url === 'file://' + process.argv[1]) {
  const root = path.resolve(process.argv[2] || 'build/web');
  const port = Number(process.env.PORT || 8080);
  serve(root, { port }).then(() => console.log(`serve: ${root} on http://127.0.0.1:${port}/`),
    (e) => { console.error(`serve: cannot listen on 127.0.0.1:${port}: ${e.message}`); process.exit(1); });
}
