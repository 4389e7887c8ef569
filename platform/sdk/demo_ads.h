// Stand-in advertising SDKs: three demo networks ("ADMOB", "FAN", "UNITY") that load after a set
// delay with a set fill rate and draw their banner, interstitial card, rewarded video and native
// ad as widgets on a canvas above the game. The ADMOB one reports its events from a worker thread.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/sprite.h"
#include "platform/sdk/network_keys.h"

class GameObject;

namespace DemoAds {

enum class Format { Banner, Interstitial, Rewarded };
enum class BannerPosition { Top, Bottom };
// How the automation scripts every network: loads always fill or never fill, or the ad on screen
// ends now, watched to the end or skipped. Random follows each network's fill rate.
enum class Script { Random, Fill, NoFill };

// What a native request delivers.
struct NativeAd {
  std::string headline, body, advertiser, price, store, callToAction;
  double starRating = 0;
  std::vector<Sprite> images;  // the main image first
  Sprite icon;
  Sprite adChoicesLogo;
  std::string clickUrl;  // the advertiser's page ("<key>_native_click_url"; "" opens nothing)
};

class Network {
 public:
  // The demo network behind a key; one per key for the run. Unknown keys get an unavailable network.
  static Network& Get(const std::string& key);

  const std::string& Key() const { return key_; }
  // Starts the network with its id. An empty id leaves it unavailable (every load fails).
  void Initialize(const std::string& appId);
  bool Initialized() const { return initialized_; }
  bool ReportsFromWorker() const { return key_ == NetworkKeys::kAdmob; }

  // Loads one ad of the format for a unit id; `done(ok, error)` runs after the load delay
  // ("<key>_load_delay" seconds of game time, default 1) with the fill rate ("<key>_fill_rate",
  // 0..1, default 1). An empty unit id fails at once. ADMOB calls `done` on its worker thread.
  void Load(Format format, const std::string& unitId,
            const std::function<void(bool ok, std::string error)>& done);
  bool IsLoaded(Format format) const;
  // How many loads of the format (native: LoadNative requests) were asked for since the reset.
  int LoadCount(Format format) const { return loadCount_[static_cast<int>(format)]; }
  int NativeRequestCount() const { return nativeRequests_; }

  // The banner strip at the top or the bottom of the screen; false when none is loaded.
  bool ShowBanner(BannerPosition position);
  // Hides the strip; the loaded banner stays for a later show.
  void HideBanner();
  // Hides the strip and forgets the loaded banner.
  void DestroyBanner();
  bool BannerVisible() const;

  // Shows the loaded interstitial card; `onClosed` when the player closes it. False when none is
  // loaded. The loaded ad is used up.
  bool ShowInterstitial(const std::function<void()>& onClosed);
  // Shows the loaded rewarded video: a countdown ("ads_video_seconds", default 5) then `onRewarded`;
  // `onClosed(rewarded)` when it is closed or skipped. False when none is loaded.
  bool ShowRewarded(const std::function<void()>& onRewarded,
                    const std::function<void(bool rewarded)>& onClosed);

  // Requests a native ad; `done(ok, ad, error)` after the load delay (worker thread for ADMOB).
  void LoadNative(const std::string& unitId,
                  const std::function<void(bool ok, NativeAd ad, std::string error)>& done);
  // Makes a tap on `view` (a widget of the game's own native panel) a touch on `ad`: its graphic
  // takes touches, and a tap counts a click and opens the ad's page with the device's URL opener.
  // False, and nothing changes, when `view` is absent or draws nothing that could be touched.
  bool RegisterNativeView(const NativeAd& ad, GameObject* view);
  // Taps on registered native views since the reset.
  int NativeClickCount() const { return nativeClicks_; }
  // A tap on a registered view (the view's handler calls it).
  void NativeClick(const std::string& clickUrl);

  // Automation: scripted fill for every network, and ending the ad on screen.
  static void SetScript(Script script);
  static Script CurrentScript();
  // Ends the interstitial or rewarded video on screen: watched to the end (`complete`) or skipped.
  // False when no ad is on screen.
  static bool FinishShowing(bool complete);
  // Which network's full-screen ad is on screen ("" when none).
  static std::string Showing();
  // Whether this network's interstitial or rewarded video is on screen.
  bool FullScreenShowing() const { return Showing() == key_; }
  // Waits until the worker thread has delivered everything queued so far (tests).
  static void DrainWorker();
  // Forgets what this network has loaded (its ads went with the last engine run).
  void ForgetLoads();
  // Forgets loads, ads on screen and scripts (a new engine run in tests).
  static void ResetAll();

  explicit Network(std::string key);
  // UNITY loads its interstitial and rewarded video by itself, again after each show and 30 s
  // after a failure; for the others this does nothing.
  void AutoLoad(Format format);

 private:
  void Deliver(std::function<void()> fn);
  bool Fills();
  bool autoLoads_ = false;
  std::string appId_;

  std::string key_;
  bool initialized_ = false;
  bool available_ = false;
  bool loaded_[3] = {false, false, false};
  int loadCount_[3] = {0, 0, 0};
  int nativeRequests_ = 0;
  int nativeClicks_ = 0;
  unsigned rng_ = 0;
};

// Draws a piece of SVG art for the demo ads (also the native ad's images): a framed tile in the
// colour, with fruit on it unless `withFruit` is false. Made once per name and size.
Sprite MakeDemoArt(const std::string& name, unsigned colour, int width, int height, bool withFruit = true);

}  // namespace DemoAds
