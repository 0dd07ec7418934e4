// The game's sound on the browser's audio thread: plays the blocks of
// samples the page renders from the game's tone timeline (the host's tone
// renderer, in the program) and sends over the node's message port. It asks
// for the next block while two are still to be played, so the page renders
// ahead of what is heard; told that nothing more is to be heard, it plays
// out what it holds and says so, and the page then suspends the audio.
"use strict";

// Samples kept ahead of the one being played before more are asked for.
const AHEAD = 2048;

class VortelTones extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];
    this.offset = 0; // into the first block
    this.queued = 0;
    this.asking = false; // a block asked for and not yet come
    this.resting = false; // nothing more to be heard until woken
    this.drainedSaid = false;
    this.port.onmessage = (event) => {
      const message = event.data;
      this.asking = false;
      if (message === "rest") {
        this.resting = true;
      } else if (message === "wake") {
        this.resting = false;
        this.drainedSaid = false;
      } else {
        this.blocks.push(message);
        this.queued += message.length;
      }
    };
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    let at = 0;
    while (at < out.length && this.blocks.length > 0) {
      const block = this.blocks[0];
      const count = Math.min(out.length - at, block.length - this.offset);
      out.set(block.subarray(this.offset, this.offset + count), at);
      at += count;
      this.offset += count;
      this.queued -= count;
      if (this.offset === block.length) {
        this.blocks.shift();
        this.offset = 0;
      }
    }
    out.fill(0, at);
    if (this.resting) {
      if (this.queued === 0 && !this.drainedSaid) {
        this.drainedSaid = true;
        this.port.postMessage("drained");
      }
    } else if (this.queued < AHEAD && !this.asking) {
      this.asking = true;
      this.port.postMessage("more");
    }
    return true;
  }
}

registerProcessor("vortel-tones", VortelTones);
