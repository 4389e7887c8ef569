// Frame times inside the page, over `count` animation frames: the interval between frames and the
// time the game's own frame (its animation-frame callback) takes inside each; the rest of an
// interval is the browser drawing and waiting. Shared by the browser test and bench/web_page.js.
"use strict";

async function frameCosts(page, count) {
  return page.evaluate((count) => new Promise((resolve) => {
    const raf = window.requestAnimationFrame;
    const gaps = [], costs = [];
    let last = null;
    window.requestAnimationFrame = (cb) => raf((t) => {
      const start = performance.now();
      cb(t);
      costs.push(performance.now() - start);
      if (last !== null) gaps.push(t - last);
      last = t;
      if (costs.length >= count) {
        window.requestAnimationFrame = raf;
        resolve({gaps, costs});
      }
    });
  }), count);
}

module.exports = {frameCosts};
