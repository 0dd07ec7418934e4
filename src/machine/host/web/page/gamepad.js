// The game controllers on the page, through the browser's Gamepad API. The
// browser tells of a pad only once it is connected (most wait for its first
// button press); from then on, while the page is visible, every pad is read
// sixty times a second and its state handed to the program, whose table
// (the window's too) turns it into the game's keys. With no pad connected,
// or the page hidden, nothing is read and nothing wakes the page.
"use strict";

(function () {
  const LOOK_MS = 1000 / 60;
  // The standard layout's buttons (the guide button is the 17th); a pad of
  // another layout gives only its first four to the program.
  const BUTTONS = 17;
  const ENTER = 13;
  const YES = 89;
  // The page's side: typeKey(number), module() (the running program, or
  // null while it loads), ended(), startAgain().
  const page = window.vortelPageInput;
  const connected = new Set();
  let timer = null;
  let looks = 0;
  // After a press started the program again: nothing goes to the new run
  // until every button is let go, or the same press would answer its first
  // question.
  let untilReleased = false;

  window.vortelGamepadStats = () => ({ connected: connected.size, looks, polling: timer !== null });

  function buttonsOf(pad) {
    let bits = 0;
    const count = Math.min(pad.buttons.length, BUTTONS);
    for (let i = 0; i < count; ++i) {
      const button = pad.buttons[i];
      if (button && (button.pressed || button === 1)) {
        bits |= 1 << i;
      }
    }
    return bits >>> 0;
  }

  function look() {
    timer = null;
    looks += 1;
    const module = page.module();
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    if (untilReleased) {
      untilReleased = [...pads].some((pad) => pad && pad.connected && buttonsOf(pad) !== 0);
    }
    for (const pad of pads) {
      if (!pad || !pad.connected || !module || untilReleased) {
        continue;
      }
      const axes = pad.axes || [];
      const first = module._vortel_pad_state(pad.index, buttonsOf(pad), Number(axes[0]) || 0,
                                             Number(axes[1]) || 0,
                                             pad.mapping === "standard" ? 1 : 0,
                                             performance.now() / 1000) >> 2;
      for (let at = first; module.HEAP32[at] !== 0; ++at) {
        const key = module.HEAP32[at];
        if (page.ended()) {
          // The program has ended: Start or A starts it again, as Enter on
          // the page's button does.
          if (key === ENTER || key === YES) {
            untilReleased = true;
            page.startAgain();
          }
          break;
        }
        page.typeKey(key);
      }
    }
    schedule();
  }

  function schedule() {
    if (timer === null && connected.size > 0 && document.visibilityState === "visible") {
      timer = setTimeout(look, LOOK_MS);
    }
  }

  function stop() {
    if (timer !== null) {
      clearTimeout(timer);
      timer = null;
    }
  }

  window.addEventListener("gamepadconnected", (event) => {
    connected.add(event.gamepad.index);
    // At once: the press that made the browser tell of the pad counts.
    stop();
    look();
  });
  window.addEventListener("gamepaddisconnected", (event) => {
    connected.delete(event.gamepad.index);
    const module = page.module();
    if (module) {
      module._vortel_pad_gone(event.gamepad.index);
    }
    if (connected.size === 0) {
      stop();
    }
  });
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "visible") {
      schedule();
    } else {
      stop();
    }
  });
  // Pads the browser already told of before this script ran.
  for (const pad of navigator.getGamepads ? navigator.getGamepads() : []) {
    if (pad && pad.connected) {
      connected.add(pad.index);
    }
  }
  schedule();
})();
