// Build settings: the defaults file, an override file key by key, and files that are refused.
#include "platform/core/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace {

// Loads small JSON files from disk through Settings::Load and reads the result back with the typed
// getters. The fixture gives each of its tests a fresh folder with a defaults file, and a test
// writes its own override beside it. Settings is reached through static calls, so loaded values
// outlive a test and a test that reads must load first. The build settings test does without the
// fixture and loads the file shipped with the sources.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/fruitspin-settings-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
    // The type of each default matters as well as its value: an override must match it, and null
    // sets no type.
    defaults = Write("defaults.json", R"({
      "store_url": "",
      "developer_page_url": "https://example.invalid/dev",
      "demo_fill_rate": 0.5,
      "installed_packages": [],
      "anything": null
    })");
    Log::SetQuiet(true);
  }
  void TearDown() override {
    Log::SetQuiet(false);
    fs::remove_all(dir);
  }
  std::string Write(const std::string& name, const std::string& content) {
    // The unnamed stream is destroyed at the end of the next statement, which flushes and closes
    // the file before the path is returned to be loaded.
    std::string p = dir + "/" + name;
    std::ofstream(p) << content;
    return p;
  }
  std::string dir, defaults;
};

TEST_F(SettingsTest, AnOverrideFileReplacesOnlyTheKeysItNames) {
  std::string error;
  // The word override is special only in member function and class declarations, so it is a legal
  // variable name here.
  const std::string override =
      Write("mine.json", R"({"store_url": "http://127.0.0.1:9/store", "demo_fill_rate": 1})");
  ASSERT_TRUE(Settings::Load(defaults, override, error)) << error;
  EXPECT_EQ(Settings::GetString("store_url"), "http://127.0.0.1:9/store");
  // The file holds the integer 1 where the default is 0.5: any JSON number fits a number key and
  // reads back as a double.
  EXPECT_EQ(Settings::GetNumber("demo_fill_rate"), 1.0);
  EXPECT_EQ(Settings::GetString("developer_page_url"), "https://example.invalid/dev");
  EXPECT_TRUE(Settings::GetStrings("installed_packages").empty());
}

TEST_F(SettingsTest, WithoutAnOverrideTheDefaultsHold) {
  std::string error;
  ASSERT_TRUE(Settings::Load(defaults, "", error)) << error;
  EXPECT_EQ(Settings::GetString("store_url", "fallback"), "");
  EXPECT_EQ(Settings::GetNumber("demo_fill_rate"), 0.5);
  EXPECT_EQ(Settings::GetString("no_such_key", "fallback"), "fallback");
  EXPECT_EQ(Settings::GetNumber("no_such_key", 7.0), 7.0);
}

TEST_F(SettingsTest, ABadOverrideFileIsRefusedWithAReasonAndChangesNothing) {
  std::string error;
  // This first load puts in a value that is not the default, so the loop can tell an untouched
  // state from one reset to the defaults.
  ASSERT_TRUE(Settings::Load(defaults, Write("good.json", R"({"store_url": "http://before"})"), error));
  // Copying a value this deep into the settings would overflow the stack.
  const std::string deep = R"({"anything": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
  struct Case {
    const char* name;
    const char* content;  // nullptr: the file does not exist
    const char* reason;
  };
  // The rows fail at different stages: opening, parsing, the top-level type, the type of one key
  // and the depth. The last row points into deep, which must outlive the loop.
  const Case cases[] = {
      {"truncated.json", R"({"store_url": "http://x")", "not valid JSON"},
      {"list.json", R"(["store_url"])", "one JSON object"},
      {"text.json", R"("store_url")", "one JSON object"},
      {"wrongtype.json", R"({"demo_fill_rate": "high"})", "\"demo_fill_rate\" must be a number"},
      {"listforstring.json", R"({"store_url": ["a"]})", "\"store_url\" must be a string"},
      {"missing.json", nullptr, "cannot be opened"},
      {"deep.json", deep.c_str(), "nested deeper than"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.content ? Write(c.name, c.content) : dir + "/" + c.name;
    // Cleared so that the message of the row before cannot satisfy the checks below.
    error.clear();
    EXPECT_FALSE(Settings::Load(defaults, path, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    // Still the value from good.json: a refused load puts in neither part of the override nor the
    // defaults it was given.
    EXPECT_EQ(Settings::GetString("store_url"), "http://before");
  }
}

TEST_F(SettingsTest, ANullDefaultAcceptsAnyTypeAndUnknownKeysAreKept) {
  std::string error;
  ASSERT_TRUE(Settings::Load(defaults, Write("o.json", R"({"anything": [1, 2], "new_key": "v"})"), error))
      << error;
  EXPECT_EQ(Settings::All().at("anything"), nlohmann::json::array({1, 2}));
  EXPECT_EQ(Settings::GetString("new_key"), "v");
}

TEST_F(SettingsTest, ReadsOfTheWrongTypeFallBackToTheDefault) {
  std::string error;
  ASSERT_TRUE(Settings::Load(defaults, "", error));
  // The number in the middle is skipped and its neighbours keep their order, while a lone string
  // reads as a list of one.
  Settings::Set("packages", nlohmann::json::array({"com.example.one", 5, "com.example.two"}));
  Settings::Set("single", "com.example.only");
  EXPECT_EQ(Settings::GetStrings("packages"),
            (std::vector<std::string>{"com.example.one", "com.example.two"}));
  EXPECT_EQ(Settings::GetStrings("single"), std::vector<std::string>{"com.example.only"});
  EXPECT_EQ(Settings::GetString("demo_fill_rate", "def"), "def");
  EXPECT_EQ(Settings::GetNumber("store_url", 3.0), 3.0);
}

TEST(BuildSettings, TheShippedDefaultsLoadAndNameTheFixedAddresses) {
  std::string error;
  ASSERT_TRUE(Settings::Load(FRUITSPIN_SOURCE_DIR "/assets/build_settings.json", "", error)) << error;
  for (const char* key : {"geolocation_url", "remote_config_url", "reachability_host"}) {
    SCOPED_TRACE(key);
    // Fatal, because at() on the next line throws when the key is missing.
    ASSERT_TRUE(Settings::All().contains(key));
    EXPECT_TRUE(Settings::All().at(key).is_string());
  }
}

TEST_F(SettingsTest, AnEndlessOrHugeFileIsRefusedWithoutReadingItAll) {
  std::string error;
  // This device never ends and reports no useful size, so the limit has to hold while reading and
  // not just on the size asked for beforehand.
  EXPECT_FALSE(Settings::Load(defaults, "/dev/zero", error));
  EXPECT_NE(error.find("larger than"), std::string::npos) << error;
  // The text around the filler adds 17 bytes, so this valid JSON is just over the limit and only
  // its size can get it refused.
  const std::string big =
      Write("big.json", "{\"store_url\": \"" + std::string(Settings::kMaxFileBytes, 'a') + "\"}");
  error.clear();
  EXPECT_FALSE(Settings::Load(defaults, big, error));
  EXPECT_NE(error.find(big), std::string::npos) << error;
}

}  // namespace
