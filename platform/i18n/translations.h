// Which language the game speaks, and its catalog. English is the source: with no catalog every
// text shows as written. Process-wide (like the log): chosen at start, from the settings or
// --language, and read by every text widget as it draws. Main thread only.
#pragma once
#include <string>
#include <vector>

#include "platform/i18n/mo_catalog.h"

struct Language {
  const char* code;  // as the catalog's file is named: "de", "pt_BR"
  const char* name;  // in its own words, for the settings
};

class Translations {
 public:
  // Every language the game has a catalog for, English first.
  static const std::vector<Language>& Known();
  // Speaks `code` from now on ("en" or "" for English). A language with no readable catalog
  // keeps English (logged) and answers false.
  static bool Use(const std::string& code);
  // "en", or the code of the language in use.
  static const std::string& Current();
  // The catalog in use; nullptr for English.
  static const MoCatalog* Catalog();
  // Counts every change of language, so cached renderings know to translate again.
  static int Generation();
  // The translation of a plain text, or the text itself.
  static std::string Translate(const std::string& text);
  // The best known language for a list of wishes in order ("pt-BR", "de_AT.UTF-8", "fr"...):
  // an exact match, then the same language of another country; "en" when none is known.
  static std::string BestMatch(const std::vector<std::string>& wishes);
  // The player's system languages: LANGUAGE, then LC_ALL, LC_MESSAGES, LANG, as gettext reads
  // them ("C" and "POSIX" mean English).
  static std::vector<std::string> SystemWishes();
  // Where the compiled catalogs are: $FRUITSPIN_LOCALE_DIR, the assets folder's locale/, or the
  // build tree's.
  static std::string LocaleDir();
};
