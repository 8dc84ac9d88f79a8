// What every browser test shares: the site served on a free port of 127.0.0.1 (with this
// folder's scripts under /tests/), Debian's chromium through playwright-core, the native
// runner for the expected results, and a plain "N passed, N failed" report.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
export const site = process.env.ALIEN_WEB_SITE || path.join(root, 'build/web');
export const nativeBinary = process.env.ALIEN_BINARY || path.join(root, 'build/alienlab');
export const testDir = here;
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const SKIP = 77;

export const chromiumArgs = ['--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--no-first-run', '--autoplay-policy=user-gesture-required'];
// Without a GPU: Canvas 2D drawn by the CPU (quick), or WebGL2 emulated by SwiftShader (slow to
// fill a phone-sized canvas, quick enough for a small one).
export const noGPU = ['--disable-gpu'];
export const softwareWebGL = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];

export async function setUp(gpuArgs = noGPU) {
  if (!fs.existsSync(CHROMIUM)) {
    console.log(`web test: SKIPPED: no chromium at ${CHROMIUM} (scripts/install-deps installs Debian's chromium)`);
    process.exit(SKIP);
  }
  if (!fs.existsSync(path.join(site, 'index.html'))) {
    console.error(`web test: no site in ${site}: run make web first`);
    process.exit(1);
  }
  const { chromium } = await import(path.join(root, 'node_modules/playwright-core/index.mjs'));
  const { serve } = await import(path.join(root, 'platform/backends/web/serve.mjs'));
  const server = await serve(site, { port: 0, also: { '/tests/': here } });
  const base = `http://127.0.0.1:${server.address().port}/`;
  const launch = (options = {}) => chromium.launch({ executablePath: CHROMIUM, args: [...gpuArgs, ...chromiumArgs],
    ...options });
  const browser = await launch();
  // launch(options): another browser of the same kind, with playwright's launch options.
  return { server, base, browser, chromium, serve, launch };
}

// Runs the named checks one after another and reports them; exit status 1 if any failed.
export async function run(env, checks) {
  let passed = 0, failed = 0;
  for (const [name, check] of checks) {
    const started = Date.now();
    try {
      await check(env);
      ++passed;
      console.log(`ok   ${name} (${Date.now() - started} ms)`);
    } catch (e) {
      ++failed;
      console.log(`FAIL ${name}: ${e.stack || e}`);
    }
  }
  await env.browser.close();
  env.server.close();
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

// A page in a fresh context that collects its script errors, so a failure says what went wrong.
export async function newPage(env, options = {}) {
  const context = await env.browser.newContext(options);
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
  return { context, page };
}

// The native runner's trace and snapshot for the same options and script.
export function nativeRun(args, scriptFile) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), `alien-web-${process.pid}-`));
  const trace = path.join(dir, 'trace.txt'), snapshot = path.join(dir, 'snapshot.svg');
  execFileSync(nativeBinary, ['--headless', ...args, '--script', scriptFile, '--trace', trace, '--snapshot', snapshot]);
  const out = { trace: fs.readFileSync(trace, 'utf8'), snapshot: fs.readFileSync(snapshot, 'utf8') };
  fs.rmSync(dir, { recursive: true, force: true });
  return out;
}

// The trace's lines of one event.
export const events = (trace, name) => trace.split('\n').filter((l) => l.split(' ')[2] === name);

// The first line where two texts differ, for a message that shows it.
export function firstDifference(a, b) {
  const x = a.split('\n'), y = b.split('\n');
  for (let i = 0; i < Math.max(x.length, y.length); ++i)
    if (x[i] !== y[i]) return `line ${i + 1}:\n  browser: ${x[i]}\n  native:  ${y[i]}`;
  return 'none';
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Waits until `probe` (run in the page) gives a true value.
export async function until(page, probe, arg, what, timeout = 15000) {
  try {
    await page.waitForFunction(probe, arg, { timeout, polling: 50 });
  } catch (e) {
    throw new Error(`timed out waiting for ${what}`);
  }
}

// Where an object is on the page once it is there and active.
export async function find(page, ref) {
  await until(page, (r) => window.alienlab.active(r) && window.alienlab.locate(r) !== null, ref, ref + ' on screen');
  return page.evaluate((r) => window.alienlab.locate(r), ref);
}
// A tap of the touch screen on an object, once it is there and active.
export async function tap(page, ref) {
  const [x, y] = await find(page, ref);
  await page.touchscreen.tap(x, y);
}
// Waits until the page's trace holds `text`.
export const seen = (page, text) => until(page, (t) => window.alienlab.trace().includes(t), text, `"${text}" in the trace`);
