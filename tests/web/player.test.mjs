// The page as a player meets it on a phone: real touches on the canvas reach the app, sound
// starts with the first touch, a preference survives a reload (and one the browser refuses is
// kept for the session and told), a hidden page or one left with Back and Forward pauses and
// stops its frames, links open in play and never in a replay, the player's trace stays small,
// and once visited the site plays offline.
import assert from 'node:assert/strict';
import { setUp, run, newPage, events, until, sleep, site, find, tap, seen } from './harness.mjs';

const env = await setUp();
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// A finger held down for `seconds`, through the browser's own touch input.
async function hold(page, cdp, [x, y], seconds) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  await sleep(seconds * 1000);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// Tells the page it is hidden or visible, as a browser tells it; gives the frame, the game time
// and the wall clock (ms) right after, and, shown, the game time after the next animation frame
// (the page asked for its frame as it was shown, so that frame comes first).
function setVisibility(page, state) {
  return page.evaluate((s) => new Promise((resolve) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => s });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => s === 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
    const a = window.alienlab, now = { frame: a.frame(), time: a.time(), at: performance.now() };
    if (s === 'hidden') resolve(now);
    else requestAnimationFrame(() => resolve({ ...now, firstFrameTime: a.time() }));
  }), state);
}
const FRAME = 1 / 60;

await run(env, [
  ['touches reach the app: start, a stage, spawns, sound, the lock', async () => {
    const { context, page } = await newPage(env, PHONE);
    await page.goto(env.base + '?nosw');
    await page.evaluate(() => window.alienlab.ready);
    assert.equal(await page.evaluate(() => window.alienlab.audioState()), 'suspended');
    // The screen the app sees is the viewport in device pixels.
    assert.match(await page.evaluate(() => window.alienlab.trace()), /scene\.load Root/);

    await seen(page, 'scene.unload Title');  // the title over home has gone
    await tap(page, 'GameStartUiView.startButton');
    await until(page, () => window.alienlab.audioState() === 'running', null, 'the audio to run after the first touch');
    await seen(page, 'scene.load Select');
    await tap(page, 'SelectUiView.pageChildren[1]');
    await seen(page, 'scene.load InGame');
    await until(page, () => window.alienlab.value('InGameUiView.stageNum') === '2', null, 'the roaming stage');
    const before = events(await page.evaluate(() => window.alienlab.trace()), 'spawn').length;
    for (const [fx, fy] of [[0.5, 0.55], [0.3, 0.45], [0.7, 0.65]]) {
      await page.touchscreen.tap(390 * fx, 844 * fy);
      await sleep(300);
    }
    await until(page, (n) => window.alienlab.trace().split('\n').filter((l) => l.split(' ')[2] === 'spawn').length > n,
      before, 'aliens spawned under the taps');
    const spawns = events(await page.evaluate(() => window.alienlab.trace()), 'spawn').slice(before);
    assert.ok(spawns.every((l) => l.includes('stage2/charaParent/')), spawns.join('\n'));

    assert.equal(await page.evaluate(() => window.alienlab.active('InGameUiView.lockOnButton')), false);
    const cdp = await context.newCDPSession(page);
    await hold(page, cdp, await find(page, 'InGameUiView.lockButton'), 1.6);
    await until(page, () => window.alienlab.active('InGameUiView.lockOnButton'), null, 'the lock after a long press');
    assert.deepEqual(page.errors, []);
    await context.close();
  }],

  ['a preference survives a reload', async () => {
    const { context, page } = await newPage(env, PHONE);
    await page.goto(env.base + '?nosw');
    await page.evaluate(() => window.alienlab.ready);
    assert.equal(await page.evaluate(() => window.alienlab.pref('web.test')), '');
    await page.evaluate(() => window.alienlab.setPref('web.test', 'はかせ 42'));
    await page.reload();
    await page.evaluate(() => window.alienlab.ready);
    assert.equal(await page.evaluate(() => window.alienlab.pref('web.test')), 'はかせ 42');
    assert.match(await page.evaluate(() => localStorage.getItem('alienlab.prefs')), /web\.test/);
    await context.close();
  }],

  ['a hidden page pauses and draws no frames; shown, it resumes where it was', async () => {
    const { context, page } = await newPage(env, PHONE);
    await page.goto(env.base + '?nosw');
    await page.evaluate(() => window.alienlab.ready);
    await sleep(500);
    // Headless chromium keeps every page visible; the page is told as a browser tells it.
    const paused = await setVisibility(page, 'hidden');
    await sleep(800);
    assert.deepEqual(await page.evaluate(() => [window.alienlab.frame(), window.alienlab.time()]),
      [paused.frame, paused.time], 'frames ran while hidden');
    const hiddenTrace = await page.evaluate(() => window.alienlab.trace());
    const shown = await setVisibility(page, 'visible');
    await until(page, (n) => window.alienlab.frame() > n + 5, paused.frame, 'frames again once shown');
    const later = await page.evaluate(() => ({ time: window.alienlab.time(), at: performance.now() }));
    assert.equal(events(hiddenTrace, 'app.pause').length, 1, 'app.pause traced once when hidden');
    assert.equal(events(await page.evaluate(() => window.alienlab.trace()), 'app.resume').length, 1,
      'app.resume traced once when shown');
    // No jump in game time: the game goes on from the time of the pause; its first frame takes
    // a frame's time, and the later ones no more than the wall clock's (6 ms for an animation
    // frame's time stamp a little before the page was shown).
    assert.equal(shown.time, paused.time, 'game time ran while hidden');
    assert.ok(Math.abs(shown.firstFrameTime - paused.time - FRAME) < 1e-4,
      `the first frame after the pause took ${shown.firstFrameTime - paused.time} s`);
    const game = later.time - paused.time, wall = (later.at - shown.at) / 1000;
    assert.ok(game <= wall + FRAME + 0.006, `${game} s of game time in ${wall} s since the page was shown`);
    // Hidden and shown again before the next animation frame, the page still runs one frame
    // per animation frame: the frame it had asked for and the one of its resume are one.
    const [frames, animationFrames] = await page.evaluate(() => new Promise((resolve) => {
      for (const s of ['hidden', 'visible']) {
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => s });
        document.dispatchEvent(new Event('visibilitychange'));
      }
      const from = window.alienlab.frame();
      let count = 0;
      const counting = () => { ++count; requestAnimationFrame(counting); };
      requestAnimationFrame(counting);
      setTimeout(() => resolve([window.alienlab.frame() - from, count]), 1000);
    }));
    assert.ok(frames <= animationFrames + 1, `${frames} frames in ${animationFrames} animation frames`);
    assert.deepEqual(page.errors, []);
    await context.close();
  }],

  ['a tap late in an animation frame leaves no frame of no time after it', async () => {
    const { context, page } = await newPage(env, PHONE);
    await page.goto(env.base + '?nosw');
    await page.evaluate(() => window.alienlab.ready);
    await seen(page, 'scene.unload Title');
    // The times of the engine's frames around a press and a release that come after a busy
    // animation frame: their frames run at once, later than the next animation frame's time stamp.
    const times = await page.evaluate(() => new Promise((resolve) => {
      const M = window.Module, frame = M._alien_frame, canvas = document.getElementById('game');
      const times = [];
      M._alien_frame = (dt) => { times.push(dt); return frame(dt); };
      let left = 10;
      const late = () => {
        const t = performance.now();
        while (performance.now() - t < 25);
        for (const type of ['pointerdown', 'pointerup']) {
          canvas.dispatchEvent(new PointerEvent(type, { pointerId: 9, pointerType: 'touch', isPrimary: true,
            clientX: 60, clientY: 700, bubbles: true, cancelable: true }));
        }
        if (--left > 0) setTimeout(() => requestAnimationFrame(late), 50);
        else setTimeout(() => { M._alien_frame = frame; resolve(times); }, 100);
      };
      requestAnimationFrame(late);
    }));
    assert.ok(times.length > 40 && times.every((dt) => dt > 0), times.map((dt) => dt.toFixed(4)).join(' '));
    assert.deepEqual(page.errors, []);
    await context.close();
  }],

  ['left for another page and come back with Back, the page pauses, resumes and plays on', async (env) => {
    // Playwright keeps the back/forward cache off unless asked.
    const browser = await env.launch({ ignoreDefaultArgs: ['--disable-back-forward-cache'] });
    try {
      const { context, page } = await newPage({ browser }, PHONE);
      // What the page's own listeners saw, from listeners that run before them.
      await context.addInitScript(() => {
        window.pageShows = [];
        addEventListener('pagehide', () => { window.leftAt = window.alienlab && window.alienlab.time(); });
        addEventListener('pageshow', (e) => {
          window.pageShows.push(e.persisted);
          window.shownAt = performance.now();
        });
      });
      await page.goto(env.base + '?nosw');
      await page.evaluate(() => window.alienlab.ready);
      await seen(page, 'scene.unload Title');
      await tap(page, 'GameStartUiView.startButton');
      await seen(page, 'scene.load Select');
      await until(page, () => window.alienlab.audioState() === 'running', null, 'the sound to run');
      await page.goto(env.base + 'tests/away.html');
      await sleep(300);
      await page.goBack({ waitUntil: 'commit' });  // a page from the cache has no load event
      await until(page, () => window.alienlab !== undefined && window.pageShows.length === 2, null, 'the page back');
      assert.deepEqual(await page.evaluate(() => window.pageShows), [false, true], 'not restored from the cache');

      const frame = await page.evaluate(() => window.alienlab.frame());
      await sleep(1000);
      const back = await page.evaluate(() => ({ frames: window.alienlab.frame(), time: window.alienlab.time(),
        at: performance.now(), leftAt: window.leftAt, shownAt: window.shownAt, audio: window.alienlab.audioState() }));
      assert.ok(back.frames - frame > 10, `${back.frames - frame} frames in a second`);
      assert.ok(back.time - back.leftAt <= (back.at - back.shownAt) / 1000 + FRAME + 0.006,
        `game time jumped by ${back.time - back.leftAt} s`);
      assert.equal(back.audio, 'running');
      // The quit hooks did not run: the screen's objects are there and a tap acts.
      await tap(page, 'SelectUiView.backButton');
      await seen(page, 'scene.load GameStart');
      const trace = await page.evaluate(() => window.alienlab.trace());
      assert.equal(events(trace, 'app.pause').length, 1, 'app.pause once');
      assert.equal(events(trace, 'app.resume').length, 1, 'app.resume once');
      assert.deepEqual(page.errors, []);
    } finally {
      await browser.close();
    }
  }],

  ['a preference the browser refuses to keep stays for the session, is saved at the next chance, and the page says so once',
    async () => {
      const { context, page } = await newPage(env, PHONE);
      await context.addInitScript(() => {
        window.storageFull = true;
        const setItem = Storage.prototype.setItem;
        Storage.prototype.setItem = function (key, value) {
          if (window.storageFull) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
          return setItem.call(this, key, value);
        };
      });
      await page.goto(env.base + '?nosw');
      await page.evaluate(() => window.alienlab.ready);
      await page.evaluate(() => window.alienlab.setPref('web.full', 'one'));
      await until(page, () => document.getElementById('notice') !== null, null, 'the notice');
      const notice = await page.evaluate(() => {
        const n = document.getElementById('notice'), style = getComputedStyle(n);
        return { lines: [...n.children].map((c) => [c.lang, c.textContent]), inline: n.getAttribute('style'),
          position: style.position, pointer: style.pointerEvents, shown: n.checkVisibility() };
      });
      assert.deepEqual(notice.lines.map(([lang]) => lang), ['ja', 'en']);
      assert.ok(notice.lines.every(([, words]) => words.length > 5), JSON.stringify(notice.lines));
      assert.deepEqual([notice.inline, notice.position, notice.pointer, notice.shown], [null, 'fixed', 'none', true],
        'a note from the page\'s own style that lets touches through');
      assert.equal(await page.evaluate(() => window.alienlab.pref('web.full')), 'one');

      await page.evaluate(() => window.alienlab.setPref('web.full', 'two'));
      await until(page, (n) => window.alienlab.frame() > n + 5, await page.evaluate(() => window.alienlab.frame()), 'frames');
      assert.equal(await page.evaluate(() => document.querySelectorAll('#notice').length), 1, 'said once');
      assert.equal(await page.evaluate(() => localStorage.getItem('alienlab.prefs')), null);
      // Room again: the pause saves what the session has, with no change since.
      await page.evaluate(() => { window.storageFull = false; });
      await setVisibility(page, 'hidden');
      assert.match(await page.evaluate(() => localStorage.getItem('alienlab.prefs')) || '', /web\.full.*two/);
      await page.reload();
      await page.evaluate(() => window.alienlab.ready);
      assert.equal(await page.evaluate(() => window.alienlab.pref('web.full')), 'two');
      await context.close();
    }],

  ['the player keeps the last 2 MB of its trace in whole lines, a replay all of it', async () => {
    const MB = 1 << 20;
    // [page, MB of preference writes traced, whether all of them stay]
    for (const [query, written, whole] of [['?nosw&trace=console', 16, false], ['?nosw&dt=0.02&seconds=600', 5, true]]) {
      const { context, page } = await newPage(env, PHONE);
      const logged = [];
      page.on('console', (m) => { if (m.type() === 'log' && /^\d+ \d+\.\d{3} /.test(m.text())) logged.push(m.text()); });
      await page.goto(env.base + query);
      await page.evaluate(() => window.alienlab.ready);
      const got = await page.evaluate(([mb, MB]) => {
        const heap = () => window.Module.HEAPU8.length;
        const first = window.alienlab.trace().split('\n')[0];
        const before = heap();
        const key = 'web.long.' + 'k'.repeat(1000);  // a pref.set line of about 1 KB
        for (let i = 0; i < mb * MB / 1024; ++i) window.alienlab.setPref(key, String(i));
        const trace = window.alienlab.trace();
        return { first, length: trace.length, starts: trace.slice(0, 1100).split('\n')[0], ends: trace.slice(-1100),
          grown: (heap() - before) / MB };
      }, [written, MB]);
      assert.match(got.ends, /pref\.set web\.long\.k+\n$/, 'the last line kept');
      if (whole) {
        assert.ok(got.length > written * MB, `${got.length} bytes of a replay's trace`);
        assert.equal(got.starts, got.first, 'the replay\'s trace from its start');
      } else {
        assert.ok(got.length >= 2 * MB && got.length <= 3.2 * MB, `${got.length} bytes of the player's trace`);
        assert.match(got.starts, /^\d+ \d+\.\d{3} pref\.set web\.long\.k{1000}$/, 'a whole line first: ' + got.starts.slice(0, 80));
        assert.ok(got.grown < 12, `the page's memory grew by ${got.grown} MB`);
        // The console goes on from where it was: what the trace keeps ends it, each line once.
        await page.evaluate(() => window.alienlab.setPref('web.after', '1'));
        await until(page, (n) => window.alienlab.frame() > n + 3, await page.evaluate(() => window.alienlab.frame()), 'frames');
        const shown = logged.join('\n') + '\n', trace = await page.evaluate(() => window.alienlab.trace());
        assert.ok(shown.endsWith(trace), 'the console ends with what the trace keeps');
        assert.equal(shown.split('pref.set web.after').length, 2, 'each line once in the console');
      }
      assert.deepEqual(page.errors, []);
      await context.close();
    }
  }],

  ['links open in play; a replay only traces them', async () => {
    for (const query of ['?nosw', '?script=tests/mail_link.txt&speed=10']) {
      const { context, page } = await newPage(env, PHONE);
      // Every navigation the page starts (a mailto too) and every window it opens.
      await context.addInitScript(() => {
        window.opened = [];
        navigation.addEventListener('navigate', (e) => window.opened.push(e.destination.url));
        window.open = (url) => { window.opened.push(url); return null; };
      });
      await page.goto(env.base + query);
      await page.evaluate(() => window.alienlab.ready);
      if (query === '?nosw') {
        await seen(page, 'scene.unload Title');
        await tap(page, 'GameStartUiView.mailButton');
      } else {
        await page.evaluate(() => window.alienlab.done);
      }
      await seen(page, 'url.open mailto:');
      await sleep(300);
      const opened = await page.evaluate(() => window.opened);
      assert.deepEqual(opened.map((u) => u.split(':')[0]), query === '?nosw' ? ['mailto'] : [], opened.join('\n'));
      await context.close();
    }
  }],

  ['after one visit the site reloads and plays with its server stopped', async () => {
    const server = await env.serve(site, { port: 0 });
    const base = `http://127.0.0.1:${server.address().port}/`;
    const { context, page } = await newPage(env, PHONE);
    await page.goto(base);
    await page.evaluate(() => window.alienlab.ready);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await until(page, () => navigator.serviceWorker.controller !== null, null, 'the worker to control the page');
    server.closeAllConnections();
    await new Promise((r) => server.close(r));
    await page.reload();
    await page.evaluate(() => window.alienlab.ready);
    const frame = await page.evaluate(() => window.alienlab.frame());
    await until(page, (n) => window.alienlab.frame() > n + 10, frame, 'frames offline');
    await seen(page, 'scene.unload Title');
    await tap(page, 'GameStartUiView.startButton');
    await seen(page, 'scene.load Select');
    assert.deepEqual(page.errors, []);
    await context.close();
  }],
]);
