// A static file server for the web build: `node web/serve.js DIR [PORT]` serves DIR on
// 127.0.0.1 (port 0: any free port) and prints one line with the address. The browser test uses
// serve() from here with port 0. It sends what a static host should: validators (ETag and
// Last-Modified, answered with 304), brotli or gzip where the client takes it, and no-cache so
// each load revalidates (the service worker keeps the copy that a start with no network uses).
"use strict";
const crypto = require("crypto");
const http = require("http");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

// Types worth compressing (PNG is compressed already).
const COMPRESS = new Set([".html", ".js", ".css", ".wasm", ".data", ".json", ".svg", ".webmanifest"]);
// Encoded bodies by file, made once per version of the file.
const encoded = new Map();

// The build's own NAME.br / NAME.gz when they are at least as new as NAME, else made here.
function encode(file, stat, body, encoding) {
  const ready = `${file}.${encoding === "br" ? "br" : "gz"}`;
  try {
    if (fs.statSync(ready).mtimeMs >= stat.mtimeMs) return fs.readFileSync(ready);
  } catch (e) {
    // none ready-made: compress here
  }
  const key = `${file}|${stat.mtimeMs}|${stat.size}|${encoding}`;
  if (!encoded.has(key)) {
    encoded.set(key, encoding === "br"
      ? zlib.brotliCompressSync(body, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 9,
                                                [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length}})
      : zlib.gzipSync(body, {level: 9}));
  }
  return encoded.get(key);
}

function pickEncoding(accept) {
  const offered = String(accept || "").split(",").map((s) => s.trim().split(";")[0]);
  if (offered.includes("br")) return "br";
  if (offered.includes("gzip")) return "gzip";
  return null;
}

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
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
    fs.stat(file, (err, stat) => {
      if (err || !stat.isFile()) {
        res.writeHead(404, {"Content-Type": "text/plain"}).end("not found\n");
        return;
      }
      fs.readFile(file, (err2, body) => {
        if (err2) {
          res.writeHead(404, {"Content-Type": "text/plain"}).end("not found\n");
          return;
        }
        const etag = `"${crypto.createHash("sha256").update(body).digest("base64url").slice(0, 27)}"`;
        const headers = {
          "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
          "Cache-Control": "no-cache",
          "ETag": etag,
          "Last-Modified": stat.mtime.toUTCString(),
          "Vary": "Accept-Encoding",
        };
        const match = req.headers["if-none-match"];
        const since = Date.parse(req.headers["if-modified-since"] || "");
        if (match ? match.split(",").map((t) => t.trim()).includes(etag)
                  : !Number.isNaN(since) && Math.floor(stat.mtimeMs / 1000) * 1000 <= since) {
          res.writeHead(304, headers).end();
          return;
        }
        const encoding = COMPRESS.has(path.extname(file)) ? pickEncoding(req.headers["accept-encoding"]) : null;
        if (encoding) {
          body = encode(file, stat, body, encoding);
          headers["Content-Encoding"] = encoding;
        }
        headers["Content-Length"] = body.length;
        res.writeHead(200, headers);
        res.end(req.method === "HEAD" ? undefined : body);
      });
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
