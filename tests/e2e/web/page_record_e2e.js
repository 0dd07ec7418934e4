// The page's record, its hold while hidden, its sound and its words for
// screen readers, in headless Chromium (see page_e2e.sh):
//     node page_record_e2e.js SITE_DIR SOURCE_DIR WORK_DIR
// two tabs saving one record keep the higher score; a refused save (a tiny
// quota) is the game's full-disk error report, not a hang; a page without
// IndexedDB, or with its data blocked, plays with the record in memory and
// says so; an unreadable record is kept aside and named on the page's end
// line; the game stands still while the page is hidden and goes on after;
// 10 s of play with the sound on leave the console empty; the live region
// says the screen's words.
"use strict";

const d = require("./web_driver.js");
const p = require("./page_e2e.js");

const [SITE] = process.argv.slice(2);
const { check } = d;

const DISK_FULL = "Disk full";
const ERROR_KEY = "Hit any key to return to system";

// The record as the page's storage holds it: its score, or null when none
// is stored (or what is stored is no record).
async function storedScore(page) {
  return page.evaluate(async () => {
    const store = await window.VortelStore.openStore();
    const read = await store.read("VORTEL.TOP");
    if (!read.bytes) {
      return null;
    }
    const fields = new TextDecoder("latin1").decode(read.bytes).split(",");
    return fields.length >= 3 ? Number(fields[2].trim()) : null;
  });
}

// A record stored as another tab's save stores it, under the page's lock.
async function storeScore(page, score) {
  await page.evaluate(async (value) => {
    const store = await window.VortelStore.openStore();
    const release = await store.hold();
    await store.write("VORTEL.TOP", new TextEncoder().encode(`01-02-2027,10:00:00, ${value} \r\n`));
    release();
  }, score);
}

async function words(page) {
  return page.evaluate(() => window.vortelWords());
}

async function waitForWords(page, text, seconds = 10) {
  return d.waitFor(page, `the live region to say ${JSON.stringify(text)}`,
                   async () => (await words(page)).includes(text), seconds);
}

// Enter at the ready screen: a game in play (the screen's words in the
// failure when it does not come).
async function enterGame(page) {
  await d.pressKeys(page, "Enter");
  try {
    await d.waitFor(page, "the maze", async () => p.playerAt(await p.screen(page)));
  } catch (e) {
    throw new d.Failure(`${e.message}; the screen says ${JSON.stringify(await words(page))}`);
  }
}

// From the title to a game in play, the sound on or off.
async function startGame(page, sound = "y") {
  await p.titleScreen(page);
  await d.pressKeys(page, sound);
  await p.waitForText(page, p.ENTER_PROMPT);
  await enterGame(page);
}

// Esc in play, Y at the question: the next game's ready screen.
async function nextGame(page) {
  await d.pressKeys(page, "Escape");
  await p.waitForText(page, p.PLAY_AGAIN);
  await d.pressKeys(page, "y");
}

// The record the next ready screen shows (once its celebration, if any, is over).
async function readyScore(page) {
  return d.waitFor(page, "the ready screen's record", async () => {
    const shown = await p.screen(page);
    return shown.find(p.ENTER_PROMPT) && p.topScore(shown) !== null ? p.topScore(shown) : null;
  }, 20);
}

async function twoTabs(browser, url) {
  console.log("two tabs: the higher record stays, a set-up reads what the other tab saved");
  const late = await d.openPage(browser, url);
  await startGame(late);
  await p.steer(late);
  // Another tab holds the page's files while this one comes to save the
  // record of its first game; it stores a higher one meanwhile.
  const other = await d.openPage(browser, url);
  await other.evaluate(() => {
    window.heldFiles = (async () => {
      const store = await window.VortelStore.openStore();
      window.letFilesGo = await store.hold();
    })();
  });
  await other.evaluate(() => window.heldFiles);
  // The tab in front plays; the other, hidden, still saves.
  await late.bringToFront();
  await nextGame(late);
  await d.sleep(1500); // the late tab celebrates and waits for the files
  await other.evaluate(async () => {
    const store = await window.VortelStore.openStore();
    await store.write("VORTEL.TOP", new TextEncoder().encode("01-02-2027,10:00:00, 110 \r\n"));
    window.letFilesGo();
  });
  await p.waitForText(late, p.ENTER_PROMPT, 20);
  await d.sleep(3000); // the celebration's jingle and pause
  check(await storedScore(late) === 110,
        `the stored record is ${await storedScore(late)} after a lower save, not 110`);
  // The next set-up shows the record as stored.
  await enterGame(late);
  await nextGame(late);
  const shown = await readyScore(late);
  check(shown === 110, `the tab's ready screen shows ${shown}, not the other tab's 110`);
  // A lower record stored by the other tab: this tab's best beats it, and
  // its save replaces it.
  await storeScore(other, 3);
  await enterGame(late);
  await nextGame(late);
  const best = await readyScore(late);
  await d.sleep(3000);
  const stored = await storedScore(other);
  check(best > 3 && stored === best, `the tab's best ${best} over a stored 3 left ${stored}`);
  p.noProblems(late, "the late tab");
  p.noProblems(other, "the other tab");
  await late.close();
  await other.close();
}

async function tinyQuota(browser, url) {
  console.log("a tiny quota: the save refused is a full disk, status 255, the record as it was");
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.problems = [];
  page.on("pageerror", (error) => page.problems.push(error.message));
  const client = await page.createCDPSession();
  await client.send("Storage.overrideQuotaForOrigin", { origin: new URL(url).origin,
                                                       quotaSize: 1 });
  await page.goto(url, { waitUntil: "load" });
  await startGame(page, "n");
  await p.steer(page);
  await nextGame(page);
  // The record's save is refused: the error report, then a key ends it.
  await p.waitForText(page, DISK_FULL, 20);
  await waitForWords(page, DISK_FULL);
  await d.sleep(1200);
  await d.pressKeys(page, "x");
  const ended = await d.waitFor(page, "the end after the refused save",
                                async () => (await d.stats(page)).ended, 15);
  check(ended.status === 255, `the refused save ended with status ${ended.status}`);
  const line = await page.$eval("#line", (e) => e.textContent);
  check(/error report.*255/.test(line) && /VORTEL\.TOP: Disk full in the browser's storage/.test(line),
        `the page's line says ${JSON.stringify(line)}`);
  check(await storedScore(page) === null, "a record was stored past the quota");
  p.noProblems(page, "the tiny quota");
  await context.close();
}

// Ways a browser gives the page no storage: none at all (some private
// modes), or the site's data blocked (opening the database throws).
const NO_STORAGE = [
  ["no IndexedDB", () => {
    Object.defineProperty(window, "indexedDB", { value: undefined, configurable: true });
  }],
  ["site data blocked", () => {
    IDBFactory.prototype.open = () => {
      throw new DOMException("The user denied permission to access the database.",
                             "SecurityError");
    };
  }],
];

async function noStorage(browser, url) {
  for (const [name, withholdStorage] of NO_STORAGE) {
    console.log(`${name}: the record kept in memory, and one line saying so`);
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    page.problems = [];
    page.on("pageerror", (error) => page.problems.push(error.message));
    await page.evaluateOnNewDocument(withholdStorage);
    await page.goto(url, { waitUntil: "load" });
    await startGame(page, "n");
    const line = await page.$eval("#line", (e) => e.textContent);
    check(/keeps no files.*until it is closed/.test(line),
          `${name}: the page's line says ${JSON.stringify(line)}`);
    await p.steer(page);
    await nextGame(page);
    const record = await d.waitFor(page, "a record in memory", async () => {
      const score = p.topScore(await p.screen(page));
      return score !== null && score > 0 ? score : null;
    }, 20);
    console.log(`  a record of ${record} kept in memory`);
    p.noProblems(page, name);
    await context.close();
  }
}

async function unreadableRecord(browser, url) {
  console.log("an unreadable record: kept aside, named on the page's end line");
  const context = await browser.createBrowserContext();
  const page = await d.openPage(context, url);
  // What is stored under the record's name is no file.
  await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open("/vortel", 21);
    open.onsuccess = () => {
      const transaction = open.result.transaction(["FILE_DATA"], "readwrite");
      transaction.objectStore("FILE_DATA").put({ timestamp: new Date(), mode: 16877 },
                                               "/vortel/VORTEL.TOP");
      transaction.oncomplete = resolve;
      transaction.onabort = () => reject(transaction.error);
    };
    open.onerror = () => reject(open.error);
  }));
  await page.reload({ waitUntil: "load" });
  await startGame(page, "n");
  await p.steer(page);
  await nextGame(page);
  await p.waitForText(page, p.ENTER_PROMPT, 20);
  await d.sleep(3000);
  await d.pressKeys(page, "Escape");
  const ended = await d.waitFor(page, "the end", async () => (await d.stats(page)).ended, 15);
  check(ended.status === 0, `Esc at the ready screen ended with status ${ended.status}`);
  const line = await page.$eval("#line", (e) => e.textContent);
  check(line.includes("VORTEL.TOP: could not be read (not a file), so it was kept as " +
                      "VORTEL.TOP.unreadable and a new record saved in the browser's storage"),
        `the page's end line says ${JSON.stringify(line)}`);
  check(await storedScore(page) > 0, "no new record beside the one kept aside");
  p.noProblems(page, "the unreadable record");
  await context.close();
}

async function heldWhileHidden(browser, url) {
  console.log("hidden: the game stands still, the sound suspended; shown, it goes on");
  const page = await d.openPage(browser, url);
  await startGame(page, "y");
  await p.steer(page);
  await d.setHidden(page, true);
  await d.sleep(300);
  const before = await d.stats(page);
  const shot = await p.screen(page);
  await d.sleep(5000);
  const after = await d.stats(page);
  const still = await p.screen(page);
  check(after.wakes === before.wakes, `${after.wakes - before.wakes} waits returned while hidden`);
  check(after.pictures === before.pictures, `${after.pictures - before.pictures} pictures while hidden`);
  for (let row = 1; row <= 25; ++row) {
    check(still.row(row) === shot.row(row), `row ${row} changed while hidden`);
  }
  const audio = await page.evaluate(() => window.vortelAudioState());
  check(audio !== "running", `the audio context is ${audio} while hidden`);
  await d.setHidden(page, false);
  await d.waitFor(page, "the game to go on", async () => {
    const now = await d.stats(page);
    return now.wakes > after.wakes + 5 && now.pictures > after.pictures;
  }, 5);
  await p.steer(page);
  p.noProblems(page, "hidden and shown");
  await page.close();
}

async function soundAndWords(browser, url) {
  console.log("10 s of play with the sound on: no console warning; the live region's words");
  const page = await d.openPage(browser, url);
  await p.titleScreen(page);
  await waitForWords(page, "Do you want the sound on(Y/n)?");
  await d.pressKeys(page, "y");
  await p.waitForText(page, p.ENTER_PROMPT);
  await waitForWords(page, "Press <ENTER> when ready");
  await d.pressKeys(page, "Enter");
  await d.waitFor(page, "the maze", async () => p.playerAt(await p.screen(page)));
  await waitForWords(page, "SCORE:");
  const keys = ["ArrowRight", "ArrowDown", "ArrowLeft", "ArrowUp"];
  for (let second = 0; second < 10; second += 2) {
    await page.keyboard.press(keys[(second / 2) % keys.length]);
    await d.sleep(2000);
  }
  const stats = await d.stats(page);
  const path = await page.evaluate(() => window.vortelAudioPath());
  check(path === "worklet", `the sound goes through the ${path}, not the AudioWorklet`);
  check(stats.tones > 0 && stats.audioBlocks > 0,
        `${stats.tones} tones, ${stats.audioBlocks} blocks with sound in 10 s of play`);
  await d.pressKeys(page, "Escape");
  await p.waitForText(page, p.PLAY_AGAIN);
  await waitForWords(page, p.CANCELLED.trim());
  await waitForWords(page, "Play again(Y/N)?");
  // Nothing to be heard at the question: the audio context rests.
  await d.waitFor(page, "the audio context to be suspended",
                  async () => (await page.evaluate(() => window.vortelAudioState())) === "suspended",
                  5);
  p.noProblems(page, "10 s of play with sound");
  await page.close();
}

async function main() {
  const server = await d.serve(SITE);
  const chromium = await d.launch();
  // VORTEL_PAGE_CHECKS=twoTabs,tinyQuota runs only those.
  const only = (process.env.VORTEL_PAGE_CHECKS || "").split(",").filter(Boolean);
  try {
    for (const checks of [soundAndWords, heldWhileHidden, twoTabs, tinyQuota, noStorage,
                          unreadableRecord]) {
      if (only.length === 0 || only.includes(checks.name)) {
        await checks(chromium.browser, server.url);
      }
    }
  } finally {
    await chromium.close();
    server.stop();
  }
  console.log("record, hold and words checks passed");
}

main().catch((error) => {
  console.error(error instanceof d.Failure ? `FAILED: ${error.message}` : error);
  process.exit(1);
});
