// The page played from game controllers in headless Chromium (see
// page_e2e.sh), the browser's Gamepad API scripted: navigator.getGamepads()
// answers the pads the checks hold and gamepadconnected and
// gamepaddisconnected are sent as the browser sends them.
//     node page_gamepad_e2e.js SITE_DIR SOURCE_DIR WORK_DIR
// A at the sound question, Start on the ready screen, the d-pad steering,
// a second pad plugged in during play and steering, the first unplugged,
// Back giving up the game, B ending the program and Start starting it again;
// a pad of no standard layout steering with its stick; the pads read only
// while one is connected and the page is visible; and the page's wake-ups
// with no pad and with one connected and idle.
"use strict";

const d = require("./web_driver.js");
const p = require("./page_e2e.js");

const [SITE] = process.argv.slice(2);
const { check } = d;
// The standard layout's buttons the checks press.
const A = 0;
const B = 1;
const BACK = 8;
const START = 9;
const DPAD = { ArrowUp: 12, ArrowDown: 13, ArrowLeft: 14, ArrowRight: 15 };
const STICK = { ArrowUp: [0, -1], ArrowDown: [0, 1], ArrowLeft: [-1, 0], ArrowRight: [1, 0] };
// Held this long, several of the page's looks at sixty a second.
const HOLD_MS = 100;
const FIGURE_SECONDS = 5;

// Before the page's scripts: pads of the checks' making, the page's
// visibility under the checks' control, and every timer and animation frame
// that wakes the page counted.
function scriptedGamepads() {
  const pads = [];
  window.vortelTestPads = pads;
  navigator.getGamepads = () => pads.slice();
  let hidden = false;
  Object.defineProperty(document, "visibilityState", { get: () => (hidden ? "hidden" : "visible") });
  Object.defineProperty(document, "hidden", { get: () => hidden });
  window.vortelTestHide = (value) => {
    hidden = value;
    document.dispatchEvent(new Event("visibilitychange"));
  };
  window.vortelTestWakes = 0;
  const counted = (schedule) => (callback, ...rest) => schedule((...args) => {
    window.vortelTestWakes += 1;
    return typeof callback === "function" ? callback(...args) : undefined;
  }, ...rest);
  window.setTimeout = counted(window.setTimeout.bind(window));
  window.setInterval = counted(window.setInterval.bind(window));
  window.requestAnimationFrame = counted(window.requestAnimationFrame.bind(window));
  window.vortelTestConnect = (index, standard, pressed) => {
    const pad = {
      index, id: `Test pad ${index}`, connected: true, mapping: standard ? "standard" : "",
      timestamp: performance.now(), axes: [0, 0, 0, 0],
      buttons: Array.from({ length: standard ? 17 : 12 }, () => ({ pressed: false, value: 0 })),
    };
    for (const button of pressed) {
      pad.buttons[button] = { pressed: true, value: 1 };
    }
    pads[index] = pad;
    const event = new Event("gamepadconnected");
    Object.defineProperty(event, "gamepad", { value: pad });
    window.dispatchEvent(event);
  };
  window.vortelTestDisconnect = (index) => {
    const pad = pads[index];
    pad.connected = false;
    pads[index] = null;
    const event = new Event("gamepaddisconnected");
    Object.defineProperty(event, "gamepad", { value: pad });
    window.dispatchEvent(event);
  };
}

async function open(browser, url) {
  const page = await browser.newPage();
  page.problems = [];
  page.on("console", (m) => (m.type() === "error" || m.type() === "warning") &&
                            page.problems.push(`console ${m.type()}: ${m.text()}`));
  page.on("pageerror", (e) => page.problems.push(`page error: ${e.message}`));
  await page.evaluateOnNewDocument(scriptedGamepads);
  await page.goto(url, { waitUntil: "load" });
  return page;
}

function connect(page, index, { standard = true, pressed = [] } = {}) {
  return page.evaluate((i, s, b) => window.vortelTestConnect(i, s, b), index, standard, pressed);
}

function disconnect(page, index) {
  return page.evaluate((i) => window.vortelTestDisconnect(i), index);
}

function setButtons(page, index, buttons, pressed) {
  return page.evaluate((i, list, down) => {
    for (const b of list) {
      window.vortelTestPads[i].buttons[b] = { pressed: down, value: down ? 1 : 0 };
    }
  }, index, buttons, pressed);
}

function setStick(page, index, x, y) {
  return page.evaluate((i, ax, ay) => {
    window.vortelTestPads[i].axes[0] = ax;
    window.vortelTestPads[i].axes[1] = ay;
  }, index, x, y);
}

async function press(page, index, ...buttons) {
  await setButtons(page, index, buttons, true);
  await d.sleep(HOLD_MS);
  await setButtons(page, index, buttons, false);
  await d.sleep(50);
}

function padStats(page) {
  return page.evaluate(() => window.vortelGamepadStats());
}

// The page's wake-ups a second (its timers and animation frames fired).
async function wakeUps(page, what) {
  const before = await page.evaluate(() => window.vortelTestWakes);
  const began = Date.now();
  await d.sleep(FIGURE_SECONDS * 1000);
  const after = await page.evaluate(() => window.vortelTestWakes);
  const rate = (after - before) / ((Date.now() - began) / 1000);
  console.log(`figure: the page ${what}: ${rate.toFixed(1)} wake-ups a second`);
  return rate;
}

const byDpad = (page, index) => (step) => press(page, index, DPAD[step.key]);
const byStick = (page, index) => async (step) => {
  await setStick(page, index, ...STICK[step.key]);
  await d.sleep(HOLD_MS);
  await setStick(page, index, 0, 0);
  await d.sleep(50);
};

// The whole way through from the pads alone.
async function padRun(browser, url) {
  console.log("a game played from the pads");
  const page = await open(browser, url);
  await p.titleScreen(page);
  // The browser tells of a pad at its first press: that press is A.
  await connect(page, 0, { pressed: [A] });
  await p.waitForText(page, p.ENTER_PROMPT);
  check((await padStats(page)).polling, "the pads are not read with one connected");
  // That press asked for the sound, as a key does (whether the browser lets
  // it start is the browser's choice).
  check(await page.evaluate(() => window.vortelAudioState()) !== "none",
        "the first press on a pad made no audio context");
  await setButtons(page, 0, [A], false);
  console.log("  A answered the sound question");
  await press(page, 0, START);
  await d.waitFor(page, "the maze", async () => p.playerAt(await p.screen(page)));
  console.log("  Start started the game");
  let last = null;
  for (let i = 0; i < 2; ++i) {
    last = await p.steer(page, last, false, byDpad(page, 0));
  }
  // A second pad plugged in during play steers beside the first.
  await connect(page, 1);
  await p.steer(page, null, false, byDpad(page, 1));
  await p.steer(page, null, false, byDpad(page, 0));
  await disconnect(page, 0);
  await p.steer(page, null, false, byDpad(page, 1));
  check((await padStats(page)).polling, "the pads are no longer read with one still connected");
  console.log("  the second pad steers; the first unplugged, it steers on");

  // Hidden, the page reads nothing; visible again, it reads on.
  await page.evaluate(() => window.vortelTestHide(true));
  const hiddenLooks = (await padStats(page)).looks;
  await d.sleep(500);
  const hidden = await padStats(page);
  check(!hidden.polling && hidden.looks === hiddenLooks,
        `the hidden page read the pads ${hidden.looks - hiddenLooks} times`);
  await page.evaluate(() => window.vortelTestHide(false));
  check((await padStats(page)).polling, "the pads are not read again once the page shows");

  await press(page, 1, BACK);
  await p.waitForText(page, p.PLAY_AGAIN);
  console.log("  Back gave up the game");
  await press(page, 1, B);
  const ended = await d.waitFor(page, "the end", async () => (await d.stats(page)).ended);
  check(ended.status === 0, `B at the play-again question ended with status ${ended.status}`);
  console.log("  B ended the program with status 0");
  const runs = (await d.stats(page)).runs;
  await press(page, 1, START);
  await d.waitFor(page, "a new run", async () => (await d.stats(page)).runs === runs + 1);
  await p.titleScreen(page);
  console.log("  Start started the program again");
  await disconnect(page, 1);
  check(!(await padStats(page)).polling, "the pads are still read with none connected");
  p.noProblems(page, "the pads' run");
  await page.close();
}

// The wake-ups in play with no pad, with one connected and idle, and with
// it gone again; a pad of no standard layout steering with its stick.
async function figuresRun(browser, url) {
  console.log("the page's wake-ups, and a pad of another layout");
  const page = await open(browser, url);
  await p.titleScreen(page);
  await d.pressKeys(page, "n");
  await p.waitForText(page, p.ENTER_PROMPT);
  await d.pressKeys(page, "Enter");
  await d.waitFor(page, "the maze", async () => p.playerAt(await p.screen(page)));
  const none = await wakeUps(page, "in play with no pad");
  check(!(await padStats(page)).polling, "the pads are read with none connected");
  await connect(page, 0, { standard: false });
  const idle = await wakeUps(page, "in play with a pad connected and idle");
  check(idle < none + 90, `a pad connected woke the page ${idle.toFixed(0)} times a second`);
  await p.steer(page, null, false, byStick(page, 0));
  await p.steer(page, null, false, byStick(page, 0));
  console.log("  the stick of a pad of another layout steers");
  await disconnect(page, 0);
  const gone = await wakeUps(page, "in play with the pad gone again");
  check(gone < none + 10, `with the pad gone the page still woke ${gone.toFixed(0)} times a second`);
  p.noProblems(page, "the figures' run");
  await page.close();
}

async function main() {
  const server = await d.serve(SITE);
  const chromium = await d.launch();
  try {
    await padRun(chromium.browser, server.url);
    await figuresRun(chromium.browser, server.url);
  } finally {
    await chromium.close();
    server.stop();
  }
  console.log("page gamepad checks passed");
}

main().catch((error) => {
  console.error(error instanceof d.Failure ? `FAILED: ${error.message}` : error);
  process.exit(1);
});
