// JavaScript that SDL's audio code calls by name and that Emscripten includes only on request.
mergeInto(LibraryManager.library, {
  web_backend_link_audio__deps: ["$autoResumeAudioContext", "$dynCall"],
  web_backend_link_audio: function () {},
});

// SDL sizes the canvas at the device's pixel ratio. The art is drawn for a 1080x1920 canvas, so a
// denser canvas costs fill rate and gains nothing: the ratio stops where the canvas reaches that.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio: function () {
    const dpr = (typeof devicePixelRatio == "number" && devicePixelRatio) || 1;
    const h = Module.canvas ? Module.canvas.clientHeight : 0;
    return h > 0 ? Math.max(1, Math.min(dpr, 1920 / h)) : dpr;
  },
});
