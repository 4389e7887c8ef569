// The language button of the settings strip.
#include "screens/language_choice.h"

#include <algorithm>
#include <cctype>

#include "platform/i18n/translations.h"
#include "platform/store/preference_store.h"
#include "platform/ui/text.h"
#include "play/player_record.h"

namespace {
// "pt_BR" -> "PT": short enough for a round button in any language.
std::string ShortCode(const std::string& code) {
  std::string s = code.substr(0, code.find('_'));
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

void LanguageChoice::Start() {
  if (!caption) return;
  caption->text = ShortCode(Translations::Current());
}

void LanguageChoice::Next() {
  const auto& known = Translations::Known();
  const auto at = std::find_if(known.begin(), known.end(),
                               [](const Language& l) { return Translations::Current() == l.code; });
  const size_t next = at == known.end() ? 0 : static_cast<size_t>(at - known.begin() + 1) % known.size();
  Translations::Use(known[next].code);
  PlayerPrefs::SetString(PlayerRecord::kLanguage, Translations::Current());
  PlayerPrefs::Save();
  Start();
}
