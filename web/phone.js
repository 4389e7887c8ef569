// The phone's conventions around the game: the back button closes the open panel (one history
// entry each), full screen from F11 or a button, a request to turn a phone upright, the screen
// kept awake during a level, sound suspended while the page is hidden, and keys that work
// wherever the page was clicked.
"use strict";
(function () {
  const canvas = document.getElementById("canvas");
  const fullButton = document.getElementById("fullscreen");
  // The panels Escape closes: each takes one history entry while it shows.
  const kPanels = new Set(["pauseCard", "ratePanel", "inform", "informPanel", "shopMenu", "mission", "giftPanel",
                           "settings"]);
  const kPlay = "infoGameplay";
  const kPollMs = 150;

  const gameReady = () => window.Module && Module.calledRun && window.fruitspin;
  function screens() {
    const list = Module.ccall("fruitspin_screens", "string", [], []);
    return list ? list.split(",") : [];
  }

  // --- Back button ---------------------------------------------------------------------------
  // `entries`: history entries this page pushed for panels now open.
  let entries = 0;
  let goingBack = false;  // our own history.go() still to arrive as popstate
  function panels(list) {
    return list.filter((name) => kPanels.has(name)).length;
  }
  function followPanels(list) {
    const open = panels(list);
    while (entries < open) {
      history.pushState({fruitspinPanel: entries + 1}, "");
      entries++;
    }
    if (entries > open && !goingBack) {
      // Closed in the game (its own button, Escape): drop the entries it no longer needs.
      goingBack = true;
      history.go(open - entries);
      entries = open;
    }
  }
  window.addEventListener("popstate", () => {
    if (goingBack) {
      goingBack = false;
      return;
    }
    if (!gameReady() || entries === 0) return;
    entries--;
    // Back closes the front panel as Escape does.
    const key = (down) => Module.ccall("fruitspin_key", null, ["string", "number"], ["Escape", down]);
    key(1);
    requestAnimationFrame(() => requestAnimationFrame(() => key(0)));
  });

  // --- Full screen -----------------------------------------------------------------------------
  const canFullScreen = !!(document.documentElement.requestFullscreen && document.fullscreenEnabled);
  function toggleFullScreen() {
    if (!canFullScreen) return;
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else {
      document.documentElement.requestFullscreen({navigationUI: "hide"}).then(lockPortrait, () => {});
    }
  }
  function lockPortrait() {
    if (screen.orientation && screen.orientation.lock) screen.orientation.lock("portrait").catch(() => {});
  }
  document.addEventListener("keydown", (e) => {
    if (e.key === "F11" && canFullScreen) {
      e.preventDefault();  // the page's own full screen, not the browser's window mode
      toggleFullScreen();
    }
  }, {capture: true});
  const touchOnly = matchMedia("(hover: none) and (pointer: coarse)").matches;
  function showFullButton() {
    fullButton.hidden = !(canFullScreen && touchOnly && !document.fullscreenElement);
  }
  fullButton.addEventListener("click", toggleFullScreen);
  document.addEventListener("fullscreenchange", showFullButton);
  showFullButton();
  if (matchMedia("(display-mode: standalone), (display-mode: fullscreen)").matches) lockPortrait();

  // --- Keys wherever the page was clicked ------------------------------------------------------
  // A press on the bars beside the game would take the focus to the page, away from the canvas
  // that receives the keys.
  const keepFocus = (e) => {
    if (e.target === canvas || (e.target.closest && e.target.closest("button, a, input"))) return;
    if (e.type === "mousedown") e.preventDefault();  // the press would move the focus to the page
    if (document.activeElement !== canvas) canvas.focus({preventScroll: true});
  };
  document.addEventListener("pointerdown", keepFocus, {capture: true});
  document.addEventListener("mousedown", keepFocus, {capture: true});
  window.addEventListener("focus", () => {
    if (!document.activeElement || document.activeElement === document.body) canvas.focus({preventScroll: true});
  });

  // --- Sound and the screen with the page ----------------------------------------------------
  let wakeLock = null;
  let wantAwake = false;
  function keepAwake(on) {
    wantAwake = on;
    if (on && !wakeLock && navigator.wakeLock && document.visibilityState === "visible") {
      wakeLock = "asking";
      navigator.wakeLock.request("screen").then(
        (lock) => {
          wakeLock = lock;
          lock.addEventListener("release", () => {
            if (wakeLock === lock) wakeLock = null;
          });
          if (!wantAwake) keepAwake(false);
        },
        () => (wakeLock = null));
    } else if (!on && wakeLock && wakeLock !== "asking") {
      wakeLock.release().catch(() => {});
      wakeLock = null;
    }
  }
  document.addEventListener("visibilitychange", () => {
    const ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    const hidden = document.visibilityState === "hidden";
    if (ctx) (hidden ? ctx.suspend() : ctx.resume()).catch(() => {});
    if (hidden) keepAwake(false);
  });

  // --- Following the game ----------------------------------------------------------------------
  setInterval(() => {
    if (!gameReady() || !(window.fruitspinTabs ? fruitspinTabs.holding() : true)) {
      keepAwake(false);
      return;
    }
    const list = screens();
    followPanels(list);
    const paused = document.visibilityState === "hidden" || list.includes("pauseCard");
    keepAwake(!paused && list.includes(kPlay));
  }, kPollMs);

  window.fruitspinPhone = {
    awake: () => wakeLock !== null && wakeLock !== "asking",
    historyEntries: () => entries,
  };
})();
