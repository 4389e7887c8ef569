// The automation's language commands: which language the game speaks, switching it as the
// settings' button does, and what a caption shows in it (`text` answers the English).
#include <string>
#include <vector>

#include "app/script_runner.h"
#include "platform/core/game_object.h"
#include "platform/i18n/translations.h"
#include "platform/ui/text.h"

void RegisterLanguageAutomation() {
  Automation::Register("language", [](const std::vector<std::string>& args) {
    if (args.size() > 1) return CommandResult::Error("usage: language [CODE]");
    if (args.size() == 1 && !Translations::Use(args[0]))
      return CommandResult::Error("no catalog for \"" + args[0].substr(0, 64) + "\"");
    return CommandResult::Value(Translations::Current());
  });
  Automation::Register("shown", [](const std::vector<std::string>& args) {
    if (args.size() != 1) return CommandResult::Error("usage: shown NAME");
    GameObject* obj = ScriptRunner::FindVisible(args[0]);
    if (!obj) return CommandResult::Error("no visible object named \"" + args[0] + "\"");
    const Text* text = obj->GetComponent<Text>();
    if (!text) text = obj->GetComponentInChildren<Text>(/*includeInactive=*/true);
    if (!text) return CommandResult::Error("\"" + args[0] + "\" has no text");
    return CommandResult::Value(text->Shown());
  });
}
