// A small stand-in scene that exercises the engine until the game registers its own: a wooden
// tray turns with three fruit on it, a knife is thrown (by the THROW button, Space, or every
// second on its own), cut fruit split into two halves that fall away, and a counter keeps score.
#include "app/demo_scene.h"

#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/routine/routine.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

// ---- tuning (world units: the camera shows 10 units from bottom to top) ----
constexpr Vec2 kTrayPosition{0.0f, 1.2f};
// The fruit stay inside the rim: orbit 1.12 plus half a fruit, 0.4, is 1.52, against a tray radius
// of 1.7.
constexpr float kTraySize = 3.4f;  // about 650 canvas units across
constexpr float kTrayDegreesPerSecond = 75.0f;
constexpr float kFruitOrbit = 1.12f;  // distance of a fruit from the tray's centre
constexpr float kFruitSize = 0.8f;
constexpr int kFruitCount = 3;
constexpr Vec2 kKnifeSize{0.5f, 1.6f};
constexpr float kKnifeStartY = -2.0f;
constexpr float kKnifeEndY = 5.8f;  // past the top edge
constexpr float kThrowSeconds = 0.3f;
// Longer than the 0.3 s flight, so automatic throws never overlap one another.
constexpr float kAutoThrowSeconds = 1.0f;
constexpr float kRefillSeconds = 0.7f;  // after the last fruit is cut
constexpr float kHalfLifeSeconds = 2.0f;
constexpr Vec2 kHalfImpulse{1.6f, 2.4f};

// ---- art ----
const char* kBackgroundSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="90" height="160" viewBox="0 0 90 160">
<defs><linearGradient id="g" x1="0%" y1="0%" x2="0%" y2="100%">
<stop offset="0%" stop-color="#0d2a5c"/><stop offset="100%" stop-color="#0f8a8a"/></linearGradient></defs>
<rect width="90" height="160" fill="url(#g)"/></svg>)svg";

const char* kTraySvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200" viewBox="0 0 200 200">
<defs><radialGradient id="w" cx="50%" cy="45%" r="55%">
<stop offset="0%" stop-color="#e9b36d"/><stop offset="70%" stop-color="#c98a45"/><stop offset="100%" stop-color="#9c6230"/>
</radialGradient></defs>
<circle cx="100" cy="100" r="96" fill="#6b3f1d"/>
<circle cx="100" cy="100" r="88" fill="url(#w)"/>
<circle cx="100" cy="100" r="62" fill="none" stroke="#b07838" stroke-width="3" opacity="0.6"/>
<circle cx="100" cy="100" r="34" fill="none" stroke="#b07838" stroke-width="3" opacity="0.5"/>
<circle cx="100" cy="100" r="10" fill="#8a5428"/></svg>)svg";

const char* kFruitSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">
<defs><radialGradient id="o" cx="40%" cy="35%" r="65%">
<stop offset="0%" stop-color="#ffd27a"/><stop offset="60%" stop-color="#ff9a1f"/><stop offset="100%" stop-color="#e0660a"/>
</radialGradient></defs>
<circle cx="50" cy="54" r="42" fill="#a8430a"/>
<circle cx="50" cy="54" r="38" fill="url(#o)"/>
<path d="M50 16 C 52 8, 60 4, 66 6 C 62 12, 56 16, 50 16 Z" fill="#3fa34d" stroke="#23672e" stroke-width="2"/>
<ellipse cx="38" cy="40" rx="9" ry="6" fill="#fff3d6" opacity="0.7"/></svg>)svg";

// The flat edge runs through the middle of the picture, so two copies turned half a circle apart
// about their centre make up a whole fruit.
const char* kHalfSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">
<path d="M8 50 A 42 42 0 0 0 92 50 Z" fill="#a8430a"/>
<path d="M12 50 A 38 38 0 0 0 88 50 Z" fill="#ffb347"/>
<path d="M20 52 A 30 30 0 0 0 80 52 Z" fill="#ffe2a8"/>
<path d="M50 52 L50 78 M50 52 L30 72 M50 52 L70 72" stroke="#ffb347" stroke-width="3"/></svg>)svg";

// The blade points up, the way the knife flies, so the sprite needs no turning.
const char* kKnifeSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="200" viewBox="0 0 60 200">
<defs><linearGradient id="b" x1="0%" y1="0%" x2="100%" y2="0%">
<stop offset="0%" stop-color="#f4f7fb"/><stop offset="100%" stop-color="#9aa7b8"/></linearGradient></defs>
<path d="M30 4 C 46 40, 46 90, 44 120 L16 120 C 16 80, 20 40, 30 4 Z" fill="url(#b)" stroke="#4a5568" stroke-width="3"/>
<rect x="10" y="118" width="40" height="10" rx="4" fill="#2d3748"/>
<rect x="18" y="128" width="24" height="66" rx="8" fill="#8b4a24" stroke="#4a2612" stroke-width="3"/></svg>)svg";

const char* kButtonSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="100" viewBox="0 0 300 100">
<defs><linearGradient id="k" x1="0%" y1="0%" x2="0%" y2="100%">
<stop offset="0%" stop-color="#ffcf4a"/><stop offset="100%" stop-color="#f08a12"/></linearGradient></defs>
<rect x="3" y="6" width="294" height="91" rx="40" fill="#9a4a08"/>
<rect x="3" y="3" width="294" height="86" rx="40" fill="url(#k)" stroke="#9a4a08" stroke-width="4"/></svg>)svg";

// ---- components ----

// Turns its object at a steady speed.
class DemoSpin : public ComponentOf<DemoSpin> {
 public:
  float degreesPerSecond = kTrayDegreesPerSecond;
  // Scaling by the frame's time keeps the speed the same at any frame rate: 75 degrees a second is
  // a full turn in 4.8 s.
  void Update() override { transform()->Rotate(-degreesPerSecond * Time::deltaTime); }
};

class DemoGame;

// A fruit on the tray: the knife cuts it.
class DemoFruit : public ComponentOf<DemoFruit> {
 public:
  // Set by BuildDemo and not owned; while it is null a hit does nothing.
  DemoGame* game = nullptr;
  void OnTriggerEnter2D(Collider2D* other) override;
};

// The demo's rules: throwing, cutting, counting and refilling the tray.
class DemoGame : public ComponentOf<DemoGame> {
 public:
  // BuildDemo fills these in. Throw uses `knife` and Cut uses `counter` without a check, so both
  // must be set before play starts; `audio` may stay null, which only mutes the sounds.
  Transform* knife = nullptr;
  Text* counter = nullptr;
  AudioSource* audio = nullptr;
  // Cut pieces are switched off but stay in this list, which is how Refill finds them again.
  std::vector<GameObject*> fruit;
  int cut = 0;

  void Start() override { StartCoroutine(AutoThrow()); }

  void Update() override {
    if (Input::GetKeyDown("Space")) Throw();
  }

  void Throw() {
    // Space, the button and AutoThrow all end up here and share the one knife. A throw asked for
    // while it flies is dropped, not queued.
    if (flying_) return;
    flying_ = true;
    if (audio) audio->PlayOneShot(ClipLibrary::Get("demo_throw"));
    // The knife covers 7.8 units in 0.3 s, or 26 units a second. Only this completion callback
    // clears `flying_`, so the tween has to reach its end before another throw can start.
    Tweens::MoveY(knife, kKnifeEndY, kThrowSeconds).SetEase(Ease::Linear).OnComplete([knife = knife, this] {
      knife->SetPosition({0.0f, kKnifeStartY});
      flying_ = false;
    });
  }

  void Cut(GameObject* piece) {
    // A piece already switched off is ignored, so a second hit reported for it neither scores nor
    // spawns more halves.
    if (!piece->activeSelf()) return;
    ++cut;
    counter->text = "CUT: " + std::to_string(cut);
    if (audio) audio->PlayOneShot(ClipLibrary::Get("demo_cut"));
    SpawnHalves(piece->transform()->Position(), piece->transform()->Rotation());
    // Switched off before the scan below, so that the piece just cut no longer counts as left.
    // With three fruit up, the first two cuts find another one active and the third starts the
    // refill.
    piece->SetActive(false);
    bool anyLeft = false;
    for (GameObject* f : fruit) anyLeft = anyLeft || f->activeSelf();
    if (!anyLeft) StartCoroutine(Refill());
  }

 private:
  bool flying_ = false;

  Routine AutoThrow() {
    // The loop hands control back to the engine at each wait. Its rhythm ignores other throws:
    // after a button throw at 0.9 s the knife is still out at 1.0 s, so that automatic throw is
    // lost and the next try comes a second later.
    while (true) {
      co_await WaitForSeconds{kAutoThrowSeconds};
      Throw();
    }
  }

  Routine Refill() {
    co_await WaitForSeconds{kRefillSeconds};
    for (GameObject* f : fruit) {
      f->SetActive(true);
      // Each piece starts at a fifth of its size and grows for 0.3 s, while the next one appears
      // after 0.1 s, so the pops overlap.
      f->transform()->SetLocalScale({0.2f, 0.2f});
      Tweens::Scale(f->transform(), 1.0f, 0.3f).SetEase(Ease::OutBack);
      co_await WaitForSeconds{0.1f};
    }
  }

  void SpawnHalves(Vec2 at, float rotation) {
    for (int side : {-1, 1}) {
      // No parent, so the halves fall in world space instead of turning with the tray; that is why
      // the caller passes the piece's world position and rotation.
      GameObject* half = GameObject::Create(GameObject::Def{.name = "half", .tag = "", .parent = nullptr});
      half->transform()->SetPosition(at);
      half->transform()->SetRotation(rotation + (side < 0 ? 90.0f : -90.0f));
      auto* sr = half->AddComponent<SpriteRenderer>();
      sr->sprite = SpriteLibrary::Get("demo_half");
      sr->size = {kFruitSize, kFruitSize};
      // Above the fruit (2) and below the knife (4).
      sr->sortingOrder = 3;
      auto* body = half->AddComponent<Rigidbody2D>();
      // `side` mirrors the push: (-1.6, 2.4) for one half and (1.6, 2.4) for the other. The spin
      // below takes opposite signs in the same way.
      body->AddForce({kHalfImpulse.x * side, kHalfImpulse.y}, ForceMode2D::Impulse);
      body->SetAngularVelocity(side * 240.0f);
      // Nothing else keeps a pointer to the halves, so this timer is what removes them.
      Destroy(half, kHalfLifeSeconds);
    }
  }
};

// Defined down here because it calls Cut, which needs the whole DemoGame class. The tag must match
// the one BuildDemo gives the knife letter for letter, or no fruit is ever cut.
void DemoFruit::OnTriggerEnter2D(Collider2D* other) {
  if (game && other->gameObject()->tag == "Wepon") game->Cut(gameObject());
}

// ---- building ----

GameObject* Widget(const std::string& name, Transform* parent, Vec2 position, Vec2 size) {
  GameObject* o = GameObject::Create(GameObject::Def{.name = name, .tag = "", .parent = parent, .ui = true});
  auto* rect = RectOf(o);
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  return o;
}

Text* Caption(const std::string& name, Transform* parent, Vec2 position, const std::string& text, int size) {
  // The box is 1.6 times the font size high, so the 110 title gets 176 units.
  GameObject* o = Widget(name, parent, position, {1000, static_cast<float>(size) * 1.6f});
  auto* t = o->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  return t;
}

// BuildDemo and SpawnHalves look the sprites up by these names, so this has to run before them.
// The pixel sizes keep each drawing's proportions: the knife's 60 by 200 becomes 96 by 320, both
// times 1.6.
void PrepareArt() {
  SpriteLibrary::Add("demo_background", SpriteLibrary::FromSvg("demo_background", kBackgroundSvg, 90, 160));
  SpriteLibrary::Add("demo_tray", SpriteLibrary::FromSvg("demo_tray", kTraySvg, 640, 640));
  SpriteLibrary::Add("demo_fruit", SpriteLibrary::FromSvg("demo_fruit", kFruitSvg, 160, 160));
  SpriteLibrary::Add("demo_half", SpriteLibrary::FromSvg("demo_half", kHalfSvg, 160, 160));
  SpriteLibrary::Add("demo_knife", SpriteLibrary::FromSvg("demo_knife", kKnifeSvg, 96, 320));
  SpriteLibrary::Add("demo_button", SpriteLibrary::FromSvg("demo_button", kButtonSvg, 480, 160));
}

// Throw and Cut fetch the clips by these names.
void PrepareSounds() {
  ClipLibrary::Add("demo_cut", Synth::Noise("demo_cut", 0.16f, 0.75f, 0.5f));
  ClipLibrary::Add("demo_throw", Synth::Sweep("demo_throw", 900.0f, 320.0f, 0.14f, 3, 0.35f));
}

void BuildDemo() {
  GameObject* back = GameObject::Create(
      GameObject::Def{.name = "BackgroundCanvas", .tag = "", .parent = nullptr, .ui = true});
  back->AddComponent<Canvas>()->sortingOrder = -10;
  back->AddComponent<CanvasScaler>();
  GameObject* gradient = Widget("background", back->transform(), {0, 0}, {0, 0});
  // Stretch makes the picture fill the canvas, so the zero size passed to Widget does not matter.
  RectOf(gradient)->Stretch();
  auto* bg = gradient->AddComponent<Image>();
  bg->sprite = SpriteLibrary::Get("demo_background");
  bg->raycastTarget = false;

  // Made before the fruit because each one is handed the `game` pointer and added to its list.
  GameObject* director = GameObject::Create("DemoGame");
  auto* game = director->AddComponent<DemoGame>();
  game->audio = director->AddComponent<AudioSource>();

  GameObject* tray = GameObject::Create(GameObject::Def{.name = "tray", .tag = "Tray", .parent = nullptr});
  tray->transform()->SetPosition(kTrayPosition);
  auto* traySprite = tray->AddComponent<SpriteRenderer>();
  traySprite->sprite = SpriteLibrary::Get("demo_tray");
  traySprite->size = {kTraySize, kTraySize};
  tray->AddComponent<DemoSpin>();
  for (int i = 0; i < kFruitCount; ++i) {
    GameObject* f = GameObject::Create(
        GameObject::Def{.name = "fruit" + std::to_string(i), .tag = "Fruit", .parent = tray->transform()});
    // The angles are 180, 300 and 420 degrees, evenly spaced. The first fruit lands at (0, -1.12)
    // from the tray's centre, the lowest point and nearest the waiting knife; as children of the
    // tray they all turn with it.
    f->transform()->SetLocalPosition(Mathf::Rotate({0.0f, kFruitOrbit}, 120.0f * i + 180.0f));
    auto* sr = f->AddComponent<SpriteRenderer>();
    sr->sprite = SpriteLibrary::Get("demo_fruit");
    sr->size = {kFruitSize, kFruitSize};
    sr->sortingOrder = 2;
    // A radius of 0.36, slightly more than the drawn disc's 0.336 (42 hundredths of 0.8).
    f->AddComponent<CircleCollider2D>()->radius = kFruitSize * 0.45f;
    f->AddComponent<DemoFruit>()->game = game;
    game->fruit.push_back(f);
  }

  GameObject* knife = GameObject::Create(GameObject::Def{.name = "knife", .tag = "Wepon", .parent = nullptr});
  knife->transform()->SetPosition({0.0f, kKnifeStartY});
  auto* knifeSprite = knife->AddComponent<SpriteRenderer>();
  knifeSprite->sprite = SpriteLibrary::Get("demo_knife");
  knifeSprite->size = kKnifeSize;
  knifeSprite->sortingOrder = 4;
  // The hit box is 0.25 by 1.44, half the sprite's width, so a fruit that only brushes the edge of
  // the picture is not cut.
  knife->AddComponent<BoxCollider2D>()->size = {kKnifeSize.x * 0.5f, kKnifeSize.y * 0.9f};
  // Kinematic leaves the movement to the tween in Throw; gravity would otherwise pull the waiting
  // knife down.
  knife->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
  game->knife = knife->transform();

  GameObject* canvas =
      GameObject::Create(GameObject::Def{.name = "Canvas", .tag = "", .parent = nullptr, .ui = true});
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<CanvasScaler>();
  Caption("title", canvas->transform(), {0, 800}, "FRUIT SPIN", 110);
  Caption("subtitle", canvas->transform(), {0, 690}, "engine demo", 52);
  // Starts in the same form that Cut writes later.
  game->counter = Caption("textCount", canvas->transform(), {0, -620}, "CUT: 0", 80);

  GameObject* button = Widget("buttonThrow", canvas->transform(), {0, -780}, {480, 170});
  auto* image = button->AddComponent<Image>();
  image->sprite = SpriteLibrary::Get("demo_button");
  auto* press = button->AddComponent<Button>();
  press->targetGraphic = image;
  Caption("label", button->transform(), {0, 6}, "THROW", 72);
  Transform* buttonTransform = button->transform();
  // The squeeze takes 0.06 + 0.18 = 0.24 s and plays on every press, even when Throw ignores it
  // because the knife is out.
  press->onClick.AddListener([game, buttonTransform] {
    Sequence()
        .Append(Tweens::Scale(buttonTransform, 0.88f, 0.06f))
        .Append(Tweens::Scale(buttonTransform, 1.0f, 0.18f).SetEase(Ease::OutBack));
    game->Throw();
  });
}

}  // namespace

void RegisterDemoScene() {
  // This only records the recipe under the name "Demo". The art and sound steps are kept apart
  // from the build function, which relies on their results.
  SceneManager::Register("Demo", SceneDef{.steps = {PrepareArt, PrepareSounds}, .build = BuildDemo});
}
