// A game fixture for stage tests: writes a stage's recipe, starts the level, and holds the tray
// still at a chosen turn so a throw hits or misses on purpose.
#pragma once
#include <array>
#include <cmath>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/store/preference_store.h"
#include "play/player_record.h"
#include "play/throw_path.h"
#include "play/trajectory_creation.h"
#include "play/tray_animation.h"
#include "tests/support/game_fixture.h"

class StageFixture : public GameFixture {
 protected:
  struct StageRecipe {
    int tray = 0;
    int pattern = 0;
    float speed = 4.0f;
    int lives = 5;
    std::array<int, 3> fruit{0, 1, 2};
  };

  // Writes stage `stage` of the current level's recipe (the show reads it when it places the tray).
  void SetStage(int stage, const StageRecipe& r) {
    namespace PR = PlayerRecord;
    PlayerPrefs::SetInt(PR::Key(PR::kTray, stage), r.tray);
    PlayerPrefs::SetInt(PR::Key(PR::kTrajectory, stage), r.pattern);
    PlayerPrefs::SetFloat(PR::Key(PR::kSpeed, stage), r.speed);
    PlayerPrefs::SetInt(PR::Key(PR::kLife, stage), r.lives);
    for (int j = 0; j < 3; ++j) PlayerPrefs::SetInt(PR::FruitKey(stage, j), r.fruit[j]);
  }
  void SetAllStages(const StageRecipe& r) {
    for (int s = 0; s < 5; ++s) SetStage(s, r);
  }

  // StartGame, then run until the first tray is placed and fully grown.
  bool StartLevelNow() {
    game()->StartGame();
    return WaitForStage();
  }
  bool WaitForStage(float maxSeconds = 10.0f) {
    return RunUntil(
        [this] {
          GameObject* t = CurrentTray();
          auto* grow = t ? t->GetComponent<TrayAnimation>() : nullptr;
          return game()->isPlaying && game()->canThrow && grow && grow->ratio >= 1.0f;
        },
        maxSeconds);
  }

  GameObject* CurrentTray() const {
    Transform* anchor = game()->tray ? game()->tray->transform() : nullptr;
    for (int i = 0; anchor && i < anchor->ChildCount(); ++i)
      if (GameObject* t = anchor->GetChild(i)->gameObject(); !t->IsDestroyPending()) return t;
    return nullptr;
  }
  std::vector<GameObject*> Fruit() const { return GameObject::FindGameObjectsWithTag("Fruit"); }

  // Stops the tray and turns it to `rotation` degrees.
  void HoldTray(float rotation) {
    GameObject* t = CurrentTray();
    ASSERT_NE(t, nullptr);
    auto* spin = t->GetComponent<TrajectoryCreation>();
    spin->StopAllCoroutines();
    spin->speed = 0.0f;
    t->transform()->SetLocalRotation(rotation);
  }
  // The smallest distance of a fruit's centre from the weapon's line (x = 0) at tray rotation r.
  float ClosestToPath(float rotation) {
    HoldTray(rotation);
    float best = 1e9f;
    for (GameObject* f : Fruit()) best = std::min(best, std::fabs(f->transform()->Position().x));
    return best;
  }
  // The closest a throw made now comes to any fruit of the held tray (ThrowPath): below 0 it cuts.
  float ThrowGap() const {
    GameObject* wepon = game()->SelectedWeponObject();
    float best = 1e9f;
    for (GameObject* f : Fruit()) best = std::min(best, ThrowPath::Gap(*wepon, *f, nullptr, 0.0f));
    return best;
  }
  // Holds the tray where a throw, its weapon turning as it flies, passes clear of every fruit.
  void HoldClear() {
    for (float r = 0; r < 360; r += 0.5f) {
      HoldTray(r);
      if (ThrowGap() > 0.08f) return;
    }
    ADD_FAILURE() << "no tray turn lets a throw pass clear of every fruit";
  }
  // Holds the tray with one fruit exactly on the weapon's line and, where the tray has an even
  // number of slots, its opposite one too.
  void HoldOnPath() {
    for (float r = 0; r < 360; r += 0.5f)
      if (ClosestToPath(r) < 0.02f) return;
    ADD_FAILURE() << "no tray turn puts a fruit on the weapon's line";
  }
  // Throws and runs until the weapon is ready again (or the stage has ended).
  void Throw(float maxSeconds = 3.0f) {
    game()->Play();
    RunFrames(1);
    RunUntil([this] { return game()->canThrow || !game()->isPlaying; }, maxSeconds);
  }
};
