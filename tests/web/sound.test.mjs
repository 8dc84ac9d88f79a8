// The page's sound: the worklet that plays the page's mixed blocks (run here in node, fed by
// hand: order, gaps without clicks, the page's reports), and the page in chromium, whose taps
// are heard through the worklet or the ScriptProcessor, whose busy moments leave a gap that
// the sound gets over, and whose sound comes back with a touch after the system interrupted it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { setUp, run, newPage, until, sleep, root } from './harness.mjs';

const QUANTUM = 128, FADE = 64;

// The worklet's processor class, with a port that keeps what it posts, and the scope that holds
// its audio clock.
function processorClass() {
  let registered = null;
  class AudioWorkletProcessor {
    constructor() {
      this.port = { posted: [], onmessage: null, postMessage(m) { this.posted.push(m); } };
    }
  }
  const registerProcessor = (name, c) => { registered = c; };
  const context = vm.createContext({ AudioWorkletProcessor, registerProcessor, currentFrame: 0 });
  vm.runInContext(fs.readFileSync(path.join(root, 'platform/backends/web/sound-worklet.js'), 'utf8'), context);
  return [registered, context];
}
const [Processor, scope] = processorClass();

// A processor driven as the audio graph drives it; `out` holds every left and right sample put out.
function player() {
  const p = new Processor();
  const out = { left: [], right: [] };
  return {
    p, out,
    send(frames, f, extra = {}) {
      const samples = new Float32Array(2 * frames);
      for (let i = 0; i < frames; ++i) [samples[2 * i], samples[2 * i + 1]] = f(i);
      p.port.onmessage({ data: { samples, ...extra } });
    },
    render(quanta = 1) {
      for (let q = 0; q < quanta; ++q) {
        const left = new Float32Array(QUANTUM), right = new Float32Array(QUANTUM);
        assert.equal(p.process([], [[left, right]], {}), true);
        scope.currentFrame += QUANTUM;
        out.left.push(...left);
        out.right.push(...right);
      }
    },
    reports: () => p.port.posted.filter((m) => m.played !== undefined).map(({ played, gaps }) => ({ played, gaps })),
    heard: () => p.port.posted.filter((m) => m.heard !== undefined).map((m) => m.heard),
  };
}
const plain = (o) => JSON.parse(JSON.stringify(o));  // out of the worklet's own realm
const largestStep = (a) => a.reduce((m, v, i) => i ? Math.max(m, Math.abs(v - a[i - 1])) : m, 0);
// Steps under 0.03 from one frame to the next; a click would be a step of up to 0.6.
const ramp = (i) => [Math.sin(i * 0.05) * 0.6, Math.cos(i * 0.05) * 0.6];

await run(await setUp(), [
  ['the worklet plays the blocks in order across quanta and reports how far it has played', () => {
    const w = player();
    let n = 0;
    for (const frames of [100, 200, 84]) w.send(frames, () => [++n, -n]);  // 384 frames, 3 quanta
    w.render(3);
    assert.deepEqual(w.out.left.slice(FADE), Array.from({ length: 384 - FADE }, (_, i) => i + FADE + 1));
    assert.deepEqual(w.out.right.slice(FADE), w.out.left.slice(FADE).map((v) => -v));
    // The first block fades in from the silence before it.
    assert.ok(w.out.left[0] === 0 && w.out.left[FADE - 1] < FADE);
    assert.equal(w.p.played, 384);
    assert.deepEqual(w.reports().map(plain), [{ played: 256, gaps: 0 }]);
    // The report names the audio clock's frame at the end of its quantum.
    const clock = w.p.port.posted.find((m) => m.played === 256).frame;
    assert.equal(clock - scope.currentFrame, -QUANTUM);
    // Waiting for the first block is not a gap.
    const idle = player();
    idle.render(4);
    idle.send(QUANTUM, ramp);
    idle.render(1);
    assert.equal(idle.p.gaps, 0);
  }],

  ['a dry queue glides to silence, counts one gap, and the next block fades in: no click, nothing lost', () => {
    // [frames sent before the gap, quanta of the gap (0: the next block comes between two quanta)]
    for (const [before, gapQuanta] of [[QUANTUM * 2, 3], [QUANTUM + 37, 2], [QUANTUM + 100, 0]]) {
      const w = player();
      const at = [0];
      const next = () => ramp(at[0]++);
      w.send(before, next);
      w.render(2 + gapQuanta);
      const dryAt = before - QUANTUM;  // where after the first quantum the queue ran dry
      assert.equal(w.p.gaps, 1, `${before}: one gap`);
      assert.deepEqual(plain(w.reports().at(-1)), { played: before, gaps: 1 }, 'the page hears of the gap at once');
      w.send(QUANTUM * 3, next);
      w.render(3);
      const left = w.out.left.slice(FADE);
      assert.ok(largestStep(left) < 0.05, `${before}/${gapQuanta}: a step of ${largestStep(left)}`);
      assert.ok(largestStep(w.out.right.slice(FADE)) < 0.05);
      if (gapQuanta > 0) {
        const silent = w.out.left.slice(QUANTUM + dryAt + FADE, (2 + gapQuanta) * QUANTUM);
        assert.ok(silent.length > 0 && silent.every((v) => v === 0), 'silence after the glide');
      }
      // Every frame sent is played, in order, once the fade-in is over.
      assert.equal(w.p.played, before + QUANTUM * 3);
      const tail = w.out.left.slice(-QUANTUM);
      const expected = Array.from({ length: QUANTUM }, (_, i) => Math.fround(ramp(before + 2 * QUANTUM + i)[0]));
      assert.deepEqual(tail, expected);
      assert.equal(w.p.gaps, 1);
    }
  }],

  ['the worklet tells the page when a marked frame is put out', () => {
    const w = player();
    w.send(QUANTUM, ramp);
    w.send(QUANTUM, ramp, { mark: QUANTUM + 5 });
    const before = Date.now();
    w.render(1);
    assert.deepEqual(w.heard(), []);
    w.render(1);
    assert.deepEqual(w.heard(), [QUANTUM + 5]);
    const { at } = w.p.port.posted.find((m) => m.heard !== undefined);
    assert.ok(at >= before && at <= Date.now(), 'put out on the wall clock');
  }],

  ['a release that changes the screen loads the new scene and starts its sound before the event returns', async (env) => {
    const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
    const { context, page } = await newPage(env, PHONE);
    await page.goto(env.base + '?nosw');
    await page.evaluate(() => window.alienlab.ready);
    await until(page, () => window.alienlab.trace().includes('scene.unload Title'), null, 'the home screen');
    const [x, y] = await page.evaluate(() => window.alienlab.locate('GameStartUiView.startButton'));
    await page.touchscreen.tap(x, y);
    await until(page, () => window.alienlab.active('SelectUiView.backButton'), null, 'the stage select');
    await sleep(500);
    // The press and the release in one task: no animation frame can run between them and the
    // look at the trace.
    const during = await page.evaluate(() => {
      const [bx, by] = window.alienlab.locate('SelectUiView.backButton');
      const canvas = document.getElementById('game');
      const from = window.alienlab.trace().length;
      for (const type of ['pointerdown', 'pointerup']) {
        canvas.dispatchEvent(new PointerEvent(type, { pointerId: 7, pointerType: 'touch', isPrimary: true, clientX: bx,
          clientY: by, bubbles: true, cancelable: true }));
      }
      return window.alienlab.trace().slice(from);
    });
    const lines = during.split('\n');
    const load = lines.findIndex((l) => l.includes(' scene.load GameStart '));
    assert.ok(load >= 0, `no load in the release:\n${during}`);
    assert.ok(lines.slice(load).some((l) => / audio\.play GameStart\//.test(l)), `no sound of the new screen:\n${during}`);
    assert.deepEqual(page.errors, []);
    await context.close();
  }],

  ['sound that the system interrupts comes back with a later touch', async (env) => {
    const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
    const { context, page } = await newPage(env, PHONE);
    // The page's audio context as iOS has it: interrupt() stops it in the state "interrupted",
    // and it refuses to resume until the interruption is over.
    await context.addInitScript(() => {
      const Real = window.AudioContext;
      const stub = window.audioStub = { contexts: [], interrupted: false, lasting: false, refused: 0 };
      window.AudioContext = class extends Real {
        constructor(options) {
          super(options);
          stub.contexts.push(this);
        }
        get state() { return stub.interrupted ? 'interrupted' : super.state; }
        resume() {
          if (stub.lasting) {
            ++stub.refused;
            return Promise.reject(new DOMException('The audio session is interrupted.', 'InvalidStateError'));
          }
          stub.interrupted = false;
          return super.resume();
        }
      };
      stub.interrupt = () => {
        stub.interrupted = stub.lasting = true;
        return Real.prototype.suspend.call(stub.contexts[0]);
      };
      // The interruption ends and the system runs the context again by itself.
      stub.end = () => {
        stub.interrupted = stub.lasting = false;
        return Real.prototype.resume.call(stub.contexts[0]);
      };
    });
    await page.goto(env.base + '?nosw&bench');
    await page.evaluate(() => window.alienlab.ready);
    await until(page, () => window.alienlab.trace().includes('scene.unload Title'), null, 'the home screen');
    // The sound of the next tap on `ref`, or null when none is heard within `ms`.
    const tapOn = async (ref, ms = 5000) => {
      await until(page, (r) => window.alienlab.active(r) && window.alienlab.locate(r) !== null, ref, ref);
      const [x, y] = await page.evaluate((r) => window.alienlab.locate(r), ref);
      const heard = page.evaluate((t) => window.alienlab.nextSound(t), ms);
      await page.touchscreen.tap(x, y);
      return heard;
    };
    assert.notEqual(await tapOn('GameStartUiView.startButton'), null, 'the first tap was not heard');
    await until(page, () => window.alienlab.audioPath() === 'worklet', null, 'sound through the worklet');
    await until(page, () => window.alienlab.active('SelectUiView.backButton'), null, 'the stage select');
    await sleep(500);

    await page.evaluate(() => window.audioStub.interrupt());
    assert.equal(await page.evaluate(() => window.alienlab.audioState()), 'interrupted');
    assert.equal(await tapOn('SelectUiView.backButton', 1500), null, 'heard while interrupted');
    assert.ok(await page.evaluate(() => window.audioStub.refused) > 0, 'the touch did not try to resume the sound');
    // The interruption is over: the next touch brings the sound back.
    await page.evaluate(() => { window.audioStub.lasting = false; });
    assert.notEqual(await tapOn('GameStartUiView.startButton'), null, 'the tap after the interruption was not heard');
    assert.equal(await page.evaluate(() => window.alienlab.audioState()), 'running');

    // Interrupted while hidden, the system's own resume does not make a paused page sound.
    const setVisibility = (s) => page.evaluate((state) => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => state });
      document.dispatchEvent(new Event('visibilitychange'));
    }, s);
    await setVisibility('hidden');
    await page.evaluate(() => window.audioStub.interrupt());
    await page.evaluate(() => window.audioStub.end());
    await sleep(300);
    assert.equal(await page.evaluate(() => window.alienlab.audioState()), 'suspended', 'sound while hidden');
    await setVisibility('visible');
    await until(page, () => window.alienlab.audioState() === 'running', null, 'the sound once shown');
    assert.deepEqual(page.errors, []);
    await context.close();
  }],

  ...['worklet', 'scriptprocessor'].map((path) => [`a tap is heard through the ${path}, also after the page was busy`,
    async (env) => {
      const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
      const { context, page } = await newPage(env, PHONE);
      await page.goto(env.base + '?nosw&bench' + (path === 'worklet' ? '' : '&audio=scriptprocessor'));
      await page.evaluate(() => window.alienlab.ready);
      await until(page, () => window.alienlab.trace().includes('scene.unload Title'), null, 'the home screen');
      const tapOn = async (ref) => {
        await until(page, (r) => window.alienlab.active(r) && window.alienlab.locate(r) !== null, ref, ref);
        const [x, y] = await page.evaluate((r) => window.alienlab.locate(r), ref);
        const heard = page.evaluate(() => window.alienlab.nextSound(5000));
        await page.touchscreen.tap(x, y);
        return heard;
      };
      await tapOn('GameStartUiView.startButton');
      await until(page, () => window.alienlab.audioState() === 'running', null, 'the sound to run');
      await until(page, (p) => window.alienlab.audioPath() === p, path, `sound through the ${path}`);
      await until(page, () => window.alienlab.trace().includes('scene.load Select'), null, 'the stage select');
      await sleep(500);
      assert.notEqual(await tapOn('SelectUiView.backButton'), null, 'the back button was not heard');
      if (path === 'worklet') {
        const gaps = await page.evaluate(() => window.alienlab.audioUnderruns());
        await page.evaluate(() => { const t = performance.now(); while (performance.now() - t < 300); });
        await until(page, (n) => window.alienlab.audioUnderruns() > n, gaps, 'the gap of a busy page');
      }
      assert.notEqual(await tapOn('GameStartUiView.startButton'), null, 'the start button was not heard');
      assert.deepEqual(page.errors, []);
      await context.close();
    }]),
]);
