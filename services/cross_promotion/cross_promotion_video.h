// The promoted app's videos, full screen: the start video the first time the start menu is up
// before any level of the run, the end video once the win or lose menu has been up a moment.
// Each plays at most once a run, only with its switch on and its file cached, never while a
// full-screen ad is up (an ad that comes up closes it). Sound follows the game's sound switch;
// the close button comes in after `closeDelay` seconds; a second button opens the store page.
// A video that cannot be decoded is skipped and removed from the cache.
#pragma once
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"

class VideoStream;
class AudioSource;

namespace Tolvane::CrossPromotion {

class CrossPromotionVideo : public ComponentOf<CrossPromotionVideo> {
 public:
  // Widgets (the screen is a child, so this component keeps running while it is hidden).
  GameObject* promoVideo = nullptr;          // the full-screen backdrop that takes every touch
  RawImage* promoVideoImage = nullptr;       // the picture, fitted to the screen without stretching
  GameObject* btnClosePromoVideo = nullptr;  // appears after closeDelay
  GameObject* btnPromoVideoStore = nullptr;
  // Screens that say when a video is due, assigned by the scene.
  GameObject* startMenu = nullptr;
  GameObject* infoGameplay = nullptr;  // once seen, the start of the game is over
  GameObject* winMenu = nullptr;
  GameObject* loseMenu = nullptr;
  // Tuning.
  float closeDelay = 3.0f;  // seconds before the close button appears
  float menuDelay = 0.5f;   // seconds a menu is up (with no ad) before its video starts

  CrossPromotionVideo();
  // A copy takes the widgets and tuning; what plays stays with the original.
  CrossPromotionVideo(const CrossPromotionVideo& other);
  ~CrossPromotionVideo() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Button handlers.
  void Close();
  void OpenStore();

  // Whether a video is on screen, and which file.
  bool Playing() const { return stream_ != nullptr; }
  const std::string& PlayingPath() const { return path_; }
  // The stream on screen (tests), or nullptr.
  VideoStream* Stream() const { return stream_.get(); }

 private:
  void Play(const std::string& path);
  void Step();
  void FitPicture();
  std::unique_ptr<VideoStream> stream_;
  std::string path_;
  float shownFor_ = 0;  // seconds the video screen has been up
  float startMenuFor_ = 0, endMenuFor_ = 0;
  bool startWindowOver_ = false;
  void Stop();
  Ref<AudioSource> music_;  // the game's music, muted while a video plays
  bool musicWasMuted_ = false;
};

}  // namespace Tolvane::CrossPromotion
