// The web page's figures, in Debian's Chromium (headless) through Playwright's protocol client:
//   NODE_PATH=build/web-test/node_modules node bench/web_page.js [SITE_DIR] [frames]
// ("frames": only the frame interval, for a like-for-like run on another build of the site).
// A first visit over emulated Fast 3G and Fast 4G (to the interactive start menu, and the bytes
// it moved), a warm reload's bytes, a start with no network after one visit, and the frame
// interval of a live stage at 390x844 at pixel ratio 3 with the CPU slowed 4x.
"use strict";
const path = require("path");
const {chromium} = require("playwright-core");
const {serve} = require("../web/serve.js");
const {frameCosts} = require("../tests/web/frame_costs.js");

const site = path.resolve(process.argv[2] || "build/web");
const NETWORKS = {
  "Fast 3G": {latency: 150, downloadThroughput: (1.6e6 / 8), uploadThroughput: (0.75e6 / 8)},
  "Fast 4G": {latency: 60, downloadThroughput: (9e6 / 8), uploadThroughput: (1.5e6 / 8)},
};

async function toMenu(page) {
  await page.waitForFunction(() => window.fruitspin, null, {timeout: 120000});
  await page.evaluate(() => window.fruitspin.ready);
  await page.waitForFunction(() => {
    try {
      return JSON.parse(window.fruitspin.run("visible buttonClaim")) || JSON.parse(window.fruitspin.run("visible Play"));
    } catch (e) {
      return false;
    }
  }, null, {timeout: 120000, polling: 20});
}

// Bytes the page's own requests moved over the network (encoded, headers included).
function countBytes(cdp) {
  const bytes = {total: 0};
  cdp.on("Network.loadingFinished", (e) => (bytes.total += e.encodedDataLength));
  return bytes;
}

async function firstVisit(browser, url, name) {
  const context = await browser.newContext({viewport: {width: 390, height: 844}, deviceScaleFactor: 3});
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  await cdp.send("Network.setCacheDisabled", {cacheDisabled: true});
  await cdp.send("Network.emulateNetworkConditions", {offline: false, ...NETWORKS[name]});
  const bytes = countBytes(cdp);
  const start = Date.now();
  await page.goto(url);
  await toMenu(page);
  console.log(`${name} first visit: ${Date.now() - start} ms to the start menu, ${(bytes.total / 1e6).toFixed(2)} MB moved`);
  await context.close();
}

async function reloads(browser, url, server) {
  const context = await browser.newContext({viewport: {width: 390, height: 844}, deviceScaleFactor: 3});
  const page = await context.newPage();
  await page.goto(url);
  await toMenu(page);
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 20));
  });
  server.bytes = 0;
  let start = Date.now();
  await page.reload();
  await toMenu(page);
  console.log(`warm reload: ${Date.now() - start} ms, ${server.bytes} bytes from the server`);
  await context.setOffline(true);
  start = Date.now();
  await page.reload();
  await toMenu(page);
  console.log(`start with no network: ${Date.now() - start} ms`);
  await context.close();
}

async function frames(browser, url) {
  const context = await browser.newContext({viewport: {width: 390, height: 844}, deviceScaleFactor: 3, hasTouch: true});
  const page = await context.newPage();
  await page.goto(url);
  await toMenu(page);
  const cdp = await context.newCDPSession(page);
  await cdp.send("Emulation.setCPUThrottlingRate", {rate: 4});
  await page.evaluate(() => {
    if (JSON.parse(fruitspin.run("visible buttonClaim"))) fruitspin.run("tap buttonClaim");
    fruitspin.run("wait-for Play 20");
    fruitspin.run("tap Play");
    fruitspin.run("wait 1");
    fruitspin.run("autoplay on");
  });
  const {gaps, costs} = await frameCosts(page, 600);
  const canvas = await page.evaluate(() => `${canvas.width}x${canvas.height}`);
  const spread = (values) => {
    const v = [...values].sort((a, b) => a - b);
    const at = (q) => v[Math.min(v.length - 1, Math.floor(v.length * q))].toFixed(1);
    return `median ${at(0.5)} ms, 95th ${at(0.95)} ms, longest ${v[v.length - 1].toFixed(1)} ms`;
  };
  console.log(`frames at 390x844@3 (canvas ${canvas}), CPU 4x slower, 600 frames of a live stage: ` +
              `interval ${spread(gaps)}, ${gaps.filter((g) => g > 20).length} over 20 ms; ` +
              `the game's frame ${spread(costs)}`);
  await context.close();
}

async function main() {
  const state = {bytes: 0};
  const server = await serve(site, 0, (req, res) => {
    const end = res.end.bind(res);
    res.end = (chunk, ...rest) => {
      if (chunk && typeof chunk !== "function") state.bytes += Buffer.byteLength(chunk);
      state.bytes += 200;  // status line and headers, about
      return end(chunk, ...rest);
    };
    return false;
  });
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox"],
  });
  try {
    if (process.argv[3] !== "frames") {
      for (const name of Object.keys(NETWORKS)) await firstVisit(browser, url, name);
      await reloads(browser, url, state);
    }
    await frames(browser, url);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => {
  console.error(e.stack || e);
  process.exit(1);
});
