// One tab holds the game, as the desktop refuses a second game on one folder: two tabs saving
// one record would overwrite each other's progress. The holder keeps a Web Lock; where the
// browser has none, tabs ask each other over a BroadcastChannel. A tab turned away offers to take
// the game over: the holder then stops, once its last save is kept, and says so.
"use strict";
(function () {
  const kLock = "fruitspin-game";
  const kAskMs = 300;         // how long a tab waits for a holder to answer (no Web Locks)
  const kHandOverMs = 5000;   // how long a holder may take to stop before the lock is taken
  const channel = typeof BroadcastChannel === "function" ? new BroadcastChannel("fruitspin-tabs") : null;
  const locks = navigator.locks && typeof navigator.locks.request === "function" ? navigator.locks : null;
  let holding = false;
  let stop = null;            // stops the game here (page.js), resolves once saved
  let release = null;         // lets the Web Lock go
  const say = (...text) => window.fruitspinSay(...text);  // page_texts.js

  function card(title, text, button, onPress) {
    const box = document.getElementById("tabs");
    box.querySelector("h2").textContent = title;
    box.querySelector("p").textContent = text;
    const b = box.querySelector("button");
    b.textContent = button;
    b.onclick = onPress;
    box.hidden = false;
    b.focus();
  }

  function hideCard() {
    document.getElementById("tabs").hidden = true;
  }

  // This tab gave the game away: it runs no more and says where it went.
  async function handOver() {
    if (!holding) return;
    holding = false;
    if (stop) await stop();
    card(say("Fruit Spin moved to another tab"), say("Your progress is saved there."), say("Play here"), () => {
      sessionStorage.setItem("fruitspin-take-over", "1");
      location.reload();
    });
    if (release) release();
    if (channel) channel.postMessage({type: "released"});
  }

  if (channel)
    channel.onmessage = (e) => {
      const m = e.data || {};
      if (m.type === "who" && holding) channel.postMessage({type: "here"});
      else if (m.type === "take-over") handOver();
    };

  // Resolves when this tab holds the game.
  function takeOver() {
    return new Promise((resolve) => {
      const held = () => {
        holding = true;
        hideCard();
        resolve();
      };
      if (channel) channel.postMessage({type: "take-over"});
      if (locks) {
        // The holder lets go once saved; a holder that does not answer loses the lock.
        const timer = setTimeout(() => lockFor(held, {steal: true}), kHandOverMs);
        lockFor(() => (clearTimeout(timer), held()), {});
        return;
      }
      const timer = setTimeout(held, kHandOverMs);
      const previous = channel.onmessage;
      channel.onmessage = (e) => {
        if ((e.data || {}).type === "released") {
          clearTimeout(timer);
          channel.onmessage = previous;
          held();
        } else {
          previous(e);
        }
      };
    });
  }

  // Takes the lock with `options`; calls `granted(true)` once held, or `granted(false)` when an
  // `ifAvailable` request finds it taken. The lock is kept until handOver lets it go.
  function lockFor(granted, options) {
    let settled = false;
    locks
      .request(kLock, options, (lock) => {
        if (settled) return undefined;
        if (!lock) {
          settled = true;
          granted(false);
          return undefined;
        }
        settled = true;
        granted(true);
        return new Promise((resolve) => (release = resolve));
      })
      .catch(() => {
        // The lock was taken from this tab (steal): the game is stopped here.
        if (holding) handOver();
      });
  }

  function turnedAway(resolve) {
    card(say("Fruit Spin is open in another tab"), say("Play on there, or move the game to this tab."),
         say("Play here"), () => takeOver().then(resolve));
  }

  window.fruitspinTabs = {
    // Resolves once this tab holds the game; `stopGame` is how it stops when another takes it.
    hold(stopGame) {
      stop = stopGame;
      return new Promise((resolve) => {
        if (sessionStorage.getItem("fruitspin-take-over")) {
          sessionStorage.removeItem("fruitspin-take-over");
          takeOver().then(resolve);
          return;
        }
        if (locks) {
          lockFor((got) => {
            if (got) {
              holding = true;
              resolve();
            } else {
              turnedAway(resolve);
            }
          }, {ifAvailable: true});
          return;
        }
        if (!channel) {
          holding = true;  // neither: nothing to ask, as before
          resolve();
          return;
        }
        let answered = false;
        const previous = channel.onmessage;
        channel.onmessage = (e) => {
          if ((e.data || {}).type === "here") answered = true;
          previous(e);
        };
        channel.postMessage({type: "who"});
        setTimeout(() => {
          channel.onmessage = previous;
          if (answered) {
            turnedAway(resolve);
          } else {
            holding = true;
            resolve();
          }
        }, kAskMs);
      });
    },
    holding: () => holding,
  };
})();
