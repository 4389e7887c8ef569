// Fuzzes the automation script: each line of the input runs as a command against a headless
// engine with a small scene. Commands that may run for a long time (many frames or seconds) and
// `screenshot`, which writes wherever its path says, run only with small arguments or not at all.
#include <stdlib.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/script_runner.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/store/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Whether the line would keep the engine busy for long, or write outside the scratch folder.
bool Skipped(const std::string& line) {
  const std::vector<std::string> w = Words(line);
  if (w.empty()) return false;
  if (w[0] == "screenshot") return true;
  if (w[0] == "frames" || w[0] == "wait" || w[0] == "wait-for") {
    if (w[0] == "wait-for" && w.size() < 3) return true;  // the default limit is a minute of frames
    for (size_t i = 1; i < w.size(); ++i) {
      if (w[0] == "wait-for" && i == 1) continue;  // the widget's name
      const double v = std::strtod(w[i].c_str(), nullptr);
      if (!(v <= 2.0)) return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Log::SetQuiet(true);
  EngineConfig config;
  config.headless = true;
  config.width = 90;
  config.height = 160;
  config.dataDir = fuzz::ScratchDir();
  config.assetsDir = FRUITSPIN_SOURCE_DIR "/assets";
  config.audio = false;
  if (!Engine::Get().Init(config)) std::abort();
  SceneManager::Register("Fuzz", SceneDef{.steps = {}, .build = [] {
                                            GameObject* canvas = GameObject::Create(
                                                GameObject::Def{.name = "Canvas", .ui = true});
                                            canvas->AddComponent<Canvas>();
                                            GameObject* label = GameObject::Create(GameObject::Def{
                                                .name = "label", .parent = canvas->transform(), .ui = true});
                                            label->AddComponent<Text>()->text = "fuzz";
                                            GameObject* play = GameObject::Create(GameObject::Def{
                                                .name = "Play", .parent = canvas->transform(), .ui = true});
                                            play->AddComponent<Button>();
                                          }});
  SceneManager::LoadScene("Fuzz");
  Engine::Get().RunFrame();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::ostringstream out, err;
  const std::string text(reinterpret_cast<const char*>(data), size);
  ScriptRunner runner(out, err);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!Skipped(line)) runner.Execute(line);
  }
  out.str("");
  err.str("");
  // The next input starts from the same place.
  PlayerPrefs::Current()->DeleteAll();
  Engine::Get().SetPaused(false);
  return 0;
}
