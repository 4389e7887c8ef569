// Compiled catalogs: the entries a .mo file holds, its plural forms, and files that are not one.
#include "platform/i18n/mo_catalog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {
// Writes the .mo layout msgfmt writes: a header, two tables of {length, offset}, the strings.
std::string MoBytes(const std::vector<std::pair<std::string, std::string>>& entries) {
  const uint32_t n = static_cast<uint32_t>(entries.size());
  const uint32_t originals = 28, translations = originals + 8 * n;
  std::string strings;
  std::vector<uint32_t> table;
  uint32_t at = translations + 8 * n;
  auto add = [&](const std::string& s) {
    table.push_back(static_cast<uint32_t>(s.size()));
    table.push_back(at + static_cast<uint32_t>(strings.size()));
    strings += s;
    strings += '\0';
  };
  for (const auto& e : entries) add(e.first);
  for (const auto& e : entries) add(e.second);
  std::vector<uint32_t> words = {0x950412de, 0, n, originals, translations, 0, 0};
  words.insert(words.end(), table.begin(), table.end());
  std::string out(words.size() * 4, '\0');
  std::memcpy(out.data(), words.data(), out.size());
  return out + strings;
}

const std::string kRussianHeader =
    "Content-Type: text/plain; charset=UTF-8\n"
    "Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
    "n%100>=20) ? 1 : 2);\n";

TEST(MoCatalog, FindsPlainAndCountedEntries) {
  const auto catalog = MoCatalog::Parse(
      MoBytes({{"", kRussianHeader},
               {"CLAIM", "ЗАБРАТЬ"},
               {"Throw %d  knives\0Throw %d  knives"s, "Брось %d нож\0Брось %d ножа\0Брось %d ножей"s},
               {"untranslated", ""}}));
  ASSERT_TRUE(catalog.has_value());
  ASSERT_NE(catalog->Find("CLAIM"), nullptr);
  EXPECT_EQ(*catalog->Find("CLAIM"), "ЗАБРАТЬ");
  EXPECT_EQ(catalog->Find("untranslated"), nullptr) << "an empty translation falls back to English";
  EXPECT_EQ(catalog->Find("NEXT"), nullptr);
  EXPECT_EQ(catalog->Find(""), nullptr) << "the header is no text of the game";
  ASSERT_NE(catalog->FindPlural("Throw %d  knives", 1), nullptr);
  EXPECT_EQ(*catalog->FindPlural("Throw %d  knives", 1), "Брось %d нож");
  EXPECT_EQ(*catalog->FindPlural("Throw %d  knives", 3), "Брось %d ножа");
  EXPECT_EQ(*catalog->FindPlural("Throw %d  knives", 25), "Брось %d ножей");
  EXPECT_EQ(catalog->FindPlural("CLAIM", 2), nullptr);
}

TEST(MoCatalog, AFormTheCatalogLacksFallsBackToEnglish) {
  const auto catalog = MoCatalog::Parse(
      MoBytes({{"", kRussianHeader}, {"Get %d  points\0Get %d  points"s, "Набери %d очко"s}}));
  ASSERT_TRUE(catalog.has_value());
  EXPECT_NE(catalog->FindPlural("Get %d  points", 1), nullptr);
  EXPECT_EQ(catalog->FindPlural("Get %d  points", 5), nullptr);
}

TEST(MoCatalog, BytesThatAreNoCatalogAreRefusedWithAReason) {
  const std::string good = MoBytes({{"", kRussianHeader}, {"GO", "ВПЕРЁД"}});
  std::string badMagic = good;
  badMagic[0] = 'x';
  std::string badRevision = good;
  badRevision[6] = 7;
  std::string tooMany = good;
  tooMany[8] = static_cast<char>(0xff);
  tooMany[9] = static_cast<char>(0xff);
  std::string outside = good;
  outside[28 + 8 + 4] = static_cast<char>(0xf0);  // the second original's offset, far past the end
  const std::string badRule = MoBytes({{"", "Plural-Forms: nplurals=2; plural=(n;\n"}, {"GO", "LOS"}});
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {{"empty", ""},
               {"cut header", good.substr(0, 10)},
               {"bad magic", badMagic},
               {"revision", badRevision},
               {"more entries than bytes", tooMany},
               {"an entry outside the file", outside},
               {"a cut string table", good.substr(0, good.size() - 3)},
               {"a plural rule gettext would not read", badRule}};
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(MoCatalog::Parse(c.bytes, &why).has_value()) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

TEST(MoCatalog, EveryCatalogTheBuildMadeReadsWithItsEntries) {
  const std::filesystem::path dir = std::filesystem::path(FRUITSPIN_BINARY_DIR) / "locale";
  int read = 0;
  for (const auto& file : std::filesystem::directory_iterator(dir)) {
    SCOPED_TRACE(file.path().string());
    std::ifstream in(file.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string why;
    const auto catalog = MoCatalog::Parse(bytes.str(), &why);
    ASSERT_TRUE(catalog.has_value()) << why;
    EXPECT_NE(catalog->Find("CLAIM"), nullptr);
    EXPECT_NE(catalog->FindPlural("Throw %d  knives", 5), nullptr);
    ++read;
  }
  int sources = 0;
  for (const auto& file :
       std::filesystem::directory_iterator(std::filesystem::path(FRUITSPIN_SOURCE_DIR) / "po"))
    sources += file.path().extension() == ".po";
  EXPECT_EQ(read, sources) << "the build compiles a catalog for each language of po/";
}
}  // namespace
