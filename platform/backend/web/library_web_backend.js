// JavaScript that SDL's audio code calls by name and that Emscripten includes only on request.
mergeInto(LibraryManager.library, {
  web_backend_link_audio__deps: ["$autoResumeAudioContext", "$dynCall"],
  web_backend_link_audio: function () {},
});
