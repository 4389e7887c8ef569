// Lists the built site for the page and its service worker: `node web/list_site.js SITE PAGE_DIR
// [PO_DIR]`. Writes the downloads' sizes (the loading bar) and the page's own texts translated by
// the catalogs of PO_DIR into index.html, sw.js from PAGE_DIR/sw.js with every file's SHA-256 and
// a build id made of them, and beside each text or program file its brotli (.br, best quality) and
// gzip (.gz) forms for hosts that serve them ready-made.
"use strict";
const crypto = require("crypto");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

const COMPRESS = new Set([".html", ".js", ".css", ".wasm", ".data", ".json", ".svg", ".webmanifest"]);
const ENCODED = /\.(br|gz)$/;

// Writes NAME.br and NAME.gz unless both are newer than NAME.
function precompress(file, body) {
  const newer = (f) => fs.existsSync(f) && fs.statSync(f).mtimeMs >= fs.statSync(file).mtimeMs;
  if (newer(`${file}.br`) && newer(`${file}.gz`)) return;
  fs.writeFileSync(`${file}.br`, zlib.brotliCompressSync(body, {params: {
    [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
    [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length}}));
  fs.writeFileSync(`${file}.gz`, zlib.gzipSync(body, {level: 9}));
}

const [site, pageDir, poDir] = process.argv.slice(2);
if (!site || !pageDir) {
  console.error("usage: node web/list_site.js SITE PAGE_DIR [PO_DIR]");
  process.exit(2);
}

// The translations of the page's own texts (the catalog entries found in web/) of each catalog
// in PO_DIR: {CODE: {English: translation}}. Untranslated and fuzzy entries are left out.
function pageTexts(dir) {
  const texts = {};
  if (!dir || !fs.existsSync(dir)) return texts;
  const unquote = (line) => JSON.parse(line.slice(line.indexOf('"')));
  for (const name of fs.readdirSync(dir).sort()) {
    if (!name.endsWith(".po")) continue;
    const table = {};
    for (const entry of fs.readFileSync(path.join(dir, name), "utf8").split(/\n\s*\n/)) {
      const lines = entry.split("\n");
      if (!lines.some((l) => l.startsWith("#:") && / web\//.test(l)) || lines.some((l) => /^#,.*fuzzy/.test(l)))
        continue;
      let field = null;
      const parts = {msgid: "", msgstr: ""};
      for (const line of lines) {
        const m = /^(msgid|msgstr) /.exec(line);
        if (m) field = m[1];
        else if (!line.startsWith('"')) field = line.startsWith("#") ? null : field;
        if (field && (m || line.startsWith('"'))) parts[field] += unquote(line);
      }
      if (parts.msgid && parts.msgstr) table[parts.msgid] = parts.msgstr;
    }
    if (Object.keys(table).length) texts[name.slice(0, -3)] = table;
  }
  return texts;
}
const sha = (buffer) => crypto.createHash("sha256").update(buffer).digest("hex");

const indexPath = path.join(site, "index.html");
const sizes = {};
for (const name of ["index.js", "index.wasm", "index.data"]) sizes[name] = fs.statSync(path.join(site, name)).size;
const marker = /window\.FRUITSPIN_SITE = \{.*?\};/;
const html = fs.readFileSync(indexPath, "utf8");
if (!marker.test(html)) {
  console.error(`${indexPath} has no FRUITSPIN_SITE line to fill in`);
  process.exit(1);
}
const texts = pageTexts(poDir);
const siteLine = JSON.stringify({sizes, texts}).replace(/</g, "\\u003c");  // no "</script>" in a text
const listed = html.replace(marker, () => `window.FRUITSPIN_SITE = ${siteLine};`);
if (listed !== html) fs.writeFileSync(indexPath, listed);

// The host's settings.json and the worker itself are not part of a build.
const files = {};
for (const name of fs.readdirSync(site).sort()) {
  if (name === "sw.js" || name === "settings.json" || ENCODED.test(name) ||
      !fs.statSync(path.join(site, name)).isFile())
    continue;
  const body = fs.readFileSync(path.join(site, name));
  files[name] = sha(body);
  if (COMPRESS.has(path.extname(name))) precompress(path.join(site, name), body);
}
const build = sha(JSON.stringify(files)).slice(0, 16);
const worker = `const BUILD = ${JSON.stringify(build)};\nconst FILES = ${JSON.stringify(files, null, 1)};\n` +
               fs.readFileSync(path.join(pageDir, "sw.js"), "utf8");
const workerPath = path.join(site, "sw.js");
if (!fs.existsSync(workerPath) || fs.readFileSync(workerPath, "utf8") !== worker) fs.writeFileSync(workerPath, worker);
precompress(path.join(site, "sw.js"), Buffer.from(worker));
console.log(`site listed: build ${build}, ${Object.keys(files).length} files`);
