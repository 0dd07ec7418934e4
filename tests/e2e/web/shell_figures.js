// The page shell's measures, shared by its checks (page_shell_e2e.js) and
// the figures (page_figures.js): the screen's size at the viewports players
// bring, the bytes on the wire, and the first picture over a slow mobile link.
"use strict";

const d = require("./web_driver.js");

// A phone upright and on its side, a tablet, a laptop's and a desktop's
// browser windows (less their toolbars).
const VIEWPORTS = [
  { name: "phone 390x844 @3x", touch: true, portrait: true, expect: { width: 390 },
    viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true } },
  { name: "phone 844x390 @3x", touch: true, portrait: false,
    viewport: { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true } },
  { name: "tablet 1024x768 @2x", touch: true, portrait: false,
    viewport: { width: 1024, height: 768, deviceScaleFactor: 2, isMobile: true, hasTouch: true } },
  { name: "laptop 1366x657", touch: false, portrait: false,
    viewport: { width: 1366, height: 657 } },
  { name: "desktop 1920x969", touch: false, portrait: false, expect: { width: 1440, height: 800 },
    viewport: { width: 1920, height: 969 } },
];

// 150 ms each way round, 1.6 Mbit/s down, 750 kbit/s up, a CPU 4 times slower.
const SLOW_MOBILE = { latency: 150, download: 1.6e6 / 8, upload: 750e3 / 8, cpuSlowdown: 4 };

// Where the screen, its room and every visible button are, in CSS pixels.
async function measure(page) {
  return page.evaluate(() => {
    const box = (element) => {
      const r = element.getBoundingClientRect();
      return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width,
               height: r.height };
    };
    const shown = window.vortelLayout.shown;
    const buttons = [...document.querySelectorAll("#bar button, #pad button")]
      .filter((b) => b.getClientRects().length > 0)
      .map((b) => ({ label: b.getAttribute("aria-label") || b.textContent.trim(),
                     pad: b.closest("#pad") !== null, ...box(b) }));
    const screen = box(document.getElementById("screen"));
    return {
      ratio: window.devicePixelRatio, scale: shown.scale, width: screen.width, height: screen.height,
      deviceWidth: shown.deviceWidth, deviceHeight: shown.deviceHeight, screen,
      room: box(document.getElementById("room")), buttons,
      pad: !document.getElementById("pad").hidden,
      portrait: document.body.classList.contains("portrait"),
      share: screen.width * screen.height / (window.innerWidth * window.innerHeight),
      widthShare: screen.width / window.innerWidth, heightShare: screen.height / window.innerHeight,
    };
  });
}

function describe(view, m) {
  const pct = (x) => `${(100 * x).toFixed(0)}%`;
  return `${view.name}: screen ${m.width.toFixed(1)}x${m.height.toFixed(1)} CSS px, ` +
         `scale ${Number.isInteger(m.scale) ? m.scale : m.scale.toFixed(3)} ` +
         `(${Number.isInteger(m.scale) ? "whole" : "fitted"}), ${pct(m.share)} of the viewport ` +
         `(${pct(m.widthShare)} of its width, ${pct(m.heightShare)} of its height)` +
         (m.pad ? `, pad ${m.portrait ? "below" : "beside"}` : "");
}

// Loads url in page and counts what came over the network until the first
// picture: { total, files: { path: bytes } }.
async function wireBytes(page, url) {
  const client = await page.createCDPSession();
  await client.send("Network.enable");
  const urls = new Map();
  const files = {};
  let total = 0;
  client.on("Network.requestWillBeSent", (e) => urls.set(e.requestId, new URL(e.request.url).pathname));
  client.on("Network.loadingFinished", (e) => {
    total += e.encodedDataLength;
    const file = urls.get(e.requestId) || "?";
    files[file] = (files[file] || 0) + e.encodedDataLength;
  });
  await page.goto(url, { waitUntil: "load" });
  await d.waitFor(page, "the first picture", async () => (await d.stats(page)).firstPictureMs, 30);
  await d.sleep(300);
  await client.detach();
  return { total, files };
}

// The time to the first picture of a cold load (a fresh context: no cache,
// no worker) over the slow mobile link; `accept` overrides Accept-Encoding.
async function slowFirstPicture(browser, url, accept = null) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const client = await page.createCDPSession();
    await client.send("Network.enable");
    await client.send("Network.emulateNetworkConditions", {
      offline: false, latency: SLOW_MOBILE.latency, downloadThroughput: SLOW_MOBILE.download,
      uploadThroughput: SLOW_MOBILE.upload,
    });
    await client.send("Emulation.setCPUThrottlingRate", { rate: SLOW_MOBILE.cpuSlowdown });
    if (accept) {
      await client.send("Network.setExtraHTTPHeaders", { headers: { "Accept-Encoding": accept } });
    }
    await page.goto(url, { waitUntil: "load", timeout: 60000 });
    return await d.waitFor(page, "the first picture",
                           async () => (await d.stats(page)).firstPictureMs, 60);
  } finally {
    await context.close();
  }
}

module.exports = { VIEWPORTS, SLOW_MOBILE, measure, describe, wireBytes, slowFirstPicture };
