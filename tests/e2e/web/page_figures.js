// The page's figures in headless Chromium (see scripts/web-figures):
//     node page_figures.js SITE_DIR [PICTURE.png]
// the time from navigation to the first picture, cold (a fresh profile's
// empty cache) and warm (a reload), median of five each; the page's weight,
// raw and gzipped; and the main thread's busy time during 20 s of play, as
// a share of the time, from Chromium's performance metrics; the first
// picture over a slow mobile link (cold, median of five, compressed and not),
// the bytes on the wire, and the screen's size at five viewports
// (shell_figures.js). With PICTURE,
// the page as it shows the game in play is saved there (the README's).
"use strict";

const d = require("./web_driver.js");
const weight = require("./page_weight.js");
const shell = require("./shell_figures.js");

const [SITE, PICTURE] = process.argv.slice(2);
const RUNS = 5;
const PLAY_SECONDS = 20;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function firstPicture(page) {
  return d.waitFor(page, "the first picture", async () => (await d.stats(page)).firstPictureMs, 20);
}

async function main() {
  const server = await d.serve(SITE);
  const chromium = await d.launch();
  try {
    const cold = [];
    for (let i = 0; i < RUNS; ++i) {
      const context = await chromium.browser.createBrowserContext();
      const page = await context.newPage();
      await page.goto(server.url, { waitUntil: "load" });
      cold.push(await firstPicture(page));
      await context.close();
    }
    const warm = [];
    const page = await d.openPage(chromium.browser, server.url);
    await firstPicture(page);
    for (let i = 0; i < RUNS; ++i) {
      await page.reload({ waitUntil: "load" });
      warm.push(await firstPicture(page));
    }
    console.log(`first picture, cold: median ${median(cold).toFixed(0)} ms ` +
                `(${cold.map((t) => t.toFixed(0)).join(", ")})`);
    console.log(`first picture, warm: median ${median(warm).toFixed(0)} ms ` +
                `(${warm.map((t) => t.toFixed(0)).join(", ")})`);

    const link = shell.SLOW_MOBILE;
    const linkName = `${link.latency} ms, ${link.download * 8 / 1e6} Mbit/s, ${link.cpuSlowdown}x slower CPU`;
    // (Chromium asks for brotli only where the page is secure: localhost or
    // https; a phone on the local network gets gzip.)
    for (const [name, accept] of [["compressed", null], ["gzip", "gzip, deflate"],
                                  ["uncompressed", "identity"]]) {
      const times = [];
      for (let i = 0; i < RUNS; ++i) {
        times.push(await shell.slowFirstPicture(chromium.browser, server.url, accept));
      }
      console.log(`first picture, cold, slow mobile link (${linkName}), ${name}: ` +
                  `median ${median(times).toFixed(0)} ms (${times.map((t) => t.toFixed(0)).join(", ")})`);
    }
    for (const [name, accept] of [["compressed", null], ["uncompressed", "identity"]]) {
      const context = await chromium.browser.createBrowserContext();
      const fresh = await context.newPage();
      if (accept) {
        await fresh.setExtraHTTPHeaders({ "Accept-Encoding": accept });
      }
      const wire = await shell.wireBytes(fresh, server.url);
      await context.close();
      console.log(`bytes on the wire to the first picture, ${name}: ${wire.total} ` +
                  `(${Object.entries(wire.files).map(([f, n]) => `${f} ${n}`).join(", ")})`);
    }
    for (const view of shell.VIEWPORTS) {
      const context = await chromium.browser.createBrowserContext();
      const fresh = await context.newPage();
      await fresh.setViewport(view.viewport);
      await fresh.goto(server.url, { waitUntil: "load" });
      await d.waitFor(fresh, "the layout", async () => (await shell.measure(fresh)).scale > 0);
      console.log(`  ${shell.describe(view, await shell.measure(fresh))}`);
      await context.close();
    }

    const sizes = weight.pageWeight(SITE);
    for (const file of sizes.files) {
      console.log(`  ${file.name}: ${file.raw} bytes, ${file.gzipped} gzipped`);
    }
    console.log(`WebAssembly and JavaScript: ${sizes.raw} bytes, ${sizes.gzipped} gzipped ` +
                `(${(sizes.gzipped / 1024).toFixed(1)} KiB)`);

    // A game in play: the sound on, the player steered now and then.
    await d.waitFor(page, "the sound question", async () => {
      const shot = await d.shootScreen(page);
      return d.readScreen(shot, d.loadFont(), [3, 15]).find("Do you want the sound on");
    }, 20);
    await d.pressKeys(page, "y");
    await d.sleep(1500);
    await d.pressKeys(page, "Enter");
    await d.sleep(1000);
    const { busy, wall } = await d.busyInPlay(page, PLAY_SECONDS);
    console.log(`main thread busy ${busy.toFixed(3)} s of ${wall.toFixed(1)} s of play: ` +
                `${(100 * busy / wall).toFixed(2)}%`);
    if (PICTURE) {
      await page.screenshot({ path: PICTURE, type: "png" });
      console.log(`the page in play: ${PICTURE}`);
    }
    const stats = await d.stats(page);
    console.log(`  (${stats.tones} tones, ${stats.audioBlocks} audible blocks, ` +
                `${stats.pictures} pictures)`);
  } finally {
    await chromium.close();
    server.stop();
  }
}

main().catch((error) => {
  console.error(error instanceof d.Failure ? `FAILED: ${error.message}` : error);
  process.exit(1);
});
