// The page's own texts (loading, tabs, the turn-upright card) in the player's language: the site's
// build copies their translations from the game's catalogs into FRUITSPIN_SITE.texts,
// {CODE: {English: translation}}, and the browser's languages choose one, as they choose the
// game's. English, the source, stands for any text a catalog lacks.
"use strict";
(() => {
  const texts = (window.FRUITSPIN_SITE || {}).texts || {};
  let table = {};
  for (const tag of navigator.languages || [navigator.language || ""]) {
    const [language, region] = String(tag).split("-");
    if (language === "en") break;
    const found = (region && texts[`${language}_${region.toUpperCase()}`]) || texts[language];
    if (found) {
      table = found;
      break;
    }
  }
  // The text in the player's language, each "%s" given the next value.
  const say = (english, ...values) => {
    let text = Object.prototype.hasOwnProperty.call(table, english) ? table[english] : english;
    for (const value of values) text = text.replace("%s", String(value));
    return text;
  };
  window.fruitspinSay = say;

  // The texts written in the page itself.
  const put = (selector, english) => {
    const element = document.querySelector(selector);
    if (element) element.textContent = say(english);
  };
  put("#status", "Loading…");
  put("#rotate h2", "Turn your phone upright");
  put("#rotate p", "Fruit Spin plays in portrait.");
  const fullScreen = document.getElementById("fullscreen");
  if (fullScreen) fullScreen.setAttribute("aria-label", say("Full screen"));
})();
