// The demo ad networks: loads timed on the game clock, ads drawn on a canvas of their own above
// every game canvas, and the ADMOB network's worker thread that reports its events.
#include "platform/sdk/demo_ads.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#ifdef __EMSCRIPTEN__
#include "platform/backend/web/deferred_work.h"
#endif
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/run_context.h"
#include "platform/core/scene.h"
#include "platform/core/settings.h"
#include "platform/core/time.h"
#include "platform/device/device.h"
#include "platform/sdk/network_keys.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace DemoAds {

// Simulates ad networks that share one overlay canvas and one run-wide state. A load is queued
// with a due time, the driver component on the canvas fires it from Update, and the fill decision
// is made before the caller hears the result. Showing a full-screen ad uses up the loaded one,
// switches the game's canvases off and stores the callbacks; ending it restores the canvases and
// reports the outcome. Callbacks pass through Deliver, which defers ADMOB's and runs the others in
// place. Root builds the canvas on demand and clears leftovers, so it has to run before anything
// is queued.
void AttachDriver(GameObject* root);

namespace {

constexpr int kAdCanvasOrder = 100;  // above the game's overlay canvas
constexpr const char* kSkippedNote = N_("Watch to the end to get the reward");
constexpr float kSkippedNoteSeconds = 2.5f;  // game time the note stays up

// One thread that runs what the ADMOB network reports, in order, as its real SDK would.
class Worker {
 public:
  // Reports not yet started are dropped: they belong to a run that is over.
  ~Worker() {
    {
      // The lock is released before the join below, because Loop needs the mutex to see stop_ and
      // leave. A report already running is finished first, so destruction can block for as long as
      // that callback takes.
      std::lock_guard lock(mutex_);
      stop_ = true;
      queue_.clear();
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  // Starts the thread with the first report, so a run that never uses ADMOB has no extra thread.
  // The new thread blocks on the mutex until this block ends, by which time its first item is
  // queued.
  void Post(std::function<void()> fn) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(fn));
      if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    }
    cv_.notify_all();
  }
  // Blocks until the queue is empty and no report is executing. It must not be called from inside
  // a posted function: busy_ stays true until that function returns, so the wait could not end.
  void Drain() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
  }

 private:
  void Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      cv_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      // The wait ends on a stop or on work, so an empty queue here means stop. With work still
      // queued the loop carries on even if stop_ is set, which is why the destructor clears the
      // queue first.
      if (queue_.empty()) return;
      auto fn = std::move(queue_.front());
      queue_.pop_front();
      // The item has left the queue but has not run yet; without this flag Drain would see an
      // empty queue and return too early.
      busy_ = true;
      // Runs the report without the lock, so it may itself cause another Post and the game thread
      // can queue more meanwhile.
      lock.unlock();
      fn();
      lock.lock();
      busy_ = false;
      if (queue_.empty()) idle_.notify_all();
    }
  }
  std::mutex mutex_;
  std::condition_variable cv_, idle_;
  std::deque<std::function<void()>> queue_;
  std::thread thread_;
  bool busy_ = false;
  bool stop_ = false;
};

struct PendingLoad {
  // A Time::time value in game seconds; the load fires in the first driver update at or after it.
  float due = 0;
  std::function<void()> fire;
};

// What is on screen and what is waiting, shared by the three networks.
struct OverlayState {
  Ref<GameObject> root;
  Ref<GameObject> banner;
  // Key of the network whose strip is up. There is one strip for all networks, so this decides who
  // may hide it.
  std::string bannerOwner;
  Ref<GameObject> fullScreen;
  // Key of the network with a full-screen ad up, empty when there is none. It is also the gate
  // that keeps a second interstitial or video from opening, whichever network asks.
  std::string showingKey;
  bool rewardedShowing = false;
  // Set once the reward callback has been issued, either by the countdown or by an early complete
  // ending, so that one video pays once.
  bool rewardGiven = false;
  float countdown = 0;
  Ref<Text> countdownText;
  Ref<GameObject> closeButton;
  Ref<GameObject> skipButton;
  std::function<void()> onRewarded;
  std::function<void(bool)> onClosed;
  std::vector<PendingLoad> pending;
  // Kept when Root rebuilds the canvas; ResetAll puts it back to Random.
  Script script = Script::Random;
  std::vector<Ref<Canvas>> covered;  // game canvases switched off while a full-screen ad is up
};

// One run's demo networks. The worker is declared last, so it is stopped (its queue run to the
// end) while the overlay and the networks its reports reach are still there.
struct DemoAdsRun {
  OverlayState overlay;
  // Filled on first Get. Entries are not removed during the run, which the callbacks that capture
  // a Network's `this` depend on.
  std::map<std::string, std::unique_ptr<Network>> networks;
  Worker worker;
};

OverlayState& State() { return RunContext::Get<DemoAdsRun>().overlay; }
Worker& TheWorker() { return RunContext::Get<DemoAdsRun>().worker; }

unsigned NetworkColour(const std::string& key) {
  if (key == NetworkKeys::kAdmob) return 0x2e9d5b;
  if (key == NetworkKeys::kFan) return 0x3b5fc4;
  return 0x3a3f4b;
}

RectTransform* MakeWidget(const std::string& name, Transform* parent, Vec2 anchorMin, Vec2 anchorMax,
                          Vec2 pos, Vec2 size, bool active = true) {
  GameObject* o =
      GameObject::Create(GameObject::Def{.name = name, .parent = parent, .active = active, .ui = true});
  auto* rt = RectOf(o);
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

// With `raycast` true the image also catches touches, as the full-screen backdrops do; the skipped
// note passes false so that it does not block the game under it.
Image* Fill(RectTransform* rt, Color colour, bool raycast) {
  auto* img = rt->gameObject()->AddComponent<Image>();
  img->color = colour;
  img->raycastTarget = raycast;
  return img;
}

Text* Caption(const std::string& name, Transform* parent, Vec2 pos, Vec2 size, const std::string& text,
              int fontSize) {
  auto* rt = MakeWidget(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  auto* t = rt->gameObject()->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->wrap = true;
  return t;
}

Button* MakeButton(const std::string& name, Transform* parent, Vec2 pos, Vec2 size,
                   const std::string& caption, unsigned colour, bool active) {
  auto* rt = MakeWidget(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size, active);
  Image* face = Fill(rt, Color::Hex(colour), true);
  auto* b = rt->gameObject()->AddComponent<Button>();
  b->targetGraphic = face;
  Caption(name + "Caption", rt, {0, 0}, size, caption, 56)
      ->ShrinkToFit(28);  // a long word shrinks on the face
  return b;
}

// Returns the ad canvas, building it when the reference is empty. Building drops the queued loads
// without calling their `done` and clears every adapter network's loaded flags, though not the
// request counters.
Transform* Root() {
  OverlayState& s = State();
  if (!s.root) {
    // A new engine run: everything drawn earlier went with the old scene.
    s.banner = nullptr;
    s.fullScreen = nullptr;
    s.showingKey.clear();
    s.bannerOwner.clear();
    s.rewardedShowing = false;
    s.onClosed = nullptr;
    s.onRewarded = nullptr;
    s.pending.clear();
    s.covered.clear();
    for (std::string_view key : NetworkKeys::kWithAdapter) Network::Get(std::string(key)).ForgetLoads();
    GameObject* root = GameObject::Create("DemoAdsCanvas");
    root->AddComponent<Canvas>()->sortingOrder = kAdCanvasOrder;
    root->AddComponent<CanvasScaler>();
    // Keeps the canvas, and the driver attached to it, across scene changes; otherwise pending
    // loads would stop being ticked.
    DontDestroyOnLoad(root);
    s.root = root;
    AttachDriver(root);
  }
  return s.root->transform();
}

// A full-screen ad owns the screen the way an ad activity does on a phone: the game's canvases
// take no touches (and are not drawn) until it closes.
void CoverGame() {
  OverlayState& s = State();
  Scene* scene = SceneManager::ActiveScene();
  if (!scene) return;
  for (auto& root : scene->Roots()) {
    // The ad canvas must stay enabled, or the ad would be hidden together with the game.
    if (!root || root.get() == s.root.Get()) continue;
    for (Canvas* c : root->GetComponentsInChildren<Canvas>())
      if (c->enabled()) {
        // Only canvases that were enabled are switched off and remembered, so one the game had
        // disabled itself stays disabled after the ad.
        c->SetEnabled(false);
        s.covered.emplace_back(c);
      }
  }
}

void UncoverGame() {
  OverlayState& s = State();
  // A covered canvas may have been destroyed while the ad was up; its reference then yields null
  // and is passed over.
  for (auto& c : s.covered)
    if (Canvas* canvas = c.Get()) canvas->SetEnabled(true);
  s.covered.clear();
}

// A video left before its end pays nothing; the player is told why as it closes.
void ShowSkippedNote() {
  auto* note = MakeWidget("adSkippedNote", Root(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -300}, {900, 170});
  Fill(note, Color::Hex(0x05070d, 0.85f), false);
  Caption("adSkippedNoteCaption", note, {0, 0}, {860, 150}, kSkippedNote, 52);
  Destroy(note->gameObject(), kSkippedNoteSeconds);
}

// The single way out of a full-screen ad, for its buttons and for FinishShowing. `complete` pays
// the reward if the countdown has not done so yet. Once it is paid, even an ending with `complete`
// false reports rewarded as true.
void EndFullScreen(bool complete) {
  OverlayState& s = State();
  if (s.showingKey.empty()) return;
  if (s.rewardedShowing && complete && !s.rewardGiven) {
    s.rewardGiven = true;
    if (s.onRewarded) s.onRewarded();
  }
  const bool rewarded = s.rewardGiven;
  const bool wasRewarded = s.rewardedShowing;
  const std::string owner = s.showingKey;
  // The callback is taken out and all the state cleared before it is called. A network that
  // delivers in place may open the next ad from inside it, and that call needs an empty showingKey
  // and must not have its own callbacks wiped afterwards.
  auto closed = std::move(s.onClosed);
  s.onClosed = nullptr;
  s.onRewarded = nullptr;
  if (GameObject* o = s.fullScreen.Get()) Destroy(o);
  s.fullScreen = nullptr;
  s.showingKey.clear();
  s.rewardedShowing = false;
  s.rewardGiven = false;
  // Comes before the close callback: an ad opened from there covers the game again, and it can
  // record only canvases that are enabled at that moment.
  UncoverGame();
  if (wasRewarded && !rewarded) ShowSkippedNote();
  if (closed) closed(rewarded);
  // Refills the format just used. `wasRewarded` was saved above because the flag is already reset
  // by now.
  Network::Get(owner).AutoLoad(wasRewarded ? Format::Rewarded : Format::Interstitial);
}

}  // namespace

// Ticks the pending loads and the video countdown once a frame.
class DemoAdsDriver : public ComponentOf<DemoAdsDriver> {
 public:
  void Update() override {
    OverlayState& s = State();
    std::vector<PendingLoad> due;
    for (auto it = s.pending.begin(); it != s.pending.end();) {
      if (it->due <= Time::time) {
        due.push_back(std::move(*it));
        it = s.pending.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& p : due) p.fire();
    if (s.rewardedShowing && !s.rewardGiven) {
      s.countdown -= Time::unscaledDeltaTime;
      if (s.countdown <= 0) {
        s.rewardGiven = true;
        if (s.countdownText) s.countdownText->text = N_("Reward earned!");
        if (s.skipButton) s.skipButton->SetActive(false);
        if (s.closeButton) s.closeButton->SetActive(true);
        if (s.onRewarded) s.onRewarded();
      } else if (s.countdownText) {
        s.countdownText->Say(Message("Reward in %d").Arg(static_cast<int>(std::ceil(s.countdown))));
      }
    }
  }
};

// Defined after the driver class, because AddComponent needs the complete type while Root, further
// up, already calls this.
void AttachDriver(GameObject* root) { root->AddComponent<DemoAdsDriver>(); }

// What the network puts on a registered native view: a tap on it is a click on the ad.
class NativeAdView : public ComponentOf<NativeAdView> {
 public:
  std::string networkKey;
  std::string clickUrl;
  bool HandlesPointer() const override { return true; }
  void OnPointerClick(const PointerEvent& /*e*/) override { Network::Get(networkKey).NativeClick(clickUrl); }
};

bool Network::RegisterNativeView(const NativeAd& ad, GameObject* view) {
  if (!view) return false;
  // A view takes touches through its own graphic, as a real SDK needs a clickable view.
  Graphic* graphic = view->GetComponent<Graphic>();
  if (!graphic) {
    Log::Error("Demo network " + key_ + ": native view '" + view->name +
               "' draws nothing to tap; register an image or a raw image");
    return false;
  }
  graphic->raycastTarget = true;
  // Registering a view again reuses its handler, so the latest network and ad replace the earlier
  // ones and a tap is counted once.
  auto* handler = view->GetComponent<NativeAdView>();
  if (!handler) handler = view->AddComponent<NativeAdView>();
  handler->networkKey = key_;
  handler->clickUrl = ad.clickUrl;
  return true;
}

void Network::NativeClick(const std::string& clickUrl) {
  // Counted before the address is checked, so a tap on an ad without a page still shows in
  // NativeClickCount.
  ++nativeClicks_;
  Log::Info("Demo network " + key_ + ": native ad clicked");
  if (clickUrl.empty()) {
    Log::Info("Demo network " + key_ + ": no advertiser page is set (" + key_ + "_native_click_url)");
    return;
  }
  Device::OpenURL(clickUrl);
}

Network::Network(std::string key) : key_(std::move(key)) {
  // Seeds the generator from the key's characters, so each network has its own fill sequence and a
  // new instance with the same key repeats it.
  rng_ = 2166136261u;
  for (char c : key_) rng_ = (rng_ ^ static_cast<unsigned char>(c)) * 16777619u;
}

Network& Network::Get(const std::string& key) {
  auto& slot = RunContext::Get<DemoAdsRun>().networks[key];
  if (!slot) slot = std::make_unique<Network>(key);
  return *slot;
}

void Network::Initialize(const std::string& appId) {
  initialized_ = true;
  // Needs both a non-empty id and a known adapter key. While it is false, every load is answered
  // with a failure at once.
  available_ = !appId.empty() && NetworkKeys::HasAdapter(key_);
  if (!available_) Log::Info("Demo network " + key_ + " is unavailable: no id is set in the build settings");
  // Builds the canvas before the automatic loads are queued, since building it clears the queue.
  Root();
  appId_ = appId;
  autoLoads_ = key_ == NetworkKeys::kUnity && available_;
  if (autoLoads_) {
    AutoLoad(Format::Interstitial);
    AutoLoad(Format::Rewarded);
  }
}

void Network::AutoLoad(Format format) {
  // Checked again on each retry, so switching autoLoads_ off ends the chain.
  if (!autoLoads_) return;
  Load(format, appId_, [this, format](bool ok, const std::string&) {
    if (ok) return;
    // Only a failure schedules another try. One that fails at game time 12 is requested again at
    // 42, and with the default delay of 1 second its result comes at about 43. A success waits
    // until the ad has been shown and closed.
    State().pending.push_back({Time::time + 30.0f, [this, format] { AutoLoad(format); }});
  });
}

// Decides whether a load gets an ad. A script answers before the generator is advanced, so
// scripted loads do not shift the random sequence.
bool Network::Fills() {
  const Script script = State().script;
  if (script == Script::Fill) return true;
  if (script == Script::NoFill) return false;
  const double rate = std::clamp(Settings::GetNumber(key_ + "_fill_rate", 1.0), 0.0, 1.0);
  rng_ = rng_ * 1664525u + 1013904223u;
  // Drops the low 8 bits and scales the remaining 24 to a value from 0 up to but not including 1.
  // A rate of 1 therefore always fills and 0 never does; at 0.5 a value of 8388607 or less fills.
  return (rng_ >> 8) / double(1u << 24) < rate;
}

// Passes a callback on to where this network reports. For networks other than ADMOB it runs before
// Deliver returns, so callers put their own state in order first.
void Network::Deliver(std::function<void()> fn) {
#ifdef __EMSCRIPTEN__
  // The page has no threads: what the ADMOB worker would report arrives at the next frame's start.
  if (ReportsFromWorker()) return DeferredWork::Post(std::move(fn));
#endif
  if (ReportsFromWorker())
    TheWorker().Post(std::move(fn));
  else
    fn();
}

void Network::Load(Format format, const std::string& unitId,
                   const std::function<void(bool, std::string)>& done) {
  const int slot = static_cast<int>(format);
  // Counts requests, including those that fail for want of an id or a fill.
  ++loadCount_[slot];
  if (!available_ || unitId.empty()) {
    // A failed request also forgets an ad of this format loaded earlier; the same happens below
    // when the fill comes out negative.
    loaded_[slot] = false;
    Deliver([done] { done(false, "no fill: the network is unavailable"); });
    return;
  }
  // Must precede the push: a rebuilt canvas clears `pending`, and without the canvas there is no
  // driver to fire the load.
  Root();
  // A negative setting counts as 0, which still means the next driver update and not an immediate
  // answer.
  const float delay = static_cast<float>(std::max(0.0, Settings::GetNumber(key_ + "_load_delay", 1.0)));
  State().pending.push_back({Time::time + delay, [this, slot, done] {
                               const bool ok = Fills();
                               // Set before `done` is delivered, so a callback that shows the ad
                               // right away finds it loaded.
                               loaded_[slot] = ok;
                               Deliver([done, ok] { done(ok, ok ? "" : "No fill"); });
                             }});
}

bool Network::IsLoaded(Format format) const { return loaded_[static_cast<int>(format)]; }

bool Network::ShowBanner(BannerPosition position) {
  // Slots follow the order of Format: 0 is the banner, 1 the interstitial, 2 the rewarded video.
  // Showing a banner does not clear its slot, so it can be hidden and shown again without another
  // load.
  if (!loaded_[0]) return false;
  OverlayState& s = State();
  // Replaces whatever strip is up, another network's included.
  if (GameObject* old = s.banner.Get()) Destroy(old);
  const bool top = position == BannerPosition::Top;
  auto* rt = MakeWidget("adBanner", Root(), {0, top ? 1.0f : 0.0f}, {1, top ? 1.0f : 0.0f}, {0, 0}, {0, 150});
  // The pivot sits on the same edge as the anchors, so the strip lies inside the screen: 150 units
  // down from the top or up from the bottom.
  rt->pivot = {0.5f, top ? 1.0f : 0.0f};
  Fill(rt, Color::Hex(NetworkColour(key_)), true);
  auto* icon = MakeWidget("adBannerIcon", rt, {0, 0.5f}, {0, 0.5f}, {90, 0}, {120, 120});
  icon->gameObject()->AddComponent<Image>()->sprite = MakeDemoArt("demo_ad_icon", 0xffb02e, 120, 120);
  Text* t =
      Caption("adBannerText", rt, {60, 0}, {860, 140}, key_ + " demo banner: Juicy Match - play free!", 44);
  t->alignment = TextAnchor::MiddleLeft;
  RectOf(t->transform())->anchorMin = {0.5f, 0.5f};
  s.banner = rt->gameObject();
  s.bannerOwner = key_;
  return true;
}

void Network::HideBanner() {
  OverlayState& s = State();
  // Leaves a strip that another network has put up since.
  if (s.bannerOwner != key_) return;
  if (GameObject* o = s.banner.Get()) Destroy(o);
  s.banner = nullptr;
  s.bannerOwner.clear();
}

void Network::DestroyBanner() {
  HideBanner();
  loaded_[0] = false;
}

bool Network::BannerVisible() const { return State().bannerOwner == key_ && State().banner; }

bool Network::ShowInterstitial(const std::function<void()>& onClosed) {
  OverlayState& s = State();
  // A refused call leaves the loaded ad in place; it is used up only once the show goes ahead.
  if (!loaded_[1] || !s.showingKey.empty()) return false;
  loaded_[1] = false;
  auto* dim = MakeWidget("adInterstitial", Root(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  Fill(dim, Color::Hex(0x0b1020, 0.88f), true);
  auto* card = MakeWidget("adCard", dim, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {880, 1240});
  card->gameObject()->AddComponent<Image>()->sprite =
      MakeDemoArt("demo_ad_card_" + key_, NetworkColour(key_), 880, 1240, false);
  auto* art = MakeWidget("adCardImage", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 130}, {740, 560});
  art->gameObject()->AddComponent<Image>()->sprite = MakeDemoArt("demo_ad_main", 0x8fd3ff, 740, 560);
  Caption("adTitle", card, {-70, 500}, {640, 110}, key_ + " demo ad", 64);
  Caption("adBody", card, {0, -260}, {780, 180}, "Juicy Match: swap fruit, clear boards, win prizes!", 46);
  MakeButton("adInstall", card, {0, -470}, {460, 150}, "INSTALL", 0xff9f1c, true);
  // Inside the card's rounded corner, not over it.
  Button* close = MakeButton("adClose", card, {335, 515}, {130, 130}, "X", 0xd94040, true);
  s.fullScreen = dim->gameObject();
  s.showingKey = key_;
  CoverGame();
  // Makes EndFullScreen treat this as an interstitial: no reward, no skipped note, and a reload of
  // the interstitial format.
  s.rewardedShowing = false;
  s.onRewarded = nullptr;
  s.onClosed = [this, onClosed](bool) {
    if (onClosed) Deliver(onClosed);
  };
  close->onClick.AddListener([] { EndFullScreen(false); });
  return true;
}

bool Network::ShowRewarded(const std::function<void()>& onRewarded,
                           const std::function<void(bool)>& onClosed) {
  OverlayState& s = State();
  if (!loaded_[2] || !s.showingKey.empty()) return false;
  loaded_[2] = false;
  auto* dim = MakeWidget("adRewarded", Root(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  Fill(dim, Color::Hex(0x05070d, 0.95f), true);
  auto* art = MakeWidget("adVideo", dim, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120}, {960, 720});
  art->gameObject()->AddComponent<Image>()->sprite = MakeDemoArt("demo_ad_video", 0x8fd3ff, 960, 720);
  Caption("adTitle", dim, {0, 620}, {960, 120}, key_ + " demo video", 70);
  const float seconds = static_cast<float>(std::max(0.0, Settings::GetNumber("ads_video_seconds", 5.0)));
  Text* countdown = Caption("adCountdown", dim, {0, -380}, {900, 110}, "", 64);
  Button* skip = MakeButton("adSkip", dim, {0, -620}, {420, 160}, N_("SKIP"), 0x6b7280, true);
  Button* close = MakeButton("adClose", dim, {400, 800}, {150, 150}, "X", 0xd94040, false);
  s.fullScreen = dim->gameObject();
  s.showingKey = key_;
  CoverGame();
  s.rewardedShowing = true;
  s.rewardGiven = false;
  s.countdown = seconds;
  s.countdownText = countdown;
  s.skipButton = skip->gameObject();
  s.closeButton = close->gameObject();
  countdown->Say(Message("Reward in %d").Arg(static_cast<int>(std::ceil(seconds))));
  s.onRewarded = [this, onRewarded] {
    if (onRewarded) Deliver(onRewarded);
  };
  s.onClosed = [this, onClosed](bool rewarded) {
    if (onClosed) Deliver([onClosed, rewarded] { onClosed(rewarded); });
  };
  skip->onClick.AddListener([] { EndFullScreen(false); });
  close->onClick.AddListener([] { EndFullScreen(true); });
  return true;
}

// Follows the delay and fill rules of Load but keeps nothing in `loaded_`: the ad belongs to the
// callback. Its requests have a counter of their own.
void Network::LoadNative(const std::string& unitId,
                         const std::function<void(bool, NativeAd, std::string)>& done) {
  ++nativeRequests_;
  if (!available_ || unitId.empty()) {
    Deliver([done] { done(false, {}, "no fill: the network is unavailable"); });
    return;
  }
  Root();
  const float delay = static_cast<float>(std::max(0.0, Settings::GetNumber(key_ + "_load_delay", 1.0)));
  State().pending.push_back({Time::time + delay, [this, done] {
                               if (!Fills()) {
                                 Deliver([done] { done(false, {}, "No fill"); });
                                 return;
                               }
                               NativeAd ad;
                               ad.headline = "Juicy Match Saga";
                               ad.body = "Swap fruit, clear boards and win daily prizes.";
                               ad.advertiser = "Demo Studio";
                               ad.price = "FREE";
                               ad.store = "Demo Store";
                               ad.callToAction = "INSTALL";
                               ad.starRating = 4.5;
                               ad.images.push_back(MakeDemoArt("demo_native_main", 0xff6f61, 1200, 628));
                               ad.icon = MakeDemoArt("demo_native_icon", 0xffb02e, 128, 128);
                               ad.adChoicesLogo = MakeDemoArt("demo_native_choices", 0x4aa3df, 40, 40);
                               ad.clickUrl = Settings::GetString(key_ + "_native_click_url");
                               // The ad is captured by value, because the local one is gone by the
                               // time a deferred report runs. Its art was made above, on the
                               // game's side, not on the worker.
                               Deliver([done, ad] { done(true, ad, ""); });
                             }});
}

void Network::ForgetLoads() { std::fill(std::begin(loaded_), std::end(loaded_), false); }

void Network::SetScript(Script script) { State().script = script; }
Script Network::CurrentScript() { return State().script; }

bool Network::FinishShowing(bool complete) {
  if (State().showingKey.empty()) return false;
  EndFullScreen(complete);
  return true;
}

std::string Network::Showing() { return State().showingKey; }

void Network::DrainWorker() {
#ifdef __EMSCRIPTEN__
  // On the web ADMOB's reports wait in this queue and the worker gets none, so the Drain below
  // returns at once.
  DeferredWork::RunQueued();
#endif
  TheWorker().Drain();
}

void Network::ResetAll() {
  // Comes first so that reports already queued finish before the counters are zeroed. Any load
  // they request in turn is dropped with `pending` just below.
  DrainWorker();
  OverlayState& s = State();
  s.pending.clear();
  // An ad still on screen is dropped without a close or reward callback.
  s.onClosed = nullptr;
  s.onRewarded = nullptr;
  s.showingKey.clear();
  s.rewardedShowing = false;
  s.script = Script::Random;
  for (std::string_view key : NetworkKeys::kWithAdapter) {
    Network& n = Get(std::string(key));
    n.initialized_ = false;
    n.autoLoads_ = false;
    std::fill(std::begin(n.loaded_), std::end(n.loaded_), false);
    std::fill(std::begin(n.loadCount_), std::end(n.loadCount_), 0);
    n.nativeRequests_ = 0;
    n.nativeClicks_ = 0;
  }
}

Sprite MakeDemoArt(const std::string& name, unsigned colour, int width, int height, bool withFruit) {
  // For example "demo_ad_icon@120x120". Colour and `withFruit` are not part of the key, so two
  // looks of the same size need different names.
  const std::string key = name + "@" + std::to_string(width) + "x" + std::to_string(height);
  if (SpriteLibrary::Has(key)) return SpriteLibrary::Get(key);
  // Holds exactly '#', six hex digits and the terminator; the mask below keeps the number to six
  // digits.
  char fill[8];
  std::snprintf(fill, sizeof fill, "#%06x", colour & 0xffffff);
  // Drawn on a 200-wide board whose height follows the requested aspect.
  const int h = std::max(20, 200 * height / std::max(1, width));
  const float cy = h / 2.0f, r = std::min(60.0f, h * 0.3f);
  auto num = [](float v) { return std::to_string(static_cast<int>(v)); };
  std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(width) + "' height='" +
                    std::to_string(height) + "' viewBox='0 0 200 " + std::to_string(h) +
                    "' preserveAspectRatio='none'><defs>"
                    "<linearGradient id='sky' x1='0%' y1='0%' x2='0%' y2='100%'>"
                    "<stop offset='0%' stop-color='#ffffff' stop-opacity='0.45'/>"
                    "<stop offset='100%' stop-color='#ffffff' stop-opacity='0'/></linearGradient>"
                    "<radialGradient id='shine' cx='35%' cy='30%' r='70%'>"
                    "<stop offset='0%' stop-color='#ffffff' stop-opacity='0.7'/>"
                    "<stop offset='100%' stop-color='#ffffff' stop-opacity='0'/></radialGradient></defs>";
  // The 4-wide stroke is centred on the edge, so an inset of 2 lets the frame reach 0 and 200
  // without being cut off.
  svg += "<rect x='2' y='2' width='196' height='" + num(h - 4) + "' rx='16' fill='" + fill +
         "' stroke='#1b2a4a' stroke-width='4'/>";
  svg += "<rect x='2' y='2' width='196' height='" + num(h / 2.0f) + "' rx='16' fill='url(#sky)'/>";
  // Boards at least 60 high have room for the group of fruit; lower ones get a single circle. All
  // sizes derive from r, which is capped at 60 so tall cards do not get oversized fruit.
  if (withFruit && h >= 60) {
    // A melon slice, an orange and a cherry pair: the promoted game at a glance.
    svg += "<path d='M " + num(100 - r * 1.9f) + " " + num(cy - r * 0.2f) + " A " + num(r) + " " + num(r) +
           " 0 0 0 " + num(100 - r * 0.1f) + " " + num(cy - r * 0.2f) +
           " Z' fill='#3fb950' stroke='#1b2a4a' stroke-width='3'/>";
    // Painted after the green half-disc and at 0.85 of its radius, which leaves a rim of green
    // showing as the rind.
    svg += "<path d='M " + num(100 - r * 1.75f) + " " + num(cy - r * 0.2f) + " A " + num(r * 0.85f) + " " +
           num(r * 0.85f) + " 0 0 0 " + num(100 - r * 0.25f) + " " + num(cy - r * 0.2f) +
           " Z' fill='#ff5a5f'/>";
    svg += "<circle cx='" + num(100 + r * 0.9f) + "' cy='" + num(cy) + "' r='" + num(r * 0.75f) +
           "' fill='#ff9f1c' stroke='#1b2a4a' stroke-width='3'/>";
    svg += "<circle cx='" + num(100 + r * 0.9f) + "' cy='" + num(cy) + "' r='" + num(r * 0.75f) +
           "' fill='url(#shine)'/>";
    svg += "<circle cx='" + num(100 - r * 0.2f) + "' cy='" + num(cy + r * 0.75f) + "' r='" + num(r * 0.3f) +
           "' fill='#d7263d' stroke='#1b2a4a' stroke-width='2'/>";
    svg += "<circle cx='" + num(100 + r * 0.25f) + "' cy='" + num(cy + r * 0.85f) + "' r='" + num(r * 0.3f) +
           "' fill='#d7263d' stroke='#1b2a4a' stroke-width='2'/>";
  } else if (withFruit) {
    svg += "<circle cx='100' cy='" + num(cy) + "' r='" + num(h * 0.3f) +
           "' fill='#ffd23f' stroke='#1b2a4a' stroke-width='3'/>";
  }
  svg += "</svg>";
  Sprite sprite = SpriteLibrary::FromSvg(key, svg, width, height);
  SpriteLibrary::Add(key, sprite);
  return sprite;
}

}  // namespace DemoAds
