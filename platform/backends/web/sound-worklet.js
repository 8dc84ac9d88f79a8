// The page's sound output on the audio thread. The page's script mixes the engine's sound in
// small blocks and posts them here ({samples}: interleaved stereo); this plays them in order and
// tells the page how far it has played ({played, gaps, frame}: frames played, times the queue
// ran dry, and the audio clock's frame when the report was made, every REPORT frames and at each
// gap; from the clock the page tells where the output is even when reports wait), so that the page
// keeps only a few milliseconds queued: a sound started by a tap is heard after those few
// milliseconds. When the queue runs dry (the page's thread was busy) the output glides from its
// last sample to silence and the next block fades in, so a late page is a short gap, not a click.
// The page may ask to hear when a frame of its stream is put out ({mark}: the frame's number
// since the start); the answer is {heard: mark, at: Date.now() when it was put out}.
'use strict';

const FADE = 64;  // frames of the glide to silence and of the fade-in after a gap
const REPORT = 256;  // frames between reports to the page

class AlienlabOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];
    this.at = 0;  // frames of blocks[0] already played
    this.played = 0;  // frames of the page's stream put out
    this.reported = 0;
    this.gaps = 0;  // times the queue ran dry after sound had started
    this.gapsReported = 0;
    this.started = false;
    this.dry = true;
    this.lastL = 0;  // the last sample put out
    this.lastR = 0;
    this.glideL = 0;  // the last sample before the gap, gliding to zero over FADE frames
    this.glideR = 0;
    this.sinceDry = FADE;  // frames put out since the queue ran dry
    this.fadeIn = FADE;  // frames of the fade-in done
    this.marks = [];
    this.port.onmessage = (e) => {
      const m = e.data;
      if (m.samples && m.samples.length >= 2) this.blocks.push(m.samples);
      if (typeof m.mark === 'number') this.marks.push(m.mark);
    };
  }

  process(inputs, outputs) {
    const channels = outputs[0];
    const left = channels[0];
    const right = channels.length > 1 ? channels[1] : null;
    const n = left.length;
    const start = this.played;
    for (let i = 0; i < n; ++i) {
      let l = 0, r = 0;
      if (this.blocks.length) {
        const b = this.blocks[0];
        l = b[2 * this.at];
        r = b[2 * this.at + 1];
        if (++this.at * 2 >= b.length) {
          this.blocks.shift();
          this.at = 0;
        }
        if (this.dry) {
          this.dry = false;
          this.fadeIn = 0;
        }
        if (this.fadeIn < FADE) {
          const g = this.fadeIn++ / FADE;
          l *= g;
          r *= g;
        }
        ++this.played;
        this.started = true;
      } else if (!this.dry) {
        this.dry = true;
        this.sinceDry = 0;
        this.glideL = this.lastL;
        this.glideR = this.lastR;
        if (this.started) ++this.gaps;
      }
      if (this.sinceDry < FADE) {
        const g = 1 - ++this.sinceDry / FADE;
        l += this.glideL * g;
        r += this.glideR * g;
      }
      left[i] = l;
      if (right) right[i] = r;
      this.lastL = l;
      this.lastR = r;
    }
    if (this.marks.length) {
      const heard = this.marks.filter((m) => m >= start && m < this.played);
      if (heard.length) {
        this.marks = this.marks.filter((m) => m >= this.played);
        const at = Date.now();
        for (const m of heard) this.port.postMessage({ heard: m, at });
      }
    }
    if (this.played - this.reported >= REPORT || this.gaps !== this.gapsReported) {
      this.reported = this.played;
      this.gapsReported = this.gaps;
      this.port.postMessage({ played: this.played, gaps: this.gaps, frame: currentFrame + n });
    }
    return true;
  }
}

registerProcessor('alienlab-output', AlienlabOutput);
