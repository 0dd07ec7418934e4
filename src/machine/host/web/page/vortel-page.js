// The page around the game: it shows the picture the program draws, reads
// the keyboard (and the touch buttons) into the program's keys, plays its
// sound through the browser's audio, keeps the record and a player's own
// maze in the page's storage (record-store.js), says the screen's words to
// screen readers (live-text.js), holds the game while the page is hidden,
// and says so when the program has ended. One run of the program at a time;
// starting again makes a new one.
"use strict";

(function () {
  const WIDTH = 720;
  const HEIGHT = 400;
  // Keys typed ahead beyond this many are dropped, as the PC's buffer does.
  const KEY_BUFFER = 64;
  // A maze file is a few kilobytes; anything this big is not one.
  const LARGEST_MAZE = 1024 * 1024;
  // Samples in each block of sound rendered (about 21 ms at 48 kHz).
  const AUDIO_BLOCK = 1024;
  const BELL_HERTZ = 800;
  const BELL_SECONDS = 0.12;
  const BELL_LEVEL = 0.1;

  // The program's number for each of the game's named keys (the control
  // characters' codes, and minus the scan codes of the keys that type no
  // character), written in by the build from src/machine/keys.h.
  const GAME_KEYS = {};  // @GAME_KEYS@
  // The browser's names of the keys that type no character, by the game's
  // names (the keypad's keys with Num Lock off arrive under the same names).
  const DOM_KEYS = {
    Home: "Home", ArrowUp: "Up", PageUp: "PageUp", ArrowLeft: "Left", Clear: "KeypadCentre",
    ArrowRight: "Right", End: "End", ArrowDown: "Down", PageDown: "PageDown", Insert: "Insert",
    Delete: "Delete", Enter: "Enter", Escape: "Esc", Tab: "Tab", Backspace: "Backspace",
  };

  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d", { alpha: false });
  const line = document.getElementById("line");
  const again = document.getElementById("again");
  const mazeLabel = document.getElementById("maze");
  const mazeFile = document.getElementById("maze-file");
  const builtIn = document.getElementById("built-in");
  const pad = document.getElementById("pad");
  const askMaze = document.getElementById("ask-maze");
  const words = window.VortelLiveText();
  // The page's files, shared by every run (and every tab of the page).
  const storeOpened = window.VortelStore.openStore();

  // What the checks read back.
  const stats = {
    firstPictureMs: null, // from navigation to the first picture on the canvas
    pictures: 0,
    tones: 0, // tones the program scheduled
    audioBlocks: 0, // blocks the audio node rendered with sound in them
    audibleSamples: 0,
    bells: 0,
    runs: 0,
    wakes: 0, // waits of the program that returned
    audioSuspends: 0,
    ended: null, // { status, reason } once the program has ended
  };
  window.vortelStats = stats;
  window.vortelAudioState = () => (audio ? audio.state : "none");
  // Which node plays the sound: "worklet", "script" (no worklets) or "none".
  window.vortelAudioPath = () => (!audioNode ? "none" : audioNode.port ? "worklet" : "script");
  window.vortelKeyOf = (event) => keyOf(event);
  // What the game controllers' script (gamepad.js) types through.
  window.vortelPageInput = {
    typeKey: (number) => typeKey(number),
    module: () => (run && run.module) || null,
    ended: () => !run || run.stopped,
    startAgain: () => startRun(),
  };
  window.vortelWords = () => words.text;
  // For other ways of pressing the game's keys (a gamepad): a name of
  // GAME_KEYS ("Up", "Enter", "ShiftTab") or one character.
  window.vortelPressKey = (name) => typeKey(keyNumber(name));
  // The same by the program's number: a character's code point, or minus a
  // PC scan code (GAME_KEYS.Up is -72).
  window.vortelTypeKey = (number) => typeKey(number);

  let run = null; // the program's current run
  let audio = null; // the AudioContext, made at the first key
  let audioNode = null; // the worklet's node, or the script processor where none
  // Nothing is to be heard until the next tone: the context is suspended
  // once the node has played out what it held.
  let audioResting = false;
  let audioStarted = false; // the browser has let the context run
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
      return { key: GAME_KEYS.ShiftTab, own: true };
    }
    // The keypad's centre key with Num Lock off has no common name.
    if (event.code === "Numpad5" && !/^[0-9]$/.test(key)) {
      return { key: GAME_KEYS.KeypadCentre, own: true };
    }
    if (key in DOM_KEYS) {
      return { key: GAME_KEYS[DOM_KEYS[key]], own: true };
    }
    if (/^F([1-9]|10)$/.test(key)) {
      // Given to the game, which uses none of them; F5 still reloads.
      return { key: GAME_KEYS[key], own: false };
    }
    if ([...key].length === 1) {
      return { key: key.codePointAt(0), own: true };
    }
    return null;
  }

  // The program's number for a key the game names (GAME_KEYS) or for the
  // one character `name` is.
  function keyNumber(name) {
    return name in GAME_KEYS ? GAME_KEYS[name] : name.codePointAt(0);
  }

  // Types one key: a character's code point or minus a scan code.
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
  // stays suspended, the game is silent and nothing else changes. The
  // samples come from the program's tone renderer a block at a time, asked
  // for by an AudioWorklet (audio-worklet.js) over its message port, or by
  // a script processor where the browser has no worklets (a page not served
  // from a secure origin). While nothing is to be heard (the sound off, no
  // tone planned) and while the page is hidden the context is suspended.
  function startAudio() {
    if (audio) {
      // Once the browser has let it start, only a tone wakes it.
      if (!audioStarted) {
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
    } catch (e) {
      audio = null;
      return;
    }
    const context = audio;
    context.onstatechange = () => {
      audioStarted = audioStarted || context.state === "running";
    };
    if (context.audioWorklet && window.AudioWorkletNode) {
      context.audioWorklet.addModule("audio-worklet.js").then(() => {
        audioNode = new AudioWorkletNode(context, "vortel-tones", { numberOfInputs: 0,
                                                                    outputChannelCount: [1] });
        audioNode.port.onmessage = (event) => {
          if (event.data === "more") {
            const block = renderAudio(AUDIO_BLOCK);
            audioNode.port.postMessage(block || "rest", block ? [block.buffer] : []);
          } else if (event.data === "drained") {
            restAudio();
          }
        };
        audioNode.connect(context.destination);
      }, () => startScriptProcessor(context));
    } else {
      startScriptProcessor(context);
    }
    context.resume().catch(() => {});
  }

  function startScriptProcessor(context) {
    try {
      audioNode = context.createScriptProcessor(AUDIO_BLOCK, 0, 1);
    } catch (e) {
      return;
    }
    audioNode.onaudioprocess = (event) => {
      const out = event.outputBuffer.getChannelData(0);
      const block = renderAudio(out.length);
      if (block) {
        out.set(block);
      } else {
        out.fill(0);
        restAudio();
      }
    };
    audioNode.connect(context.destination);
  }

  // The next `frames` samples of the program's sound, or null when nothing
  // is to be heard from here on.
  function renderAudio(frames) {
    const module = run && !run.stopped ? run.module : null;
    const address = module && !document.hidden
      ? module._vortel_audio_fill(frames, audio.sampleRate) : 0;
    if (!address) {
      audioResting = true;
      return null;
    }
    const first = address >> 2;
    const block = module.HEAPF32.slice(first, first + frames);
    let sounding = 0;
    for (let i = 0; i < block.length; ++i) {
      if (block[i] !== 0) {
        ++sounding;
      }
    }
    if (sounding > 0) {
      stats.audioBlocks += 1;
      stats.audibleSamples += sounding;
    }
    return block;
  }

  // The node has played out its last sound: the context sleeps until the
  // next tone (unless one came meanwhile).
  function restAudio() {
    if (audio && audioResting && audio.state === "running") {
      stats.audioSuspends += 1;
      audio.suspend().catch(() => {});
    }
  }

  // A tone was planned (or a key pressed): the context runs again, unless
  // the page is hidden, where it waits for the page to be shown.
  function wakeAudio() {
    audioResting = false;
    if (!audio || document.hidden) {
      return;
    }
    if (audioNode && audioNode.port) {
      audioNode.port.postMessage("wake");
    }
    if (audio.state === "suspended") {
      audio.resume().catch(() => {});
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

  // The page's line at the end: how the program ended, and the notes about
  // the files that a terminal's player reads on standard error (the error
  // report's copy, "VORTEL.TOP: could not be read ..."), without the
  // program's name in front of each and the report's request for a key.
  function endedText(status, farewell) {
    const notes = farewell.split("\n")
      .filter((text) => text && text !== "Hit any key to return to system")
      .map((text) => text.replace(/^vortel: /, ""));
    const told = notes.join("; ");
    if (status === 0) {
      return "The game has ended" + (told ? " (" + told + ")." : ".");
    }
    if (status === 255) {
      return "The game ended after an error report (exit status 255)" +
             (told ? ": " + told + "." : ".");
    }
    return "The game stopped: " + (told || "unexpected failure") + ".";
  }

  // The calls the program makes on its page (see src/machine/host/web).
  function pageFor(thisRun, store) {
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
      // Resolves to 1 when a key came, 0 when the time passed; while the
      // page is hidden it does not resolve at all (the game is held there
      // until the page is shown again).
      wait(milliseconds) {
        return new Promise((resolve) => {
          if (thisRun.stopped) {
            return; // a run given up never wakes
          }
          let timer = null;
          const finish = (value) => {
            if (thisRun.stopped) {
              return;
            }
            if (document.hidden) {
              thisRun.held = () => finish(value);
              return;
            }
            clearTimeout(timer);
            thisRun.waiter = null;
            thisRun.held = null;
            thisRun.cancelWait = null;
            stats.wakes += 1;
            resolve(value);
          };
          if (thisRun.keys.length > 0) {
            finish(1);
            return;
          }
          timer = setTimeout(() => finish(0), Math.max(0, milliseconds));
          thisRun.waiter = () => finish(1);
          thisRun.cancelWait = () => clearTimeout(timer);
        });
      },
      bell: ringBell,
      audioWake() {
        stats.tones += 1;
        wakeAudio();
      },
      audioRate() {
        return audio && audio.state !== "closed" ? audio.sampleRate : 0;
      },
      screenWords(text) {
        words.say(text);
      },
      programEnded(status, farewell) {
        stats.ended = { status, reason: farewell };
        thisRun.stopped = true;
        say(endedText(status, farewell) + (store.memoryOnly ? " " + memoryNote(store) : ""));
        again.hidden = false;
        again.focus();
      },
      ...thisRun.files,
    };
  }

  function memoryNote(store) {
    return "The browser keeps no files for this page (" + store.why +
           "): the record lasts until it is closed.";
  }

  function stopRun() {
    if (run && !run.stopped) {
      run.stopped = true;
      if (run.cancelWait) {
        run.cancelWait();
      }
      run.waiter = null;
      run.held = null;
      if (run.files) {
        run.files.releaseAll();
      }
    }
    audioResting = true;
    restAudio();
  }

  // A maze the player chose (or gave up) is stored before the run reads it.
  async function changeMaze(store) {
    const change = mazeChange;
    mazeChange = null;
    if (!change) {
      return;
    }
    try {
      if (change.bytes) {
        await store.write("VORTEL.DAT", change.bytes);
      } else {
        await store.remove("VORTEL.DAT");
      }
    } catch (e) {
      say("The maze could not be stored: " + e.message);
    }
  }

  async function startRun() {
    stopRun();
    say("");
    again.hidden = true;
    stats.ended = null;
    stats.runs += 1;
    const thisRun = { keys: [], waiter: null, held: null, cancelWait: null, stopped: false,
                      module: null, files: null };
    run = thisRun;
    canvas.focus();
    const store = await storeOpened;
    thisRun.files = window.VortelStore.programCalls(store);
    await changeMaze(store);
    if (run !== thisRun) {
      return; // started again meanwhile
    }
    if (store.memoryOnly) {
      say(memoryNote(store));
    }
    const own = await store.has("VORTEL.DAT");
    mazeLabel.textContent = own ? "Maze: your own" : "Maze: built-in";
    builtIn.hidden = !own;
    createVortel({
      vortelPage: pageFor(thisRun, store),
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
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

  // --- hidden and shown ---

  // A hidden page holds the game: its wait does not return (the frames
  // stop where they are) and the sound is suspended; shown again, the wait
  // returns and the game goes on.
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) {
      if (audio && audio.state === "running") {
        audio.suspend().catch(() => {});
      }
      return;
    }
    if (!audioResting) {
      wakeAudio();
    }
    if (run && run.held) {
      const held = run.held;
      run.held = null;
      held();
    }
  });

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
      typeKey(keyNumber(button.dataset.key));
    });
  }

  startRun();
})();
