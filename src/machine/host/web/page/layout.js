// The page's shell around the screen: how big the screen is drawn and where
// the touch pad goes, and how the keyboard reaches the page's own buttons.
//
// The screen is the text mode's 720x400 picture, drawn with whole device
// pixels for each of its pixels when a whole scale fills nearly all the
// room there is (90% of the width when the width is what limits it, 80% of
// the height when the height does), and otherwise at the largest scale that
// fits, each device pixel still one pixel of the picture (nearest
// neighbour), so the glyphs stay sharp either way.
//
// The keys belong to the game while the screen (or nothing) has focus, Tab
// and Shift+Tab too; F10 moves to the page's buttons, where Tab goes from
// one to the next and Esc or F10 goes back to the game; a button used gives
// the focus back to the screen.
"use strict";

(function () {
  const WIDTH = 720;
  const HEIGHT = 400;
  // A whole scale is kept when it fills this much of the limiting side.
  const WHOLE_SHARE_OF_WIDTH = 0.9;
  const WHOLE_SHARE_OF_HEIGHT = 0.8;

  const canvas = document.getElementById("screen");
  const room = document.getElementById("room");
  const pad = document.getElementById("pad");
  const bar = document.getElementById("bar");
  const body = document.body;

  // The scale for a room of `width` by `height` device pixels.
  function scaleFor(width, height) {
    const fits = Math.min(width / WIDTH, height / HEIGHT);
    const whole = Math.floor(fits);
    if (whole >= 1) {
      const widthLimits = width / WIDTH <= height / HEIGHT;
      const fills = widthLimits ? WIDTH * whole >= WHOLE_SHARE_OF_WIDTH * width
                                : HEIGHT * whole >= WHOLE_SHARE_OF_HEIGHT * height;
      if (fills) {
        return whole;
      }
    }
    return fits;
  }

  const shown = { scale: 0, width: 0, height: 0, deviceWidth: 0, deviceHeight: 0 };

  function fit() {
    const ratio = window.devicePixelRatio || 1;
    body.classList.toggle("portrait", window.innerHeight > window.innerWidth);
    body.classList.toggle("landscape", window.innerHeight <= window.innerWidth);
    const box = room.getBoundingClientRect();
    const scale = scaleFor(Math.floor(box.width * ratio), Math.floor(box.height * ratio));
    if (!(scale > 0)) {
      return; // no room yet
    }
    const width = Math.max(1, Math.floor(WIDTH * scale));
    const height = Math.max(1, Math.floor(HEIGHT * scale));
    // Centred by the page's style, which keeps it centred whatever moves
    // before the next fitting; its painting snaps it to whole device pixels.
    canvas.style.width = width / ratio + "px";
    canvas.style.height = height / ratio + "px";
    Object.assign(shown, { scale, width: width / ratio, height: height / ratio,
                           deviceWidth: width, deviceHeight: height });
  }

  // --- the touch pad ---

  // Shown from the start where the main pointer is a finger, and otherwise
  // at the first touch (a laptop's touch screen, a tablet with a mouse).
  function showPad() {
    if (pad.hidden) {
      pad.hidden = false;
      body.classList.add("touch");
      fit();
    }
  }
  if (window.matchMedia && window.matchMedia("(pointer: coarse)").matches) {
    showPad();
  }
  window.addEventListener("pointerdown", (event) => {
    if (event.pointerType === "touch") {
      showPad();
    }
  }, { capture: true, passive: true });
  window.addEventListener("touchstart", showPad, { capture: true, passive: true });

  // A window moved to a screen of another density is fitted again too.
  function watchDensity() {
    if (window.matchMedia) {
      window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`)
        .addEventListener("change", () => {
          fit();
          watchDensity();
        }, { once: true });
    }
  }
  watchDensity();
  window.addEventListener("resize", fit);
  window.addEventListener("orientationchange", fit);
  document.addEventListener("fullscreenchange", fit);
  if (window.ResizeObserver) {
    // The controls' line growing or shrinking (a message, a button shown).
    new ResizeObserver(fit).observe(room);
  }
  fit();

  // --- the keyboard and the page's buttons ---

  function isControl(element) {
    return element && element !== canvas && element !== body && element !== document.documentElement;
  }

  function firstButton() {
    return [...bar.querySelectorAll("button")].find((b) => !b.hidden);
  }

  // Before the game's own listener: keys typed on a button are the button's.
  window.addEventListener("keydown", (event) => {
    // The key goes to what has focus (the page itself when nothing has).
    const focused = event.target;
    const plain = !event.altKey && !event.ctrlKey && !event.metaKey && !event.shiftKey;
    const inDialog = focused && focused.closest && focused.closest("dialog");
    if (event.key === "F10" && plain && !inDialog) {
      event.preventDefault();
      event.stopImmediatePropagation();
      if (isControl(focused)) {
        canvas.focus({ preventScroll: true });
      } else if (firstButton()) {
        firstButton().focus();
      }
      return;
    }
    if (isControl(focused)) {
      if (event.key === "Escape" && plain && !inDialog) {
        event.preventDefault();
        canvas.focus({ preventScroll: true });
      }
      event.stopImmediatePropagation();
    }
  }, true);

  // A button used (by click, tap, Enter or Space) hands the keys back to the game.
  for (const button of document.querySelectorAll("#bar button, #pad button")) {
    button.addEventListener("click", () => setTimeout(() => {
      if (!document.querySelector("dialog[open]")) {
        canvas.focus({ preventScroll: true });
      }
    }, 0));
  }

  window.vortelLayout = { fit, scaleFor, shown };
})();
