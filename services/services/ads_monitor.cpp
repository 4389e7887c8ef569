// The inspector overlay and the automation commands that script the demo networks.
#include "services/services/ads_monitor.h"

#include <algorithm>
#include <sstream>

#include "platform/automation/automation.h"
#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/sdk/demo_ads.h"
#include "platform/sdk/network_keys.h"
#include "platform/ui/gui.h"
#include "services/services/ads_controller.h"
#include "services/services/service_controller.h"

namespace Tolvane::Services {

nlohmann::json AdsMonitorState() {
  using nlohmann::json;
  json j;
  AdsController* ads = AdsController::instance;
  ServiceController* hub = ServiceController::instance;
  j["banner"] = ads ? AdsController::Keys(ads->bannerAdsLit) : std::vector<std::string>{};
  j["inter"] = ads ? AdsController::Keys(ads->intersitialAds) : std::vector<std::string>{};
  j["reward"] = ads ? AdsController::Keys(ads->rewardedAds) : std::vector<std::string>{};
  j["native"] = ads ? ads->nativeAdsValue : "";
  j["countryCode"] = hub && hub->countryCode ? json(*hub->countryCode) : json(nullptr);
  j["remoteAds"] = AdsController::RemoteAds();
  j["timeShowAdsFinal"] = ads ? ads->timeShowAdsFinal : 0.0f;
  j["sinceLastShow"] = ads ? Time::time - ads->lastTimeShowAds : 0.0f;
  j["bannerIndex"] = ads ? ads->index : 0;
  j["bannerShowed"] = AdsController::isBannerShowed.get();
  j["showing"] = DemoAds::Network::Showing();
  j["nativeClicks"] = DemoAds::Network::Get(std::string(NetworkKeys::kAdmob)).NativeClickCount();
  json decisions = json::array();
  if (ads)
    for (const auto& d : ads->Decisions())
      decisions.push_back(
          {{"time", d.time}, {"request", d.request}, {"shown", d.shown}, {"reason", d.reason}});
  j["decisions"] = decisions;
  return j;
}

void RegisterAdsAutomation() {
  Automation::Register("ads", [](const std::vector<std::string>& args) {
    // A call without arguments becomes an empty word and ends in the error that lists the accepted
    // ones.
    const std::string what = args.empty() ? "" : args[0];
    if (what == "fill" || what == "nofill") {
      DemoAds::Network::SetScript(what == "fill" ? DemoAds::Script::Fill : DemoAds::Script::NoFill);
      return CommandResult::Done();
    }
    if (what == "complete" || what == "skip") {
      // The name is taken before FinishShowing ends the ad, since the reply must report which
      // network was on screen.
      const std::string showing = DemoAds::Network::Showing();
      if (!DemoAds::Network::FinishShowing(what == "complete"))
        return CommandResult::Value({{"ok", false}, {"reason", "no ad is on screen"}});
      return CommandResult::Value({{"ok", true}, {"network", showing}});
    }
    return CommandResult::Error("ads: expected fill, nofill, complete or skip");
  });
  // The game's `state` carries the mediation's view of things as its "ads" object.
  Automation::SetStateField("ads", AdsMonitorState);
}

namespace {
// Breaks each line at spaces so that no line is longer than `columns` characters.
std::string Wrapped(const std::string& text, size_t columns) {
  // Splitting into words also collapses runs of spaces. With 16 columns, "wait 10 s since last"
  // holds 15 characters up to "since"; "last" would make 20, so it moves to an indented line. A
  // single word longer than the width is kept whole.
  std::istringstream lines(text);
  std::string out;
  for (std::string line; std::getline(lines, line);) {
    std::string current;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
      // The test for an empty line keeps a long first word from leaving a blank line above it.
      if (!current.empty() && current.size() + 1 + word.size() > columns) {
        out += current + "\n";
        current = "  ";  // a continued line is indented
      }
      // The indent already separates, so the first word after a break gets no extra space.
      current += (current.empty() || current == "  " ? "" : " ") + word;
    }
    out += current + "\n";
  }
  // Drops the newline after the last line; the check matters because pop_back on an empty string
  // is undefined.
  if (!out.empty()) out.pop_back();
  return out;
}
}  // namespace

void AdsMonitor::Update() {
  if (Input::GetKeyDown("F2")) visible = !visible;
}

void AdsMonitor::OnGUI() {
  if (!visible) return;
  const nlohmann::json s = AdsMonitorState();
  // Joins the keys with dashes, the same form the configuration uses, so the display can be
  // compared with it directly.
  auto list = [](const nlohmann::json& a) {
    std::string out;
    for (const auto& k : a) out += (out.empty() ? "" : "-") + k.get<std::string>();
    return out.empty() ? std::string("(none)") : out;
  };
  std::ostringstream text;
  text << "ADS MEDIATION (F2)\nbanner  " << list(s["banner"]) << "\ninter   " << list(s["inter"])
       << "\nreward  " << list(s["reward"]) << "\nnative " << s["native"].get<std::string>() << "   country "
       << (s["countryCode"].is_string() ? s["countryCode"].get<std::string>() : "?") << "   mode "
       << s["remoteAds"].get<int>() << "\nwait " << s["timeShowAdsFinal"].get<float>() << " s   since last "
       << static_cast<int>(s["sinceLastShow"].get<float>()) << " s   banner #" << s["bannerIndex"].get<int>();
  for (const auto& d : s["decisions"])
    text << "\n"
         << static_cast<int>(d["time"].get<float>()) << "s " << d["request"].get<std::string>() << ": "
         << (d["shown"].get<bool>() ? "SHOWN " : "no ") << d["reason"].get<std::string>();
  // Sized to the screen, below the coin counter; wrapped to the screen's width (a bold glyph is
  // about 0.62 of the size wide).
  const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
  // Text height follows the screen but stops shrinking at 10, which keeps it legible in small
  // windows.
  const int size = std::max(10, static_cast<int>(h / 56));
  const float margin = w * 0.03f;
  // At 720 by 1280 the size is 22 and the margin 21.6, leaving 676.8 / 13.64, or 49 columns. The
  // floor of 16 keeps Wrapped working with a usable width on very narrow screens.
  const auto columns = static_cast<size_t>(std::max(16.0f, (w - 2 * margin) / (0.62f * size)));
  Gui::Label({margin, h * 0.09f, w - 2 * margin, h * 0.8f}, Wrapped(text.str(), columns), size,
             Color::Hex(0xfff6a0));
}

}  // namespace Tolvane::Services
