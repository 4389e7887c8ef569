// The page's side of Fruit Spin: the loading card and its bar over every download, the persistent
// folder in IndexedDB (copies that fail are reported, never lost in silence), the host's optional
// settings.json, the service worker, and window.fruitspin for automation.
"use strict";
(function () {
  const loader = document.getElementById("loader");
  const fill = document.getElementById("fill");
  const status = document.getElementById("status");
  const warning = document.getElementById("warning");
  const canvas = document.getElementById("canvas");
  // Written into index.html by the build: the size of each download, for the bar.
  const site = window.FRUITSPIN_SITE || {sizes: {}};
  const say = (...text) => window.fruitspinSay(...text);  // page_texts.js
  let started;
  const ready = new Promise((resolve) => (started = resolve));

  function show(text) {
    status.textContent = text;
  }

  function fail(text) {
    loader.classList.remove("done");
    loader.classList.add("failed");
    show(text);
  }

  // One line over the page (it stays after the loading card goes), tapped away.
  function warn(text) {
    console.warn(text);
    warning.textContent = text;
    warning.hidden = false;
  }
  warning.addEventListener("click", () => (warning.hidden = true));

  // The bar: bytes of every download against the sizes the build wrote down.
  const progress = {};
  function advance(name, fraction) {
    progress[name] = Math.min(1, Math.max(progress[name] || 0, fraction));
    let total = 0, done = 0;
    for (const file of Object.keys(site.sizes)) {
      total += site.sizes[file];
      done += site.sizes[file] * (progress[file] || 0);
    }
    if (total > 0) fill.style.width = Math.round((done / total) * 100) + "%";
  }

  // Downloads a file of the site into an ArrayBuffer, moving the bar as bytes arrive.
  async function download(name) {
    const r = await fetch(name);
    if (!r.ok) throw new Error(`${name}: HTTP status ${r.status}`);
    const size = site.sizes[name] || Number(r.headers.get("Content-Length")) || 0;
    if (!r.body || !size) {
      const whole = await r.arrayBuffer();
      advance(name, 1);
      return whole;
    }
    const reader = r.body.getReader();
    const parts = [];
    let got = 0;
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      parts.push(value);
      got += value.length;
      advance(name, got / size);
    }
    const bytes = new Uint8Array(got);
    let at = 0;
    for (const part of parts) bytes.set(part, at), (at += part.length);
    advance(name, 1);
    return bytes.buffer;
  }

  // A host may put settings.json beside index.html to override build settings (as --settings).
  // Asked for at once, beside the other downloads; absent or unusable, the game plays on its own.
  const kMaxSettingsBytes = 1 << 20;
  const settings = fetch("settings.json", {cache: "no-cache"})
    .then(async (r) => {
      if (r.status === 404 || r.status === 204) return null;
      if (!r.ok) throw new Error(`HTTP status ${r.status}`);
      const text = await r.text();
      if (text.length > kMaxSettingsBytes) throw new Error("it is over 1 MB");
      if (/^\s*</.test(text) || /html/i.test(r.headers.get("Content-Type") || ""))
        throw new Error("the host sent a web page, not JSON");
      return text;
    })
    .catch((e) => {
      if (e instanceof TypeError) return null;  // no network: the game plays on its own settings
      warn(`settings.json is ignored (${e.message}); the game plays on its own settings`);
      return null;
    });

  const wasm = download("index.wasm");
  const data = download("index.data");
  wasm.catch(() => {});
  data.catch(() => {});

  // --- The persistent folder -------------------------------------------------------------------
  // IndexedDB holds it; the game writes to /data in memory and asks for a copy after each save.
  // `storageProblem` says why nothing can be kept (no IndexedDB, or the saved progress could not
  // be read: writing then could overwrite it).
  let storageProblem = null;
  const kCopyTimeoutMs = 15000;

  function mountStorage(done) {
    FS.mkdir("/data");
    if (typeof indexedDB === "undefined" || !indexedDB) {
      storageProblem = "this browser keeps no storage for the page: progress lasts until it is closed";
      done();
      return;
    }
    FS.mount(IDBFS, {}, "/data");
    watchDatabase();
    syncFolder(true, (err) => {
      if (err) storageProblem = `the saved progress could not be read from the browser's storage (${err})`;
      done();
    });
  }

  // The database connection, watched: one the browser closes (site data cleared) is dropped so
  // the next copy opens a new one, and a transaction that aborts (a full quota) is an error.
  let onTransactionFailed = null;
  function watchDatabase() {
    // A connection the browser is closing throws on a new transaction: that is a failed copy.
    const reconcile = IDBFS.reconcile;
    IDBFS.reconcile = (src, dst, callback) => {
      try {
        reconcile(src, dst, callback);
      } catch (e) {
        callback(e);
      }
    };
    const open = IDBFS.getDB;
    IDBFS.getDB = (name, callback) =>
      open(name, (err, db) => {
        if (err || !db) return callback(err || new Error("IndexedDB did not open"));
        if (!db.fruitspinWatched) {
          db.fruitspinWatched = true;
          const drop = () => {
            if (IDBFS.dbs[name] === db) delete IDBFS.dbs[name];
          };
          db.addEventListener("close", drop);
          db.addEventListener("versionchange", () => (db.close(), drop()));
          const transaction = db.transaction.bind(db);
          db.transaction = (...args) => {
            const tx = transaction(...args);
            const failed = () => onTransactionFailed && onTransactionFailed(tx.error || new Error("the write was aborted"));
            tx.addEventListener("abort", failed);
            tx.addEventListener("error", failed);
            return tx;
          };
        }
        callback(null, db);
      });
  }

  // One sync of /data with IndexedDB that answers exactly once: with null, or with the reason.
  function syncFolder(populate, answer) {
    let answered = false;
    const finish = (err) => {
      if (answered) return;
      answered = true;
      clearTimeout(timer);
      onTransactionFailed = null;
      if (err) {
        delete IDBFS.dbs["/data"];  // the next copy opens the database afresh
        FS.syncFSRequests = 0;
      }
      answer(err ? String((err && (err.name && err.message ? `${err.name}: ${err.message}` : err.message || err.name)) || err) : null);
    };
    const timer = setTimeout(() => finish(new Error("IndexedDB did not answer")), kCopyTimeoutMs);
    onTransactionFailed = finish;
    try {
      FS.syncfs(populate, (err) => finish(err || null));
    } catch (e) {
      finish(e);
    }
  }

  // Called by the game after a save (platform/backend/web/browser.cpp).
  function persist(answer) {
    if (stopped) return answer("the game moved to another tab");
    if (storageProblem) return answer(storageProblem);
    syncFolder(false, answer);
  }

  // --- Start ---------------------------------------------------------------------------------
  let stopped = false;
  function start() {
    addRunDependency("fruitspin-start");
    const tab = window.fruitspinTabs ? window.fruitspinTabs.hold(stopHere) : Promise.resolve();
    tab
      .then(() => new Promise((resolve) => mountStorage(resolve)))
      .then(() => settings)
      .then((text) => {
        if (text) FS.writeFile("/site-settings.json", text);
        removeRunDependency("fruitspin-start");
      });
  }

  // Another tab took the game: stop here once the last save is kept, and say so.
  function stopHere() {
    return new Promise((resolve) => {
      if (!Module.calledRun) {
        stopped = true;
        resolve();
        return;
      }
      Module._fruitspin_stop();
      const ctx = Module.SDL2 && Module.SDL2.audioContext;
      if (ctx) ctx.suspend().catch(() => {});
      const done = () => {
        stopped = true;
        resolve();
      };
      window.fruitspin.saved().then(done, done);
    });
  }

  // Browsers start audio only after a gesture: resume SDL's audio context on the first one.
  function resumeAudio() {
    const ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state !== "running" && !stopped && document.visibilityState === "visible")
      ctx.resume().catch(() => {});
  }
  for (const type of ["pointerdown", "touchend", "keydown"])
    document.addEventListener(type, resumeAudio, {capture: true, passive: true});

  window.Module = {
    canvas: canvas,
    preRun: [start],
    postRun: [() => {
      loader.classList.add("done");
      canvas.focus();
      Module._fruitspin_set_keyboard(matchMedia("(hover: none) and (pointer: coarse)").matches ? 0 : 1);
      const lessMotion = matchMedia("(prefers-reduced-motion: reduce)");
      Module._fruitspin_set_reduced_motion(lessMotion.matches ? 1 : 0);
      lessMotion.addEventListener("change", (e) => Module._fruitspin_set_reduced_motion(e.matches ? 1 : 0));
      started();
      // Told at once, not at the first save: nothing this session does will be kept.
      if (storageProblem) Module.ccall("fruitspin_persist_done", null, ["number", "string"], [0, storageProblem]);
      registerWorker();
    }],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || "");
      if (!m && text) show(text.replace(/\.\.\.$/, "…"));
    },
    monitorRunDependencies: (left) => {
      if (left === 0) show(say("Starting…"));
    },
    onAbort: (what) => fail(say("Fruit Spin stopped: %s. Reload the page to play again.", what)),
    // The page downloads the program and its files itself (the bar follows them all).
    instantiateWasm: (imports, receive) => {
      wasm
        .then((bytes) => WebAssembly.instantiate(bytes, imports))
        .then((r) => receive(r.instance, r.module))
        .catch((e) => fail(say("Fruit Spin could not load (%s). Reload the page to try again.", e.message)));
      return {};
    },
    getPreloadedPackage: () => loadedData,
    fruitspinPersist: persist,
    fruitspinWarn: warn,
  };
  let loadedData = null;
  if (typeof WebAssembly !== "object") {
    fail(say("This browser cannot run Fruit Spin (no WebAssembly)."));
  } else {
    show(say("Downloading…"));
    data.then(
      (bytes) => {
        loadedData = bytes;
        const script = document.createElement("script");
        script.src = "index.js";
        script.onload = () => advance("index.js", 1);
        script.onerror = () => fail(say("Fruit Spin could not load (%s). Reload the page to try again.", "index.js"));
        document.body.appendChild(script);
      },
      (e) => fail(say("Fruit Spin could not load (%s). Reload the page to try again.", e.message)));
  }

  // The service worker keeps the site for a start with no network (see sw.js).
  function registerWorker() {
    if (!("serviceWorker" in navigator) || !window.isSecureContext) return;
    // A newer build, once cached whole, serves the next load; this page has all its files.
    const takeOver = (worker) => {
      if (!worker) return;
      if (worker.state === "installed") worker.postMessage("take-over");
      else worker.addEventListener("statechange", () => worker.state === "installed" && worker.postMessage("take-over"));
    };
    navigator.serviceWorker.register("sw.js").then(
      (registration) => {
        takeOver(registration.waiting || registration.installing);
        registration.addEventListener("updatefound", () => takeOver(registration.installing));
      },
      (e) => console.warn("offline copy unavailable: " + e.message));
  }

  // Automation: fruitspin.run("state") answers the same line of JSON as the desktop's --script.
  window.fruitspin = {
    ready: ready,
    run(line) {
      const answer = Module.ccall("fruitspin_run", "string", ["string"], [String(line)]);
      if (answer.startsWith("!")) throw new Error(answer.slice(1));
      return answer;
    },
    // Resolves once the latest save has reached IndexedDB; rejects with the reason when the last
    // copy failed (the game shows its notice and tries again).
    saved() {
      return new Promise((resolve, reject) => {
        const poll = () => {
          if (Module._fruitspin_persist_pending()) return setTimeout(poll, 10);
          const error = Module.ccall("fruitspin_persist_error", "string", [], []);
          if (error) reject(new Error(error));
          else resolve();
        };
        poll();
      });
    },
  };
})();
