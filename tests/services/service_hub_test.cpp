// The hub against real loopback servers: the country lookup, the remote configuration fetch and
// its outcomes, the local fallback record and the country/global choice of SetUpAds.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>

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

// The record travels as a string that itself holds JSON, not as a nested object. It is therefore
// parsed twice, once with the body and once as the value under mobile_ads_android, and a test can
// break either layer on its own.
std::string ConfigBody(const std::string& record) {
  return nlohmann::json{{"mobile_ads_android", record}, {"other_key", "x"}}.dump();
}

// Each test picks the lookup and configuration answers by route, and the delays of the slow routes
// decide which of the two arrives first. The server belongs to the test object, so its port and
// hit counts carry on across Restart.
class HubTest : public ServicesFixture {
 protected:
  // The engine must not start in SetUp, because the services need their two addresses in the
  // settings first.
  HubTest() { startInSetUp = false; }
  // Routes are added before the server starts, and the server starts before any test asks for a
  // Url, since the port is known only then.
  void SetUp() override {
    // 1500 ms is long enough for the immediate /config answer to be applied first, yet well inside
    // the 5 seconds WaitFor allows.
    server.Route("/slow-geo", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      res.set_content(R"({"countryCode":"VN"})", "application/json");
    });
    // 600 ms lets an immediate lookup answer, or fail, before the record arrives.
    server.Route("/slow-config", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(600));
      res.set_content(ConfigBody(kRecord), "application/json");
    });
    server.Route("/busy", [](const httplib::Request&, httplib::Response& res) {
      res.status = 429;
      res.set_header("Retry-After", "120");
    });
    // Throttled with the Retry-After value the test puts in retryAfter.
    server.Route("/busy-odd", [this](const httplib::Request&, httplib::Response& res) {
      res.status = 429;
      // The handler runs on a server thread while the test thread changes the value between cases.
      std::lock_guard lock(retryMutex);
      res.set_header("Retry-After", retryAfter);
    });
    server.Route("/slow-geo-error", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      res.status = 500;
    });
    server.Route("/slow-config-error", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(600));
      res.status = 500;
    });
    server.Answer("/geo-vn", 200, R"({"status":"success","countryCode":"VN","lat":21.0,"city":"Hanoi"})");
    server.Answer("/geo-error", 500, "oops");
    server.Answer("/geo-garbage", 200, "<html>not json</html>", "text/html");
    // Valid JSON whose country code is a number, so it passes the parser and fails only on the
    // type.
    server.Answer("/geo-wrong", 200, R"({"countryCode": 84})");
    server.Answer("/config", 200, ConfigBody(kRecord));
    server.Answer("/config-error", 500, "down");
    server.Answer("/config-garbage", 200, "{{{{", "text/plain");
    ASSERT_TRUE(server.Start());
    ServicesFixture::SetUp();
  }
  // Both addresses are written before StartServices, which builds the service objects that use
  // them.
  void Start(const std::string& geo, const std::string& config) {
    Settings::Set("geolocation_url", geo.empty() ? "" : server.Url(geo));
    Settings::Set("remote_config_url", config.empty() ? "" : server.Url(config));
    StartServices();
  }
  Keys Inter() const { return AdsController::Keys(ads()->intersitialAds); }
  Keys Banner() const { return AdsController::Keys(ads()->bannerAdsLit); }
  Keys Reward() const { return AdsController::Keys(ads()->rewardedAds); }
  // Counts records put in force by the log line each one leaves, so a test can tell a single
  // application from a fallback followed by the remote record.
  int Applied() const { return CountLogged("Banner all Networks :"); }
  // Starts with the lookup answering VN and `bad` giving the configuration answer `body`.
  void StartWithAnswer(LoopbackServer& bad, const std::string& body) {
    // Cleared first, so that no value or throttle from an earlier case decides this one.
    RemoteConfigSdk::RemoteConfig::Reset();
    bad.Answer("/c", 200, body);
    ASSERT_TRUE(bad.Start());
    Settings::Set("geolocation_url", server.Url("/geo-vn"));
    Settings::Set("remote_config_url", bad.Url("/c"));
    StartServices();
  }
  // Starts again on a fresh data folder (for the next case of a table).
  void Restart() {
    // TearDown deletes the data folder but keeps the log, so the log is emptied by hand or the
    // next case would count old lines. Only the base SetUp runs again: it reloads the settings,
    // while this class's own would add the routes and start the server a second time.
    TearDown();
    logLines_.clear();
    ServicesFixture::SetUp();
  }

  LoopbackServer server;
  std::mutex retryMutex;
  std::string retryAfter;
};

TEST_F(HubTest, SetUpAdsTakesTheCountryEntryAndInheritsItsEmptyListsFromGlobal) {
  Start("", "");
  ASSERT_TRUE(WaitFor([this] { return Applied() == 1; }));  // the local record after the failed lookup
  FileData record;
  std::string error;
  ASSERT_TRUE(FileData::FromJson(kRecord, record, error)) << error;
  // Country codes are compared exactly, so "vn" misses the VN entry and gets the global UNITY,
  // just like FR or no country. VN's empty banner and reward come from the global entry, which is
  // why those lists are the same in every case.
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
  // The record's timeIntersitialNext of 8 is stored under this name.
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("TimeShowAdNext"), 8);
}

TEST_F(HubTest, ARecordWithoutItsModeOrAnyMatchingEntryAppliesModeZeroAndNoLists) {
  Start("", "");
  ASSERT_TRUE(WaitFor([this] { return Applied() == 1; }));
  FileData record;
  std::string error;
  // The record has no remoteAds, and its only entry is for US, so neither VN nor a global entry
  // can be found.
  ASSERT_TRUE(FileData::FromJson(R"({"countries":[{"code":"US","banner":"FAN"}]})", record, error));
  hub()->countryCode = "VN";
  hub()->SetUpAds(record);
  // The default of -1 tells a stored zero from a key that was not written.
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
  // The lookup and the fetch both end without a result here; the extra frames would reveal a
  // second application of the local record.
  RunFrames(30);
  EXPECT_EQ(Applied(), 1);
}

TEST_F(HubTest, LookupBeforeTheFetchGivesThePlayersCountryLists) {
  Start("/geo-vn", "/slow-config");
  ASSERT_TRUE(WaitFor([this] { return Applied() == 1; }));
  // The answer to the lookup applies nothing by itself: the single application is the fetched
  // record, already read for VN.
  EXPECT_EQ(hub()->countryCode, "VN");
  EXPECT_TRUE(Logged("load file s3"));
  EXPECT_TRUE(Logged("Fetch completed successfully!"));
  EXPECT_TRUE(Logged("thanh cong roi"));
  EXPECT_EQ(Inter(), (Keys{"FAN"}));
  EXPECT_EQ(Banner(), (Keys{"ADMOB", "FAN"}));
  EXPECT_EQ(server.Hits("/slow-config"), 1);
  // The analytics service was available, so the app-open event went out.
  std::ifstream events(Analytics::FilePath());
  // Reads the whole file; the empty braces stand for the end-of-stream iterator.
  std::string all((std::istreambuf_iterator<char>(events)), {});
  EXPECT_NE(all.find("\"app_open\""), std::string::npos);
}

TEST_F(HubTest, LookupAfterTheFetchLeavesTheGlobalListsInForce) {
  Start("/slow-geo", "/config");
  ASSERT_TRUE(WaitFor([this] { return hub()->countryCode.has_value(); }));
  // The late answer sets countryCode but does not apply the record again, so the lists chosen
  // without a country stay.
  EXPECT_EQ(Applied(), 1);
  EXPECT_EQ(Inter(), (Keys{"UNITY"}));
}

TEST_F(HubTest, FailedLookupsApplyTheLocalRecordThenTheRemoteOneWhenItArrives) {
  // Three ways to fail: an HTTP error, a body that is not JSON, and JSON with a country code of
  // the wrong type.
  for (const char* geo : {"/geo-error", "/geo-garbage", "/geo-wrong"}) {
    SCOPED_TRACE(geo);
    Start(geo, "/slow-config");
    // The first application is the local record right after the failed lookup; the second is the
    // fetched one about 600 ms later.
    ASSERT_TRUE(WaitFor([this] { return Applied() == 2; }));
    EXPECT_FALSE(hub()->countryCode.has_value());
    EXPECT_EQ(Inter(), (Keys{"UNITY"}));  // the remote record's global entry
    EXPECT_EQ(PlayerPrefs::GetInt("RemoteAds"), 2);
    Restart();
  }
}

TEST_F(HubTest, ASlowLookupNeverHoldsUpAFrame) {
  // Shorter than the route's 1500 ms delay, so the lookup ends by timing out.
  Settings::Set("geolocation_timeout", 0.5);
  Start("/slow-geo", "");
  const int startFrame = Time::frameCount;
  ASSERT_TRUE(WaitFor([this] { return Logged("Could not download config file "); }));
  // WaitFor runs one frame and sleeps a millisecond per turn. A lookup that blocked the frame
  // would leave only a handful of frames in the half second.
  EXPECT_GT(Time::frameCount - startFrame, 20);
  EXPECT_EQ(Applied(), 1);
}

// The shipped local record with an entry for VN, so a test can tell whose lists were used.
class HubLocalRecordTest : public HubTest {
 protected:
  // Runs on every Restart too, each time with a new dataDir. The copy lives inside that folder, so
  // TearDown removes it; deleting the links leaves the shipped assets alone.
  void Configure() override {
    assetsDir = dataDir + "/assets";
    std::filesystem::create_directories(assetsDir);
    // jsonData.json is left out of the links because it is written below, and writing through a
    // link would change the shipped file.
    for (const auto& entry : std::filesystem::directory_iterator(FRUITSPIN_SOURCE_DIR "/assets"))
      if (entry.path().filename() != "jsonData.json")
        std::filesystem::create_symlink(entry.path(), assetsDir + "/" + entry.path().filename().string());
    std::ifstream in(FRUITSPIN_SOURCE_DIR "/assets/jsonData.json");
    nlohmann::json local = nlohmann::json::parse(in);
    // Only inter is set. UNITY alone can come from no other entry, as the shipped record gives all
    // three networks, and the empty lists show that inheritance works here as well.
    local["countries"].push_back(
        {{"code", "VN"}, {"banner", ""}, {"inter", "UNITY"}, {"reward", ""}, {"native", ""}});
    std::ofstream(assetsDir + "/jsonData.json") << local.dump();
  }
};

TEST_F(HubLocalRecordTest, AnsweredLookupWithoutAFetchedRecordAppliesTheLocalOneForTheCountry) {
  // Before or after the lookup's answer, whether the fetch failed or cannot run at all.
  struct Case {
    const char* geo;
    const char* config;
    const char* line;
  } cases[] = {
      {"/geo-vn", "/busy", "Fetch throttled until "},
      {"/geo-vn", "/config-error", "Fetch failed for unknown reason"},
      {"/geo-vn", "/slow-config-error", "Fetch failed for unknown reason"},
      {"/slow-geo", "/config-error", "Fetch failed for unknown reason"},
      {"/geo-vn", "", "Remote configuration cannot run here"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.geo) + " " + c.config);
    // Without this the throttle from the /busy case would still be in force for the cases after
    // it.
    RemoteConfigSdk::RemoteConfig::Reset();
    Start(c.geo, c.config);
    // The fetch result and the lookup answer come in either order, so both are awaited before
    // counting applications.
    ASSERT_TRUE(WaitFor([&] { return Logged(c.line) && hub()->countryCode.has_value(); }));
    ASSERT_TRUE(WaitFor([this] { return Applied() == 1; }));
    EXPECT_EQ(Inter(), (Keys{"UNITY"}));  // VN's own list in the local record
    EXPECT_EQ(Banner(), (Keys{"ADMOB", "FAN", "UNITY"}));
    EXPECT_EQ(PlayerPrefs::GetInt("RemoteAds"), 1);
    RunFrames(10);
    EXPECT_EQ(Applied(), 1);
    Restart();
  }
}

TEST_F(HubTest, ALookupFailureNeverUndoesAnAppliedFetchedRecord) {
  // The lookup fails before the fetched record arrives (the local record stands in until then)
  // or after it has been applied (the local record is not needed at all).
  struct Case {
    // With /geo-error the local record is applied first and the fetched one replaces it, giving 2.
    // With /slow-geo-error the fetched record is already in force when the lookup fails, and the
    // count stays 1.
    const char* geo;
    const char* config;
    int applied;
  } cases[] = {{"/geo-error", "/slow-config", 2}, {"/slow-geo-error", "/config", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.geo);
    RemoteConfigSdk::RemoteConfig::Reset();
    Start(c.geo, c.config);
    ASSERT_TRUE(
        WaitFor([this] { return Logged("Could not download config file ") && Logged("thanh cong roi"); }));
    // Gives a late fallback time to show itself; it would raise the count and bring back the local
    // mode and lists.
    RunFrames(10);
    EXPECT_EQ(Applied(), c.applied);
    EXPECT_EQ(Inter(), (Keys{"UNITY"}));  // the fetched record's global entry
    EXPECT_EQ(PlayerPrefs::GetInt("RemoteAds"), 2);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("TimeShowAdNext"), 8);
    Restart();
  }
}

TEST_F(HubTest, AnUnreadableRetryAfterMeansTheDefaultWait) {
  // Includes numbers that parse but cannot be a wait, such as nan, inf, 1e308 and a negative one,
  // and text that only begins with a number: "120abc" must not count as 120. The date form is
  // treated as unreadable too.
  const char* values[] = {"nan", "NaN",  "inf",    "-inf", "1e308",
                          "-5",  "soon", "120abc", "",     "Wed, 21 Oct 2015 07:28:00 GMT"};
  for (const char* value : values) {
    SCOPED_TRACE(value);
    {
      // The block ends before the services start, because the handler needs the same lock to
      // answer; holding it longer would stall the request until WaitFor gave up.
      std::lock_guard lock(retryMutex);
      retryAfter = value;
    }
    RemoteConfigSdk::RemoteConfig::Reset();
    const double before = static_cast<double>(std::time(nullptr));
    Start("", "/busy-odd");
    ASSERT_TRUE(WaitFor([this] { return Logged("Fetch throttled until "); }));
    const double wait = RemoteConfigSdk::RemoteConfig::Info().throttledEndTime - before;
    // The default wait is 60 seconds. The bounds are loose because before is cut to whole seconds
    // and the request itself takes some time.
    EXPECT_GE(wait, 59.0);
    EXPECT_LE(wait, 62.0);
    EXPECT_FALSE(Logged("an unknown time"));
    Restart();
  }
}

TEST_F(HubTest, TheThrottleEndIsWrittenForAnyTimeAtAll) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The fraction of 1700000000.5 is dropped. 253402300800 is the first second of the year 10000,
  // just past what a four-digit year can hold. Negative, non-finite and huge values all get the
  // fixed text instead of a date.
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {{0, "1970-01-01 00:00:00 UTC"}, {1700000000.5, "2023-11-14 22:13:20 UTC"},
               {nan, "an unknown time"},       {inf, "an unknown time"},
               {-inf, "an unknown time"},      {-1, "an unknown time"},
               {1e300, "an unknown time"},     {253402300800.0, "an unknown time"}};
  for (const auto& c : cases)
    EXPECT_EQ(Tolvane::Services::ServiceController::UtcTimeText(c.seconds), c.text) << c.seconds;
}

TEST_F(HubTest, AThrottledServiceIsNotAskedAgainUntilItsRetryTime) {
  Start("/geo-vn", "/busy");
  ASSERT_TRUE(WaitFor([this] { return Logged("Fetch throttled until "); }));
  // Asks again well within the 120 seconds the server named. The throttle line is logged a second
  // time, but the hit count shows that no request went out.
  hub()->InitializeFirebase();
  RunFrames(5);
  EXPECT_EQ(CountLogged("Fetch throttled until "), 2);
  EXPECT_EQ(server.Hits("/busy"), 1);
}

TEST_F(HubTest, AnUnreadableFetchedRecordFallsBackToTheLocalOne) {
  Start("/geo-vn", "/config-garbage");
  // The server answers 200, so it is the body that fails. VN is known by then or soon after, but
  // the shipped record has no entry for it, hence the full lists below.
  ASSERT_TRUE(WaitFor([this] { return Applied() == 1; }));
  EXPECT_TRUE(Logged("no value under mobile_ads_android"));
  EXPECT_EQ(Inter(), (Keys{"ADMOB", "FAN", "UNITY"}));
}

TEST_F(HubTest, OutsideTextIsLoggedShortAndOnOneLine) {
  // A lookup answer and a record padded with line breaks, and a network list of 5000 characters
  // with a line break in it: each logs one short line.
  std::string padding;
  // 5000 characters of white space, which JSON allows between tokens, so the answers stay valid
  // while their raw text spans thousands of lines.
  for (int i = 0; i < 2500; ++i) padding += "\n\t";
  // Parsing and dumping again sorts the keys, and capitals sort first, so LevelAllowADS stands at
  // the front of the text and survives the shortening of the log line.
  nlohmann::json record = nlohmann::json::parse(kRecord);
  // The long middle part names no known network and is dropped, but the UNITY behind it must still
  // be found.
  record["countries"][0]["banner"] = "ADMOB-FAN-" + std::string(5000, 'Z') + "\n-UNITY";
  LoopbackServer outside;
  outside.Answer("/geo", 200, R"({"countryCode":"VN","city":"a\nb\u0007",)" + padding + R"("isp":"x"})");
  outside.Answer("/config", 200, ConfigBody(record.dump() + padding));
  ASSERT_TRUE(outside.Start());
  Settings::Set("geolocation_url", outside.Url("/geo"));
  Settings::Set("remote_config_url", outside.Url("/config"));
  StartServices();
  ASSERT_TRUE(WaitFor([this] { return Applied() == 1 && hub()->countryCode.has_value(); }));
  int outsideLines = 0;
  for (const auto& line : logLines_) {
    EXPECT_LT(line.size(), 600u) << line.substr(0, 100);
    EXPECT_EQ(line.find_first_of("\n\t\x07"), std::string::npos) << line.substr(0, 100);
    if (line.find("countryCode") != std::string::npos || line.find("LevelAllowADS") != std::string::npos)
      ++outsideLines;
  }
  // One line for the lookup answer and one for the record: each is logged once, neither split nor
  // left out.
  EXPECT_EQ(outsideLines, 2);
  EXPECT_EQ(Banner(), (Keys{"ADMOB", "FAN", "UNITY"}));  // the list itself is read whole
}

TEST_F(HubTest, ALookupAnswerOverItsLimitIsAFailedLookup) {
  LoopbackServer outside;
  // The padding is 2 << 20, or 2097152 bytes, twice the limit named in the log. The country code
  // comes first and is well formed, so only the size can make this lookup fail.
  outside.Answer("/geo", 200, R"({"countryCode":"VN","pad":")" + std::string(2 << 20, 'p') + R"("})");
  ASSERT_TRUE(outside.Start());
  Settings::Set("geolocation_url", outside.Url("/geo"));
  StartServices();
  ASSERT_TRUE(WaitFor([this] { return Applied() == 1; }));
  EXPECT_TRUE(Logged("larger than the 1048576 bytes allowed"));
  EXPECT_FALSE(hub()->countryCode.has_value());
  for (const auto& line : logLines_) EXPECT_LT(line.size(), 600u);
}

TEST_F(HubTest, DeeplyNestedAnswersAreRefusedAndTheLocalRecordApplied) {
  // Properly closed brackets, so depth is the only thing wrong. The first body has them in the
  // outer JSON beside a harmless record, the second inside the record's own string, so both parses
  // are covered.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string bodies[] = {
      // Beside the record: printing that value once overflowed the stack.
      R"({"mobile_ads_android": "{}", "other_key": )" + deep + "}",
      ConfigBody(R"({"countries": [{"code": "global", "inter": "FAN", "extra": )" + deep + "}]}"),
  };
  for (const auto& body : bodies) {
    LoopbackServer bad;
    StartWithAnswer(bad, body);
    ASSERT_TRUE(WaitFor([this] { return Applied() == 1; }));
    EXPECT_EQ(Inter(), (Keys{"ADMOB", "FAN", "UNITY"}));
    // The refusal is reported once, whichever of the two parses meets the nesting.
    EXPECT_EQ(CountLogged("nested deeper than"), 1);
    Restart();
  }
}

TEST_F(HubTest, BadValuesUnderTheKeyAreLoggedAndTheLocalRecordApplied) {
  std::string huge = R"({"countries":[)";
  // 20000 entries with distinct codes, then one global entry, which makes the 20001 expected at
  // the end.
  for (int i = 0; i < 20000; ++i)
    huge += std::string(i ? "," : "") + R"({"code":"X)" + std::to_string(i) + R"("})";
  huge += R"(,{"code":"global","inter":"FAN"}]})";
  // Each value breaks at a different level: not JSON, not an object, a mode of the wrong type,
  // countries not a list, an entry that is not an object, a code that is not text, and 1e40, which
  // is beyond the range of a float.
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
    LoopbackServer bad;
    // The wrapper keeps the outer body valid, so the fetch succeeds and the trouble appears only
    // when the record itself is read.
    StartWithAnswer(bad, ConfigBody(v));
    ASSERT_TRUE(WaitFor([this] { return Applied() == 1; }));
    EXPECT_EQ(Inter(), (Keys{"ADMOB", "FAN", "UNITY"}));
    Restart();
  }
  // A very long but well-formed record is read whole.
  FileData record;
  std::string error;
  // Given straight to the parser, without server or hub, since only the reading of many entries is
  // in question.
  ASSERT_TRUE(FileData::FromJson(huge, record, error)) << error;
  EXPECT_EQ(record.countries.size(), 20001u);
}

}  // namespace
