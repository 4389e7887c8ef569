// The web build in a real browser: Debian's Chromium, headless, driven through Playwright's
// protocol client. Usage: node tests/web/browser_test.js SITE_DIR (make test runs it through
// CTest). Serves the site on an ephemeral loopback port, plays a first visit offline (daily bonus,
// a stage by automation and by real taps), checks the picture is the game, reloads to check that
// the progress persisted, damages the saved record, and finally points the build settings at
// this server to check that HTTP goes through the browser. Any uncaught page error fails it.
// Timings are printed as notes for the benchmarks, never asserted.
"use strict";
const {execFileSync} = require("child_process");
const path = require("path");
const {chromium} = require("playwright-core");
const {serve} = require("../../web/serve.js");
const {frameCosts} = require("./frame_costs.js");

const site = path.resolve(process.argv[2] || "build/web");
const failures = [];

function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures.push(what);
}

function note(what) {
  console.log(`note ${what}`);
}

function findChromium() {
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch (e) {
      // try the next name
    }
  }
  throw new Error("no chromium on PATH: run `make test` as root once so it installs Debian's chromium");
}

// The page of one browser context, with helpers for the automation hook.
class GamePage {
  constructor(page) {
    this.page = page;
    this.errors = [];
    page.on("pageerror", (e) => this.errors.push(e.message));
  }

  async open(url) {
    const start = Date.now();
    await this.page.goto(url);
    await this.page.waitForFunction(() => window.fruitspin, null, {timeout: 60000});
    await this.page.evaluate(() => window.fruitspin.ready);
    return start;
  }

  async run(line) {
    return this.page.evaluate((l) => window.fruitspin.run(l), line);
  }

  async state() {
    return JSON.parse(await this.run("state"));
  }

  // Waits in real time (the browser's own frames) until `line` answers true.
  async until(line, timeoutMs = 30000) {
    await this.page.waitForFunction(
      (l) => {
        try {
          return JSON.parse(window.fruitspin.run(l)) === true;
        } catch (e) {
          return false;
        }
      },
      line,
      {timeout: timeoutMs, polling: 20});
  }

  // Waits in real time until the game's state satisfies `test` (a function of the state).
  async untilState(test, timeoutMs = 10000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const s = await this.state();
      if (test(s)) return s;
      if (Date.now() > end) return null;
      await this.page.waitForTimeout(30);
    }
  }

  // The page point of a spot given in canvas units (1080 x 1920, origin at the centre, y up).
  async canvasPoint(x, y) {
    const box = await this.page.locator("#canvas").boundingBox();
    return {x: box.x + box.width * (0.5 + x / 1080), y: box.y + box.height * (0.5 - y / 1920)};
  }

  async saved() {
    await this.page.evaluate(() => window.fruitspin.saved());
  }

  // The outcome of waiting for the last save: "ok" or the reason it failed.
  async savedOutcome() {
    return this.page.evaluate(() => window.fruitspin.saved().then(() => "ok", (e) => e.message));
  }

  async reloadToMenu() {
    await this.page.reload();
    await this.page.waitForFunction(() => window.fruitspin, null, {timeout: 60000});
    await this.page.evaluate(() => window.fruitspin.ready);
    await this.until("visible Play", 30000);
  }
}

// Waits until the service worker has cached the build and controls the page.
async function offlineCopyReady(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    for (let i = 0; i < 300 && !navigator.serviceWorker.controller; i++) await new Promise((r) => setTimeout(r, 20));
    const keys = await caches.keys();
    return {active: registration.active && registration.active.state, controlled: !!navigator.serviceWorker.controller, keys};
  });
}

// Pixel statistics of a screenshot, computed by the browser's own PNG decoder.
async function pictureStats(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = "data:image/png;base64," + b64;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    let sum = 0, sumSq = 0, blue = 0, warm = 0;
    const n = d.length / 4;
    for (let i = 0; i < d.length; i += 4) {
      const r = d[i], gr = d[i + 1], b = d[i + 2];
      colours.add(((r >> 4) << 8) | ((gr >> 4) << 4) | (b >> 4));
      const lum = 0.299 * r + 0.587 * gr + 0.114 * b;
      sum += lum;
      sumSq += lum * lum;
      if (b > r + 30) blue++;  // the deep blue-to-teal behind play
      if (r > b + 60 && gr > 60) warm++;  // fruit, wood, coins
    }
    const mean = sum / n;
    return {colours: colours.size, mean, sd: Math.sqrt(sumSq / n - mean * mean), blue: blue / n, warm: warm / n};
  }, png.toString("base64"));
}

async function firstVisit(browser, url) {
  const context = await browser.newContext({viewport: {width: 540, height: 960}, hasTouch: true});
  // Count vibrations: headless Chromium has the call, but nothing to feel.
  await context.addInitScript(() => {
    window.vibrations = 0;
    navigator.vibrate = () => (++window.vibrations, true);
  });
  const game = new GamePage(await context.newPage());

  const start = await game.open(url);
  await game.until("visible buttonClaim", 60000);
  note(`first visit to interactive start menu: ${Date.now() - start} ms`);
  check(!(await game.page.locator("#loader").isVisible()), "the loading card is gone once the game shows");
  const viewport = await game.page.evaluate(() => {
    const c = document.getElementById("canvas");
    return {w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight, dpr: devicePixelRatio};
  });
  check(Math.abs(viewport.cssW / viewport.cssH - 9 / 16) < 0.01, `the canvas is a 9:16 box (${viewport.cssW}x${viewport.cssH})`);
  check(Math.abs(viewport.w - viewport.cssW * viewport.dpr) <= 1, `the canvas has device pixels (${viewport.w} at ratio ${viewport.dpr})`);

  // The daily bonus, through the automation hook.
  const before = await game.state();
  JSON.parse(await game.run("tap buttonClaim"));
  await game.run("wait-for Play 20");
  const claimed = await game.state();
  check(claimed.coins > before.coins, `claiming the daily bonus adds coins (${before.coins} -> ${claimed.coins})`);

  // Start the stage by a real mouse click on "Play".
  await game.page.waitForTimeout(600);  // the menu's buttons come in with a short animation
  let p = await game.canvasPoint(0, -150);
  await game.page.mouse.click(p.x, p.y);
  let s = await game.untilState((x) => x.isPlaying && x.canThrow);
  check(s !== null, `a click on the canvas starts the stage (${s && s.life} lives)`);
  if (s) {
    const audio = await game.page.evaluate(() => window.Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
    check(audio === "running", `the sound runs after the first tap (${audio})`);
  }

  // Throws by real taps on the canvas, a mouse click and a touch in turn. The vibration switch
  // gates the browser's vibrate call: with it on, the taps go on until one misses and vibrates;
  // with it off, no throw vibrates.
  const vibrations = () => game.page.evaluate(() => window.vibrations);
  const throwByTap = async (touch) => {
    const ready = await game.untilState((x) => x.isPlaying && x.canThrow);
    if (!ready) return false;
    p = await game.canvasPoint(0, -500);
    if (touch) await game.page.touchscreen.tap(p.x, p.y);
    else await game.page.mouse.click(p.x, p.y);
    const thrown = await game.untilState((x) => x.life < ready.life);
    await game.run("wait 1.5");  // the weapon flies out and reports a miss
    return thrown !== null;
  };
  await game.run("set-pref vibrate string on");
  let shaken = await vibrations();
  const by = {mouse: 0, touch: 0};
  for (let i = 0; i < 10 && (i < 2 || (await vibrations()) === shaken); i++) {
    const touch = i % 2 === 1;
    if (!(await throwByTap(touch))) break;
    by[touch ? "touch" : "mouse"]++;
  }
  check(by.mouse > 0, "a mouse click on the canvas throws the weapon");
  check(by.touch > 0, "a touch on the canvas throws the weapon");
  // Where a tap lands on the turning tray is chance: when every tap cut fruit, the bot throws
  // the next one where it surely misses.
  let botThrows = 0;
  if ((await vibrations()) === shaken) {
    const lives = (await game.state()).life;
    await game.run("autoplay miss");
    for (let i = 0; i < 60 && (await vibrations()) === shaken; i++) await game.run("wait 0.5");
    await game.run("autoplay off");
    botThrows = lives - (await game.state()).life;
  }
  check((await vibrations()) > shaken,
        `with vibration on a missed throw vibrates (${by.mouse + by.touch} tapped, ${botThrows} by the bot)`);
  await game.run("set-pref vibrate string off");
  shaken = await vibrations();
  let thrownOff = 0;
  for (let i = 0; i < 3; i++) thrownOff += (await throwByTap(i % 2 === 1)) ? 1 : 0;
  check(thrownOff > 0 && (await vibrations()) === shaken, `with vibration off no throw vibrates (${thrownOff} thrown)`);
  await game.run("set-pref vibrate string on");

  // A picture of the live stage: the game, not a blank or an error page.
  await game.page.waitForTimeout(300);
  const png = await game.page.screenshot();
  require("fs").writeFileSync(path.join(process.env.FRUITSPIN_WEB_SHOT_DIR || require("os").tmpdir(), "fruitspin-web.png"), png);
  const stats = await pictureStats(game.page, png);
  const shown = await game.state();
  check(stats.colours > 200 && stats.sd > 25 && stats.blue > 0.2 && stats.warm > 0.005,
        `the screenshot shows the game (${stats.colours} colours, sd ${stats.sd.toFixed(1)}, ` +
        `${(stats.blue * 100).toFixed(0)}% blue, ${(stats.warm * 100).toFixed(1)}% warm; ` +
        `screens ${shown.screens.join(",")}, ad "${shown.ads.showing}")`);

  // The rest of the stage by the bot, through the automation hook, frames on the manual clock.
  const stage = (await game.state()).stage;
  await game.run("autoplay on");
  let after = null;
  for (let i = 0; i < 120 && !after; i++) {
    await game.run("wait 1");
    const x = await game.state();
    // The taps before may have spent the lives the stage needs: a lost stage is finished too.
    const lost = x.screens.includes("countDownMenu") || x.screens.includes("loseMenu");
    if (x.stage !== stage || x.level !== claimed.level || lost) after = {...x, lost};
  }
  await game.run("autoplay off");
  check(after !== null, `the bot finishes the stage (stage ${stage} -> ${after && (after.lost ? "lost" : after.stage)})`);

  // Frame time of the live stage, in the page, over 600 animation frames: the time between frames
  // and the time the game's own frame takes inside each (the rest is the browser drawing).
  await game.run("autoplay on");
  const frames = await frameCosts(game.page, 601);
  await game.run("autoplay off");
  const stat = (xs) => {
    const v = [...xs].sort((a, b) => a - b);
    return `mean ${(v.reduce((a, b) => a + b, 0) / v.length).toFixed(2)} ms, median ${v[v.length >> 1].toFixed(2)} ms, ` +
           `95th ${v[Math.floor(v.length * 0.95)].toFixed(2)} ms`;
  };
  note(`live stage at ${viewport.w}x${viewport.h} over 600 frames: between frames ${stat(frames.gaps)}; ` +
       `the game's frame ${stat(frames.costs)}`);

  // The same progress after a reload, once the coin animations have paid out.
  await game.run("wait 3");
  const kept = await game.state();
  await game.saved();
  const reloadStart = Date.now();
  await game.page.reload();
  await game.page.waitForFunction(() => window.fruitspin, null, {timeout: 60000});
  await game.page.evaluate(() => window.fruitspin.ready);
  await game.until("visible Play", 30000);
  note(`reload to interactive start menu: ${Date.now() - reloadStart} ms`);
  const back = await game.state();
  check(back.coins === kept.coins && back.level === kept.level && back.weapon === kept.weapon,
        `a reload keeps coins, level and weapon (${kept.coins}/${kept.level}/${kept.weapon} -> ` +
        `${back.coins}/${back.level}/${back.weapon})`);
  check(!JSON.parse(await game.run("visible buttonClaim")), "the claimed daily bonus stays claimed");

  // The browser's back button closes the shop as Escape does, and leaves the page alone.
  const address = game.page.url();
  await game.run("tap buttonShop");
  await game.until("visible shopMenu", 10000);
  await game.page.waitForFunction(() => window.fruitspinPhone.historyEntries() === 1, null, {timeout: 5000});
  await game.page.goBack();
  let closed = true;
  try {
    await game.until("visible Play", 10000);
  } catch (e) {
    closed = false;
  }
  check(closed && !JSON.parse(await game.run("visible shopMenu")) && game.page.url() === address,
        `back closes the shop and stays on the game (${game.page.url()})`);

  // A damaged record in IndexedDB is set aside (kept, renamed) and the game starts fresh.
  await game.page.evaluate(() => new Promise((resolve) => {
    FS.writeFile("/data/prefs.json", "{\"coins\": {\"i\": 12");
    FS.syncfs(false, resolve);
  }));
  await game.page.reload();
  await game.page.evaluate(() => window.fruitspin.ready);
  await game.until("visible buttonClaim", 30000);
  const fresh = await game.state();
  await game.saved();
  await game.page.reload();
  await game.page.evaluate(() => window.fruitspin.ready);
  const files = await game.page.evaluate(() => FS.readdir("/data"));
  check(fresh.coins === 0, `a damaged record starts the game fresh (coins ${fresh.coins})`);
  check(files.some((f) => f.startsWith("prefs.json.bad-")), `the damaged record is kept aside in IndexedDB (${files.join(" ")})`);

  const errors = game.errors;
  await context.close();
  return errors;
}

// Build settings from settings.json beside index.html; the country lookup goes through fetch.
async function onlineVisit(browser, url, server) {
  const context = await browser.newContext({viewport: {width: 540, height: 960}});
  const game = new GamePage(await context.newPage());
  server.settings = {geolocation_url: url + "geo", remote_config_url: url + "rc"};
  await game.open(url);
  const s = await game.untilState((x) => x.ads && x.ads.countryCode === "FR", 30000);
  check(s !== null, "the country lookup answers through the browser's fetch");
  check(server.requests.includes("/rc"), "the remote configuration is asked for through the browser's fetch");
  const errors = game.errors;
  await context.close();
  return errors;
}

// A browser that asks for German first gets the German catalog from the site; the automation's
// own answers stay English.
async function browserLanguage(browser, url) {
  const context = await browser.newContext({viewport: {width: 540, height: 960}, locale: "de-DE"});
  const game = new GamePage(await context.newPage());
  await game.open(url);
  check(JSON.parse(await game.run("language")) === "de", "navigator.languages de-DE speaks German");
  await game.run("wait-for buttonClaim 20");
  check(JSON.parse(await game.run("shown buttonClaim")) === "ABHOLEN", "the claim button reads ABHOLEN");
  check(JSON.parse(await game.run("text buttonClaim")) === "CLAIM", "the automation's text stays English");
  // The page's own texts come from the same catalogs: the turn-upright card, the full-screen
  // button, and what it says while a download fails.
  const page = await game.page.evaluate(() => ({
    rotate: document.querySelector("#rotate h2").textContent,
    fullScreen: document.getElementById("fullscreen").getAttribute("aria-label"),
    failed: window.fruitspinSay("Fruit Spin could not load (%s). Reload the page to try again.", "index.js"),
    unknown: window.fruitspinSay("a text no catalog has"),
  }));
  check(page.rotate === "Halte dein Handy aufrecht" && page.fullScreen === "Vollbild",
        `the page's own texts are German (${page.rotate} / ${page.fullScreen})`);
  check(page.failed.startsWith("Fruit Spin konnte nicht geladen werden (index.js)"),
        `a page text with a value keeps it in place (${page.failed})`);
  check(page.unknown === "a text no catalog has", "a text without a translation stays English");
  const errors = game.errors;
  await context.close();
  return errors;
}

// The manifest parses, names its PNG icons (drawn at their sizes), and Chromium finds the page
// installable (a test profile is incognito, which is the one objection it may raise).
async function installable(browser, url) {
  const context = await browser.newContext({viewport: {width: 390, height: 844}});
  const game = new GamePage(await context.newPage());
  await game.open(url);
  const m = await game.page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    const manifest = await (await fetch(link.href)).json();
    const icons = [];
    for (const icon of manifest.icons.filter((i) => i.type === "image/png")) {
      const img = new Image();
      img.src = icon.src;
      await img.decode();
      icons.push({sizes: icon.sizes, purpose: icon.purpose || "any", drawn: `${img.width}x${img.height}`});
    }
    const apple = new Image();
    apple.src = document.querySelector('link[rel="apple-touch-icon"]').href;
    await apple.decode();
    return {manifest, icons, apple: apple.src.endsWith(".png") ? apple.width : 0};
  });
  const has = (size, purpose) => m.icons.some((i) => i.sizes === size && i.drawn === size && i.purpose.includes(purpose));
  check(m.manifest.name === "Fruit Spin" && m.manifest.short_name && ["standalone", "fullscreen"].includes(m.manifest.display) &&
        m.manifest.orientation === "portrait" && m.manifest.theme_color && m.manifest.background_color,
        `the manifest names the game, its display, orientation and colours (${m.manifest.display})`);
  check(has("192x192", "any") && has("512x512", "any") && has("512x512", "maskable") && m.apple === 180,
        `the manifest's PNG icons are drawn at their sizes (${m.icons.map((i) => i.drawn + " " + i.purpose).join(", ")}; apple ${m.apple})`);
  const cdp = await context.newCDPSession(game.page);
  const errors = (await cdp.send("Page.getInstallabilityErrors")).installabilityErrors.map((e) => e.errorId);
  check(errors.every((e) => e === "in-incognito"), `Chromium finds the page installable (${errors.join(", ") || "no objection"})`);
  const pageErrors = game.errors;
  await context.close();
  return pageErrors;
}

// After one visit the service worker starts the game with no network; a warm reload moves only
// a few bytes over the network.
async function offline(browser, url, server) {
  const context = await browser.newContext({viewport: {width: 390, height: 844}});
  const game = new GamePage(await context.newPage());
  await game.open(url);
  await game.until("visible buttonClaim", 60000);
  const copy = await offlineCopyReady(game.page);
  check(copy.active === "activated" && copy.controlled && copy.keys.some((k) => k.startsWith("fruitspin-")),
        `the service worker keeps the site (${copy.active}, ${copy.keys.join(" ")})`);
  server.bytes = 0;
  const warm = Date.now();
  await game.page.reload();
  await game.page.evaluate(() => window.fruitspin.ready);
  await game.until("visible buttonClaim", 30000);
  note(`warm reload: ${Date.now() - warm} ms, ${server.bytes} bytes from the server`);
  await context.setOffline(true);
  const start = Date.now();
  let started = true;
  try {
    await game.page.reload();
    await game.page.evaluate(() => window.fruitspin.ready);
    await game.until("visible buttonClaim", 30000);
  } catch (e) {
    started = false;
  }
  check(started, "a reload with no network starts the game");
  if (started) note(`start with no network: ${Date.now() - start} ms`);
  await context.setOffline(false);

  // A new build: one whose files do not match its list is never kept; a whole one replaces the
  // old copy once cached.
  const cachesAfterUpdate = (want) => game.page.evaluate(async (w) => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update().catch(() => {});
    for (let i = 0; i < 250; i++) {
      const keys = await caches.keys();
      if (w && keys.length === 1 && keys[0] === w) return keys;
      if (!w && !registration.installing && i > 25) return keys;
      await new Promise((r) => setTimeout(r, 20));
    }
    return caches.keys();
  }, want);
  const old = copy.keys.find((k) => k.startsWith("fruitspin-"));
  server.worker = (text) => text.replace(/const BUILD = "([0-9a-f]+)"/, 'const BUILD = "$1bad"')
                                .replace(/("index\.data": ")[0-9a-f]{64}/, `$1${"0".repeat(64)}`);
  const mixed = await cachesAfterUpdate(null);
  check(mixed.length === 1 && mixed[0] === old, `a build whose files do not match its list is not kept (${mixed.join(" ")})`);
  server.worker = (text) => text.replace(/const BUILD = "([0-9a-f]+)"/, 'const BUILD = "$1next"');
  const next = await cachesAfterUpdate(`${old}next`);
  check(next.length === 1 && next[0] === `${old}next`, `a whole new build replaces the old copy (${next.join(" ")})`);
  server.worker = null;
  const pageErrors = game.errors;
  await context.close();
  return pageErrors;
}

// Two tabs on one record: the second is turned away and the first keeps its progress; taking
// the game over stops the first once saved, and the second plays on with that progress.
async function twoTabs(browser, url, how) {
  const context = await browser.newContext({viewport: {width: 390, height: 844}});
  if (how === "BroadcastChannel") await context.addInitScript(() => Object.defineProperty(navigator, "locks", {value: undefined}));
  const a = new GamePage(await context.newPage());
  await a.open(url);
  await a.until("visible buttonClaim", 60000);
  await a.run("set-pref coins int 4321");
  await a.saved();
  const b = new GamePage(await context.newPage());
  await b.page.goto(url);
  await b.page.locator("#tabs").waitFor({state: "visible", timeout: 30000});
  const text = await b.page.locator("#tabs h2").textContent();
  check(text === "Fruit Spin is open in another tab", `${how}: a second tab is turned away ("${text}")`);
  check(!(await b.page.evaluate(() => !!(window.Module && Module.calledRun))), `${how}: the turned-away tab runs no game`);
  await a.run("set-pref coins int 4400");
  check((await a.savedOutcome()) === "ok" && (await a.state()).coins === 4400, `${how}: the first tab plays and saves on`);
  await b.page.locator("#tabs button").click();
  await b.page.evaluate(() => window.fruitspin.ready);
  await a.page.locator("#tabs").waitFor({state: "visible", timeout: 10000});
  const moved = await a.page.locator("#tabs h2").textContent();
  check(moved === "Fruit Spin moved to another tab", `${how}: the first tab stops and says so ("${moved}")`);
  const taken = await b.state();
  check(taken.coins === 4400, `${how}: the tab that took over has the first one's record (coins ${taken.coins})`);
  const pageErrors = [...a.errors, ...b.errors];
  await context.close();
  return pageErrors;
}

// Saves that never reach IndexedDB are told to the player and to saved(); with no IndexedDB at
// all the game still starts.
async function failingStorage(browser, url) {
  const cases = [
    {what: "indexedDB.open throws", init: () => {
      indexedDB.open = () => {
        throw new DOMException("storage is blocked", "SecurityError");
      };
    }},
    {what: "no IndexedDB at all", init: () => {
      Object.defineProperty(window, "indexedDB", {value: undefined});
    }},
    {what: "a 20 KB quota", quota: 20 * 1024},
    {what: "the site's data cleared while playing", after: async (game) => {
      await game.page.evaluate(() => new Promise((resolve) => {
        for (const db of Object.values(IDBFS.dbs)) db.close();
        Object.keys(IDBFS.dbs).forEach((k) => delete IDBFS.dbs[k]);
        const req = indexedDB.deleteDatabase("/data");
        req.onsuccess = req.onerror = req.onblocked = resolve;
      }));
    }, recovers: true},
  ];
  const errors = [];
  for (const c of cases) {
    const context = await browser.newContext({viewport: {width: 390, height: 844}});
    if (c.init) await context.addInitScript(c.init);
    const game = new GamePage(await context.newPage());
    if (c.quota) {
      const cdp = await context.newCDPSession(game.page);
      await cdp.send("Storage.overrideQuotaForOrigin", {origin: url.replace(/\/$/, ""), quotaSize: c.quota});
    }
    let started = true;
    try {
      await game.open(url);
      await game.until("visible buttonClaim", 60000);
    } catch (e) {
      started = false;
    }
    check(started, `${c.what}: the game starts`);
    if (!started) {
      await context.close();
      continue;
    }
    if (c.after) await c.after(game);
    // A record of about 40 KB: past a small quota.
    await game.run(`set-pref padding string ${"x".repeat(c.quota ? 40000 : 10)}`);
    await game.run("set-pref coins int 77");
    const outcome = await game.savedOutcome();
    const status = JSON.parse(await game.run("save-status"));
    if (c.recovers) {
      await game.page.reload();
      await game.page.evaluate(() => window.fruitspin.ready);
      const back = await game.state();
      check(outcome === "ok" && back.coins === 77, `${c.what}: the next save writes the record again (${outcome}, coins ${back.coins})`);
    } else {
      check(outcome !== "ok", `${c.what}: saved() reports the failure (${outcome})`);
      check(!status.saving && status.noticeShown > 0 && /cannot be saved/.test(status.notice),
            `${c.what}: the save notice shows the reason ("${status.notice}")`);
      check(JSON.parse(await game.run("visible saveNotice")), `${c.what}: the notice is on the screen`);
    }
    errors.push(...game.errors);
    await context.close();
  }
  return errors;
}

// An unusable settings.json is left out with a one-line warning, and the game starts.
async function badSettings(browser, url, server) {
  const errors = [];
  for (const c of [{what: "malformed JSON", body: "{\"geolocation_url\": "},
                   {what: "an array", body: "[1, 2]"},
                   {what: "a wrong type", body: "{\"geolocation_url\": 5}"},
                   {what: "a web page", body: "<!doctype html><title>Not found</title>", type: "text/html"},
                   {what: "over 1 MB", body: `{"pad": "${"x".repeat(1100000)}"}`}]) {
    const context = await browser.newContext({viewport: {width: 390, height: 844}});
    const game = new GamePage(await context.newPage());
    server.rawSettings = c;
    let started = true;
    try {
      await game.open(url);
      await game.until("visible buttonClaim", 60000);
    } catch (e) {
      started = false;
    }
    const warning = await game.page.locator("#warning").textContent();
    check(started && (await game.page.locator("#warning").isVisible()) && /settings\.json is ignored/.test(warning),
          `settings.json holding ${c.what}: the game starts and says "${warning}"`);
    errors.push(...game.errors);
    await context.close();
  }
  server.rawSettings = null;
  return errors;
}

// A phone in the hand: 390x844 at ratio 3, touch only, 44/34 px safe-area insets. The bar follows
// the downloads, the canvas stays inside the safe area at a capped ratio, the key list is left out,
// Escape on the start menu leaves the game running, keys work after a press on the bars, the
// screen stays awake only during play, the sound stops while the page is hidden, F11 and the
// page's full screen, and a request to turn the phone upright in landscape.
async function phone(browser, url) {
  const context = await browser.newContext({viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
  await context.addInitScript(() => {
    window.barWidths = [];
    new MutationObserver((changes) => {
      for (const c of changes)
        if (c.target.id === "fill") window.barWidths.push(parseFloat(c.target.style.width));
    }).observe(document, {subtree: true, attributes: true, attributeFilter: ["style"]});
  });
  const game = new GamePage(await context.newPage());
  const cdp = await context.newCDPSession(game.page);
  let insets = true;
  try {
    await cdp.send("Emulation.setSafeAreaInsetsOverride", {insets: {top: 44, bottom: 34}});
  } catch (e) {
    insets = false;
    note(`this Chromium cannot emulate safe-area insets (${e.message})`);
  }
  await game.open(url);
  await game.until("visible buttonClaim", 60000);
  const bar = await game.page.evaluate(() => window.barWidths);
  check(bar.filter((w) => w > 0 && w < 100).length >= 3 && bar[bar.length - 1] === 100 &&
        bar.every((w, i) => i === 0 || w >= bar[i - 1]),
        `the loading bar moves with the downloads up to full (${bar.length} steps: ${bar.slice(0, 6).join(" ")} … ${bar[bar.length - 1]})`);
  const box = await game.page.evaluate(() => {
    const c = document.getElementById("canvas");
    const r = c.getBoundingClientRect();
    return {w: c.width, h: c.height, top: r.top, bottom: r.bottom};
  });
  check(box.w <= 1080 && box.h <= 1920 && box.h >= 1800, `a ratio-3 phone draws at most the art's 1080x1920 (${box.w}x${box.h})`);
  if (insets) check(box.top >= 44 && box.bottom <= 844 - 34, `the game stays inside the safe area (${box.top}..${box.bottom} of 844)`);

  await game.run("tap buttonClaim");
  await game.run("wait-for Play 20");
  await game.run("wait 1");
  check(await game.page.locator("#fullscreen").isVisible(), "a phone is offered a full-screen button");
  await game.run("tap buttonSettings");
  await game.run("wait 1");
  check(!JSON.parse(await game.run("visible keysPanel")), "a touch-only phone's settings leave out the list of keys");
  // Back rolls the settings up as Escape does.
  await game.page.waitForFunction(() => window.fruitspinPhone.historyEntries() === 1, null, {timeout: 5000});
  await game.page.goBack();
  const rolledUp = await game.page.waitForFunction(() => window.fruitspinPhone.historyEntries() === 0, null, {timeout: 5000})
    .then(() => true, () => false);
  await game.run("wait 1");
  const shown = await game.page.evaluate(() => Module.ccall("fruitspin_screens", "string", [], []));
  check(rolledUp && !shown.split(",").includes("settings"), `back rolls the settings up (${shown})`);

  // Escape on the start menu: the page stays with its game, which goes on.
  const before = (await game.state()).time;
  await game.page.keyboard.press("Escape");
  await game.page.waitForTimeout(300);
  await game.run("wait 0.5");
  const after = await game.state();
  check(after.time > before && JSON.parse(await game.run("visible Play")), `Escape on the start menu leaves the game running (time ${before} -> ${after.time})`);

  // A level: awake; a press on the bar above the game and then P pauses it; paused: not awake.
  const play = await game.canvasPoint(0, -150);
  await game.page.touchscreen.tap(play.x, play.y);
  const playing = await game.untilState((x) => x.isPlaying && x.canThrow);
  await game.page.waitForTimeout(400);
  const awake = await game.page.evaluate(() => window.fruitspinPhone.awake());

  // The game's own frame of a live stage on this phone with the CPU four times slower (a figure
  // for the benchmarks, not a check): 300 animation frames of the tray turning, untouched.
  await cdp.send("Emulation.setCPUThrottlingRate", {rate: 4});
  const {costs} = await frameCosts(game.page, 300);
  await cdp.send("Emulation.setCPUThrottlingRate", {rate: 1});
  const sorted = [...costs].sort((x, y) => x - y);
  note(`live stage at 390x844 ratio 3, CPU throttled 4x, 300 frames: the game's frame median ` +
       `${sorted[sorted.length >> 1].toFixed(2)} ms, 95th ${sorted[Math.floor(sorted.length * 0.95)].toFixed(2)} ms`);
  await game.page.mouse.click(195, Math.max(2, box.top / 2));
  await game.page.keyboard.press("p");
  let paused = true;
  try {
    await game.until("visible pauseCard", 5000);
  } catch (e) {
    paused = false;
  }
  check(playing !== null && paused, "keys still reach the game after a press on the bars");
  await game.page.waitForTimeout(400);
  const asleep = !(await game.page.evaluate(() => window.fruitspinPhone.awake()));
  check(awake && asleep, `the screen stays awake during play (${awake}) and not while paused (${!asleep})`);

  // Hidden page: the sound is suspended; shown again: it runs.
  const sound = (hidden) => game.page.evaluate(async (h) => {
    Object.defineProperty(document, "visibilityState", {value: h ? "hidden" : "visible", configurable: true});
    Object.defineProperty(document, "hidden", {value: h, configurable: true});
    document.dispatchEvent(new Event("visibilitychange"));
    await new Promise((r) => setTimeout(r, 300));
    return Module.SDL2.audioContext.state;
  }, hidden);
  const whileHidden = await sound(true);
  const shownAgain = await sound(false);
  check(whileHidden === "suspended" && shownAgain === "running", `the sound stops while the page is hidden (${whileHidden}, then ${shownAgain})`);

  await game.page.keyboard.press("F11");
  const full = await game.page.waitForFunction(() => !!document.fullscreenElement, null, {timeout: 3000}).then(() => true, () => false);
  check(full && (await game.state()).fullScreen, "F11 puts the page in full screen, and the game says so");
  await game.page.evaluate(() => document.fullscreenElement && document.exitFullscreen());
  await game.page.waitForFunction(() => !document.fullscreenElement, null, {timeout: 3000}).catch(() => {});
  check(!(await game.state()).fullScreen, "out of full screen, the game says so");

  await game.page.setViewportSize({width: 844, height: 390});
  await game.page.waitForTimeout(200);
  check(await game.page.locator("#rotate").isVisible(), "a phone on its side is asked to turn upright");
  await game.page.setViewportSize({width: 390, height: 844});
  await game.page.waitForTimeout(200);
  check(!(await game.page.locator("#rotate").isVisible()), "upright again, the game shows");
  const pageErrors = game.errors;
  await context.close();
  return pageErrors;
}

async function main() {
  const requests = [];
  const state = {settings: null, rawSettings: null, worker: null, requests, bytes: 0};
  const server = await serve(site, 0, (req, res) => {
    requests.push(req.url);
    // Bytes sent, headers included, for the warm reload's figure.
    const write = res.write.bind(res), end = res.end.bind(res);
    res.write = (chunk, ...rest) => ((state.bytes += chunk ? Buffer.byteLength(chunk) : 0), write(chunk, ...rest));
    res.end = (chunk, ...rest) => {
      if (chunk && typeof chunk !== "function") state.bytes += Buffer.byteLength(chunk);
      state.bytes += 200;  // the status line and headers, about
      return end(chunk, ...rest);
    };
    if (req.url === "/sw.js" && state.worker) {
      res.writeHead(200, {"Content-Type": "text/javascript", "Cache-Control": "no-cache"});
      res.end(state.worker(require("fs").readFileSync(path.join(site, "sw.js"), "utf8")));
      return true;
    }
    if (req.url === "/settings.json" && state.rawSettings) {
      res.writeHead(200, {"Content-Type": state.rawSettings.type || "application/json"});
      res.end(state.rawSettings.body);
      return true;
    }
    const json = (body) => {
      res.writeHead(200, {"Content-Type": "application/json"});
      res.end(JSON.stringify(body));
      return true;
    };
    if (req.url === "/settings.json" && state.settings) return json(state.settings);
    if (req.url === "/geo") return json({status: "success", country: "France", countryCode: "FR"});
    if (req.url === "/rc") return json({mobile_ads_android: "{}"});
    return false;
  });
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({
    executablePath: findChromium(),
    args: ["--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox", "--autoplay-policy=user-gesture-required"],
  });
  try {
    const errors = [...(await firstVisit(browser, url)), ...(await onlineVisit(browser, url, state)),
                    ...(await browserLanguage(browser, url)),
                    ...(await installable(browser, url)), ...(await offline(browser, url, state)),
                    ...(await twoTabs(browser, url, "Web Locks")), ...(await twoTabs(browser, url, "BroadcastChannel")),
                    ...(await failingStorage(browser, url)),
                    ...(await badSettings(browser, url, state)), ...(await phone(browser, url))];
    check(errors.length === 0, `no uncaught page errors${errors.length ? ": " + errors.join(" | ") : ""}`);
  } finally {
    await browser.close();
    server.close();
  }
  if (failures.length) {
    console.log(`${failures.length} check(s) failed`);
    process.exit(1);
  }
}

main().catch((e) => {
  console.error(`FAIL ${e.stack || e}`);
  process.exit(1);
});
