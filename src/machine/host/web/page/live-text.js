// The game's words for a screen reader: what the screen says (the program
// reads its rows, src/machine/host/screen_text.h) goes into a polite live
// region, at most once a second, so that a change in play (the score, the
// power) does not talk over itself; the last words always get said.
"use strict";

(function () {
  const SECONDS_BETWEEN = 1;

  function liveText() {
    const region = document.createElement("div");
    region.id = "words";
    region.setAttribute("aria-live", "polite");
    region.setAttribute("aria-label", "The game's screen");
    // Read by screen readers, not shown: the canvas shows the same.
    region.style.cssText = "position:absolute;width:1px;height:1px;overflow:hidden;" +
                           "clip-path:inset(50%);white-space:pre-line;";
    document.body.appendChild(region);
    let waiting = null;
    let saidAt = -Infinity;
    let timer = null;
    function sayNow() {
      timer = null;
      if (waiting !== null && waiting !== region.textContent) {
        region.textContent = waiting;
        saidAt = performance.now();
      }
      waiting = null;
    }
    return {
      say(text) {
        waiting = text;
        if (timer !== null) {
          return;
        }
        const wait = saidAt + SECONDS_BETWEEN * 1000 - performance.now();
        if (wait <= 0) {
          sayNow();
        } else {
          timer = setTimeout(sayNow, wait);
        }
      },
      get text() {
        return region.textContent;
      },
    };
  }

  window.VortelLiveText = liveText;
})();
