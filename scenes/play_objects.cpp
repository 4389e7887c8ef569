// The play part of the game scene: the controller, level generator and wheel on the central
// object, the tray anchor and the trays, fruit and cut-fruit templates, the pool, the 50 weapon
// slots, the play field's boundary, the bonus stage's launchers, and the reward wheel widget.
#include <string>

#include "platform/core/game_object.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "play/destroy_by_contact.h"
#include "play/fps_display.h"
#include "play/fruit_animation.h"
#include "play/fruit_collision.h"
#include "play/fruit_creation.h"
#include "play/fruit_cut.h"
#include "play/fruit_cutting_pool.h"
#include "play/fruit_separation.h"
#include "play/game_controller.h"
#include "play/graphic_raycaster_ex.h"
#include "play/initialization.h"
#include "play/mover.h"
#include "play/play_layers.h"
#include "play/player_record.h"
#include "play/revolving.h"
#include "play/spin_patterns.h"
#include "play/spinner.h"
#include "play/trajectory_creation.h"
#include "play/tray_animation.h"
#include "play/wepon_animation.h"
#include "scenes/game_scene_parts.h"
#include "scenes/wepon_art.h"

namespace {

constexpr int kTrayKinds = 9;
constexpr float kPixelsPerUnit = 192.0f;  // canvas units per world unit

// Where things stand on the field (world units; the camera shows y -5..5).
struct FieldLayout {
  Vec2 trayAnchor{0.0f, 1.15f};
  float trayDiameter = 3.35f;  // about 640 canvas units
  float slotRadius = 1.3f;     // fruit sit on the rim
  float fruitSize = 0.8f;      // about 150 canvas units
  // The bottom 150 canvas units (0.78 world units) are the banner's: the ready pose, 0.61 above the
  // hand on the usual screens (0.25 on 3:2 ones), keeps its handle clear of them.
  Vec2 weponHolder{0.0f, -3.01f};
  Vec2 hand{0.0f, -3.62f};
  Vec2 boundaryCentre{0.0f, 0.25f};
  Vec2 boundarySize{7.5f, 11.5f};  // wider and taller than the view, so what leaves it is gone
};
constexpr FieldLayout kField;

// The tray's motion tuning shared by every tray, and the stage show's pause.
struct MotionTuning {
  SpinLimits spin = kSpinLimits;
  float timeWaitToContinue = 0.6f;
  float stageWait = 1.0f;   // Initialization.timeWait
  float trayGrowth = 4.0f;  // TrayAnimation.speed: full size in a quarter second
};
constexpr MotionTuning kMotion;

// Weapons: flight speed and spin, and where the ready pose sits in the holder.
struct WeponTuning {
  float moveSpeed = 24.0f;    // world units per second
  float knifeSpin = -900.0f;  // degrees per second (clockwise)
  float dartSpin = -540.0f;
  float original = 0.0f;
  Vec2 glowSize{1.1f, 1.1f};
};
constexpr WeponTuning kWepon;

// Cut fruit: the halves' bodies and the base forces of the two throws.
struct CutTuning {
  float halfMass = 2.0f;
  float halfGravity = 1.6f;
  Vec2 force1{150.0f, 400.0f};  // the wide throw
  Vec2 force2{60.0f, 300.0f};   // the narrow throw
  float halfRadius = 0.16f;
};
constexpr CutTuning kCut;

// The bonus stage: three launchers along the bottom edge throwing towards the middle.
struct Launcher {
  Vec2 position;
  Vec2 powerForce;
};
constexpr Launcher kLaunchers[] = {
    {{-2.0f, -4.4f}, {55.0f, 620.0f}}, {{0.0f, -4.6f}, {0.0f, 650.0f}}, {{2.0f, -4.4f}, {-55.0f, 620.0f}}};

// The reward wheel (canvas units) and its braking.
constexpr float kWheelSize = 800.0f;
constexpr float kWheelBraking = 6.0f;  // Spinner.decreaseSpeed: a spin lasts about five seconds
constexpr float kRewardIconRadius = 200.0f;

std::string Numbered(const char* base, int i) { return base + std::to_string(i); }

GameObject* MakeObject(const std::string& name, Transform* parent, Vec2 localPos = {}, bool active = true,
                       const std::string& tag = "") {
  GameObject* o =
      GameObject::Create(GameObject::Def{.name = name, .tag = tag, .parent = parent, .active = active});
  o->transform()->SetLocalPosition(localPos);
  return o;
}

SpriteRenderer* AddSprite(GameObject* o, const std::string& sprite, Vec2 size, int order) {
  auto* r = o->AddComponent<SpriteRenderer>();
  r->sprite = SpriteLibrary::Get(sprite);
  r->size = size;
  r->sortingOrder = order;
  return r;
}

std::vector<GameObject*> BuildWholeFruit(Transform* templates) {
  std::vector<GameObject*> fruit;
  for (int k = 0; k < PlayerRecord::kFruitKinds; ++k) {
    GameObject* f = MakeObject(Numbered("Fruit", k), templates, {}, true, "Fruit");
    AddSprite(f, Numbered("fruit", k), {kField.fruitSize, kField.fruitSize}, 3);
    auto* area = f->AddComponent<CircleCollider2D>();
    area->radius = kField.fruitSize * 0.42f;
    area->layer = PlayLayers::kFruit;
    area->layerMask = PlayLayers::kFruitMeets;
    f->AddComponent<FruitCollision>()->fruitOrder = k;
    f->AddComponent<FruitAnimation>();
    fruit.push_back(f);
  }
  return fruit;
}

std::vector<GameObject*> BuildCutFruit(Transform* templates) {
  std::vector<GameObject*> cut;
  for (int k = 0; k < PlayerRecord::kFruitKinds; ++k) {
    GameObject* root = MakeObject(Numbered("FruitCut", k), templates);
    auto* fc = root->AddComponent<FruitCut>();
    fc->orderFruit = k;
    fc->orderSound = k;
    fc->force1 = kCut.force1;
    fc->force2 = kCut.force2;
    for (int h = 0; h < 2; ++h) {
      GameObject* half = MakeObject(Numbered("Half", h), root->transform(), {h == 0 ? -0.2f : 0.2f, 0.0f});
      AddSprite(half, Numbered("fruit_half", k), {kField.fruitSize, kField.fruitSize / 2}, 4);
      auto* body = half->AddComponent<Rigidbody2D>();
      body->mass = kCut.halfMass;
      body->gravityScale = kCut.halfGravity;
      auto* area = half->AddComponent<CircleCollider2D>();
      area->radius = kCut.halfRadius;
      area->layer = PlayLayers::kHalf;
      area->layerMask = PlayLayers::kHalfMeets;
      half->AddComponent<FruitSeparation>()->direction = h == 0 ? -1.0f : 1.0f;
      fc->pieces[h] = half;
    }
    cut.push_back(root);
  }
  return cut;
}

std::vector<GameObject*> BuildTrays(Transform* templates, const std::vector<GameObject*>& fruit,
                                    const std::array<int, 9>& slots) {
  std::vector<GameObject*> trays;
  for (int k = 0; k < kTrayKinds; ++k) {
    GameObject* tray = MakeObject(Numbered("Tray", k), templates);
    AddSprite(tray, Numbered("tray", k), {kField.trayDiameter, kField.trayDiameter}, 1);
    tray->AddComponent<TrajectoryCreation>();
    tray->AddComponent<TrayAnimation>()->speed = kMotion.trayGrowth;
    // The spin turns the tray by code: as a kinematic body it carries its fruit's areas, which
    // the physics tests in the tray's frame, so turning it moves nothing in Box2D.
    tray->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
    GameObject* holder = MakeObject("Slots", tray->transform());
    holder->AddComponent<FruitCreation>()->candidates = fruit;
    // Slots evenly round the rim, each turned so its fruit stands on the tray's edge.
    for (int j = 0; j < slots[k]; ++j) {
      float angle = 90.0f + 360.0f * static_cast<float>(j) / static_cast<float>(slots[k]) + 15.0f * k;
      Vec2 at = Mathf::Rotate({kField.slotRadius, 0.0f}, angle);
      GameObject* slot = MakeObject(Numbered("slot", j), holder->transform(), at);
      slot->transform()->SetLocalRotation(angle - 90.0f);
    }
    trays.push_back(tray);
  }
  return trays;
}

GameObject* BuildFruitGuns(Transform* templates, const std::vector<GameObject*>& fruit) {
  GameObject* guns = MakeObject("FruitGuns", templates);
  for (size_t i = 0; i < std::size(kLaunchers); ++i) {
    GameObject* l =
        MakeObject(Numbered("Launcher", static_cast<int>(i)), guns->transform(), kLaunchers[i].position);
    auto* fc = l->AddComponent<FruitCreation>();
    fc->candidates = fruit;
    fc->isAuto = true;
    fc->powerForce = kLaunchers[i].powerForce;
  }
  return guns;
}

void BuildWepons(GameController* gc, Transform* world) {
  GameObject* holder = MakeObject("weponPosition", world, kField.weponHolder);
  gc->weponPosition = holder->transform();
  gc->hand = MakeObject("hand", world, kField.hand);
  for (int i = 0; i < WeponArt::kCount; ++i) {
    WeponArt::Look look = WeponArt::LookOf(i);
    Vec2 size{WeponArt::Width(look) / kPixelsPerUnit, WeponArt::Height(look) / kPixelsPerUnit};
    GameObject* w =
        MakeObject(Numbered("Wepon", i), holder->transform(), {0.0f, kWepon.original}, false, "Wepon");
    AddSprite(w, WeponArt::SpriteName(i), size, 6);
    // What cuts is what is drawn cutting: one area per part of the art (the blade, or a dart's
    // tip and barrel), turning with the sprite; the physics sweeps them through fast throws.
    for (const auto& part : WeponArt::HitParts(look)) {
      auto* area = w->AddComponent<PolygonCollider2D>();
      area->layer = PlayLayers::kWepon;
      for (WeponArt::ArtPoint p : part)
        area->points.push_back({(p.x - WeponArt::Width(look) / 2.0f) / kPixelsPerUnit,
                                (WeponArt::Height(look) / 2.0f - p.y) / kPixelsPerUnit});
    }
    GameObject* glow = MakeObject("effect", w->transform(), {}, false);
    AddSprite(glow, "twinkle", kWepon.glowSize, 5)->color.a = 0.55f;
    auto* anim = w->AddComponent<WeponAnimation>();
    anim->isDarts = look.isDarts;
    anim->spinSpeed = look.isDarts ? kWepon.dartSpin : kWepon.knifeSpin;
    anim->original = kWepon.original;
    anim->effect = glow;
    w->transform()->SetLocalScale(anim->ReadyScale());
    w->AddComponent<Mover>()->moveSpeed = kWepon.moveSpeed;
  }
  for (int i = 0; i < 2; ++i) {
    GameObject* twinkle = MakeObject(Numbered("twinkleEffect", i + 1), world, {}, false);
    AddSprite(twinkle, "twinkle", {1.6f, 1.6f}, 5);
    twinkle->AddComponent<Revolving>()->speed = 45.0f;
    (i == 0 ? gc->twinkleEffect1 : gc->twinkleEffect2) = twinkle;
  }
}

GameObject* BuildWheel(Spinner* spinner, Transform* canvas) {
  GameObject* wheel = GameObject::Create(GameObject::Def{.name = "table", .parent = canvas, .ui = true});
  auto* rect = RectOf(wheel);
  rect->sizeDelta = {kWheelSize, kWheelSize};
  wheel->AddComponent<Image>()->sprite = SpriteLibrary::Get("wheel");
  for (int g = 1; g <= 4; ++g) {
    // Reward g rests under the pointer when the wheel has turned to its sector's centre, so its
    // icon sits at minus that angle from the top.
    Vec2 at = Mathf::Rotate({0.0f, kRewardIconRadius}, -Spinner::SectorCentre(g));
    GameObject* icon = GameObject::Create(
        GameObject::Def{.name = Numbered("rewardIcons", g - 1), .parent = wheel->transform(), .ui = true});
    auto* r = RectOf(icon);
    r->anchoredPosition = at;
    r->sizeDelta = {220.0f, 120.0f};
    r->SetLocalRotation(-Spinner::SectorCentre(g));
    auto* text = icon->AddComponent<Text>();
    text->text = std::to_string(spinner->reward[g - 1]);
    text->fontSize = 84;
    spinner->rewardIcons[g - 1] = icon->transform();
  }
  spinner->spin = wheel->transform();
  spinner->decreaseSpeed = kWheelBraking;
  return wheel;
}

}  // namespace

void ListPlayArt(std::vector<ArtItem>& out) {
  for (int k = 0; k < PlayerRecord::kFruitKinds; ++k) {
    out.push_back({.name = Numbered("fruit", k),
                   .file = "art/play/" + Numbered("fruit", k) + ".svg",
                   .width = 160,
                   .height = 160});
    out.push_back({.name = Numbered("fruit_half", k),
                   .file = "art/play/" + Numbered("fruit_half", k) + ".svg",
                   .width = 160,
                   .height = 80});
  }
  for (int k = 0; k < kTrayKinds; ++k)
    out.push_back({.name = Numbered("tray", k),
                   .file = "art/play/" + Numbered("tray", k) + ".svg",
                   .width = 660,
                   .height = 660});
  for (int i = 0; i < WeponArt::kCount; ++i) {
    WeponArt::Look look = WeponArt::LookOf(i);
    const std::string svg = WeponArt::Svg(look);
    out.push_back({.name = WeponArt::SpriteName(i),
                   .svg = svg,
                   .width = WeponArt::Width(look),
                   .height = WeponArt::Height(look)});
    // The menus draw the weapon larger than play does (the new-weapon badge at 380 high): their
    // icon is drawn from the same SVG at that size, so it is not an enlarged play sprite.
    const int iconHeight = WeponArt::kIconHeight;
    out.push_back({.name = WeponArt::IconName(i),
                   .svg = svg,
                   .width = WeponArt::Width(look) * iconHeight / WeponArt::Height(look),
                   .height = iconHeight});
  }
  out.push_back({.name = "wheel", .file = "art/play/wheel.svg", .width = 800, .height = 800});
  out.push_back({.name = "twinkle", .file = "art/play/twinkle.svg", .width = 200, .height = 200});
}

void BuildPlayObjects(GameSceneRefs& refs) {
  Transform* world = refs.world->transform();
  Transform* templates = refs.templates->transform();

  auto* gc = refs.central->AddComponent<GameController>();
  auto* init = refs.central->AddComponent<Initialization>();
  auto* spinner = refs.central->AddComponent<Spinner>();
  refs.gameController = gc;
  refs.initialization = init;
  refs.spinner = spinner;
  for (const SpinTuningField& field : kSpinTuning) gc->*field.controller = kMotion.spin.*field.value;
  gc->timeWaitToContinue = kMotion.timeWaitToContinue;

  GameObject* anchor = MakeObject("TrayAnchor", world, kField.trayAnchor, true, "Tray");
  init->target = anchor->transform();
  init->timeWait = kMotion.stageWait;

  std::vector<GameObject*> fruit = BuildWholeFruit(templates);
  init->candidates = BuildTrays(templates, fruit, init->amount);
  init->fruitGuns = BuildFruitGuns(templates, fruit);

  GameObject* poolObject = MakeObject("FruitPool", world);
  auto* pool = poolObject->AddComponent<FruitCuttingPool>();
  pool->fruitCuttingTemplates = BuildCutFruit(templates);
  pool->objectPoolParent = poolObject;
  refs.pool = pool;

  BuildWepons(gc, world);

  GameObject* boundary = MakeObject("Boundary", world, kField.boundaryCentre);
  // On a static body its box is a carried trigger: tested by the physics layer against what is near
  // (everything in the field) at each step, not held as one Box2D contact per collider.
  boundary->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Static;
  auto* edge = boundary->AddComponent<BoxCollider2D>();
  edge->size = kField.boundarySize;
  edge->layer = PlayLayers::kBoundary;
  boundary->AddComponent<DestroyByContact>();

  refs.canvas->AddComponent<GraphicRaycasterEx>();
  refs.canvas->AddComponent<FPSDisplay>();
  refs.touchRouter = refs.canvas;
  refs.wheel = BuildWheel(spinner, refs.canvas->transform());
}
