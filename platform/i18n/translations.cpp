// The language in use and its catalog, loaded from <locale dir>/<code>.mo.
#include "platform/i18n/translations.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace {
struct State {
  std::string code = "en";
  std::unique_ptr<MoCatalog> catalog;
  int generation = 0;
};
State& Now() {
  static State state;
  return state;
}

// "pt-BR.UTF-8@x" -> "pt_BR"; "" for an empty wish.
std::string Normalise(const std::string& wish) {
  std::string s = wish.substr(0, wish.find_first_of(".@"));
  std::replace(s.begin(), s.end(), '-', '_');
  const size_t bar = s.find('_');
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<char>(bar != std::string::npos && i > bar
                                 ? std::toupper(static_cast<unsigned char>(s[i]))
                                 : std::tolower(static_cast<unsigned char>(s[i])));
  return s;
}

std::string Prefix(const std::string& code) { return code.substr(0, code.find('_')); }

constexpr uintmax_t kLargestCatalog = 4u << 20;  // bytes; ours are a few kilobytes
}  // namespace

const std::vector<Language>& Translations::Known() {
  static const std::vector<Language> known = {
      {"en", "English"},  {"es", "Español"},    {"pt_BR", "Português (Brasil)"},
      {"fr", "Français"}, {"de", "Deutsch"},    {"ru", "Русский"},
      {"tr", "Türkçe"},   {"vi", "Tiếng Việt"}, {"id", "Bahasa Indonesia"},
  };
  return known;
}

bool Translations::Use(const std::string& code) {
  State& s = Now();
  const std::string wanted = code.empty() ? "en" : code;
  const bool known =
      std::any_of(Known().begin(), Known().end(), [&](const Language& l) { return wanted == l.code; });
  std::unique_ptr<MoCatalog> catalog;
  bool ok = true;
  if (!known) {
    Log::Info("no language '" + wanted + "'; the game speaks English");
    ok = false;
  } else if (wanted != "en") {
    const std::filesystem::path file = std::filesystem::path(LocaleDir()) / (wanted + ".mo");
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    std::string why = "it cannot be read";
    if (!ec && size <= kLargestCatalog && in) {
      std::ostringstream bytes;
      bytes << in.rdbuf();
      if (auto parsed = MoCatalog::Parse(bytes.str(), &why))
        catalog = std::make_unique<MoCatalog>(std::move(*parsed));
    } else if (!ec && size > kLargestCatalog) {
      why = "it is larger than any catalog of the game";
    }
    if (!catalog) {
      Log::Error("the catalog " + file.string() + " is not usable (" + why + "); the game speaks English");
      ok = false;
    }
  }
  s.code = catalog ? wanted : "en";
  s.catalog = std::move(catalog);
  ++s.generation;
  return ok;
}

const std::string& Translations::Current() { return Now().code; }
const MoCatalog* Translations::Catalog() { return Now().catalog.get(); }
int Translations::Generation() { return Now().generation; }

std::string Translations::Translate(const std::string& text) {
  const MoCatalog* catalog = Catalog();
  const std::string* t = catalog && !text.empty() ? catalog->Find(text) : nullptr;
  return t ? *t : text;
}

std::string Translations::BestMatch(const std::vector<std::string>& wishes) {
  for (const std::string& raw : wishes) {
    const std::string wish = Normalise(raw);
    if (wish.empty()) continue;
    if (wish == "c" || wish == "posix") return "en";
    for (const Language& l : Known())
      if (wish == l.code) return l.code;
    for (const Language& l : Known())
      if (Prefix(wish) == Prefix(l.code)) return l.code;
  }
  return "en";
}

#ifdef __EMSCRIPTEN__
// The browser's languages, most wanted first, one line each.
EM_JS(char*, fs_navigator_languages, (), {
  const list =
      (navigator.languages && navigator.languages.length) ? navigator.languages : [navigator.language || ""];
  return allocateUTF8(list.join("\n"));
});
#endif

std::vector<std::string> Translations::SystemWishes() {
  std::vector<std::string> wishes;
#ifdef __EMSCRIPTEN__
  char* list = fs_navigator_languages();
  std::stringstream lines(list ? list : "");
  std::free(list);
  for (std::string item; std::getline(lines, item);)
    if (!item.empty()) wishes.push_back(item);
  return wishes;
#endif
  auto var = [](const char* name) -> std::string {
    const char* v = std::getenv(name);
    return v ? v : "";
  };
  // The first of LC_ALL, LC_MESSAGES, LANG that is set is the locale; LANGUAGE's list goes
  // before it, unless the locale is C (gettext's own rule).
  std::string locale = var("LC_ALL");
  if (locale.empty()) locale = var("LC_MESSAGES");
  if (locale.empty()) locale = var("LANG");
  const std::string plain = Normalise(locale);
  if (plain != "c" && plain != "posix") {
    std::stringstream list(var("LANGUAGE"));
    for (std::string item; std::getline(list, item, ':');)
      if (!item.empty()) wishes.push_back(item);
  }
  if (!locale.empty()) wishes.push_back(locale);
  return wishes;
}

std::string Translations::LocaleDir() {
  if (const char* dir = std::getenv("FRUITSPIN_LOCALE_DIR"); dir && *dir) return dir;
  const std::filesystem::path beside = std::filesystem::path(Resources::AssetsDir()) / "locale";
  std::error_code ec;
  if (std::filesystem::is_directory(beside, ec)) return beside.string();
#ifdef FRUITSPIN_LOCALE_BUILD_DIR
  return FRUITSPIN_LOCALE_BUILD_DIR;
#else
  return beside.string();
#endif
}
