// What the page's folder weighs: its WebAssembly and JavaScript, raw and
// gzipped at the strongest level (as a server would send them).
"use strict";

const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

function pageWeight(site) {
  const files = fs.readdirSync(site)
    .filter((name) => /\.(js|wasm)$/.test(name))
    .sort()
    .map((name) => {
      const bytes = fs.readFileSync(path.join(site, name));
      return { name, raw: bytes.length, gzipped: zlib.gzipSync(bytes, { level: 9 }).length };
    });
  return {
    files,
    raw: files.reduce((sum, f) => sum + f.raw, 0),
    gzipped: files.reduce((sum, f) => sum + f.gzipped, 0),
  };
}

module.exports = { pageWeight };
