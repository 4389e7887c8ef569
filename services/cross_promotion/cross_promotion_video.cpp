// Choosing the moment for a promotion video, playing it on the video screen and closing it.
#include "services/cross_promotion/cross_promotion_video.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/sdk/demo_ads.h"
#include "platform/store/preference_store.h"
#include "platform/ui/rect_transform.h"
#include "platform/video/video_stream.h"
#include "services/cross_promotion/cross_promotion_controller.h"

namespace Tolvane::CrossPromotion {
namespace {

// Watches the menus each frame and, once one has been up long enough with no ad over it, plays the
// cached promotion video that belongs to it. While a stream exists, Update just advances it
// through Step, which fits the picture, reveals the close button and closes at the end or on
// failure. Paths and shown-once flags belong to the controller, while the stream, the timers and
// the music's mute state are kept here. Every way out passes through Stop, which gives the music
// its earlier state back.
bool Shown(const GameObject* o) { return o && o->activeInHierarchy(); }

}  // namespace

// Defined here and not in the header, where VideoStream is only declared: the unique_ptr needs the
// full type to destroy it.
CrossPromotionVideo::CrossPromotionVideo() = default;
// Written out because the unique_ptr cannot be copied. Members not listed, such as the timers and
// startWindowOver_, begin at their header defaults.
CrossPromotionVideo::CrossPromotionVideo(const CrossPromotionVideo& o)
    : ComponentOf(o),
      promoVideo(o.promoVideo),
      promoVideoImage(o.promoVideoImage),
      btnClosePromoVideo(o.btnClosePromoVideo),
      btnPromoVideoStore(o.btnPromoVideoStore),
      startMenu(o.startMenu),
      infoGameplay(o.infoGameplay),
      winMenu(o.winMenu),
      loseMenu(o.loseMenu),
      closeDelay(o.closeDelay),
      menuDelay(o.menuDelay) {}
CrossPromotionVideo::~CrossPromotionVideo() = default;

void CrossPromotionVideo::Update() {
  const bool adUp = !DemoAds::Network::Showing().empty();
  if (stream_) {
    if (adUp) {
      Log::Info("Cross promotion: a full-screen ad came up; the video closes");
      Close();
    } else {
      Step();
    }
    return;
  }
  const float dt = Time::unscaledDeltaTime;
  if (Shown(infoGameplay)) startWindowOver_ = true;
  startMenuFor_ = Shown(startMenu) && !adUp ? startMenuFor_ + dt : 0;
  endMenuFor_ = (Shown(winMenu) || Shown(loseMenu)) && !adUp ? endMenuFor_ + dt : 0;
  auto* promo = CrossPromotionController::instance.get();
  if (!promo || !promo->EnableCrossPromotion) return;
  if (!startWindowOver_ && startMenuFor_ >= menuDelay && !promo->shownVideoOnStart &&
      CrossPromotionController::EnableVideoOnStart() == 1 && !promo->videoPath.empty()) {
    promo->shownVideoOnStart = true;
    Play(promo->videoPath);
  } else if (endMenuFor_ >= menuDelay && !promo->shownVideoOnEndgame &&
             CrossPromotionController::EnableVideoOnEndgame() == 1 && !promo->videoPathEndgame.empty()) {
    promo->shownVideoOnEndgame = true;
    Play(promo->videoPathEndgame);
  }
}

void CrossPromotionVideo::Play(const std::string& path) {
  const bool sound = PlayerPrefs::GetString("sound") == "on";
  stream_ = VideoStream::Open(path, sound ? 1.0f : 0.0f);
  // Copied before Step runs, because a failure there makes the controller clear the very string
  // that path refers to.
  path_ = path;
  shownFor_ = 0;
  Log::Info("Cross promotion: playing " + path);
  if (promoVideoImage) {
    promoVideoImage->texture = nullptr;
    promoVideoImage->gameObject()->SetActive(false);
  }
  if (btnClosePromoVideo) btnClosePromoVideo->SetActive(false);
  if (promoVideo) promoVideo->SetActive(true);
  // The game's music waits while the video speaks.
  GameObject* soundManager = GameObject::FindWithTag("SoundManager");
  music_ = Ref<AudioSource>(soundManager ? soundManager->GetComponent<AudioSource>() : nullptr);
  if (music_) {
    // The earlier state is remembered so that music the player had already muted stays muted
    // afterwards.
    musicWasMuted_ = music_->mute;
    music_->mute = true;
  }
  Step();
}

void CrossPromotionVideo::Step() {
  stream_->Advance(Time::unscaledDeltaTime);
  if (stream_->state() == VideoStream::State::Failed) {
    const std::string path = path_, why = stream_->error();
    Close();
    if (auto* promo = CrossPromotionController::instance.get()) promo->DropBrokenVideo(path, why);
    return;
  }
  shownFor_ += Time::unscaledDeltaTime;
  if (btnClosePromoVideo && shownFor_ >= closeDelay && !btnClosePromoVideo->activeSelf())
    btnClosePromoVideo->SetActive(true);
  FitPicture();
  if (stream_->state() == VideoStream::State::Ended) {
    Log::Info("Cross promotion: the video ended");
    Close();
  }
}

// The picture keeps its own shape inside the screen, with the backdrop around it.
void CrossPromotionVideo::FitPicture() {
  if (!promoVideoImage || !promoVideo) return;
  Sprite picture = stream_->picture();
  promoVideoImage->texture = picture;
  // Until the first picture is decoded the backdrop shows alone (an empty image draws white).
  const bool ready = picture && picture->width > 0 && picture->height > 0;
  if (promoVideoImage->gameObject()->activeSelf() != ready) promoVideoImage->gameObject()->SetActive(ready);
  if (!ready) return;
  auto* screen = dynamic_cast<RectTransform*>(promoVideo->transform());
  auto* image = dynamic_cast<RectTransform*>(promoVideoImage->transform());
  if (!screen || !image) return;
  const Rect area = screen->CanvasRect();
  const float aspect = static_cast<float>(picture->width) / static_cast<float>(picture->height);
  // Takes the widest size that fits both ways. In an area of 1000 x 500, a square picture gets
  // min(1000, 500) = 500 and is 500 x 500; one with aspect 4 gets min(1000, 2000) = 1000 and is
  // 1000 x 250.
  const float width = std::min(area.width, area.height * aspect);
  image->sizeDelta = {width, width / aspect};
}

void CrossPromotionVideo::Close() {
  Stop();
  if (promoVideoImage) promoVideoImage->texture = nullptr;
  if (promoVideo) promoVideo->SetActive(false);
}

// Ends playback without touching the widgets (they may already be gone when the scene unloads).
void CrossPromotionVideo::Stop() {
  stream_.reset();
  path_.clear();
  // Restores the music if it still exists. Dropping the reference next makes a repeated Stop
  // harmless, as when OnDisable and OnDestroy both run; otherwise the second would write back an
  // outdated mute state.
  if (music_) music_->mute = musicWasMuted_;
  music_ = nullptr;
}

void CrossPromotionVideo::OpenStore() {
  if (auto* promo = CrossPromotionController::instance.get()) promo->OpenStorePage();
}

void CrossPromotionVideo::OnDisable() { Stop(); }
void CrossPromotionVideo::OnDestroy() { Stop(); }

}  // namespace Tolvane::CrossPromotion
