// Lists the built site for the page and its service worker: `node web/list_site.js SITE PAGE_DIR`.
// Writes the downloads' sizes into index.html (the loading bar) and sw.js from PAGE_DIR/sw.js with
// every file's SHA-256 and a build id made of them.
"use strict";
const crypto = require("crypto");
const fs = require("fs");
const path = require("path");

const [site, pageDir] = process.argv.slice(2);
if (!site || !pageDir) {
  console.error("usage: node web/list_site.js SITE PAGE_DIR");
  process.exit(2);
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
fs.writeFileSync(indexPath, html.replace(marker, `window.FRUITSPIN_SITE = ${JSON.stringify({sizes})};`));

// The host's settings.json and the worker itself are not part of a build.
const files = {};
for (const name of fs.readdirSync(site).sort()) {
  if (name === "sw.js" || name === "settings.json" || !fs.statSync(path.join(site, name)).isFile()) continue;
  files[name] = sha(fs.readFileSync(path.join(site, name)));
}
const build = sha(JSON.stringify(files)).slice(0, 16);
const worker = `const BUILD = ${JSON.stringify(build)};\nconst FILES = ${JSON.stringify(files, null, 1)};\n` +
               fs.readFileSync(path.join(pageDir, "sw.js"), "utf8");
fs.writeFileSync(path.join(site, "sw.js"), worker);
console.log(`site listed: build ${build}, ${Object.keys(files).length} files`);
