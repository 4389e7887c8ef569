// A static file server for the web build: `node web/serve.js DIR [PORT]` serves DIR on
// 127.0.0.1 (port 0: any free port) and prints one line with the address. The browser test uses
// serve() from here with port 0.
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".svg": "image/svg+xml",
  ".png": "image/png",
};

// Serves `root`; `extra(req, res)` may answer a request first (return true). Resolves to the server.
function serve(root, port, extra) {
  const base = path.resolve(root);
  const server = http.createServer((req, res) => {
    if (extra && extra(req, res)) return;
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith("/")) name += "index.html";
    const file = path.join(base, path.normalize(name));
    if (!file.startsWith(base + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404, {"Content-Type": "text/plain"}).end("not found\n");
        return;
      }
      res.writeHead(200, {
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Cache-Control": "no-cache",
      });
      res.end(body);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

if (require.main === module) {
  const root = process.argv[2] || "build/web";
  const port = Number(process.argv[3] || 8080);
  if (!fs.existsSync(path.join(root, "index.html"))) {
    console.error(`No site in ${root}: run \`make web\` first.`);
    process.exit(1);
  }
  serve(root, port).then(
    (server) => console.log(`Fruit Spin is served at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`),
    (err) => {
      console.error(`Cannot serve on 127.0.0.1:${port}: ${err.message}`);
      process.exit(1);
    });
}

module.exports = {serve};
