// The page's side of Fruit Spin: the loading card, the persistent folder in IndexedDB, the host's
// optional settings.json, sound started on the first tap, and window.fruitspin for automation.
"use strict";
(function () {
  const loader = document.getElementById("loader");
  const fill = document.getElementById("fill");
  const status = document.getElementById("status");
  const canvas = document.getElementById("canvas");
  let started;
  const ready = new Promise((resolve) => (started = resolve));

  function show(text, fraction) {
    status.textContent = text;
    if (fraction !== undefined) fill.style.width = Math.round(Math.min(1, Math.max(0, fraction)) * 100) + "%";
  }

  function fail(text) {
    loader.classList.remove("done");
    loader.classList.add("failed");
    show(text);
  }

  // The progress is kept in IndexedDB; copy it into /data before the game reads it.
  function mountStorage() {
    FS.mkdir("/data");
    FS.mount(IDBFS, {}, "/data");
    addRunDependency("fruitspin-storage");
    FS.syncfs(true, (err) => {
      if (err) console.warn("storage: cannot read the saved progress from IndexedDB: " + err);
      removeRunDependency("fruitspin-storage");
    });
  }

  // A host may put settings.json beside index.html to override build settings (as --settings).
  function fetchSettings() {
    addRunDependency("fruitspin-settings");
    fetch("settings.json", {cache: "no-store"})
      .then((r) => (r.ok ? r.text() : null))
      .catch(() => null)
      .then((text) => {
        if (text) FS.writeFile("/site-settings.json", text);
        removeRunDependency("fruitspin-settings");
      });
  }

  // Browsers start audio only after a gesture: resume SDL's audio context on the first one.
  function resumeAudio() {
    const ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state !== "running") ctx.resume().catch(() => {});
  }
  for (const type of ["pointerdown", "touchend", "keydown"])
    document.addEventListener(type, resumeAudio, {capture: true, passive: true});

  window.Module = {
    canvas: canvas,
    preRun: [mountStorage, fetchSettings],
    postRun: [() => {
      loader.classList.add("done");
      canvas.focus();
      started();
    }],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    // Emscripten reports the download as "Downloading data... (done/total)".
    setStatus: (text) => {
      if (!text) return;
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text);
      if (m) show("Downloading…", Number(m[1]) / Number(m[2]));
      else show(text.replace(/\.\.\.$/, "…"));
    },
    monitorRunDependencies: (left) => {
      if (left === 0) show("Starting…", 1);
    },
    onAbort: (what) => fail("Fruit Spin stopped: " + what + ". Reload the page to play again."),
  };
  if (typeof WebAssembly !== "object") fail("This browser cannot run Fruit Spin (no WebAssembly).");

  // Automation: fruitspin.run("state") answers the same line of JSON as the desktop's --script.
  window.fruitspin = {
    ready: ready,
    run(line) {
      const answer = Module.ccall("fruitspin_run", "string", ["string"], [String(line)]);
      if (answer.startsWith("!")) throw new Error(answer.slice(1));
      return answer;
    },
    // Resolves once the latest save has reached IndexedDB.
    saved() {
      return new Promise((resolve) => {
        const poll = () => (Module._fruitspin_persist_pending() ? setTimeout(poll, 10) : resolve());
        poll();
      });
    },
  };
})();
