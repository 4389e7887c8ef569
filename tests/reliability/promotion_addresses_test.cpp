// A remote record whose promotion addresses end in the names of the data folder's own files (the
// record, the lock, the log, the analytics file): the game downloads, fails to play and drops
// those videos, and every file of the folder is still there, the record holding what it held.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/store/preference_store.h"
#include "tests/e2e/run_program.h"
#include "tests/services/loopback_server.h"
#include "tests/support/child_process.h"

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::ChildProcess;

namespace {

std::string Record(const std::string& video, const std::string& videoEnd, const std::string& image) {
  return json{
      {"remoteAds", 1},
      {"enableCrossPromotion", 1},
      {"iconUrl", image},
      {"bannerUrl", image},
      {"videoUrl", video},
      {"videoUrlEndGame", videoEnd},
      {"menuShowIcon", 1},
      {"endgameShowIcon", 1},
      {"settingShowBanner", 1},
      {"endgameShowBanner", 1},
      {"startShowVideo", 1},
      {"endgameShowVideo", 1},
      {"androidApp", "com.demo.juicy"},
      {"iosApp", "123"},
      {"countries", {{{"code", "global"}, {"banner", "ADMOB"}, {"inter", "ADMOB"}, {"reward", "ADMOB"}}}}}
      .dump();
}

TEST(PromotionAddresses, AddressesNamingTheDataFolderFilesLeaveEveryOneInPlace) {
  const std::string root = e2e::MakeTempDir("promo-names"), data = root + "/data";
  // A first run makes the folder's files, and a record with a value to look for; today's gift is
  // claimed, so the next runs open on the start menu, where the start video plays.
  const auto first =
      e2e::RunFruitSpin({"--headless", "--data-dir", data, "--script", "-"},
                        "wait-for buttonClaim 10\ntap buttonClaim\nwait 1\nset-pref marker int 4242\nquit\n");
  ASSERT_EQ(first.status, 0) << first.err;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(data))
    if (e.is_regular_file()) names.push_back(e.path().filename().string());
  for (const char* own : {"prefs.json", "fruitspin.log"})
    ASSERT_NE(std::find(names.begin(), names.end(), own), names.end()) << own;
  names.push_back("fruitspin.lock");  // there while a game runs

  std::mutex mutex;
  std::string served;
  LoopbackServer server;
  for (const auto& name : names) server.Answer("/promo/" + name, 200, "this is no video", "video/mp4");
  server.Answer("/geo", 200, R"({"status":"success","countryCode":"VN"})");
  server.Route("/config", [&](const httplib::Request&, httplib::Response& res) {
    std::lock_guard lock(mutex);
    res.set_content(json{{"mobile_ads_android", served}}.dump(), "application/json");
  });
  ASSERT_TRUE(server.Start());
  const std::string settings = root + "/settings.json";
  std::ofstream(settings)
      << json{{"remote_config_url", server.Url("/config")}, {"geolocation_url", server.Url("/geo")}}.dump();

  for (const auto& name : names) {
    SCOPED_TRACE(name);
    {
      std::lock_guard lock(mutex);
      served =
          Record(server.Url("/promo/" + name), "ftp://127.0.0.1:9/" + name, server.Url("/promo/" + name));
    }
    ChildProcess run;
    ASSERT_TRUE(run.Start({"--headless", "--data-dir", data, "--settings", settings, "--script", "-"}, "",
                          root + "/out", root + "/err"));
    // The record arrives, the start menu comes up, the video is fetched and fails to play.
    run.Write("wait-for startMenu 10\nwait-net\nwait 2\nwait-net\nwait 2\nprefs\n");
    ASSERT_TRUE(run.WaitForLines(6, std::chrono::seconds(120))) << run.Err();
    EXPECT_GE(server.Hits("/promo/" + name), 1) << "the address was never fetched";
    // While the game runs: every file where it was, the record still the player's.
    for (const auto& other : names)
      EXPECT_TRUE(fs::is_regular_file(data + "/" + other)) << other << " is gone";
    EXPECT_EQ(PreferenceStore(data + "/prefs.json").GetInt("marker"), 4242);
    run.Write("quit\n");
    EXPECT_EQ(run.Wait(std::chrono::seconds(60)), 0) << run.Err();
  }
  fs::remove_all(root);
}

}  // namespace
