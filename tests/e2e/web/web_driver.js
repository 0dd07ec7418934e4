// The page checks' hands and eyes: a static server for the built page,
// Debian's Chromium driven through puppeteer-core, and the console read back
// from a screenshot, cell by cell, against the PC font and palette.
"use strict";

const childProcess = require("child_process");
const fs = require("fs");
const net = require("net");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const puppeteer = require("puppeteer-core");

const WIDTH = 720;
const HEIGHT = 400;
const CELL_WIDTH = 9;
const CELL_HEIGHT = 16;
const ROWS = 25;
const COLUMNS = 80;
const PALETTE = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];
const FONT_FILE = process.env.VORTEL_PC_FONT || "/usr/share/consolefonts/default8x16.psf.gz";

class Failure extends Error {}

function check(condition, message) {
  if (!condition) {
    throw new Failure(message);
  }
}

function sleep(milliseconds) {
  return new Promise((resolve) => setTimeout(resolve, milliseconds));
}

// --- the server ---

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on("error", reject);
  });
}

// The project's own server (scripts/web-serve) on the page's folder, as
// scripts/web serves it: the compressed copies to a browser that takes them.
// A port may be given to serve the same origin again after a stop.
const WEB_SERVE = path.join(__dirname, "..", "..", "..", "scripts", "web-serve");

async function serve(folder, port = null) {
  port = port || await freePort();
  const server = childProcess.spawn("python3", [WEB_SERVE, folder, String(port), "--quiet"],
                                    { stdio: ["ignore", "ignore", "inherit"] });
  const url = `http://127.0.0.1:${port}/`;
  const stop = () => new Promise((resolve) => {
    if (server.exitCode !== null || server.signalCode !== null) {
      resolve();
      return;
    }
    server.once("exit", () => resolve());
    server.kill();
  });
  for (let i = 0; i < 100; ++i) {
    try {
      const response = await fetch(url);
      if (response.ok) {
        return { url, port, stop };
      }
    } catch (e) {
      // not listening yet
    }
    await sleep(50);
  }
  await stop();
  throw new Failure("the page's server did not start");
}

// --- the browser ---

function chromiumPath() {
  if (process.env.VORTEL_CHROMIUM) {
    return process.env.VORTEL_CHROMIUM;
  }
  for (const folder of (process.env.PATH || "").split(":")) {
    const candidate = path.join(folder, "chromium");
    if (folder && fs.existsSync(candidate)) {
      return candidate;
    }
  }
  return "/usr/bin/chromium";
}

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "vortel-chromium-"));
  const args = [
    "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`,
    "--autoplay-policy=user-gesture-required",
  ];
  if (process.getuid && process.getuid() === 0) {
    args.push("--no-sandbox");
  }
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(), headless: true, args, pipe: true,
    defaultViewport: { width: 1600, height: 900 },
  });
  return {
    browser,
    async close() {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A new tab on the page, with every console error and page error kept.
async function openPage(browser, url) {
  const page = await browser.newPage();
  page.problems = [];
  page.on("console", (message) => {
    if (message.type() === "error" || message.type() === "warning") {
      page.problems.push(`console ${message.type()}: ${message.text()}`);
    }
  });
  page.on("pageerror", (error) => page.problems.push(`page error: ${error.message}`));
  page.on("requestfailed", (request) => page.problems.push(`request failed: ${request.url()}`));
  await page.goto(url, { waitUntil: "load" });
  return page;
}

async function stats(page) {
  return page.evaluate(() => JSON.parse(JSON.stringify(window.vortelStats)));
}

async function waitFor(page, what, test, seconds = 10) {
  const end = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < end) {
    last = await test();
    if (last) {
      return last;
    }
    await sleep(50);
  }
  throw new Failure(`timed out waiting for ${what}`);
}

// --- reading the screen ---

function loadFont() {
  const data = zlib.gunzipSync(fs.readFileSync(FONT_FILE));
  check(data[0] === 0x36 && data[1] === 0x04 && data[3] === 16, `${FONT_FILE} is no 8x16 PSF1 font`);
  const glyphs = [];
  for (let byte = 0; byte < 256; ++byte) {
    glyphs.push(data.subarray(4 + byte * 16, 4 + (byte + 1) * 16));
  }
  return glyphs;
}

// The 9x16 pixels of a byte's glyph, as foreground (true) or background.
function glyphMask(glyphs, byte) {
  const mask = [];
  const ninthRepeats = byte >= 0xc0 && byte <= 0xdf;
  for (let y = 0; y < CELL_HEIGHT; ++y) {
    const bits = glyphs[byte][y];
    for (let x = 0; x < 8; ++x) {
      mask.push((bits & (0x80 >> x)) !== 0);
    }
    mask.push(ninthRepeats && (bits & 1) !== 0);
  }
  return mask;
}

// A PNG as Chromium writes it (8-bit RGB or RGBA, not interlaced).
function decodePng(buffer) {
  check(buffer.readUInt32BE(0) === 0x89504e47, "the screenshot is not a PNG");
  let offset = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const compressed = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString("ascii", offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      check(body[8] === 8 && body[12] === 0, "the screenshot's PNG is not 8-bit, not interlaced");
      channels = { 2: 3, 6: 4 }[body[9]];
      check(channels, `the screenshot's PNG has colour type ${body[9]}`);
    } else if (type === "IDAT") {
      compressed.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(compressed));
  const stride = width * channels;
  const pixels = new Uint32Array(width * height);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? line[i - channels] : 0;
      const up = previous[i];
      const upLeft = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = left;
      else if (filter === 2) add = up;
      else if (filter === 3) add = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left);
        const pb = Math.abs(p - up);
        const pc = Math.abs(p - upLeft);
        add = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      line[i] = (line[i] + add) & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      const at = x * channels;
      pixels[y * width + x] = (line[at] << 16) | (line[at + 1] << 8) | line[at + 2];
    }
    previous = line;
  }
  return { width, height, at: (x, y) => pixels[y * width + x] };
}

class Screen {
  constructor(bytes, foregrounds, backgrounds) {
    this.bytes = bytes;
    this.foregrounds = foregrounds;
    this.backgrounds = backgrounds;
  }
  // The bytes of `length` cells from row, column (both from 1), as a
  // string of the same char codes (code page 437 bytes).
  text(row, column, length) {
    let text = "";
    for (let i = 0; i < length; ++i) {
      text += String.fromCharCode(this.bytes[(row - 1) * COLUMNS + column - 1 + i]);
    }
    return text;
  }
  row(row) {
    return this.text(row, 1, COLUMNS);
  }
  foreground(row, column) {
    return this.foregrounds[(row - 1) * COLUMNS + column - 1];
  }
  background(row, column) {
    return this.backgrounds[(row - 1) * COLUMNS + column - 1];
  }
  // Where `text` stands, as [row, column], or null.
  find(text) {
    for (let row = 1; row <= ROWS; ++row) {
      const at = this.row(row).indexOf(text);
      if (at >= 0) {
        return [row, at + 1];
      }
    }
    return null;
  }
}

// Reads every cell of a picture (`at(x, y)` 0..719, 0..399): each must be,
// pixel for pixel, some byte's glyph in palette colours. Cells in `skipRows`
// (1-based) are left unread (byte -1). Throws a Failure naming the first
// cell that is not.
function readScreen(picture, glyphs, skipRows = []) {
  const masks = glyphs.map((_, byte) => glyphMask(glyphs, byte));
  const byMask = new Map();
  for (let byte = 255; byte >= 0; --byte) {
    byMask.set(masks[byte].map((on) => (on ? "1" : "0")).join(""), byte);
  }
  const colourOf = new Map(PALETTE.map((rgb, index) => [rgb, index]));
  const bytes = [];
  const foregrounds = [];
  const backgrounds = [];
  for (let row = 1; row <= ROWS; ++row) {
    for (let column = 1; column <= COLUMNS; ++column) {
      if (skipRows.includes(row)) {
        bytes.push(-1);
        foregrounds.push(-1);
        backgrounds.push(-1);
        continue;
      }
      const cell = [];
      for (let y = 0; y < CELL_HEIGHT; ++y) {
        for (let x = 0; x < CELL_WIDTH; ++x) {
          cell.push(picture.at((column - 1) * CELL_WIDTH + x, (row - 1) * CELL_HEIGHT + y));
        }
      }
      const colours = [...new Set(cell)];
      const where = `row ${row}, column ${column}`;
      check(colours.length <= 2, `${where} has ${colours.length} colours`);
      for (const rgb of colours) {
        check(colourOf.has(rgb), `${where} has #${rgb.toString(16).padStart(6, "0")}, ` +
                                 "not a colour of the palette");
      }
      if (colours.length === 1) {
        // A blank in that colour (byte 32; byte 219, the full block, reads the same).
        bytes.push(32);
        foregrounds.push(-1);
        backgrounds.push(colourOf.get(colours[0]));
        continue;
      }
      let found = null;
      for (const [foreground, background] of [[colours[0], colours[1]], [colours[1], colours[0]]]) {
        const key = cell.map((rgb) => (rgb === foreground ? "1" : "0")).join("");
        if (byMask.has(key) && colourOf.get(background) < 8) {
          found = { byte: byMask.get(key), foreground, background };
          break;
        }
      }
      check(found, `${where} is no glyph of the PC font`);
      bytes.push(found.byte);
      foregrounds.push(colourOf.get(found.foreground));
      backgrounds.push(colourOf.get(found.background));
    }
  }
  return new Screen(bytes, foregrounds, backgrounds);
}

// The canvas as the screenshot shows it, scaled back. At a whole scale every
// block of scale x scale pixels must be one colour; at any other scale each
// shown pixel is one of the picture's (nearest neighbour), so every one must
// be a colour of the palette, and the picture's pixel x is the one shown at
// floor((x + 0.5) * scale).
async function shootScreen(page) {
  const box = await page.evaluate(() => {
    const r = document.getElementById("screen").getBoundingClientRect();
    // Painted at whole pixels: the page centres it, its painting snaps it.
    return { x: Math.round(r.x), y: Math.round(r.y), width: r.width, height: r.height,
             ratio: window.devicePixelRatio };
  });
  check(box.ratio === 1, `the screen is read at one pixel per CSS pixel, not ${box.ratio}`);
  const scale = box.width / WIDTH;
  check(Number.isInteger(box.width) && Number.isInteger(box.height) && scale >= 1 &&
        Math.abs(box.height - HEIGHT * scale) < 1,
        `the screen is shown ${box.width}x${box.height}, not a scale of ${WIDTH}x${HEIGHT}`);
  const png = await page.screenshot({ type: "png", clip: box, captureBeyondViewport: false });
  const image = decodePng(Buffer.from(png));
  check(image.width === box.width && image.height === box.height,
        `the screenshot is ${image.width}x${image.height}`);
  if (Number.isInteger(scale)) {
    for (let y = 0; y < HEIGHT; y += 7) {
      for (let x = 0; x < WIDTH; x += 5) {
        const first = image.at(x * scale, y * scale);
        check(image.at(x * scale + scale - 1, y * scale + scale - 1) === first,
              `the picture's pixel ${x},${y} is blurred at scale ${scale}`);
      }
    }
  } else {
    checkCrisp(image, `at scale ${scale.toFixed(3)}`);
  }
  const at = (x, y) => image.at(Math.floor((x + 0.5) * scale), Math.floor((y + 0.5) * scale));
  return { scale, box, at, image };
}

// Every pixel of a picture shown at some scale is a colour of the palette:
// nothing blended from two of them.
function checkCrisp(image, where) {
  const palette = new Set(PALETTE);
  for (let y = 0; y < image.height; ++y) {
    for (let x = 0; x < image.width; ++x) {
      const rgb = image.at(x, y);
      check(palette.has(rgb), `the screen's pixel ${x},${y} ${where} is ` +
                              `#${rgb.toString(16).padStart(6, "0")}, blended, not of the palette`);
    }
  }
}

// The screen as it is shown, read back cell by cell (rows in skipRows left
// unread), and a wait until it shows `text`.
let fontGlyphs = null;

async function screen(page, skipRows = []) {
  fontGlyphs = fontGlyphs || loadFont();
  return readScreen(await shootScreen(page), fontGlyphs, skipRows);
}

async function waitForText(page, text, seconds = 15, skipRows = []) {
  return waitFor(page, JSON.stringify(text), async () => {
    const shown = await screen(page, skipRows);
    return shown.find(text) ? shown : null;
  }, seconds);
}

// No error or warning in the page's console so far (see openPage).
function noProblems(page, where) {
  check(page.problems.length === 0, `${where}: ${page.problems.join("; ")}`);
}

async function pressKeys(page, ...keys) {
  for (const key of keys) {
    await page.keyboard.press(key);
    await sleep(30);
  }
}

// The page hidden or shown again as a switched-away tab is (headless
// Chromium keeps every page visible, so the page's own state stands in).
async function setHidden(page, hidden) {
  await page.evaluate((value) => {
    Object.defineProperty(document, "hidden", { value, configurable: true });
    Object.defineProperty(document, "visibilityState",
                          { value: value ? "hidden" : "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

// The main thread's busy time and the wall time, in seconds, of `seconds`
// of play with the player steered every two seconds (Chromium's metrics).
async function busyInPlay(page, seconds) {
  const client = await page.createCDPSession();
  await client.send("Performance.enable");
  const metric = async () => {
    const { metrics } = await client.send("Performance.getMetrics");
    const get = (name) => metrics.find((m) => m.name === name).value;
    return { task: get("TaskDuration"), time: get("Timestamp") };
  };
  const before = await metric();
  const keys = ["ArrowRight", "ArrowDown", "ArrowLeft", "ArrowUp"];
  for (let second = 0; second < seconds; second += 2) {
    await page.keyboard.press(keys[(second / 2) % keys.length]);
    await sleep(2000);
  }
  const after = await metric();
  await client.detach();
  return { busy: after.task - before.task, wall: after.time - before.time };
}

module.exports = {
  Failure, check, sleep, serve, launch, openPage, stats, waitFor, loadFont, readScreen,
  shootScreen, checkCrisp, screen, waitForText, noProblems, pressKeys, decodePng, setHidden,
  busyInPlay, PALETTE, WIDTH, HEIGHT,
};
