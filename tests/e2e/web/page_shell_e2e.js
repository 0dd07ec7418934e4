// The page's shell in headless Chromium (see page_e2e.sh):
//     node page_shell_e2e.js SITE_DIR SOURCE_DIR WORK_DIR
// the screen's size on phones, a tablet, a laptop and a desktop (the scale
// rule, crisp pixels, the touch pad never over the screen, the pad at the
// first touch); the manifest and its icons; the service worker playing the
// page with the server gone and taking up a new build; the page opened as
// a file saying it needs a server; the compressed copies and the server
// sending them; the page's buttons from the keyboard; and the question
// before a dropped maze ends a game.
"use strict";

const childProcess = require("child_process");
const fs = require("fs");
const http = require("http");
const path = require("path");
const zlib = require("zlib");
const d = require("./web_driver.js");
const shell = require("./shell_figures.js");

const [SITE, SOURCE_DIR, WORK] = process.argv.slice(2);
const DATA = fs.readFileSync(path.join(SOURCE_DIR, "data", "VORTEL.DAT"));
const FONT = process.env.VORTEL_PC_FONT || "/usr/share/consolefonts/default8x16.psf.gz";
const { check } = d;

const SOUND_PROMPT = "Do you want the sound on(Y/n)? _";
const ENTER_PROMPT = "<< Press <ENTER> when ready >>";
const TITLE_STRIP_ROWS = [3, 15];
const SMALLEST_BUTTON = 44;
const SMALLEST_BORDER_CONTRAST = 3;

const { screen, noProblems } = d;

// The title's question waited for with its animated strips unread.
async function waitForText(page, text, seconds = 20, skipRows = TITLE_STRIP_ROWS) {
  return d.waitForText(page, text, seconds, skipRows);
}

// A page in a context of its own (its own cache, storage and workers).
async function freshPage(browser, url, view = null) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.problems = [];
  page.on("console", (m) => ["error", "warning"].includes(m.type()) &&
                             page.problems.push(`console ${m.type()}: ${m.text()}`));
  page.on("pageerror", (e) => page.problems.push(`page error: ${e.message}`));
  if (view) {
    await page.setViewport(view);
  }
  if (url) {
    await page.goto(url, { waitUntil: "load" });
  }
  return { page, context };
}

// --- the screen's size ---

function overlaps(a, b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

async function sizes(browser, url) {
  console.log("the screen's size on phones, a tablet, a laptop and a desktop");
  for (const view of shell.VIEWPORTS) {
    const { page, context } = await freshPage(browser, url, view.viewport);
    await d.waitFor(page, "the layout", async () => (await shell.measure(page)).scale > 0);
    const m = await shell.measure(page);
    const where = view.name;
    console.log(`  ${shell.describe(view, m)}`);
    const room = m.room;
    // Inside the room; at a whole scale that fills enough of the limiting
    // side, else as large as fits (touching that side).
    check(m.screen.left >= room.left - 0.01 && m.screen.right <= room.right + 0.01 &&
          m.screen.top >= room.top - 0.01 && m.screen.bottom <= room.bottom + 0.01,
          `${where}: the screen ${JSON.stringify(m.screen)} is outside its room`);
    const roomWidth = Math.floor(room.width * m.ratio);
    const roomHeight = Math.floor(room.height * m.ratio);
    const widthLimits = roomWidth / 720 <= roomHeight / 400;
    const whole = Math.floor(Math.min(roomWidth / 720, roomHeight / 400));
    const wholeFills = widthLimits ? 720 * whole >= 0.9 * roomWidth : 400 * whole >= 0.8 * roomHeight;
    if (whole >= 1 && wholeFills) {
      check(m.scale === whole, `${where}: scale ${m.scale}, not the whole scale ${whole}`);
    } else {
      const side = widthLimits ? m.deviceWidth - roomWidth : m.deviceHeight - roomHeight;
      check(side > -2 && side <= 0, `${where}: the screen does not fill the room's limiting side`);
    }
    check(Math.abs(m.deviceWidth - 720 * m.scale) < 1 && Math.abs(m.deviceHeight - 400 * m.scale) < 1,
          `${where}: the screen is ${m.deviceWidth}x${m.deviceHeight} device pixels at ${m.scale}`);
    for (const [name, expected] of Object.entries(view.expect || {})) {
      check(Math.abs(m[name] - expected) < 0.5, `${where}: ${name} is ${m[name]}, not ${expected}`);
    }
    // Crisp: every pixel shown at the device's density is of the palette.
    const shot = d.decodePng(Buffer.from(await page.screenshot({ type: "png" })));
    const cut = { width: m.deviceWidth, height: m.deviceHeight,
                  at: (x, y) => shot.at(Math.round(m.screen.left * m.ratio) + x,
                                        Math.round(m.screen.top * m.ratio) + y) };
    d.checkCrisp(cut, `at ${where}`);

    check(m.pad === view.touch, `${where}: the touch pad is ${m.pad ? "shown" : "hidden"}`);
    for (const button of m.buttons) {
      check(!overlaps(button, m.screen), `${where}: the ${button.label} button is over the screen`);
      if (view.touch) {
        check(button.width >= SMALLEST_BUTTON && button.height >= SMALLEST_BUTTON,
              `${where}: the ${button.label} button is ${button.width}x${button.height}`);
      }
      if (button.pad) {
        if (view.portrait) {
          check(button.top >= m.screen.bottom, `${where}: ${button.label} is not below the screen`);
        } else {
          check(button.right <= m.screen.left || button.left >= m.screen.right,
                `${where}: ${button.label} is not beside the screen`);
        }
      }
    }
    if (!view.touch) {
      const tops = new Set(m.buttons.map((b) => Math.round(b.top)));
      check(tops.size === 1, `${where}: the page's controls take ${tops.size} lines`);
    }
    noProblems(page, where);
    await context.close();
  }

  // A laptop's touch screen: no pad until the first touch, then the pad
  // beside the screen, which is fitted again; turned upright, the pad goes
  // under it.
  const { page, context } = await freshPage(browser, url, { width: 1366, height: 657 });
  check(!(await shell.measure(page)).pad, "a pad before any touch on a computer");
  await page.evaluate(() => document.getElementById("screen").dispatchEvent(
    new PointerEvent("pointerdown", { pointerType: "touch", bubbles: true })));
  let m = await shell.measure(page);
  check(m.pad, "no pad after the first touch");
  check(m.buttons.every((b) => !overlaps(b, m.screen)), "a button over the screen after a touch");
  await page.setViewport({ width: 657, height: 1366 });
  m = await d.waitFor(page, "the upright layout", async () => {
    const now = await shell.measure(page);
    return now.portrait ? now : null;
  });
  check(m.width === 657, `the upright screen is ${m.width} wide, not the window's 657`);
  check(m.buttons.filter((b) => b.pad).every((b) => b.top >= m.screen.bottom),
        "the upright pad is not under the screen");
  noProblems(page, "the first touch");
  await context.close();
}

// --- installed and offline ---

function pngSize(bytes) {
  check(bytes.readUInt32BE(0) === 0x89504e47, "an icon is not a PNG");
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

async function manifest(browser, url) {
  console.log("the manifest, its icons, and what the page says of itself");
  const { page, context } = await freshPage(browser, url);
  const head = await page.evaluate(() => ({
    manifest: document.querySelector("link[rel=manifest]").href,
    description: document.querySelector("meta[name=description]").content,
    theme: document.querySelector("meta[name=theme-color]").content,
    icon: document.querySelector("link[rel=icon]").href,
  }));
  check(head.description.length > 20, "no description");
  check(head.theme === "#000000", `the theme colour is ${head.theme}`);
  const client = await page.createCDPSession();
  const app = await client.send("Page.getAppManifest");
  check(app.errors.length === 0, `the manifest: ${JSON.stringify(app.errors)}`);
  const data = JSON.parse(app.data);
  for (const [field, expected] of [["name", "VORTEL"], ["short_name", "VORTEL"],
                                   ["start_url", "./"], ["background_color", "#000000"],
                                   ["theme_color", "#000000"]]) {
    check(data[field] === expected, `the manifest's ${field} is ${data[field]}`);
  }
  check(["fullscreen", "standalone"].includes(data.display), `display ${data.display}`);
  const response = await fetch(head.manifest);
  check(response.headers.get("content-type") === "application/manifest+json",
        `the manifest is sent as ${response.headers.get("content-type")}`);

  // The face, white on the text mode's blue, at each size; the maskable one
  // inside the circle that every launcher's shape keeps.
  const purposes = new Set();
  const icons = [...data.icons, { src: new URL(head.icon).pathname.slice(1), sizes: "32x32" }];
  for (const icon of icons) {
    const bytes = Buffer.from(await (await fetch(new URL(icon.src, head.manifest))).arrayBuffer());
    const [width, height] = pngSize(bytes);
    check(`${width}x${height}` === icon.sizes, `${icon.src} is ${width}x${height}, not ${icon.sizes}`);
    const image = d.decodePng(bytes);
    let white = 0;
    let outside = 0;
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const rgb = image.at(x, y);
        check(rgb === 0xffffff || rgb === 0x0000aa, `${icon.src} has #${rgb.toString(16)}`);
        if (rgb === 0xffffff) {
          ++white;
          if (Math.hypot(x + 0.5 - width / 2, y + 0.5 - height / 2) > 0.4 * width) {
            ++outside;
          }
        }
      }
    }
    check(white > width * height / 10, `${icon.src} shows no face`);
    if (icon.purpose === "maskable") {
      check(outside === 0, `${icon.src}: ${outside} pixels of the face outside the safe circle`);
    }
    (icon.purpose || "any").split(" ").forEach((p) => purposes.add(p));
  }
  check(purposes.has("any") && purposes.has("maskable"), "no maskable icon");
  check(data.icons.some((i) => i.sizes === "192x192") && data.icons.some((i) => i.sizes === "512x512"),
        "no icons of 192 and 512");
  noProblems(page, "the manifest");
  await context.close();

  // What the browser itself says of installing it (not from a private
  // context, where it never offers to).
  const kept = await browser.newPage();
  await kept.goto(url, { waitUntil: "load" });
  await kept.evaluate(() => navigator.serviceWorker.ready);
  const keptClient = await kept.createCDPSession();
  const { installabilityErrors } = await keptClient.send("Page.getInstallabilityErrors");
  check(installabilityErrors.length === 0,
        `the browser would not install the page: ${JSON.stringify(installabilityErrors)}`);
  await kept.close();
}

function makeSite(site) {
  childProcess.execFileSync("python3", [path.join(SOURCE_DIR, "src/machine/host/web/make_site.py"),
                                        FONT, site,
                                        path.join(SOURCE_DIR, "src/machine/host/web/page/service-worker.js"),
                                        "brotli"]);
}

function cacheName(site) {
  const found = /const CACHE = "([^"]+)"/.exec(fs.readFileSync(path.join(site, "service-worker.js"), "utf8"));
  check(found, "the service worker names no cache");
  return found[1];
}

async function cacheNames(page) {
  return page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange",
                                                                              resolve, { once: true }));
    }
    return caches.keys();
  });
}

async function playsTitle(page) {
  await waitForText(page, SOUND_PROMPT);
  await d.pressKeys(page, "n");
  await waitForText(page, ENTER_PROMPT, 20, []);
}

async function offline(browser) {
  console.log("the service worker: the page with the server gone, and a new build");
  // A copy of the site, built again below as a new build.
  const site = path.join(WORK, "site");
  fs.cpSync(SITE, site, { recursive: true });
  const first = cacheName(site);
  makeSite(site);
  check(cacheName(site) === first, "building the same files again names another cache");
  let server = await d.serve(site);
  const { page, context } = await freshPage(browser, server.url);
  let names = await cacheNames(page);
  check(JSON.stringify(names) === JSON.stringify([first]), `the caches are ${names}`);
  await server.stop();
  await page.reload({ waitUntil: "load" });
  await playsTitle(page);
  console.log(`  with the server gone the page played from ${first}`);

  // A new build: another page, another cache name; the next load shows it,
  // its worker takes over and the old build's cache goes.
  const index = path.join(site, "index.html");
  fs.writeFileSync(index, fs.readFileSync(index, "utf8").replace("<title>VORTEL</title>",
                                                                 "<title>VORTEL, new</title>"));
  makeSite(site);
  const second = cacheName(site);
  check(second !== first, "a changed page keeps the cache's name");
  server = await d.serve(site, server.port);
  await page.reload({ waitUntil: "load" });
  check(await page.title() === "VORTEL, new", `the next load shows ${await page.title()}`);
  names = await d.waitFor(page, "the old build's cache to go", async () => {
    const now = await page.evaluate(() => caches.keys());
    return now.length === 1 && now[0] === second ? now : null;
  });
  await server.stop();
  await page.reload({ waitUntil: "load" });
  check(await page.title() === "VORTEL, new", `offline, the page is ${await page.title()}`);
  await playsTitle(page);
  console.log(`  the new build ${second} took over, offline too`);
  const problems = page.problems.filter((p) => !/Failed to load resource/.test(p));
  check(problems.length === 0, `offline: ${problems.join("; ")}`);
  await context.close();
}

// Opened as a file, the browser will not load the program: the page says
// that it needs a server rather than failing silently.
async function asFile(browser) {
  console.log("the page opened as a file asks for a server");
  const { page, context } = await freshPage(browser, `file://${path.resolve(SITE)}/index.html`);
  const line = await d.waitFor(page, "the page's word", async () =>
    page.$eval("#line", (e) => e.textContent), 10);
  check(/web server/.test(line), `opened as a file the page says ${JSON.stringify(line)}`);
  await context.close();
}

// --- served compressed ---

function get(port, target, encoding) {
  return new Promise((resolve, reject) => {
    const headers = encoding === null ? {} : { "Accept-Encoding": encoding };
    http.get({ host: "127.0.0.1", port, path: target, headers }, (response) => {
      const parts = [];
      response.on("data", (part) => parts.push(part));
      response.on("end", () => resolve({ status: response.statusCode, headers: response.headers,
                                         body: Buffer.concat(parts) }));
    }).on("error", reject);
  });
}

async function compressed(browser, url) {
  console.log("the compressed copies, and the server sending them");
  for (const name of fs.readdirSync(SITE).filter((n) => !/\.(gz|br|png)$/.test(n))) {
    const raw = fs.readFileSync(path.join(SITE, name));
    const gz = fs.readFileSync(path.join(SITE, name + ".gz"));
    check(gz.readUInt32LE(4) === 0 && (gz[3] & 0x08) === 0, `${name}.gz carries a time or a name`);
    check(zlib.gunzipSync(gz).equals(raw), `${name}.gz is not ${name}`);
    check(zlib.brotliDecompressSync(fs.readFileSync(path.join(SITE, name + ".br"))).equals(raw),
          `${name}.br is not ${name}`);
  }

  // On the wire, as the browser takes it.
  const { page, context } = await freshPage(browser, null);
  const answers = new Map();
  page.on("response", (r) => answers.set(new URL(r.url()).pathname, r.headers()));
  const wire = await shell.wireBytes(page, url);
  for (const [file, type] of [["/", "text/html"], ["/vortel.js", "text/javascript"],
                              ["/vortel.wasm", "application/wasm"], ["/layout.js", "text/javascript"]]) {
    const headers = answers.get(file);
    check(headers, `${file} was not loaded`);
    check(headers["content-encoding"] === "br", `${file} came as ${headers["content-encoding"]}`);
    check(/accept-encoding/i.test(headers.vary || ""), `${file} has no Vary: Accept-Encoding`);
    check((headers["content-type"] || "").startsWith(type), `${file} came as ${headers["content-type"]}`);
  }
  const raw = fs.readdirSync(SITE).filter((n) => /\.(js|wasm|html)$/.test(n))
    .reduce((sum, n) => sum + fs.statSync(path.join(SITE, n)).size, 0);
  check(wire.total < raw / 2, `${wire.total} bytes on the wire for ${raw} bytes of page`);
  console.log(`  ${wire.total} bytes on the wire for ${raw} bytes of page and program`);
  await context.close();

  // The server's answers, request by request.
  const { port } = new URL(url);
  const wasm = fs.readFileSync(path.join(SITE, "vortel.wasm"));
  const cases = [
    ["/vortel.wasm", "gzip, deflate", 200, "gzip"],
    ["/vortel.wasm", "br;q=0, gzip", 200, "gzip"],
    ["/vortel.wasm", "identity", 200, undefined],
    ["/vortel.wasm", null, 200, undefined],
    ["/vortel.wasm", "*", 200, "br"],
    ["/vortel.wasm", "gzip;q=0, br;q=0", 200, undefined],
    ["/vortel.wasm?build=1", "br", 200, "br"],
    ["/icon-192.png", "br, gzip", 200, undefined],
    ["/../index.html", "br", 200, "br"], // stays in the folder: its own index
    ["/../../../../etc/passwd", null, 404],
    ["/%2e%2e/%2e%2e/%2e%2e/etc/passwd", null, 404],
    ["/..%2f..%2f..%2fetc%2fpasswd", null, 404],
    ["/outside", null, 404], // a link out of the folder
    ["/.hidden", null, 404],
    ["/nothing.js", null, 404],
    ["/%ff", null, 404],
  ];
  const served = path.join(WORK, "served");
  fs.cpSync(SITE, served, { recursive: true });
  fs.symlinkSync("/etc/passwd", path.join(served, "outside"));
  fs.writeFileSync(path.join(served, ".hidden"), "secret");
  const server = await d.serve(served);
  try {
    for (const [target, accept, status, encoding] of cases) {
      const answer = await get(server.port, target, accept);
      const where = `${target} with ${JSON.stringify(accept)}`;
      check(answer.status === status, `${where}: status ${answer.status}, not ${status}`);
      if (status !== 200) {
        continue;
      }
      check(answer.headers["content-encoding"] === encoding,
            `${where}: sent as ${answer.headers["content-encoding"]}, not ${encoding}`);
      if (target.startsWith("/vortel.wasm")) {
        const body = { gzip: zlib.gunzipSync, br: zlib.brotliDecompressSync }[encoding];
        check((body ? body(answer.body) : answer.body).equals(wasm), `${where}: not the program`);
        check(answer.headers["content-type"] === "application/wasm", `${where}: not application/wasm`);
      }
    }
  } finally {
    await server.stop();
  }
}

// --- the keyboard ---

function contrast(a, b) {
  const luminance = (rgb) => {
    const [r, g, b2] = rgb.match(/\d+/g).slice(0, 3).map((c) => {
      const v = Number(c) / 255;
      return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b2;
  };
  const [high, low] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (high + 0.05) / (low + 0.05);
}

const focused = (page) => page.evaluate(() => document.activeElement.id || document.activeElement.tagName);

async function keyboard(browser, url) {
  console.log("the page's buttons from the keyboard, and back to the game");
  const { page, context } = await freshPage(browser, url);
  await waitForText(page, SOUND_PROMPT);
  check(await focused(page) === "screen", `the page starts with ${await focused(page)} focused`);
  await d.pressKeys(page, "F10");
  check(await focused(page) === "choose", `F10 went to ${await focused(page)}`);
  await d.pressKeys(page, "Tab");
  check(await focused(page) === "full", `Tab from the first button went to ${await focused(page)}`);
  await page.keyboard.down("Shift");
  await d.pressKeys(page, "Tab");
  await page.keyboard.up("Shift");
  check(await focused(page) === "choose", `Shift+Tab went to ${await focused(page)}`);
  // Keys typed on a button are not the game's: the question is still asked.
  await d.pressKeys(page, "n");
  await d.sleep(600);
  check((await screen(page, TITLE_STRIP_ROWS)).find(SOUND_PROMPT), "a key on a button reached the game");
  await d.pressKeys(page, "Escape");
  check(await focused(page) === "screen", `Esc on a button went to ${await focused(page)}`);
  check((await d.stats(page)).ended === null, "Esc on a button reached the game");
  // Tab is the game's while its screen has the focus (it answers the question).
  await d.pressKeys(page, "Tab");
  check(await focused(page) === "screen", "Tab left the game's screen");
  await waitForText(page, ENTER_PROMPT, 20, []);

  // "Your own maze..." from the keyboard opens the file chooser, and the
  // game has the keys again after it.
  const own = path.join(WORK, "OWN.DAT");
  fs.writeFileSync(own, Buffer.from(DATA.toString("latin1").replace("Eat dots", "Eat DOTS"), "latin1"));
  await d.pressKeys(page, "F10");
  const choosing = page.waitForFileChooser({ timeout: 5000 });
  await d.sleep(200); // (the browser told to hand the chooser over first)
  await d.pressKeys(page, "Enter");
  await (await choosing).accept([own]);
  await waitForText(page, "Eat DOTS");
  await d.waitFor(page, "the focus back on the screen", async () => await focused(page) === "screen");

  const looks = await page.evaluate(() => [...document.querySelectorAll("button")]
    .filter((b) => b.getClientRects().length > 0 || b.closest("#pad"))
    .map((b) => ({ label: b.getAttribute("aria-label") || b.textContent.trim(),
                   border: getComputedStyle(b).borderTopColor, width: getComputedStyle(b).borderTopWidth,
                   behind: getComputedStyle(document.body).backgroundColor })));
  for (const button of looks) {
    check(button.label.length > 0, "a button without a name");
    check(parseFloat(button.width) >= 1, `the ${button.label} button has no border`);
    const ratio = contrast(button.border, button.behind);
    check(ratio >= SMALLEST_BORDER_CONTRAST, `the ${button.label} button's border is ${ratio.toFixed(2)}:1`);
  }
  noProblems(page, "the keyboard");
  await context.close();
}

// --- a maze dropped during a game ---

async function drop(page, name, bytes) {
  await page.evaluate((fileName, content) => {
    const dropped = new DataTransfer();
    dropped.items.add(new File([new Uint8Array(content)], fileName));
    document.getElementById("room").dispatchEvent(
      new DragEvent("drop", { dataTransfer: dropped, bubbles: true, cancelable: true }));
  }, name, [...bytes]);
}

async function droppedMaze(browser, url) {
  console.log("a maze dropped during a game asks first");
  const { page, context } = await freshPage(browser, url);
  await playsTitle(page);
  await d.pressKeys(page, "Enter");
  await waitForText(page, "SCORE:", 20, []);
  const runs = (await d.stats(page)).runs;
  const mine = Buffer.from(DATA.toString("latin1").replace("Eat dots", "Eat DOTS"), "latin1");

  await drop(page, "MINE.DAT", mine);
  const question = await page.$eval("#ask-maze", (e) => ({ open: e.open, text: e.textContent }));
  check(question.open && question.text.includes("MINE.DAT"), "no question before the dropped maze");
  await d.pressKeys(page, "Escape");
  check(!(await page.$eval("#ask-maze", (e) => e.open)), "Esc left the question open");
  await d.sleep(500);
  check((await d.stats(page)).runs === runs, "the game restarted though the player said no");
  await waitForText(page, "SCORE:", 5, []);
  check(await focused(page) === "screen", `after the question ${await focused(page)} has the focus`);

  await drop(page, "MINE.DAT", mine);
  await page.click("#ask-maze-play");
  await waitForText(page, "Eat DOTS");
  check((await d.stats(page)).runs === runs + 1, "the dropped maze did not start a new run");
  noProblems(page, "the dropped maze");
  await context.close();
}

async function main() {
  fs.mkdirSync(WORK, { recursive: true });
  const server = await d.serve(SITE);
  const chromium = await d.launch();
  try {
    await sizes(chromium.browser, server.url);
    await manifest(chromium.browser, server.url);
    await offline(chromium.browser);
    await asFile(chromium.browser);
    await compressed(chromium.browser, server.url);
    await keyboard(chromium.browser, server.url);
    await droppedMaze(chromium.browser, server.url);
  } finally {
    await chromium.close();
    await server.stop();
  }
  console.log("page shell checks passed");
}

main().catch((error) => {
  console.error(error instanceof d.Failure ? `FAILED: ${error.message}` : error);
  process.exit(1);
});
