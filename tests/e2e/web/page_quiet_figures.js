// How quiet the page is, in headless Chromium (see scripts/web-figures):
//     node page_quiet_figures.js SITE_DIR SOURCE_DIR
// the renderer's main-thread wake-ups a second on each screen while
// nothing changes there (the tasks it ran, from a trace, and the program's
// own waits that returned), the same while the page is hidden (and the
// pictures drawn then), and the main thread's busy share in 30 s of play
// with the sound on; each the median of five.
"use strict";

const d = require("./web_driver.js");
const p = require("./page_e2e.js");

const [SITE] = process.argv.slice(2);
const RUNS = 5;
const WINDOW_SECONDS = 3;
const PLAY_SECONDS = 30;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// The renderer main thread's tasks in `seconds`, from a trace, and the
// program's waits that returned meanwhile.
async function wakes(page, seconds) {
  const before = await d.stats(page);
  await page.tracing.start({ categories: ["toplevel", "__metadata", "disabled-by-default-devtools.timeline"] });
  await d.sleep(seconds * 1000);
  const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString("utf8"));
  const after = await d.stats(page);
  const events = trace.traceEvents;
  // The page's renderer: the process of its frame, as the trace's start names it.
  const started = events.find((e) => e.name === "TracingStartedInBrowser");
  const frame = started && started.args.data.frames.find((f) => f.url === page.url());
  const main = events.find((e) => e.name === "thread_name" && e.args.name === "CrRendererMain" &&
                                  frame && e.pid === frame.processId);
  d.check(main, "the trace names no main thread of the page's renderer");
  const tasks = events.filter((e) => e.pid === main.pid && e.tid === main.tid && e.ph === "X" &&
                                     e.name === "ThreadControllerImpl::RunTask");
  return { tasks: tasks.length / seconds, waits: (after.wakes - before.wakes) / seconds,
           pictures: after.pictures - before.pictures };
}

async function fiveWindows(page) {
  const runs = [];
  for (let i = 0; i < RUNS; ++i) {
    runs.push(await wakes(page, WINDOW_SECONDS));
  }
  return { tasks: median(runs.map((r) => r.tasks)), waits: median(runs.map((r) => r.waits)),
           pictures: median(runs.map((r) => r.pictures)) };
}

function report(name, figures) {
  console.log(`${name}: ${figures.tasks.toFixed(1)} main-thread tasks/s, ` +
              `${figures.waits.toFixed(1)} waits returned/s (median of ${RUNS} ${WINDOW_SECONDS}-s windows)`);
}

async function main() {
  const server = await d.serve(SITE);
  const chromium = await d.launch();
  try {
    const page = await d.openPage(chromium.browser, server.url);
    await p.titleScreen(page);
    report("title, at the sound question", await fiveWindows(page));
    await d.pressKeys(page, "y");
    await p.waitForText(page, p.ENTER_PROMPT);
    await d.sleep(500);
    report("ready screen", await fiveWindows(page));
    await d.pressKeys(page, "Enter");
    await d.waitFor(page, "the maze", async () => p.playerAt(await p.screen(page)));
    report("play (the gremlins move: the screen changes)", await fiveWindows(page));
    await d.setHidden(page, true);
    await d.sleep(500);
    const hidden = await fiveWindows(page);
    report("play, hidden", hidden);
    console.log(`  pictures drawn while hidden: ${hidden.pictures} in ${WINDOW_SECONDS} s; ` +
                `audio context ${await page.evaluate(() => window.vortelAudioState())}`);
    await d.setHidden(page, false);
    await d.pressKeys(page, "Escape");
    await p.waitForText(page, p.PLAY_AGAIN);
    await d.sleep(500);
    report("play-again question", await fiveWindows(page));
    console.log(`  audio context at the question: ${await page.evaluate(() => window.vortelAudioState())}`);
    await d.pressKeys(page, "y");
    await p.waitForText(page, p.ENTER_PROMPT, 20);
    await d.sleep(4000);
    await page.close();

    const shares = [];
    for (let i = 0; i < RUNS; ++i) {
      const game = await d.openPage(chromium.browser, server.url);
      await p.titleScreen(game);
      await d.pressKeys(game, "y");
      await p.waitForText(game, p.ENTER_PROMPT);
      await d.pressKeys(game, "Enter");
      await d.waitFor(game, "the maze", async () => p.playerAt(await p.screen(game)));
      const { busy, wall } = await d.busyInPlay(game, PLAY_SECONDS);
      shares.push(busy / wall);
      const stats = await d.stats(game);
      console.log(`  run ${i + 1}: busy ${(100 * shares[i]).toFixed(2)}% ` +
                  `(${stats.tones} tones, ${stats.audioBlocks} audible blocks, audio ` +
                  `${await game.evaluate(() => window.vortelAudioPath())})`);
      await game.close();
    }
    console.log(`main thread busy in ${PLAY_SECONDS} s of play with the sound on: median ` +
                `${(100 * median(shares)).toFixed(2)}%`);
  } finally {
    await chromium.close();
    server.stop();
  }
}

main().catch((error) => {
  console.error(error instanceof d.Failure ? `FAILED: ${error.message}` : error);
  process.exit(1);
});
