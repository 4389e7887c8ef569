// The cat mascot's eight poses with their animation states, the flying coin and the coin burst.
#include <cmath>

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "play/initialization.h"
#include "play/spinner.h"
#include "progression/cat_animation_manager.h"
#include "progression/collecting_animation.h"
#include "progression/fly_coin_animation.h"
#include "progression/mission_manager.h"
#include "scenes/game_scene_parts.h"
#include "scenes/progression_scene.h"
#include "screens/ui_manager.h"

namespace progression_scene {
namespace {
struct Pose {
  const char* art;
  Vec2 pos;
  Vec2 size;
};
// Index = mascot pose: 0 daily bonus, 1 start menu, 2 shop, 3 play, 4 win and rewards,
// 5 continue countdown, 6 lose, 7 missions.
// The panels' poses sit in the top-left corner above their title ribbons; the start menu's stands
// beside the showcased weapon; the play pose keeps above the banner strip.
constexpr Pose kPoses[8] = {
    {"cat_daily", {-370, 700}, {280, 298}}, {"cat_start", {-385, 235}, {230, 245}},
    {"cat_shop", {-380, 760}, {280, 298}},  {"cat_play", {400, -630}, {230, 245}},
    {"cat_win", {-350, 745}, {290, 308}},   {"cat_countdown", {0, 600}, {330, 351}},
    {"cat_lose", {0, 600}, {330, 351}},     {"cat_missions", {-370, 700}, {280, 298}},
};

// Where a cleared tray sits on the canvas: the stage coins start their flight there.
constexpr Vec2 kTrayCentre{0, 320};

// A state that moves the pose around its resting place: offset and scale as functions of time.
AnimState Motion(const std::string& name, float length, bool loop, Vec2 rest, std::string next,
                 std::function<void(float, Vec2&, Vec2&, float&)> curve) {
  AnimState s;
  s.name = name;
  s.length = length;
  s.loop = loop;
  s.next = std::move(next);
  s.sample = [rest, curve = std::move(curve)](GameObject& target, float t) {
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
    float tilt = 0;
    curve(t, offset, scale, tilt);
    RectOf(&target)->anchoredPosition = rest + offset;
    target.transform()->SetLocalScale(scale);
    target.transform()->SetLocalRotation(tilt);
  };
  return s;
}

void Breathe(float t, Vec2& offset, Vec2& scale, float period) {
  const float w = std::sin(t / period * 2 * Mathf::Pi);
  offset.y = 6 * w;
  scale = {1.0f - 0.015f * w, 1.0f + 0.025f * w};
}

void AddPlayStates(Animator* animator, Vec2 rest) {
  animator->states->push_back(Motion("CatDefault", 1.6f, true, rest, "",
                                     [](float t, Vec2& o, Vec2& s, float&) { Breathe(t, o, s, 1.6f); }));
  // A happy hop with a squash on landing.
  animator->states->push_back(
      Motion("CatHitAnim", 0.4f, false, rest, "CatDefault", [](float t, Vec2& o, Vec2& s, float&) {
        const float k = Mathf::Clamp01(t / 0.4f);
        o.y = 60 * std::sin(k * Mathf::Pi);
        const float squash = k > 0.8f ? std::sin((k - 0.8f) / 0.2f * Mathf::Pi) : 0.0f;
        s = {1.0f + 0.12f * squash, 1.0f - 0.12f * squash + 0.06f * std::sin(k * Mathf::Pi)};
      }));
  // A disappointed head shake.
  animator->states->push_back(
      Motion("CatMissedAnim", 0.5f, false, rest, "CatDefault", [](float t, Vec2& o, Vec2& s, float& tilt) {
        const float k = Mathf::Clamp01(t / 0.5f);
        const float fade = 1.0f - k;
        o.x = 18 * std::sin(k * 6 * Mathf::Pi) * fade;
        tilt = 8 * std::sin(k * 4 * Mathf::Pi) * fade;
        s = {1.0f, 1.0f - 0.05f * std::sin(k * Mathf::Pi)};
      }));
}

void AddStartStates(Animator* animator, Vec2 rest, Vec2 playSpot) {
  animator->states->push_back(
      Motion("CatStartDefault", 2.0f, true, rest, "", [](float t, Vec2& o, Vec2& s, float& tilt) {
        Breathe(t, o, s, 2.0f);
        tilt = 2.5f * std::sin(t / 2.0f * 2 * Mathf::Pi);
      }));
  // The walk to the play spot: bobbing steps while it shrinks toward the corner.
  const Vec2 travel = playSpot - rest;
  animator->states->push_back(
      Motion("CatMoverAnim", 0.4f, false, rest, "", [travel](float t, Vec2& o, Vec2& s, float& tilt) {
        const float k = Mathf::Clamp01(t / 0.4f);
        const float eased = k * k * (3 - 2 * k);
        o = travel * eased;
        o.y += 30 * std::fabs(std::sin(k * 3 * Mathf::Pi));
        const float shrink = 1.0f - 0.45f * eased;
        s = {shrink, shrink};
        tilt = 6 * std::sin(k * 6 * Mathf::Pi);
      }));
}
}  // namespace

void BuildMascot(GameSceneRefs& refs) {
  UIManager* ui = refs.uiManager;
  auto* cats = refs.central->GetComponent<CatAnimationManager>();
  GameObject* mascot = MakeWidget("mascot", refs.canvas->transform(), {0, 0}, {0, 0});
  Rect(mascot)->Stretch();
  for (int i = 0; i < 8; ++i) {
    const Pose& p = kPoses[i];
    GameObject* pose = MakeWidget("cats" + std::to_string(i), mascot->transform(), p.pos, p.size, false);
    AddImage(pose, p.art)->preserveAspect = true;
    if (ui) ui->cats[i] = pose->transform();
    if (i == 1) AddStartStates(pose->AddComponent<Animator>(), p.pos, kPoses[3].pos);
    if (i == 3) AddPlayStates(pose->AddComponent<Animator>(), p.pos);
  }
  cats->catStart = ui ? ui->cats[1]->gameObject() : FindNamed(mascot, "cats1");
  cats->cat = ui ? ui->cats[3]->gameObject() : FindNamed(mascot, "cats3");
}

void BuildCoinEffects(GameSceneRefs& refs) {
  UIManager* ui = refs.uiManager;
  // The collecting-coins burst, copied under a reward label by a mission claim and the wheel.
  GameObject* templates = refs.templates ? refs.templates : refs.canvas;
  GameObject* burst = MakeWidget("collectingCoins", templates->transform(), {0, 0}, {10, 10});
  auto* collecting = burst->AddComponent<CollectingAnimation>();
  collecting->amount = 6;
  GameObject* coin = MakeWidget("collectingCoin", burst->transform(), {0, 0}, {80, 80}, false);
  AddImage(coin, "coin");
  collecting->collectingCoin = coin;
  if (auto* missions = refs.central->GetComponent<MissionManager>()) missions->collectingCoins = burst;
  if (refs.spinner) refs.spinner->collectingCoin = burst;

  // The flying coin of the stage payouts flies to the coin counter (tagged "Coin"). It lives on
  // the counter's canvas, which draws over the screens, so no panel hides the flight.
  GameObject* counter = refs.coinIcon ? refs.coinIcon : FindTagged(refs.canvas, "Coin");
  Transform* layer = refs.canvas->transform();
  for (Transform* t = counter ? counter->transform() : nullptr; t; t = t->Parent()) layer = t;
  GameObject* fly = ui && ui->flyCoin ? ui->flyCoin : nullptr;
  if (!fly) {
    fly = MakeWidget("flyCoin", layer, kTrayCentre, {110, 110}, false);
    AddImage(fly, "coin");
    Text* caption = AddText(MakeWidget("flyCoinText", fly->transform(), {130, 0}, {220, 90}), "+0", 64);
    caption->color = Color::Hex(0xffe14d);
  }
  auto* flight = fly->GetComponent<FlyCoinAnimation>() ? fly->GetComponent<FlyCoinAnimation>()
                                                       : fly->AddComponent<FlyCoinAnimation>();
  flight->originalPosition = MakeWidget("flyCoinStart", layer, kTrayCentre, {10, 10})->transform();
  if (counter) {
    flight->target = counter->transform();
  } else {
    Log::Error(
        "BuildProgressionPanels: no coin counter tagged \"Coin\"; the flying coin stays where it starts");
  }
  if (ui) ui->flyCoin = fly;
  if (refs.initialization) refs.initialization->flyCoin = fly;
}

}  // namespace progression_scene
