// The game's page in headless Chromium (see page_e2e.sh):
//     node page_e2e.js SITE_DIR SOURCE_DIR WORK_DIR
// the title read back from screenshots, pixel for pixel; the sound question,
// the ready screen, the arrow keys steering the player, a game cancelled and
// the play-again question; a record written, the page reloaded and the
// record read back from IndexedDB; the sound reaching the audio graph or
// not; a player's own maze and a corrupt one; the end of the program and a
// new start; and no error in the page's console at any point.
"use strict";

const fs = require("fs");
const path = require("path");
const d = require("./web_driver.js");
const { pageWeight } = require("./page_weight.js");

const [SITE, SOURCE_DIR, WORK] = process.argv.slice(2);
const DATA = fs.readFileSync(path.join(SOURCE_DIR, "data", "VORTEL.DAT"));
const { check } = d;

const SOUND_PROMPT = "Do you want the sound on(Y/n)? _";
const ENTER_PROMPT = "<< Press <ENTER> when ready >>";
const PLAY_AGAIN = " Play again(Y/N)? ";
const CANCELLED = " GAME CANCELED BY PLAYER! ";
const CORRUPT = " 'VORTEL.DAT' FILE MISSING OR CORRUPT! ";
const PLAYER_GLYPHS = [234, 1, 2];
// Cells a step can enter: floor, dots, prizes, gremlins, a star box.
const OPEN = [32, 0xf9, 0x40, 0x0f, 0x28, 0x2a, 0x29];
// What the page may weigh, gzipped, to load quickly on a slow line.
const LARGEST_PAGE_GZIPPED = 250 * 1024;
// The rows of the title's animated strips, which change between frames.
const TITLE_STRIP_ROWS = [3, 15];

const { screen, waitForText, noProblems } = d;

// The player's cell, as [row, column].
function playerAt(shown) {
  for (let row = 2; row <= 24; ++row) {
    for (let column = 1; column <= 80; ++column) {
      if (PLAYER_GLYPHS.includes(shown.bytes[(row - 1) * 80 + column - 1])) {
        return [row, column];
      }
    }
  }
  return null;
}

// The record the ready screen shows, or null when it shows none.
function topScore(shown) {
  const at = shown.find("[ TOP SCORE:");
  if (!at) {
    return null;
  }
  const field = /^\[ TOP SCORE: *(-?[0-9,]+) \]/.exec(shown.text(at[0], at[1], 21));
  return field ? Number(field[1].replace(/,/g, "")) : null;
}

// The arrow keys, and the touch buttons of the same headings (named as the
// game names its keys).
const STEPS = [
  { key: "ArrowRight", button: "Right", row: 0, column: 1 },
  { key: "ArrowLeft", button: "Left", row: 0, column: -1 },
  { key: "ArrowDown", button: "Down", row: 1, column: 0 },
  { key: "ArrowUp", button: "Up", row: -1, column: 0 },
];

async function tapButton(page, key) {
  await page.tap(`#pad button[data-key="${key}"]`);
  await d.sleep(30);
}

// Steers the player with an arrow key (or its touch button) toward an open
// neighbour and checks that it went that way; returns the key used. `press`,
// when given, makes the step's move instead (a game controller's d-pad).
async function steer(page, avoid = null, touch = false, press = null) {
  const shown = await screen(page);
  const at = playerAt(shown);
  check(at, "no player on the board");
  const step = STEPS.find((s) => s.key !== avoid &&
                                 OPEN.includes(shown.bytes[(at[0] - 1 + s.row) * 80 + at[1] - 1 +
                                                           s.column]));
  check(step, `the player at ${at} has no open neighbour`);
  if (press) {
    await press(step);
  } else if (touch) {
    await tapButton(page, step.button);
  } else {
    await d.pressKeys(page, step.key);
  }
  const moved = await d.waitFor(page, `the player to go ${step.key} from ${at}`, async () => {
    const now = playerAt(await screen(page));
    if (!now) {
      return null;
    }
    const rows = now[0] - at[0];
    const columns = now[1] - at[1];
    const ok = step.row !== 0 ? Math.sign(rows) === step.row && columns === 0
                              : Math.sign(columns) === step.column && rows === 0;
    return ok ? now : null;
  }, 5);
  console.log(`  ${step.key}: the player went from ${at} to ${moved}`);
  return step.key;
}

async function titleScreen(page) {
  const shown = await waitForText(page, SOUND_PROMPT, 20, TITLE_STRIP_ROWS);
  // The logo's lines from the data file are on the screen as they stand.
  const logoLine = DATA.toString("latin1").split("\r\n").find((l) => l.includes("Eat dots"));
  if (logoLine) {
    const text = logoLine.replace(/^"|"$/g, "").trim();
    check(shown.find(text), `the title does not show ${JSON.stringify(text)}`);
  }
  // Every cell outside the strips, read twice a blink apart, is the same:
  // a still screen, pixel-exact in both.
  await d.sleep(600);
  const again = await screen(page, TITLE_STRIP_ROWS);
  for (let row = 1; row <= 25; ++row) {
    if (!TITLE_STRIP_ROWS.includes(row)) {
      check(again.row(row) === shown.row(row), `title row ${row} changed while still`);
    }
  }
  // The strips themselves read back too, in whatever step they are.
  await screen(page);
  return shown;
}

async function layout(page) {
  const box = await page.evaluate(() => {
    const r = document.getElementById("screen").getBoundingClientRect();
    return { x: r.x, width: r.width, viewport: window.innerWidth,
             background: getComputedStyle(document.body).backgroundColor,
             rendering: getComputedStyle(document.getElementById("screen")).imageRendering };
  });
  check(box.width === 1440, `the screen is ${box.width} wide in a 1600 wide page, not at scale 2`);
  check(Math.abs(box.x + box.width / 2 - box.viewport / 2) <= 1, "the screen is not centred");
  check(box.background === "rgb(0, 0, 0)", `the page's background is ${box.background}`);
  check(box.rendering === "pixelated", `the screen is drawn ${box.rendering}`);
}

async function mainRun(browser, url) {
  console.log("title, sound on, steering, cancel, play again, record");
  const page = await d.openPage(browser, url);
  await titleScreen(page);
  await layout(page);
  const stats = await d.stats(page);
  check(stats.firstPictureMs > 0, "no first picture was timed");

  await d.pressKeys(page, "y");
  let shown = await waitForText(page, ENTER_PROMPT);
  check(topScore(shown) === 0, `a fresh page shows a record of ${topScore(shown)}`);
  await d.pressKeys(page, "Enter");
  await d.waitFor(page, "the maze", async () => playerAt(await screen(page)));
  const first = await steer(page);
  await steer(page, first);

  const sound = await d.stats(page);
  check(sound.tones > 0, "no tone reached the page with the sound on");
  const audio = await page.evaluate(() => window.vortelAudioState && window.vortelAudioState());
  if (audio === "running") {
    check(sound.audioBlocks > 0, "the audio context runs but no sound was rendered");
  }
  console.log(`  sound on: ${sound.tones} tones, ${sound.audioBlocks} audible blocks, ` +
              `audio context ${audio}`);

  await d.pressKeys(page, "Escape");
  shown = await waitForText(page, PLAY_AGAIN);
  check(shown.find(CANCELLED), "the end-of-game screen does not say the game was cancelled");
  await d.pressKeys(page, "y");
  // The second game's ready screen beats the empty record with the first
  // game's score (10 and whatever the steps ate), saves it and celebrates.
  const record = await d.waitFor(page, "a new record", async () => {
    const score = topScore(await screen(page));
    return score !== null && score > 0 ? score : null;
  }, 20);
  console.log(`  a record of ${record} saved`);
  noProblems(page, "the first run");

  await page.reload({ waitUntil: "load" });
  await titleScreen(page);
  await d.pressKeys(page, "y");
  shown = await waitForText(page, ENTER_PROMPT);
  check(topScore(shown) === record, `the reloaded page shows a record of ${topScore(shown)}, ` +
                                    `not ${record}`);
  noProblems(page, "the reloaded run");
  await page.close();
}

async function soundOffAndEnd(browser, url) {
  console.log("sound off, N at play again, start again, Esc at the sound question");
  const page = await d.openPage(browser, url);
  await titleScreen(page);
  await d.pressKeys(page, "n");
  await waitForText(page, ENTER_PROMPT);
  const before = await d.stats(page);
  await d.pressKeys(page, "Enter");
  await d.waitFor(page, "the maze", async () => playerAt(await screen(page)));
  await steer(page);
  await d.sleep(1500);
  const after = await d.stats(page);
  check(after.tones === before.tones, `${after.tones - before.tones} tones with the sound off`);
  check(after.audioBlocks === before.audioBlocks, "sound was rendered with the sound off");

  await d.pressKeys(page, "Escape");
  await waitForText(page, PLAY_AGAIN);
  await d.pressKeys(page, "n");
  const ended = await d.waitFor(page, "the end", async () => (await d.stats(page)).ended);
  check(ended.status === 0, `the program ended with status ${ended.status}`);
  const line = await page.$eval("#line", (e) => e.textContent);
  check(line === "The game has ended.", `the page says ${JSON.stringify(line)}`);
  check(await page.$eval("#again", (e) => !e.hidden), "no start-again button");

  await page.click("#again");
  await titleScreen(page);
  await d.pressKeys(page, "Escape");
  const second = await d.waitFor(page, "the end after Esc", async () => (await d.stats(page)).ended);
  check(second.status === 0, `Esc at the question ended with status ${second.status}`);
  noProblems(page, "sound off and the end");
  await page.close();
}

async function ownMaze(browser, url) {
  console.log("a player's own maze, a corrupt one, and back to the built-in maze");
  const page = await d.openPage(browser, url);
  await titleScreen(page);

  // The same maze under a title line of the player's own.
  const own = path.join(WORK, "OWN.DAT");
  const text = DATA.toString("latin1");
  check(text.includes("Eat dots"), "the shipped maze has no line to change");
  fs.writeFileSync(own, Buffer.from(text.replace("Eat dots", "Eat DOTS"), "latin1"));
  const input = await page.$("#maze-file");
  await input.uploadFile(own);
  await waitForText(page, "Eat DOTS", 20, TITLE_STRIP_ROWS);
  check(await page.$eval("#maze", (e) => e.textContent) === "Maze: your own", "no own maze");
  check(await page.$eval("#built-in", (e) => !e.hidden), "no way back to the built-in maze");

  // The own maze stays across a reload.
  await page.reload({ waitUntil: "load" });
  await waitForText(page, "Eat DOTS", 20, TITLE_STRIP_ROWS);

  // A file that ends before its maze: the game's error report, a key, and
  // the end with status 255, which the page's line tells.
  const cut = path.join(WORK, "CUT.DAT");
  fs.writeFileSync(cut, Buffer.from(text.split("<*>")[0], "latin1"));
  await (await page.$("#maze-file")).uploadFile(cut);
  await d.waitFor(page, "the error report", async () => {
    await d.pressKeys(page, "n"); // past the title, to the maze's reading
    return (await screen(page)).find("Hit any key to return to system");
  }, 20);
  await d.sleep(1200);
  await d.pressKeys(page, "x");
  const reported = await d.waitFor(page, "the end after the error report",
                                   async () => (await d.stats(page)).ended, 15);
  check(reported.status === 255, `the error report ended with status ${reported.status}`);
  const reportLine = await page.$eval("#line", (e) => e.textContent);
  check(/error report.*255/.test(reportLine), `the page says ${JSON.stringify(reportLine)}`);

  // A file whose maze has no marker line, dropped onto the page, gets the
  // game's corrupt-file screen.
  const bad = Buffer.from(text.replace("<*>", "<->"), "latin1");
  await page.evaluate((bytes) => {
    const dropped = new DataTransfer();
    dropped.items.add(new File([new Uint8Array(bytes)], "BAD.DAT"));
    document.getElementById("room").dispatchEvent(
      new DragEvent("drop", { dataTransfer: dropped, bubbles: true, cancelable: true }));
  }, [...bad]);
  let reached = false;
  for (let i = 0; i < 100 && !reached; ++i) {
    // Past the title, to the maze's reading.
    await d.pressKeys(page, "n");
    const shown = await screen(page);
    reached = shown.find(CORRUPT) !== null;
    if (!reached) {
      await d.sleep(100);
    }
  }
  check(reached, "a file without a maze did not give the corrupt-file screen");
  const ended = await d.waitFor(page, "the end after the corrupt file",
                                async () => (await d.stats(page)).ended, 15);
  check(ended.status === 0 && /File corrupt/.test(ended.reason),
        `the corrupt file ended with ${JSON.stringify(ended)}`);

  await page.click("#built-in");
  const shown = await waitForText(page, "Eat dots", 20, TITLE_STRIP_ROWS);
  check(!shown.find("Eat DOTS"), "the built-in maze shows the player's title");
  check(await page.$eval("#maze", (e) => e.textContent) === "Maze: built-in", "still own maze");
  noProblems(page, "the player's maze");
  await page.close();
}

// The page is a static folder of its own files only, small enough to load
// quickly; it names no other origin.
function theFolder() {
  // (Less the compressed copies beside them: page_shell_e2e.js checks those.)
  const files = fs.readdirSync(SITE).filter((name) => !/\.(gz|br)$/.test(name)).sort();
  check(JSON.stringify(files) === JSON.stringify([
          "audio-worklet.js", "gamepad.js", "icon-192.png", "icon-32.png", "icon-512.png", "icon-maskable-512.png", "index.html",
          "install.js", "layout.js", "live-text.js", "manifest.webmanifest", "record-store.js", "service-worker.js", "vortel-page.js",
          "vortel.js", "vortel.wasm"]),
        `the page's folder holds ${files.join(", ")}`);
  const weight = pageWeight(SITE);
  check(weight.gzipped < LARGEST_PAGE_GZIPPED,
        `the page weighs ${weight.gzipped} bytes gzipped, more than ${LARGEST_PAGE_GZIPPED}`);
  for (const file of ["index.html", "vortel-page.js", "layout.js", "install.js", "service-worker.js",
                      "manifest.webmanifest", "gamepad.js", "record-store.js",
                      "live-text.js", "audio-worklet.js"]) {
    const text = fs.readFileSync(path.join(SITE, file), "latin1");
    check(!/(src|href)=["']?(https?:)?\/\//.test(text), `${file} loads from another origin`);
  }
}

// The page's number for each kind of key: characters as their code point,
// keys without one as minus the PC's scan code; whether the browser's own
// action is kept from happening; null for none of the game's.
const KEY_TABLE = [
  ["cursor key", { key: "ArrowUp", code: "ArrowUp" }, -72, true],
  ["keypad 8, Num Lock on", { key: "8", code: "Numpad8" }, 56, true],
  ["keypad 8, Num Lock off", { key: "ArrowUp", code: "Numpad8" }, -72, true],
  ["keypad 7, Num Lock off", { key: "Home", code: "Numpad7" }, -71, true],
  ["keypad 9, Num Lock off", { key: "PageUp", code: "Numpad9" }, -73, true],
  ["keypad 3, Num Lock off", { key: "PageDown", code: "Numpad3" }, -81, true],
  ["keypad 1, Num Lock off", { key: "End", code: "Numpad1" }, -79, true],
  ["keypad 5, Num Lock off", { key: "Clear", code: "Numpad5" }, -76, true],
  ["keypad 0, Num Lock off", { key: "Insert", code: "Numpad0" }, -82, true],
  ["keypad point, Num Lock off", { key: "Delete", code: "NumpadDecimal" }, -83, true],
  ["keypad Enter", { key: "Enter", code: "NumpadEnter" }, 13, true],
  ["Enter", { key: "Enter", code: "Enter" }, 13, true],
  ["Esc", { key: "Escape", code: "Escape" }, 27, true],
  ["Tab", { key: "Tab", code: "Tab" }, 9, true],
  ["Shift+Tab", { key: "Tab", code: "Tab", shiftKey: true }, -15, true],
  ["Backspace", { key: "Backspace", code: "Backspace" }, 8, true],
  ["F1", { key: "F1", code: "F1" }, -59, false],
  ["F5", { key: "F5", code: "F5" }, -63, false],
  // F10 is the page's: it moves to the page's buttons (layout.js).
  ["F10", { key: "F10", code: "F10" }, -68, true],
  ["F11", { key: "F11", code: "F11" }, null, false],
  ["F12", { key: "F12", code: "F12" }, null, false],
  ["y", { key: "y", code: "KeyY" }, 121, true],
  ["Shift+N", { key: "N", code: "KeyN", shiftKey: true }, 78, true],
  ["space", { key: " ", code: "Space" }, 32, true],
  ["e acute", { key: "é", code: "Digit2" }, 0xe9, true],
  ["AltGr+Q", { key: "@", code: "KeyQ", ctrlKey: true, altKey: true, modifierAltGraph: true },
   64, true],
  ["Ctrl+W", { key: "w", code: "KeyW", ctrlKey: true }, 23, false],
  ["Ctrl+R", { key: "r", code: "KeyR", ctrlKey: true }, 18, false],
  ["Alt+F", { key: "f", code: "KeyF", altKey: true }, null, false],
  ["Shift alone", { key: "Shift", code: "ShiftLeft", shiftKey: true }, null, false],
  ["a dead key", { key: "Dead", code: "BracketLeft" }, null, false],
];

async function keyTable(browser, url) {
  console.log("every kind of key as the page hands it to the game");
  const page = await d.openPage(browser, url);
  await titleScreen(page);
  // Typed after the sound question is answered, so that none ends the run.
  await d.pressKeys(page, "y");
  await waitForText(page, ENTER_PROMPT);
  const results = await page.evaluate((table) => table.map(([, init]) => {
    const event = new KeyboardEvent("keydown", { ...init, bubbles: true, cancelable: true });
    const key = window.vortelKeyOf(event);
    document.getElementById("screen").dispatchEvent(event);
    return { key: key === null ? null : key.key, prevented: event.defaultPrevented };
  }), KEY_TABLE);
  KEY_TABLE.forEach(([name, , number, prevented], i) => {
    check(results[i].key === number, `${name} gives ${results[i].key}, not ${number}`);
    check(results[i].prevented === prevented,
          `${name}: the browser's action ${results[i].prevented ? "" : "not "}prevented`);
  });
  noProblems(page, "the key table");
  await page.close();
}

async function touchScreen(browser, url) {
  console.log("a touch screen: the buttons under the screen give the keys");
  const page = await browser.newPage();
  page.problems = [];
  page.on("console", (m) => m.type() === "error" && page.problems.push(m.text()));
  page.on("pageerror", (e) => page.problems.push(e.message));
  await page.setViewport({ width: 1600, height: 1000, hasTouch: true });
  await page.goto(url, { waitUntil: "load" });
  check(await page.$eval("#pad", (e) => !e.hidden), "no touch buttons on a touch screen");
  await titleScreen(page);
  await tapButton(page, "Y");
  await waitForText(page, ENTER_PROMPT);
  await tapButton(page, "Enter");
  await d.waitFor(page, "the maze", async () => playerAt(await screen(page)));
  await steer(page, null, true);
  await tapButton(page, "Esc");
  await waitForText(page, PLAY_AGAIN);
  await tapButton(page, "N");
  const ended = await d.waitFor(page, "the end", async () => (await d.stats(page)).ended);
  check(ended.status === 0, `N on the touch button ended with status ${ended.status}`);
  noProblems(page, "the touch screen");
  await page.close();
}

async function main() {
  fs.mkdirSync(WORK, { recursive: true });
  theFolder();
  const server = await d.serve(SITE);
  const chromium = await d.launch();
  try {
    await mainRun(chromium.browser, server.url);
    await soundOffAndEnd(chromium.browser, server.url);
    await ownMaze(chromium.browser, server.url);
    await keyTable(chromium.browser, server.url);
    await touchScreen(chromium.browser, server.url);
  } finally {
    await chromium.close();
    server.stop();
  }
  console.log("page checks passed");
}

// The other checks of the page (page_gamepad_e2e.js, page_record_e2e.js)
// read the screen and steer as these do.
module.exports = { screen, waitForText, playerAt, topScore, steer, titleScreen, noProblems,
                   SOUND_PROMPT, ENTER_PROMPT, PLAY_AGAIN, CANCELLED, TITLE_STRIP_ROWS };

if (require.main === module) {
  main().catch((error) => {
    console.error(error instanceof d.Failure ? `FAILED: ${error.message}` : error);
    process.exit(1);
  });
}
