// Writes the site into OUT from the linked module, the page's files, the content folder and
// the icons, then prints every file's size raw and gzipped, and the total. The scripts are
// minified on the way (terser, from Debian's node-terser: NODE_PATH must name the folder of
// Debian's node modules); names stay as they are where other code reads them (the properties
// of window.alienlab, the module's, the page's globals). The content is two
// packs: content.pack with the files named in FIRST_LIST (one a line, what the app reads before
// a player's first touch; all files when the list is empty), loaded before the first frame, and
// content-more.pack with the rest, loaded after it.
//   node make-site.mjs OUT MODULE_DIR CONTENT_DIR ICON_DIR FIRST_LIST
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import crypto from 'node:crypto';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const here = path.dirname(fileURLToPath(import.meta.url));
const [out, moduleDir, contentDir, iconDir, firstList] = process.argv.slice(2);
if (!firstList) {
  console.error('usage: node make-site.mjs OUT MODULE_DIR CONTENT_DIR ICON_DIR FIRST_LIST');
  process.exit(2);
}

let terser;
try {
  terser = createRequire(import.meta.url)('terser');
} catch (e) {
  console.error('web: cannot load terser (scripts/install-deps installs it; NODE_PATH=/usr/share/nodejs): ' + e.message);
  process.exit(1);
}

// A script made small: blanks and comments out, locals renamed; its top-level names too where
// no other script reaches them (`keep` names those that stay), as in every ES module (`module`:
// what it exports keeps its name). A function called
// from one place stays a function of its own: put in its caller's place it becomes a function
// expression made anew on every call, garbage on every frame where the caller is a drawing loop.
async function minify(name, code, { toplevel = false, module = false, keep = [] } = {}) {
  try {
    const result = await terser.minify(code, {
      ecma: 2020,
      toplevel,
      module,
      compress: { passes: 2, reduce_funcs: false },
      mangle: { reserved: keep },
      format: { comments: false },
    });
    return result.code + '\n';
  } catch (e) {
    console.error(`web: cannot minify ${name}: ${e.message}${e.line ? ` (line ${e.line})` : ''}`);
    process.exit(1);
  }
}

// The module's script must not bring the runtime's file system: every file call is answered
// inside the module, and a call answered by the script would not see the module's files.
function checkNoFileCalls(glue) {
  const calls = glue.match(/function (___syscall_\w+|_fd_\w+)\(/g);
  if (calls) {
    console.error('web: the module leaves file calls to the script (' + calls.map((c) => c.slice(9, -1)).join(', ') +
      '): answer them in platform/backends/web/memory_files.cpp');
    process.exit(1);
  }
}

// JSON without the blanks between tokens; strings and numbers stay exactly as written, so the
// app reads the same values (a number's text decides whether it is an integer).
function compactJson(text) {
  let outText = '', inString = false;
  for (let i = 0; i < text.length; ++i) {
    const ch = text[i];
    if (inString) {
      outText += ch;
      if (ch === '\\') outText += text[++i];
      else if (ch === '"') inString = false;
    } else if (ch === '"') {
      inString = true;
      outText += ch;
    } else if (ch !== ' ' && ch !== '\n' && ch !== '\r' && ch !== '\t') {
      outText += ch;
    }
  }
  return outText;
}

function contentFiles(dir, rel = '') {
  const found = [];
  for (const entry of fs.readdirSync(path.join(dir, rel), { withFileTypes: true }).sort((a, b) => a.name < b.name ? -1 : 1)) {
    const name = rel ? rel + '/' + entry.name : entry.name;
    if (entry.isDirectory()) found.push(...contentFiles(dir, name));
    else if (entry.isFile()) found.push(name);
  }
  return found;
}

// [u32 count] then per file [u32 name length][name][u32 size][bytes], little-endian.
function packContent(dir, names) {
  const parts = [];
  const u32 = (v) => { const b = Buffer.alloc(4); b.writeUInt32LE(v); return b; };
  parts.push(u32(names.length));
  for (const name of names) {
    let data = fs.readFileSync(path.join(dir, name));
    if (name.endsWith('.json')) data = Buffer.from(compactJson(data.toString('utf8')), 'utf8');
    const n = Buffer.from(name, 'utf8');
    parts.push(u32(n.length), n, u32(data.length), data);
  }
  return Buffer.concat(parts);
}

// The page's ES modules: page.js starts them all (index.html names each for the browser to fetch
// at once) but for bench.js, which only a page asked for it loads.
const pageModules = ['page.js', 'module.js', 'params.js', 'notice.js', 'loader.js', 'drawlist.js', 'layout.js', 'draw2d.js',
  'webgl.js', 'canvas.js', 'audio.js', 'prefs.js', 'frames.js', 'input.js', 'links.js', 'landscape.js', 'record.js',
  'bench.js'];
const firstModules = pageModules.filter((f) => f !== 'bench.js');

fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(out, { recursive: true });
const write = (name, data) => fs.writeFileSync(path.join(out, name), data);
const glue = fs.readFileSync(path.join(moduleDir, 'alienlab.js'), 'utf8');
checkNoFileCalls(glue);
// The page hands the module its settings as the global Module, and reads it back from there.
write('alienlab.js', await minify('alienlab.js', glue, { toplevel: true, keep: ['Module'] }));
write('alienlab.wasm', fs.readFileSync(path.join(moduleDir, 'alienlab.wasm')));
// The stylesheet holds no strings: its comments go on the way.
write('page.css', fs.readFileSync(path.join(here, 'page.css'), 'utf8').replace(/\/\*[\s\S]*?\*\//g, ''));
const allContent = contentFiles(contentDir);
const firstNames = new Set(fs.readFileSync(firstList, 'utf8').split('\n').filter(Boolean));
const first = firstNames.size ? allContent.filter((n) => firstNames.has(n)) : allContent;
write('content.pack', packContent(contentDir, first));
write('content-more.pack', packContent(contentDir, allContent.filter((n) => !first.includes(n))));
const size = (f) => fs.statSync(path.join(out, f)).size;
// The page's loading bar counts the bytes it has been handed, which a host that compresses
// sends fewer of: the page knows each file's size from the build instead.
const loaded = ['alienlab.wasm', 'content.pack', 'alienlab.js', 'content-more.pack'];
for (const name of pageModules) {
  let code = fs.readFileSync(path.join(here, name), 'utf8');
  if (name === 'loader.js') code = code.replace('@SIZES@', JSON.stringify(Object.fromEntries(loaded.map((f) => [f, size(f)]))));
  write(name, await minify(name, code, { module: true }));
}
write('sound-worklet.js', await minify('sound-worklet.js', fs.readFileSync(path.join(here, 'sound-worklet.js'), 'utf8')));
// Every module the page starts with is fetched as the page is read, not one import after another.
const preloads = firstModules.filter((f) => f !== 'page.js').map((f) => `<link rel="modulepreload" href="${f}">`).join('\n');
const page = fs.readFileSync(path.join(here, 'index.html'), 'utf8');
if (!page.includes('@MODULES@')) {
  console.error('web: index.html has no @MODULES@ line for the page\'s modules');
  process.exit(1);
}
write('index.html', page.replace('@MODULES@', preloads));
const icons = ['icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'apple-touch-icon.png'];
for (const icon of icons) write(icon, fs.readFileSync(path.join(iconDir, icon)));
// The tab's icon until the first frame: the dial's disc in a few bytes.
write('icon.svg', '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><rect width="16" height="16" fill="#000"/>' +
  '<circle cx="8" cy="8" r="6" fill="#3cf"/></svg>\n');
write('manifest.webmanifest', JSON.stringify({
  id: 'alienlab',
  name: 'alienlab',
  short_name: 'alienlab',
  description: 'エイリアン研究所: 宇宙人をつついて観察するタッチのおもちゃ。 Alien Lab: a touch toy where you poke and watch the aliens of a laboratory.',
  start_url: './',
  scope: './',
  display: 'standalone',
  orientation: 'portrait',
  background_color: '#000000',
  theme_color: '#000000',
  icons: [
    ...[192, 512].map((s) => ({ src: `icon-${s}.png`, sizes: `${s}x${s}`, type: 'image/png', purpose: 'any' })),
    { src: 'icon-maskable-512.png', sizes: '512x512', type: 'image/png', purpose: 'maskable' },
  ],
}, null, 2) + '\n');

// The offline copy: the worker installs these files only when each has the size and SHA-256
// written here, so a copy is always one whole build. Its version is the build's: any changed
// file makes a new worker, which the browser installs and which replaces the old copy.
const cached = ['./', 'index.html', 'page.css', ...pageModules, 'alienlab.js', 'alienlab.wasm', 'content.pack', 'content-more.pack',
  'manifest.webmanifest', 'sound-worklet.js', 'icon.svg', ...icons];
const sha256 = (f) => crypto.createHash('sha256').update(fs.readFileSync(path.join(out, f))).digest('hex');
// './' is the page itself, as every host serves it.
const checked = cached.map((f) => { const file = f === './' ? 'index.html' : f; return [f, size(file), sha256(file)]; });
const version = crypto.createHash('sha256').update(JSON.stringify(checked)).digest('hex').slice(0, 16);
write('sw.js', await minify('sw.js', fs.readFileSync(path.join(here, 'sw.js'), 'utf8')
  .replace('@VERSION@', version).replace('@FILES@', JSON.stringify(checked))));

// Sizes. The first frame needs everything but the later content, the icons, the manifest and
// the worker.
const rows = [];
let raw = 0, gz = 0, firstRaw = 0, firstGz = 0;
const beforeFirstFrame = new Set(['index.html', 'page.css', ...firstModules, 'alienlab.js', 'alienlab.wasm', 'content.pack', 'icon.svg']);
for (const f of fs.readdirSync(out).sort()) {
  const data = fs.readFileSync(path.join(out, f));
  const z = zlib.gzipSync(data, { level: 9 }).length;
  rows.push([f, data.length, z]);
  raw += data.length;
  gz += z;
  if (beforeFirstFrame.has(f)) { firstRaw += data.length; firstGz += z; }
}
const kb = (n) => (n / 1024).toFixed(1).padStart(8) + ' KB';
console.log(`web: site in ${out} (version ${version})`);
console.log('web:   file                      raw        gzip -9');
for (const [f, r, z] of rows) console.log(`web:   ${f.padEnd(22)}${kb(r)}${kb(z)}`);
console.log(`web:   ${'total'.padEnd(22)}${kb(raw)}${kb(gz)}`);
console.log(`web:   ${'before the first frame'.padEnd(22)}${kb(firstRaw)}${kb(firstGz)}`);
