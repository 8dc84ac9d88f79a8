// The roaming stage's crowd in another engine, for the web benchmark (web_budgets.mjs): the
// same walled world of circles as the app's roaming stage at this screen, stepped at a fixed
// rate from the wall clock, with the stage's speed rule, in one of
//   planck  planck.js, drawn with one instanced WebGL2 call
//   phaser  Phaser 4 with its Matter physics and its own WebGL renderer.
// The benchmark puts the setup on window.peerSetup before the page runs:
//   { engine, packed, world: { width, height, ppu, walls: [[x, y, halfWidth, halfHeight]],
//     radius, bodies: [[x, y]], axisSpeed, speedFloor, speedCeiling, stepHz, longestFrame } }
// in world units (y up, the screen's centre at 0, 0; ppu: device pixels per unit). `packed`
// steps planck as a packed crowd: no continuous collision, no warm starting, 4/2 iterations.
// window.peer: `firstFrameTime` (performance.now() after the first frame with the crowd drawn),
// `outside()` (bodies whose centre left the walled inside), `speeds()` ([median, largest] speed).
'use strict';
(function () {
  const setup = window.peerSetup;
  const w = setup.world;
  const peer = window.peer = { firstFrameTime: undefined, outside: () => 0, speeds: () => [0, 0] };
  const STEP = 1 / w.stepHz;
  const inside = {
    left: Math.max(...w.walls.filter((b) => b[0] < 0 && b[3] > b[2]).map((b) => b[0] + b[2])),
    right: Math.min(...w.walls.filter((b) => b[0] > 0 && b[3] > b[2]).map((b) => b[0] - b[2])),
    bottom: Math.max(...w.walls.filter((b) => b[1] < 0 && b[2] > b[3]).map((b) => b[1] + b[3])),
    top: Math.min(...w.walls.filter((b) => b[1] > 0 && b[2] > b[3]).map((b) => b[1] - b[3])),
  };
  const isOutside = (x, y) => x < inside.left || x > inside.right || y < inside.bottom || y > inside.top;
  // The stage's start: each axis at the axis speed, either way; the same draws on every engine.
  let seed = 12345;
  const coin = () => { seed = (Math.imul(seed, 1664525) + 1013904223) >>> 0; return seed < 2147483648; };
  const starts = w.bodies.map(([x, y]) => [x, y, coin() ? -w.axisSpeed : w.axisSpeed, coin() ? -w.axisSpeed : w.axisSpeed]);
  // The speed rule, before each step: a speed under the floor is remembered, one over the
  // ceiling is put back to the one remembered.
  function speedRule(v, kept) {
    const m = Math.hypot(v[0], v[1]);
    if (m < w.speedFloor) {
      kept[0] = v[0];
      kept[1] = v[1];
      return false;
    }
    return m > w.speedCeiling;
  }
  const loaded = (src) => new Promise((resolve, reject) => {
    const tag = document.createElement('script');
    tag.src = src;
    tag.onload = resolve;
    tag.onerror = () => reject(new Error('cannot load ' + src));
    document.head.appendChild(tag);
  });
  const canvasSize = (canvas) => {
    canvas.width = w.width;
    canvas.height = w.height;
    canvas.style.width = w.width / devicePixelRatio + 'px';
    canvas.style.height = w.height / devicePixelRatio + 'px';
  };
  const median = (a) => a.sort((x, y) => x - y)[Math.floor(a.length / 2)] || 0;

  async function planckPage() {
    await loaded('/bench-lib/planck/planck.min.js');
    const pl = window.planck;
    const world = new pl.World({ gravity: pl.Vec2(0, 0), allowSleep: false, warmStarting: !setup.packed,
      continuousPhysics: !setup.packed });
    const [vi, pi] = setup.packed ? [4, 2] : [8, 3];
    for (const [x, y, hw, hh] of w.walls) {
      world.createBody({ type: 'static', position: pl.Vec2(x, y) })
        .createFixture(pl.Box(hw, hh), { friction: 0, restitution: 1 });
    }
    const density = 1 / (Math.PI * w.radius * w.radius);  // a mass of 1, as the app's bodies have
    const bodies = starts.map(([x, y, vx, vy]) => {
      const b = world.createBody({ type: 'dynamic', position: pl.Vec2(x, y), fixedRotation: true, allowSleep: false });
      b.createFixture(pl.Circle(w.radius), { density, friction: 0, restitution: 1 });
      b.setLinearVelocity(pl.Vec2(vx, vy));
      b.kept = [vx, vy];
      return b;
    });
    const v = [0, 0];
    const step = () => {
      for (const b of bodies) {
        const lv = b.getLinearVelocity();
        v[0] = lv.x;
        v[1] = lv.y;
        if (speedRule(v, b.kept)) b.setLinearVelocity(pl.Vec2(b.kept[0], b.kept[1]));
      }
      world.step(STEP, vi, pi);
    };
    peer.outside = () => bodies.filter((b) => { const p = b.getPosition(); return isOutside(p.x, p.y); }).length;
    peer.speeds = () => { const s = bodies.map((b) => b.getLinearVelocity().length()); return [median(s), Math.max(...s)]; };

    const canvas = document.createElement('canvas');
    canvasSize(canvas);
    document.getElementById('stage').appendChild(canvas);
    const gl = canvas.getContext('webgl2', { alpha: false, antialias: false });
    const shader = (type, src) => {
      const s = gl.createShader(type);
      gl.shaderSource(s, src);
      gl.compileShader(s);
      if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(s));
      return s;
    };
    const prog = gl.createProgram();
    gl.attachShader(prog, shader(gl.VERTEX_SHADER, `#version 300 es
      layout(location = 0) in vec2 corner;
      layout(location = 1) in vec2 centre;
      uniform vec2 toClip;  // world units to clip space, per axis
      uniform float radius;
      out vec2 at;
      void main() {
        at = corner;
        gl_Position = vec4((centre + corner * radius) * toClip, 0.0, 1.0);
      }`));
    gl.attachShader(prog, shader(gl.FRAGMENT_SHADER, `#version 300 es
      precision mediump float;
      in vec2 at;
      out vec4 colour;
      void main() {
        if (dot(at, at) > 1.0) discard;
        colour = vec4(0.45, 0.85, 0.35, 1.0);
      }`));
    gl.linkProgram(prog);
    gl.useProgram(prog);
    gl.uniform2f(gl.getUniformLocation(prog, 'toClip'), 2 * w.ppu / w.width, 2 * w.ppu / w.height);
    gl.uniform1f(gl.getUniformLocation(prog, 'radius'), w.radius);
    const vao = gl.createVertexArray();
    gl.bindVertexArray(vao);
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
    const centres = new Float32Array(bodies.length * 2);
    const instances = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, instances);
    gl.bufferData(gl.ARRAY_BUFFER, centres.byteLength, gl.DYNAMIC_DRAW);
    gl.enableVertexAttribArray(1);
    gl.vertexAttribPointer(1, 2, gl.FLOAT, false, 0, 0);
    gl.vertexAttribDivisor(1, 1);
    gl.viewport(0, 0, w.width, w.height);
    gl.clearColor(0.1, 0.1, 0.15, 1);
    const draw = () => {
      for (let i = 0; i < bodies.length; ++i) {
        const p = bodies[i].getPosition();
        centres[2 * i] = p.x;
        centres[2 * i + 1] = p.y;
      }
      gl.bufferSubData(gl.ARRAY_BUFFER, 0, centres);
      gl.clear(gl.COLOR_BUFFER_BIT);
      gl.drawArraysInstanced(gl.TRIANGLE_STRIP, 0, 4, bodies.length);
    };
    let last, due = 0;
    const frame = (now) => {
      const dt = last === undefined ? 1 / 60 : Math.min(w.longestFrame, Math.max(0, now - last) / 1000);
      last = now;
      for (due += dt; due >= STEP; due -= STEP) step();
      draw();
      if (peer.firstFrameTime === undefined) peer.firstFrameTime = performance.now();
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  }

  async function phaserPage() {
    await loaded('/bench-lib/phaser/phaser.min.js');
    const Ph = window.Phaser;
    const Body = Ph.Physics.Matter.Matter.Body;
    // Matter's world is in device pixels, y down; its velocities are pixels per 1/60 s.
    const px = (x, y) => [w.width / 2 + x * w.ppu, w.height / 2 - y * w.ppu];
    const toMatter = w.ppu / 60;
    let bodies = [];
    let due = 0;
    const v = [0, 0];
    class Crowd extends Ph.Scene {
      create() {
        const r = w.radius * w.ppu;
        const g = this.make.graphics({ x: 0, y: 0 }, false);
        g.fillStyle(0x73d959, 1);
        g.fillCircle(r, r, r);
        g.generateTexture('bug', Math.ceil(2 * r), Math.ceil(2 * r));
        g.destroy();
        for (const [x, y, hw, hh] of w.walls) {
          const [cx, cy] = px(x, y);
          this.matter.add.rectangle(cx, cy, 2 * hw * w.ppu, 2 * hh * w.ppu, { isStatic: true, friction: 0, frictionStatic: 0, restitution: 1 });
        }
        bodies = starts.map(([x, y, vx, vy]) => {
          const [cx, cy] = px(x, y);
          const img = this.matter.add.image(cx, cy, 'bug', null, {
            shape: { type: 'circle', radius: r }, friction: 0, frictionStatic: 0, frictionAir: 0, restitution: 1,
            inertia: Infinity, mass: 1,
          });
          Body.setVelocity(img.body, { x: vx * toMatter, y: -vy * toMatter });
          img.kept = [vx, vy];
          return img;
        });
      }
      update(time, delta) {
        for (due += Math.min(w.longestFrame, delta / 1000); due >= STEP; due -= STEP) {
          for (const img of bodies) {
            const bv = Body.getVelocity(img.body);
            v[0] = bv.x / toMatter;
            v[1] = -bv.y / toMatter;
            if (speedRule(v, img.kept)) Body.setVelocity(img.body, { x: img.kept[0] * toMatter, y: -img.kept[1] * toMatter });
          }
          this.matter.world.step(STEP * 1000);
        }
      }
    }
    const game = new Ph.Game({
      type: Ph.WEBGL, width: w.width, height: w.height, parent: 'stage', backgroundColor: '#1a1a26',
      scale: { mode: Ph.Scale.FIT }, banner: false, audio: { noAudio: true },
      physics: { default: 'matter', matter: { gravity: { x: 0, y: 0 }, enableSleeping: false, autoUpdate: false } },
      scene: Crowd,
    });
    game.events.on('postrender', () => {
      if (peer.firstFrameTime === undefined && bodies.length) peer.firstFrameTime = performance.now();
    });
    const world = (img) => [(img.body.position.x - w.width / 2) / w.ppu, (w.height / 2 - img.body.position.y) / w.ppu];
    peer.outside = () => bodies.filter((img) => isOutside(...world(img))).length;
    peer.speeds = () => {
      const s = bodies.map((img) => { const bv = Body.getVelocity(img.body); return Math.hypot(bv.x, bv.y) / toMatter; });
      return [median(s), Math.max(...s)];
    };
  }

  (setup.engine === 'phaser' ? phaserPage() : planckPage()).catch((e) => { console.error('PEER: ' + e.message); });
})();
