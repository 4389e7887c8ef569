// The one door from game code to the services: ads, native panels, analytics, rating, sharing.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/run_local.h"
#include "platform/ui/button.h"
#include "platform/ui/unity_event.h"

namespace Tolvane::Bridge {

// An ordered list of subscribers called in subscription order.
template <class... Args>
class Multicast {
 public:
  void Subscribe(std::function<void(Args...)> fn) { subs_.push_back(std::move(fn)); }
  void Clear() { subs_.clear(); }
  void Invoke(Args... args) const {
    auto copy = subs_;
    for (auto& fn : copy) fn(args...);
  }
  size_t Count() const { return subs_.size(); }

 private:
  std::vector<std::function<void(Args...)>> subs_;
};

class BridgeController : public ComponentOf<BridgeController> {
 public:
  static inline RunLocal<BridgeController*> instance{nullptr};

  Multicast<> ACTION_SHOW_NATIVE;
  Multicast<> ACTION_HIDE_NATIVE;
  Multicast<int> ACTION_LOAD_NATIVE;

  void Awake() override;
  void OnDestroy() override;

  bool IsFreeContinue() const;
  void SetIsFreeContinue(bool v);
  bool IsRewardRateGame() const;
  void SetIsRewardRateGame(bool v);

  void ShowBannerAd();
  void HideBannerAD();
  // True when a network began showing; when false, onClosed has already run.
  bool ShowIntersitialAd(bool isNext, const AdEvent& onClosed);
  // True when a network began showing; onRewarded runs later, once, if watched to the end.
  bool ShowRewardedAd(const AdEvent& onRewarded, const AdEvent& onClosed);
  // Whether a full-screen ad (interstitial or rewarded video) covers the game now; asked every
  // frame, so it logs nothing.
  bool IsFullScreenAdShowing() const;
  void ShowNative();
  void HideNative();
  void LoadNative(int id);
  void LogLevelComplete(int index);
  void RateGame(const AdEvent& onRateRewarded);
  void ShareGame(const AdEvent& onShareRewarded);
  void PublishHighScore(int score);
  void ShowLeaderBoard();
  void ShowFacebook(const AdEvent& onOpenFBRewarded);
  void ShowInstagram(const AdEvent& onInstaRewarded);
  void ShowTwitter(const AdEvent& onTwitterRewarded);
  void Moregames();
};

}  // namespace Tolvane::Bridge

using Tolvane::Bridge::BridgeController;
