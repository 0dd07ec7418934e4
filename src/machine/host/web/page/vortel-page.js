// The page around the game: it shows the picture the program draws, reads
// the keyboard (and the touch buttons) into the program's keys, plays its
// sound through the browser's audio, keeps a player's own maze, and says so
// when the program has ended. One run of the program at a time; starting
// again makes a new one.
"use strict";

(function () {
  const WIDTH = 720;
  const HEIGHT = 400;
  // Keys typed ahead beyond this many are dropped, as the PC's buffer does.
  const KEY_BUFFER = 64;
  // A maze file is a few kilobytes; anything this big is not one.
  const LARGEST_MAZE = 1024 * 1024;
  // Samples in each block the audio node asks for (about 21 ms at 48 kHz).
  const AUDIO_BLOCK = 1024;
  const BELL_HERTZ = 800;
  const BELL_SECONDS = 0.12;
  const BELL_LEVEL = 0.1;

  // The PC's scan codes of the keys that type no character (the keypad's
  // keys with Num Lock off arrive under the same names).
  const SCAN_CODES = {
    Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75, Clear: 76, ArrowRight: 77,
    End: 79, ArrowDown: 80, PageDown: 81, Insert: 82, Delete: 83,
  };
  const F1_SCAN_CODE = 59;
  const SHIFT_TAB_SCAN_CODE = 15;
  const CONTROL_KEYS = { Enter: 13, Escape: 27, Tab: 9, Backspace: 8 };

  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d", { alpha: false });
  const line = document.getElementById("line");
  const again = document.getElementById("again");
  const mazeLabel = document.getElementById("maze");
  const mazeFile = document.getElementById("maze-file");
  const builtIn = document.getElementById("built-in");
  const pad = document.getElementById("pad");
  const askMaze = document.getElementById("ask-maze");

  // What the checks read back.
  const stats = {
    firstPictureMs: null, // from navigation to the first picture on the canvas
    pictures: 0,
    tones: 0, // tones the program scheduled
    audioBlocks: 0, // blocks the audio node rendered with sound in them
    audibleSamples: 0,
    bells: 0,
    runs: 0,
    ended: null, // { status, reason } once the program has ended
  };
  window.vortelStats = stats;
  window.vortelAudioState = () => (audio ? audio.state : "none");
  window.vortelKeyOf = (event) => keyOf(event);
  // What the game controllers' script (gamepad.js) types through.
  window.vortelPageInput = {
    typeKey: (number) => typeKey(number),
    module: () => (run && run.module) || null,
    ended: () => !run || run.stopped,
    startAgain: () => startRun(),
  };

  let run = null; // the program's current run
  let audio = null; // the AudioContext, made at the first key
  let audioNode = null;
  let audioConnected = false;
  let mazeChange = null; // { bytes } or { bytes: null } for the next run

  // --- the screen (layout.js sizes it) ---

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }

  // --- the keys ---

  // The program's number for a key event (a character's code point, or minus
  // the scan code), and whether the browser's own action for it is to be
  // kept from happening; null for a key that is none of the game's.
  function keyOf(event) {
    const key = event.key;
    if (event.isComposing || key === "Dead" || key === "Process" || key === "Unidentified") {
      return null;
    }
    const altGraph = event.getModifierState && event.getModifierState("AltGraph");
    const control = event.ctrlKey && !altGraph;
    const alt = event.altKey && !altGraph;
    if (event.metaKey || alt) {
      return null;
    }
    if (control) {
      // The control code, as a terminal gives it; the browser keeps its
      // shortcuts (Ctrl+W, Ctrl+R...).
      return /^[a-zA-Z]$/.test(key) ? { key: key.toUpperCase().charCodeAt(0) - 64, own: false }
                                    : null;
    }
    if (key === "Tab" && event.shiftKey) {
      return { key: -SHIFT_TAB_SCAN_CODE, own: true };
    }
    if (key in CONTROL_KEYS) {
      return { key: CONTROL_KEYS[key], own: true };
    }
    // The keypad's centre key with Num Lock off has no common name.
    if (event.code === "Numpad5" && !/^[0-9]$/.test(key)) {
      return { key: -SCAN_CODES.Clear, own: true };
    }
    if (key in SCAN_CODES) {
      return { key: -SCAN_CODES[key], own: true };
    }
    const functionKey = /^F([1-9]|10)$/.exec(key);
    if (functionKey) {
      // Given to the game, which uses none of them; F5 still reloads.
      return { key: -(F1_SCAN_CODE + Number(functionKey[1]) - 1), own: false };
    }
    if ([...key].length === 1) {
      return { key: key.codePointAt(0), own: true };
    }
    return null;
  }

  function typeKey(number) {
    startAudio();
    if (!run || run.stopped) {
      return;
    }
    if (run.keys.length < KEY_BUFFER) {
      run.keys.push(number);
    }
    if (run.waiter) {
      run.waiter();
    }
  }

  window.addEventListener("keydown", (event) => {
    if (event.key === "Enter" && event.altKey) {
      event.preventDefault();
      if (!event.repeat) {
        toggleFullScreen();
      }
      return;
    }
    const key = keyOf(event);
    // Once the program has ended, the keys are the page's (Enter on the
    // start-again button).
    if (key === null || !run || run.stopped) {
      return;
    }
    if (key.own) {
      event.preventDefault();
    }
    typeKey(key.key);
  });

  // --- the sound ---

  // Browsers start sound only after the player has done something: the
  // first key (or touch) makes the audio context. Without one, or while it
  // stays suspended, the game is silent and nothing else changes.
  function startAudio() {
    if (audio) {
      if (audio.state === "suspended") {
        audio.resume().catch(() => {});
      }
      return;
    }
    const AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextType) {
      return;
    }
    try {
      audio = new AudioContextType();
      audioNode = audio.createScriptProcessor(AUDIO_BLOCK, 0, 1);
    } catch (e) {
      audio = null;
      return;
    }
    audioNode.onaudioprocess = fillAudio;
    audio.onstatechange = () => {
      if (audio.state === "running") {
        connectAudio();
      }
    };
    audio.resume().catch(() => {});
  }

  function connectAudio() {
    if (audio && audio.state === "running" && !audioConnected && run && !run.stopped) {
      audioNode.connect(audio.destination);
      audioConnected = true;
    }
  }

  function disconnectAudio() {
    if (audioConnected) {
      audioNode.disconnect();
      audioConnected = false;
    }
  }

  function fillAudio(event) {
    const out = event.outputBuffer.getChannelData(0);
    const module = run && !run.stopped ? run.module : null;
    const address = module ? module._vortel_audio_fill(out.length, audio.sampleRate) : 0;
    if (!address) {
      // Nothing to be heard: the node rests until the next tone.
      out.fill(0);
      disconnectAudio();
      return;
    }
    const first = address >> 2;
    out.set(module.HEAPF32.subarray(first, first + out.length));
    let sounding = 0;
    for (let i = 0; i < out.length; ++i) {
      if (out[i] !== 0) {
        ++sounding;
      }
    }
    if (sounding > 0) {
      stats.audioBlocks += 1;
      stats.audibleSamples += sounding;
    }
  }

  function ringBell() {
    stats.bells += 1;
    if (!audio || audio.state !== "running") {
      return;
    }
    const oscillator = audio.createOscillator();
    const gain = audio.createGain();
    oscillator.type = "square";
    oscillator.frequency.value = BELL_HERTZ;
    gain.gain.value = BELL_LEVEL;
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start();
    oscillator.stop(audio.currentTime + BELL_SECONDS);
  }

  // --- the program's runs ---

  function say(text) {
    line.textContent = text;
  }

  function endedText(status, reason) {
    if (status === 0) {
      return "The game has ended" + (reason ? " (" + reason + ")." : ".");
    }
    if (status === 255) {
      return "The game ended after an error report (exit status 255).";
    }
    return "The game stopped: " + (reason || "unexpected failure") + ".";
  }

  // The calls the program makes on its page (see src/machine/host/web).
  function pageFor(thisRun) {
    return {
      showPixels(heap, address, x, y, width, height) {
        if (thisRun.stopped) {
          return;
        }
        const pixels = new ImageData(new Uint8ClampedArray(heap.buffer, address, WIDTH * HEIGHT * 4),
                                     WIDTH, HEIGHT);
        context.putImageData(pixels, 0, 0, x, y, width, height);
        stats.pictures += 1;
        if (stats.firstPictureMs === null) {
          stats.firstPictureMs = performance.now();
        }
      },
      nextKey() {
        return thisRun.keys.length > 0 ? thisRun.keys.shift() : 0;
      },
      wait(milliseconds) {
        if (thisRun.keys.length > 0) {
          return Promise.resolve(1);
        }
        return new Promise((resolve) => {
          if (thisRun.stopped) {
            return; // a run given up never wakes
          }
          const timer = setTimeout(() => {
            thisRun.waiter = null;
            resolve(0);
          }, Math.max(0, milliseconds));
          thisRun.waiter = () => {
            clearTimeout(timer);
            thisRun.waiter = null;
            resolve(1);
          };
          thisRun.cancelWait = () => clearTimeout(timer);
        });
      },
      bell: ringBell,
      audioWake(frequency) {
        stats.tones += 1;
        connectAudio();
      },
      audioRate() {
        return audio && audio.state === "running" ? audio.sampleRate : 0;
      },
      programEnded(status, reason) {
        stats.ended = { status, reason };
        thisRun.stopped = true;
        disconnectAudio();
        say(endedText(status, reason));
        again.hidden = false;
        again.focus();
      },
      note(text) {
        say(text);
      },
      takeMazeChange() {
        const change = mazeChange;
        mazeChange = null;
        return change;
      },
      // Replaced by the module once its play folder is there.
      saveFiles() {
        return Promise.resolve(1);
      },
      ownMaze() {
        return false;
      },
    };
  }

  function stopRun() {
    if (run && !run.stopped) {
      run.stopped = true;
      if (run.cancelWait) {
        run.cancelWait();
      }
      run.waiter = null;
    }
    disconnectAudio();
  }

  function startRun() {
    stopRun();
    say("");
    again.hidden = true;
    stats.ended = null;
    stats.runs += 1;
    const thisRun = { keys: [], waiter: null, cancelWait: null, stopped: false, module: null };
    const page = pageFor(thisRun);
    run = thisRun;
    createVortel({
      vortelPage: page,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onRuntimeInitialized() {
        const own = page.ownMaze();
        mazeLabel.textContent = own ? "Maze: your own" : "Maze: built-in";
        builtIn.hidden = !own;
      },
    }).then((module) => {
      thisRun.module = module;
    }, (error) => {
      thisRun.stopped = true;
      say("The game could not be loaded (" + error + ")." +
          (location.protocol === "file:" ? " The page must come from a web server (scripts/web)." : ""));
      again.hidden = false;
    });
    canvas.focus({ preventScroll: true });
  }

  // --- a player's own maze ---

  function useMaze(file) {
    if (!file) {
      return;
    }
    if (file.size > LARGEST_MAZE) {
      say(file.name + " is too big to be a maze.");
      return;
    }
    file.arrayBuffer().then((bytes) => {
      mazeChange = { bytes: new Uint8Array(bytes) };
      startRun();
    }, () => say(file.name + " could not be read."));
  }

  mazeFile.addEventListener("change", () => {
    useMaze(mazeFile.files[0]);
    mazeFile.value = "";
  });
  builtIn.addEventListener("click", () => {
    mazeChange = { bytes: null };
    startRun();
  });
  document.addEventListener("dragover", (event) => {
    event.preventDefault();
    document.body.classList.add("dropping");
  });
  document.addEventListener("dragleave", () => document.body.classList.remove("dropping"));
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    document.body.classList.remove("dropping");
    const file = event.dataTransfer.files[0];
    if (!file) {
      return;
    }
    if (!run || run.stopped || !askMaze.showModal) {
      useMaze(file);
      return;
    }
    // A file let fall on the page by mistake must not end a game in play.
    document.getElementById("ask-maze-text").textContent =
      "Play the maze " + file.name + "? The game now running ends.";
    askMaze.returnValue = "";
    askMaze.onclose = () => {
      if (askMaze.returnValue === "play") {
        useMaze(file);
      }
      canvas.focus({ preventScroll: true });
    };
    askMaze.showModal();
  });

  // --- the buttons ---

  again.addEventListener("click", startRun);
  document.getElementById("full").addEventListener("click", toggleFullScreen);
  document.getElementById("choose").addEventListener("click", () => mazeFile.click());
  for (const button of pad.querySelectorAll("button")) {
    button.addEventListener("click", (event) => {
      event.preventDefault();
      typeKey(Number(button.dataset.key));
    });
  }

  startRun();
})();
