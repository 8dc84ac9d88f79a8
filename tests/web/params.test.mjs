// The page's parameters are the runner's options, each checked by the runner's own rules and
// never read as more than one value; a refused one stops the page with a message naming it.
// The page's script is read by the runner's own reader from the very bytes the file holds, so
// every case of the script table ends the same in the page as in `alienlab --headless`.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { setUp, run, newPage, site, nativeBinary, firstDifference } from './harness.mjs';

const env = await setUp();
const cases = fs.mkdtempSync(path.join(os.tmpdir(), `alien-params-${process.pid}-`));
const caseServer = await env.serve(site, { port: 0, also: { '/cases/': cases } });
const caseBase = `http://127.0.0.1:${caseServer.address().port}/`;

// Opens the page with `query` and waits until it has either ended its run or stopped with a
// message. Also gives every address the page asked for and what it wrote to the console.
async function openPage(base, query) {
  const { context, page } = await newPage(env);
  const requests = [], lines = [];
  context.on('request', (r) => requests.push(r.url()));
  page.on('console', (m) => lines.push(m.text()));
  await page.goto(base + '?' + query);
  await page.evaluate(() => new Promise((resolve, reject) => {
    window.alienlab.done.then(resolve);
    const status = document.getElementById('status');
    const poll = () => status.hidden ? setTimeout(poll, 20) : resolve();
    poll();
    setTimeout(() => reject(new Error('the page neither ended nor stopped')), 30000);
  }));
  const got = await page.evaluate(() => {
    const status = document.getElementById('status');
    return { message: status.hidden ? null : status.textContent, trace: window.alienlab.trace(),
      frame: window.alienlab.frame() };
  });
  await context.close();
  return { ...got, requests, lines };
}

const checks = [];

// Runs `check` for every case and fails once at the end with every case that went wrong.
async function eachCase(list, check) {
  const faults = [];
  for (const c of list) {
    try {
      await check(...c);
    } catch (e) {
      faults.push(e.message.split('\n')[0]);
    }
  }
  assert.ok(faults.length === 0, faults.length + ' of ' + list.length + ' cases went wrong:\n  ' + faults.join('\n  '));
}

// Each hostile or bad parameter: [query, the parameter named, what the message says].
const refused = [
  ['device=X%0A--help', 'device', '--device takes no control characters, not "X\\n--help"'],
  ['device=X%0A--config%0A/prefs/prefs.json', 'device', '--device takes no control characters'],
  ['seed=1%00', 'seed', '--seed takes no control characters, not "1\\u0000"'],
  ['lang=fr', 'lang', '--lang is ja or en, not "fr"'],
  ['screen=0x10', 'screen', '--screen needs WIDTHxHEIGHT'],
  ['dt=0', 'dt', '--dt needs a frame time in seconds'],
  ['dt=1&frames=5000000', 'frames', '--frames 5000000 at a frame time of 1 s is beyond a day'],
  ['seconds=5', 'seconds', 'only a replay'],
  ['frames=5', 'frames', 'only a replay'],
  ['seed=1&seed=2', 'seed', 'given more than once'],
  ['script=http://other.invalid/run.txt', 'script', 'a path on this site'],
  ['script=//other.invalid/run.txt', 'script', 'a path on this site'],
  ['script=/%5Cother.invalid/run.txt', 'script', 'a path on this site'],
  ['script=%09//other.invalid/run.txt', 'script', 'a path on this site'],
  ['script=data:text/plain,%400%20quit', 'script', 'a path on this site'],
  ['script=javascript:alert(1)', 'script', 'a path on this site'],
  ['script=', 'script', 'a path on this site'],
  ['script=tests/no-such-script.txt', 'script', 'cannot read "tests/no-such-script.txt" (404)'],
];
checks.push(['hostile and bad parameters stop the page, named, before any frame or foreign request', async () => {
  await eachCase(refused, async (query, name, why) => {
    const got = await openPage(env.base, query);
    assert.ok(got.message !== null, `${query}: the page started`);
    assert.ok(got.message.startsWith(`parameter "${name}": `) && got.message.includes(why),
      `${query}: the message is ${JSON.stringify(got.message)}`);
    assert.equal(got.frame, 0, `${query}: frames ran`);
    const foreign = got.requests.filter((u) => new URL(u).origin !== new URL(env.base).origin);
    assert.deepEqual(foreign, [], `${query}: the page asked another origin`);
    assert.ok(!got.lines.some((l) => l.includes('usage:')), `${query}: the help was printed`);
  });
}]);

// The script table: the same bytes as a file for the runner and served to the page.
// [name, bytes, page parameters besides the script (the runner gets them as options)].
const table = [
  ['a byte order mark', Buffer.from('\uFEFF@0.1 print-scenes\n'), {}],
  ['a NUL in a command', Buffer.from('@0.1 quit\0 now\n'), {}],
  ['a NUL in a comment', Buffer.from('@0.05 print-scenes # a\0b\n@0.1 print-scenes\n'), {}],
  ['broken UTF-8 in a reference', Buffer.concat([Buffer.from('@0.05 print Nobody.a'), Buffer.from([0xff, 0xc3]),
    Buffer.from('b\n')]), {}],
  ['CRLF lines, the last without a newline', Buffer.from('@0.05 print-scenes\r\n+0.05 print-scenes'), {}],
  ['a time beyond a day', Buffer.from('@1 quit\n+50000 quit\n+50000 quit\n'), {}],
  ['frames at the script\'s frame time beyond a day', Buffer.from('@0 dt 1\n'), { frames: '100000' }],
  ['a run of fixed frames', Buffer.from('@0.05 print-scenes\n'), { frames: '9', dt: '0.02' }],
];
checks.push(['the script table ends the same natively and in the page', async () => {
  await eachCase(table, async (name, bytes, extra) => {
    const file = name.replace(/[^a-z]+/gi, '-') + '.txt';
    fs.writeFileSync(path.join(cases, file), bytes);
    const options = { lang: 'en', seed: '3', ...extra };
    const native = spawnSync(nativeBinary, ['--headless', '--script', path.join(cases, file), '--trace', '-',
      ...Object.entries(options).flatMap(([k, v]) => ['--' + k, v])], { encoding: 'utf8' });
    const query = new URLSearchParams({ ...options, script: 'cases/' + file, speed: '1000' }).toString();
    const got = await openPage(caseBase, query);
    if (native.status === 0) {
      assert.equal(got.message, null, `${name}: the page refused the script`);
      assert.ok(got.trace === native.stdout, `${name}: traces differ at ${firstDifference(got.trace, native.stdout)}`);
    } else {
      assert.equal(native.status, 2, `${name}: ${native.stderr}`);
      const why = native.stderr.trim().replace(/^alienlab: /, '').replace(path.join(cases, file), 'cases/' + file);
      assert.equal(got.message, 'parameter "script": ' + why,
        `${name}: the page's message is ${JSON.stringify(got.message)}, the runner's ${JSON.stringify(why)}`);
      assert.equal(got.frame, 0, `${name}: frames ran`);
    }
  });
}]);

await run(env, checks);
