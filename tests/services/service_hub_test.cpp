// The hub against real loopback servers: the country lookup, the remote configuration fetch and
// its outcomes, the local fallback record and the country/global choice of SetUpAds.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/sdk/analytics.h"
#include "platform/store/preference_store.h"
#include "tests/services/loopback_server.h"
#include "tests/services/services_fixture.h"

using Tolvane::Services::AdsController;
using Tolvane::Services::FileData;

namespace {

using Keys = std::vector<std::string>;

// global: banner ADMOB-FAN, inter UNITY, reward UNITY-ADMOB, native ADMOB; VN overrides inter.
const char* kRecord = R"({"remoteAds": 2, "timeIntersitialDefault": 30, "timeIntersitialNext": 8,
  "timeIntersitialReplay": 12, "firstTime": 1, "LevelAllowADS": 3,
  "countries": [
    {"code": "global", "banner": "ADMOB-FAN", "inter": "UNITY", "reward": "UNITY-ADMOB", "native": "ADMOB"},
    {"code": "VN", "banner": "", "inter": "FAN", "reward": "", "native": ""}]})";

std::string ConfigBody(const std::string& record) {
  return nlohmann::json{{"mobile_ads_android", record}, {"other_key", "x"}}.dump();
}

class HubTest : public ServicesFixture {
 protected:
  HubTest() { startInSetUp = false; }
  void SetUp() override {
    server.Route("/slow-geo", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      res.set_content(R"({"countryCode":"VN"})", "application/json");
    });
    server.Route("/slow-config", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(600));
      res.set_content(ConfigBody(kRecord), "application/json");
    });
    server.Route("/busy", [](const httplib::Request&, httplib::Response& res) {
      res.status = 429;
      res.set_header("Retry-After", "120");
    });
    server.Answer("/geo-vn", 200, R"({"status":"success","countryCode":"VN","lat":21.0,"city":"Hanoi"})");
    server.Answer("/geo-error", 500, "oops");
    server.Answer("/geo-garbage", 200, "<html>not json</html>", "text/html");
    server.Answer("/geo-wrong", 200, R"({"countryCode": 84})");
    server.Answer("/config", 200, ConfigBody(kRecord));
    server.Answer("/config-error", 500, "down");
    server.Answer("/config-garbage", 200, "{{{{", "text/plain");
    ASSERT_TRUE(server.Start());
    ServicesFixture::SetUp();
  }
  void Start(const std::string& geo, const std::string& config) {
    Settings::Set("geolocation_url", geo.empty() ? "" : server.Url(geo));
    Settings::Set("remote_config_url", config.empty() ? "" : server.Url(config));
    StartServices();
  }
  Keys Inter() const { return AdsController::Keys(ads()->intersitialAds); }
  Keys Banner() const { return AdsController::Keys(ads()->bannerAdsLit); }
  Keys Reward() const { return AdsController::Keys(ads()->rewardedAds); }
  int Applied() const { return CountLogged("Banner all Networks :"); }

  LoopbackServer server;
};

TEST_F(HubTest, SetUpAdsTakesTheCountryEntryAndInheritsItsEmptyListsFromGlobal) {
  Start("", "");
  ASSERT_TRUE(WaitFor([this] { return Applied() == 1; }));  // the local record after the failed lookup
  FileData record;
  std::string error;
  ASSERT_TRUE(FileData::FromJson(kRecord, record, error)) << error;
  struct Case {
    std::optional<std::string> country;
    Keys inter;
  } cases[] = {{"VN", {"FAN"}}, {"vn", {"UNITY"}}, {std::nullopt, {"UNITY"}}, {"FR", {"UNITY"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.country.value_or("none"));
    hub()->countryCode = c.country;
    hub()->SetUpAds(record);
    EXPECT_EQ(Banner(), (Keys{"ADMOB", "FAN"}));
    EXPECT_EQ(Inter(), c.inter);
    EXPECT_EQ(Reward(), (Keys{"UNITY", "ADMOB"}));
    EXPECT_EQ(ads()->nativeAdsValue, "ADMOB");
  }
  EXPECT_EQ(hub()->levelAllowADS, 3);
  EXPECT_EQ(PlayerPrefs::GetInt("RemoteAds"), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("OpenAdsOnAwake"), 1);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("TimeShowAdNext"), 8);
}

TEST_F(HubTest, ARecordWithoutItsModeOrAnyMatchingEntryAppliesModeZeroAndNoLists) {
  Start("", "");
  ASSERT_TRUE(WaitFor([this] { return Applied() == 1; }));
  FileData record;
  std::string error;
  ASSERT_TRUE(FileData::FromJson(R"({"countries":[{"code":"US","banner":"FAN"}]})", record, error));
  hub()->countryCode = "VN";
  hub()->SetUpAds(record);
  EXPECT_EQ(PlayerPrefs::GetInt("RemoteAds", -1), 0);
  EXPECT_TRUE(Banner().empty());
  EXPECT_TRUE(Logged("no global entry"));
}

TEST_F(HubTest, OfflineStartAppliesTheLocalRecordWithAllThreeNetworks) {
  Start("", "");
  ASSERT_TRUE(WaitFor([this] { return Applied() == 1; }));
  EXPECT_TRUE(Logged("Could not download config file "));
  EXPECT_TRUE(Logged("Remote configuration cannot run here"));
  EXPECT_EQ(Banner(), (Keys{"ADMOB", "FAN", "UNITY"}));
  EXPECT_EQ(Inter(), (Keys{"ADMOB", "FAN", "UNITY"}));
  EXPECT_EQ(Reward(), (Keys{"ADMOB", "FAN", "UNITY"}));
  EXPECT_FALSE(hub()->countryCode.has_value());
  RunFrames(30);
  EXPECT_EQ(Applied(), 1);
}

TEST_F(HubTest, LookupBeforeTheFetchGivesThePlayersCountryLists) {
  Start("/geo-vn", "/slow-config");
  ASSERT_TRUE(WaitFor([this] { return Applied() == 1; }));
  EXPECT_EQ(hub()->countryCode, "VN");
  EXPECT_TRUE(Logged("load file s3"));
  EXPECT_TRUE(Logged("Fetch completed successfully!"));
  EXPECT_TRUE(Logged("thanh cong roi"));
  EXPECT_EQ(Inter(), (Keys{"FAN"}));
  EXPECT_EQ(Banner(), (Keys{"ADMOB", "FAN"}));
  EXPECT_EQ(server.Hits("/slow-config"), 1);
  // The analytics service was available, so the app-open event went out.
  std::ifstream events(Analytics::FilePath());
  std::string all((std::istreambuf_iterator<char>(events)), {});
  EXPECT_NE(all.find("\"app_open\""), std::string::npos);
}

TEST_F(HubTest, LookupAfterTheFetchLeavesTheGlobalListsInForce) {
  Start("/slow-geo", "/config");
  ASSERT_TRUE(WaitFor([this] { return hub()->countryCode.has_value(); }));
  EXPECT_EQ(Applied(), 1);
  EXPECT_EQ(Inter(), (Keys{"UNITY"}));
}

TEST_F(HubTest, FailedLookupsApplyTheLocalRecordThenTheRemoteOneWhenItArrives) {
  for (const char* geo : {"/geo-error", "/geo-garbage", "/geo-wrong"}) {
    SCOPED_TRACE(geo);
    Start(geo, "/slow-config");
    ASSERT_TRUE(WaitFor([this] { return Applied() == 2; }));
    EXPECT_FALSE(hub()->countryCode.has_value());
    EXPECT_EQ(Inter(), (Keys{"UNITY"}));  // the remote record's global entry
    EXPECT_EQ(PlayerPrefs::GetInt("RemoteAds"), 2);
    TearDown();
    logLines_.clear();
    ServicesFixture::SetUp();
  }
}

TEST_F(HubTest, ASlowLookupNeverHoldsUpAFrame) {
  Settings::Set("geolocation_timeout", 0.5);
  Start("/slow-geo", "");
  const int startFrame = Time::frameCount;
  ASSERT_TRUE(WaitFor([this] { return Logged("Could not download config file "); }));
  EXPECT_GT(Time::frameCount - startFrame, 20);
  EXPECT_EQ(Applied(), 1);
}

TEST_F(HubTest, FailedFetchesApplyNothingWhenTheLookupSucceeded) {
  struct Case {
    const char* config;
    const char* line;
  } cases[] = {{"/busy", "Fetch throttled until "}, {"/config-error", "Fetch failed for unknown reason"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config);
    RemoteConfigSdk::RemoteConfig::Reset();
    Start("/geo-vn", c.config);
    ASSERT_TRUE(WaitFor([&] { return Logged(c.line); }));
    EXPECT_TRUE(Logged("Fetch encountered an error."));
    ASSERT_TRUE(WaitFor([this] { return hub()->countryCode.has_value(); }));
    RunFrames(10);
    EXPECT_EQ(Applied(), 0);
    EXPECT_TRUE(ads()->intersitialAds.empty());
    TearDown();
    logLines_.clear();
    ServicesFixture::SetUp();
  }
}

TEST_F(HubTest, AThrottledServiceIsNotAskedAgainUntilItsRetryTime) {
  Start("/geo-vn", "/busy");
  ASSERT_TRUE(WaitFor([this] { return Logged("Fetch throttled until "); }));
  hub()->InitializeFirebase();
  RunFrames(5);
  EXPECT_EQ(CountLogged("Fetch throttled until "), 2);
  EXPECT_EQ(server.Hits("/busy"), 1);
}

TEST_F(HubTest, AnUnreadableFetchedRecordFallsBackToTheLocalOne) {
  Start("/geo-vn", "/config-garbage");
  ASSERT_TRUE(WaitFor([this] { return Applied() == 1; }));
  EXPECT_TRUE(Logged("no value under mobile_ads_android"));
  EXPECT_EQ(Inter(), (Keys{"ADMOB", "FAN", "UNITY"}));
}

TEST_F(HubTest, BadValuesUnderTheKeyAreLoggedAndTheLocalRecordApplied) {
  std::string huge = R"({"countries":[)";
  for (int i = 0; i < 20000; ++i) huge += std::string(i ? "," : "") + R"({"code":"X)" + std::to_string(i) + R"("})";
  huge += R"(,{"code":"global","inter":"FAN"}]})";
  const std::string values[] = {
      "not json at all",
      R"([1, 2, 3])",
      R"({"remoteAds": "two"})",
      R"({"countries": {"code": "global"}})",
      R"({"countries": [5]})",
      R"({"countries": [{"code": 1}]})",
      R"({"timeIntersitialDefault": 1e40})",
  };
  for (const auto& v : values) {
    SCOPED_TRACE(v);
    RemoteConfigSdk::RemoteConfig::Reset();
    LoopbackServer bad;
    bad.Answer("/c", 200, ConfigBody(v));
    ASSERT_TRUE(bad.Start());
    Settings::Set("geolocation_url", server.Url("/geo-vn"));
    Settings::Set("remote_config_url", bad.Url("/c"));
    StartServices();
    ASSERT_TRUE(WaitFor([this] { return Applied() == 1; }));
    EXPECT_EQ(Inter(), (Keys{"ADMOB", "FAN", "UNITY"}));
    TearDown();
    logLines_.clear();
    ServicesFixture::SetUp();
  }
  // A very long but well-formed record is read whole.
  FileData record;
  std::string error;
  ASSERT_TRUE(FileData::FromJson(huge, record, error)) << error;
  EXPECT_EQ(record.countries.size(), 20001u);
}

}  // namespace
