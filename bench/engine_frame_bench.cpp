// The cost of one headless engine frame on a busy play field (10 areas on a turning tray, one
// swept mover, 20 falling bodies, 30 tweens), beside raw Box2D stepping the same bodies with the
// same per-step placements. Prints both medians and their ratio after the run. BM_FieldSweep takes
// the sizes (areas, bodies, tweens) for a scale sweep; BENCH_FIELD="areas,bodies,tweens" adds one.
// BM_PeerField is the LÖVE peer's own field (bench/peer.sh), for growth measured on the same scene;
// BM_RawPeerField steps that scene in Box2D alone.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/tween/tween.h"

namespace {

// The field, shared by both sides so they do the same work.
struct Sizes {
  int areas = 10, bodies = 20, tweens = 30;
};
constexpr Sizes kField{};
constexpr float kStep = 0.02f;
constexpr float kTrayRadius = 2.0f;
constexpr float kTraySpeed = 90.0f;  // degrees per second
constexpr float kAreaRadius = 0.2f;
constexpr float kMoverRadius = 0.05f;
constexpr float kMoverSpeed = 30.0f;  // world units per second: 0.6 per step, swept
constexpr float kMoverTop = 5.0f, kMoverBottom = -5.0f;
constexpr float kBodyRadius = 0.15f;
constexpr float kBodyFloor = -6.0f, kBodyLift = 12.0f;

Vec2 BodyStart(int i) {
  // Rows of ten; past four rows the next ones are set in between, so a large field stays spread out.
  const int row = i / 10;
  return {-2.5f + 0.5f * static_cast<float>(i % 10) + 0.06f * static_cast<float>(row / 4),
          1.0f + 2.0f * static_cast<float>(row % 4) + 0.25f * static_cast<float>(row / 4)};
}

// Medians of the last side-by-side runs, for the closing lines.
struct Side {
  double ours = 0, raw = 0;
};
Side frameSide, physicsSide;

double Median(std::vector<double>& v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

template <class F>
double TimeUs(F&& f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(t1 - t0).count();
}

// ---- the engine side ----

class Spin : public ComponentOf<Spin> {
 public:
  void Update() override { transform()->Rotate(kTraySpeed * Time::deltaTime); }
};

class Lift : public ComponentOf<Lift> {
 public:
  void FixedUpdate() override {
    Vec2 p = transform()->Position();
    p.y += kMoverSpeed * Time::fixedDeltaTime;
    if (p.y > kMoverTop) p.y = kMoverBottom;  // a jump back, not a sweep
    transform()->SetPosition(p);
  }
};

class Recycle : public ComponentOf<Recycle> {
 public:
  Rigidbody2D* body = nullptr;
  void FixedUpdate() override {
    Vec2 p = transform()->Position();
    if (p.y >= kBodyFloor) return;
    transform()->SetPosition({p.x, p.y + kBodyLift});
    body->SetVelocity({0, 0});
  }
};

class EngineField {
 public:
  explicit EngineField(float frameTime, Sizes sizes = kField) {
    dir_ = std::filesystem::temp_directory_path() / ("fruitspin-bench-" + std::to_string(getpid()));
    Log::SetQuiet(true);
    EngineConfig config;
    config.headless = true;
    config.dataDir = dir_.string();
    config.audio = false;
    // The smallest offscreen surface: the frame is measured without the cost of filling pixels.
    config.width = 8;
    config.height = 8;
    ok_ = Engine::Get().Init(config);
    if (!ok_) return;
    Engine::Get().SetFrameTime(frameTime);
    tray = GameObject::Create("tray");
    tray->AddComponent<Spin>();
    for (int i = 0; i < sizes.areas; ++i) {
      GameObject* fruit = GameObject::Create("fruit", tray->transform());
      fruit->transform()->SetLocalPosition(
          Mathf::Rotate({kTrayRadius, 0}, 360.0f / static_cast<float>(sizes.areas) * static_cast<float>(i)));
      fruit->AddComponent<CircleCollider2D>()->radius = kAreaRadius;
    }
    GameObject* mover = GameObject::Create("mover");
    mover->transform()->SetPosition({0, kMoverBottom});
    mover->AddComponent<CircleCollider2D>()->radius = kMoverRadius;
    lift = mover->AddComponent<Lift>();
    for (int i = 0; i < sizes.bodies; ++i) {
      GameObject* o = GameObject::Create("body");
      o->transform()->SetPosition(BodyStart(i));
      auto* c = o->AddComponent<CircleCollider2D>();
      c->radius = kBodyRadius;
      c->isTrigger = false;
      auto* rb = o->AddComponent<Rigidbody2D>();
      recycles.push_back(o->AddComponent<Recycle>());
      recycles.back()->body = rb;
    }
    for (int i = 0; i < sizes.tweens; ++i) {
      GameObject* o = GameObject::Create("spark");
      Tweens::LocalMove(o->transform(), {1, 1}, 0.5f + 0.01f * static_cast<float>(i % 50))
          .SetLoops(-1, LoopType::Yoyo);
    }
    for (int i = 0; i < 50; ++i) Engine::Get().RunFrame();  // past Start and the first steps
  }
  ~EngineField() {
    Engine::Get().Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  bool ok() const { return ok_; }
  GameObject* tray = nullptr;
  Lift* lift = nullptr;
  std::vector<Recycle*> recycles;

 private:
  std::filesystem::path dir_;
  bool ok_ = false;
};

// ---- raw Box2D: the same 31 bodies, placed the same way every step ----

// A circle fixture on a raw body: a trigger of no mass, or a solid of density 1.
void AddCircle(b2Body* body, b2Vec2 at, float radius, bool sensor) {
  b2CircleShape s;
  s.m_p = at;
  s.m_radius = radius;
  b2FixtureDef fd;
  fd.shape = &s;
  fd.isSensor = sensor;
  fd.density = sensor ? 0.0f : 1.0f;
  body->CreateFixture(&fd);
}

class CountingListener : public b2ContactListener {
 public:
  std::vector<b2Contact*> events;
  void BeginContact(b2Contact* c) override { events.push_back(c); }
  void EndContact(b2Contact* c) override { events.push_back(c); }
};

class RawField {
 public:
  explicit RawField(Sizes sizes = kField) : world_(b2Vec2(0, -9.81f)), areaCount_(sizes.areas) {
    listener_.events.reserve(256);
    world_.SetContactListener(&listener_);
    for (int i = 0; i < sizes.areas; ++i) areas_.push_back(SensorBody(b2Vec2(kTrayRadius, 0), kAreaRadius));
    mover_ = SensorBody(b2Vec2(0, kMoverBottom), kMoverRadius);
    for (int i = 0; i < sizes.bodies; ++i) {
      b2BodyDef bd;
      bd.type = b2_dynamicBody;
      Vec2 p = BodyStart(i);
      bd.position.Set(p.x, p.y);
      b2Body* b = world_.CreateBody(&bd);
      AddCircle(b, b2Vec2(0, 0), kBodyRadius, false);
      bodies_.push_back(b);
    }
    for (int i = 0; i < 50; ++i) Step();
  }
  void Step() {
    trayAngle_ += kTraySpeed * kStep;
    for (int i = 0; i < areaCount_; ++i) {
      float a =
          (trayAngle_ + 360.0f / static_cast<float>(areaCount_) * static_cast<float>(i)) * Mathf::Deg2Rad;
      areas_[i]->SetTransform(b2Vec2(kTrayRadius * std::cos(a), kTrayRadius * std::sin(a)), a);
    }
    moverY_ += kMoverSpeed * kStep;
    if (moverY_ > kMoverTop) moverY_ = kMoverBottom;
    mover_->SetTransform(b2Vec2(0, moverY_), 0);
    for (b2Body* b : bodies_) {
      b2Vec2 p = b->GetPosition();
      if (p.y >= kBodyFloor) continue;
      b->SetTransform(b2Vec2(p.x, p.y + kBodyLift), b->GetAngle());
      b->SetLinearVelocity(b2Vec2(0, 0));
    }
    listener_.events.clear();
    world_.Step(kStep, 8, 3);
  }
  int BodyCount() const { return world_.GetBodyCount(); }

 private:
  b2Body* SensorBody(b2Vec2 p, float r) {
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position = p;
    bd.gravityScale = 0;
    bd.allowSleep = false;
    bd.fixedRotation = true;
    b2Body* b = world_.CreateBody(&bd);
    AddCircle(b, b2Vec2(0, 0), r, true);
    return b;
  }
  b2World world_;
  CountingListener listener_;
  std::vector<b2Body*> areas_, bodies_;
  b2Body* mover_ = nullptr;
  int areaCount_ = 0;
  float trayAngle_ = 0, moverY_ = kMoverBottom;
};

// The physics layer's share of a frame, placed as the frame's FixedUpdate would place it.
void PhysicsOnly(EngineField& field) {
  field.tray->transform()->Rotate(kTraySpeed * kStep);
  field.lift->FixedUpdate();
  for (Recycle* r : field.recycles) r->FixedUpdate();
  PhysicsWorld::Step(kStep);
}

// ---- benchmarks ----

void BM_EngineFrame(benchmark::State& state) {
  const float frameTime = state.range(0) == 0 ? kStep : 1.0f / 60.0f;
  EngineField field(frameTime);
  if (!field.ok()) {
    state.SkipWithError("the headless engine did not start");
    return;
  }
  std::vector<double> samples;
  samples.reserve(1 << 20);
  for (auto _ : state) samples.push_back(TimeUs([] { Engine::Get().RunFrame(); }));
  state.counters["median_us"] = Median(samples);
  state.counters["bodies"] = PhysicsWorld::BodyCount();
}
// 0: frames of exactly one fixed step (the comparison); 1: the game's 60 frames per second.
BENCHMARK(BM_EngineFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RawBox2DStep(benchmark::State& state) {
  RawField raw;
  std::vector<double> samples;
  samples.reserve(1 << 20);
  for (auto _ : state) samples.push_back(TimeUs([&] { raw.Step(); }));
  state.counters["median_us"] = Median(samples);
  state.counters["bodies"] = raw.BodyCount();
}
BENCHMARK(BM_RawBox2DStep)->Unit(benchmark::kMicrosecond);

// Side by side: each iteration runs one engine frame (or the physics step alone) and one raw
// step, so both medians come from the same moments of a machine that may be busy.
void BM_SideBySide(benchmark::State& state) {
  const bool physicsOnly = state.range(0) == 1;
  EngineField field(kStep);
  if (!field.ok()) {
    state.SkipWithError("the headless engine did not start");
    return;
  }
  RawField raw;
  std::vector<double> ours, theirs;
  ours.reserve(1 << 20);
  theirs.reserve(1 << 20);
  for (auto _ : state) {
    if (physicsOnly)
      ours.push_back(TimeUs([&] { PhysicsOnly(field); }));
    else
      ours.push_back(TimeUs([] { Engine::Get().RunFrame(); }));
    theirs.push_back(TimeUs([&] { raw.Step(); }));
  }
  double a = Median(ours), b = Median(theirs);
  state.counters["ours_median_us"] = a;
  state.counters["raw_median_us"] = b;
  state.counters["ratio"] = b > 0 ? a / b : 0;
  (physicsOnly ? physicsSide : frameSide) = {a, b};
}
// 0: the whole headless frame against raw Box2D; 1: the physics step alone against raw Box2D.
BENCHMARK(BM_SideBySide)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The frame at other sizes, beside raw Box2D at the same sizes: how each grows with the field.
void BM_FieldSweep(benchmark::State& state) {
  const Sizes sizes{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                    static_cast<int>(state.range(2))};
  EngineField field(kStep, sizes);
  if (!field.ok()) {
    state.SkipWithError("the headless engine did not start");
    return;
  }
  RawField raw(sizes);
  std::vector<double> ours, theirs;
  for (auto _ : state) {
    ours.push_back(TimeUs([] { Engine::Get().RunFrame(); }));
    theirs.push_back(TimeUs([&] { raw.Step(); }));
  }
  state.counters["median_us"] = Median(ours);
  state.counters["raw_median_us"] = Median(theirs);
  state.counters["bodies"] = PhysicsWorld::BodyCount();
}
BENCHMARK(BM_FieldSweep)
    ->ArgNames({"areas", "bodies", "tweens"})
    ->Args({10, 20, 30})
    ->Args({10, 80, 30})
    ->Args({10, 320, 30})
    ->Args({40, 20, 120})
    ->Unit(benchmark::kMicrosecond);

// ---- the peer's field ----

// The scene of the LÖVE peer's logic mode (love-stage/main.lua): nine trigger fruit on a kinematic
// tray turned 5 degrees a frame, a weightless trigger weapon flying up at 25 units a second and put
// back below when it is past the top, solid halves (radius 0.25, density 1) flung up from a random
// point above the tray and thrown again once they fall below -6, and 30 yoyo tweens; frames of
// 1/60 s with fixed steps of 0.02 s. It differs from EngineField: the halves are spread by their
// flings instead of standing in rows, they collide with each other, and the tray is one body.
// `flight` 0 flings the halves as the peer's numbers read (10 to 20 units a second up, thrown again
// when they fall out); 1 as LÖVE's Box2D runs them: love.physics divides every length by its meter
// (30), so a half weighs 1/900 of what its numbers say and its fling sends it off at Box2D's cap
// of 2 metres a step, under a thirtieth of the gravity: the peer's halves leave the field in the
// first frames and never meet again. Flight 1 also builds every length of the scene divided by
// that meter, as Box2D is handed them: a half is a circle of 8 mm there, moving 2 m a step, so
// Box2D puts it back in its tree at every step.
constexpr float kPeerHalfRadius = 0.25f;
constexpr float kLoveMeter = 30.0f;

std::mt19937& PeerRandom() {
  static std::mt19937 random(7);
  return random;
}
float Uniform() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(PeerRandom()); }

class PeerSpin : public ComponentOf<PeerSpin> {
 public:
  void Update() override { transform()->Rotate(5.0f); }
};

class PeerWeapon : public ComponentOf<PeerWeapon> {
 public:
  Rigidbody2D* body = nullptr;
  float unit = 1.0f;  // the scene's length unit in Box2D's metres
  void Update() override {
    if (transform()->Position().y > 6.0f * unit) transform()->SetPosition({0, -3.5f * unit});
    body->SetVelocity({0, 25.0f * unit});
  }
};

class PeerHalf : public ComponentOf<PeerHalf> {
 public:
  Rigidbody2D* body = nullptr;
  bool asLove = false;
  float unit = 1.0f;
  void Fling() {
    transform()->SetPosition(Vec2{(Uniform() - 0.5f) * 4.0f, 2.0f + Uniform()} * unit);
    const Vec2 impulse{(Uniform() - 0.5f) * 2.0f, 2.0f + Uniform() * 2.0f};
    if (asLove) {
      // The impulse in LÖVE's metres over the mass of a half of radius 0.25 / 30 m, density 1.
      const float r = kPeerHalfRadius / kLoveMeter;
      body->SetVelocity(impulse * (1.0f / kLoveMeter / (b2_pi * r * r)));
    } else {
      body->SetVelocity({0, 0});
      body->AddForce(impulse, ForceMode2D::Impulse);
    }
    body->SetAngularVelocity((Uniform() - 0.5f) * 10.0f * Mathf::Rad2Deg);
  }
  void Update() override {
    if (transform()->Position().y < -6.0f * unit) Fling();
  }
};

// Counts the enters the fruit hear, as the peer counts its contacts.
class PeerCount : public ComponentOf<PeerCount> {
 public:
  static inline int enters = 0;
  void OnTriggerEnter2D(Collider2D* /*other*/) override { ++enters; }
};

void BM_PeerField(benchmark::State& state) {
  const int halves = static_cast<int>(state.range(0));
  const bool asLove = state.range(1) == 1;
  const float unit = asLove ? 1.0f / kLoveMeter : 1.0f;
  PeerCount::enters = 0;
  EngineField engine(1.0f / 60.0f, Sizes{0, 0, 0});
  if (!engine.ok()) {
    state.SkipWithError("the headless engine did not start");
    return;
  }
  // EngineField's own tray and mover stand apart, empty: the peer's scene is built beside them.
  engine.tray->SetActive(false);
  engine.lift->gameObject()->SetActive(false);
  PeerRandom().seed(7);
  GameObject* tray = GameObject::Create("peer tray");
  tray->transform()->SetPosition(Vec2{0, 1.5f} * unit);
  tray->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
  tray->AddComponent<PeerSpin>();
  for (int k = 0; k < 9; ++k) {
    GameObject* fruit = GameObject::Create("peer fruit", tray->transform());
    fruit->transform()->SetLocalPosition(Mathf::Rotate({1.2f * unit, 0}, 40.0f * static_cast<float>(k)));
    fruit->AddComponent<CircleCollider2D>()->radius = 0.35f * unit;
    fruit->AddComponent<PeerCount>();
  }
  GameObject* weapon = GameObject::Create("peer weapon");
  weapon->transform()->SetPosition(Vec2{0, -3.5f} * unit);
  weapon->AddComponent<BoxCollider2D>()->size = Vec2{0.2f, 0.8f} * unit;
  auto* wb = weapon->AddComponent<Rigidbody2D>();
  wb->gravityScale = 0.0f;
  auto* pw = weapon->AddComponent<PeerWeapon>();
  pw->body = wb;
  pw->unit = unit;
  for (int i = 0; i < halves; ++i) {
    GameObject* o = GameObject::Create("peer half");
    auto* c = o->AddComponent<CircleCollider2D>();
    c->radius = kPeerHalfRadius * unit;
    c->isTrigger = false;
    auto* rb = o->AddComponent<Rigidbody2D>();
    rb->mass = b2_pi * c->radius * c->radius;  // density 1
    rb->angularDrag = 0.0f;
    if (asLove) rb->gravityScale = 1.0f / kLoveMeter;
    auto* half = o->AddComponent<PeerHalf>();
    half->body = rb;
    half->asLove = asLove;
    half->unit = unit;
    half->Fling();
  }
  for (int i = 0; i < 30; ++i) {
    GameObject* o = GameObject::Create("peer icon");
    Tweens::Scale(o->transform(), 1.1f, 0.25f + 0.1f * static_cast<float>(i % 5))
        .SetEase(Ease::OutSine)
        .SetLoops(-1, LoopType::Yoyo);
  }
  for (int i = 0; i < 60; ++i) Engine::Get().RunFrame();  // as the peer runs 60 frames first
  std::vector<double> samples;
  for (auto _ : state) samples.push_back(TimeUs([] { Engine::Get().RunFrame(); }));
  state.counters["median_us"] = Median(samples);
  state.counters["bodies"] = PhysicsWorld::BodyCount();
  state.counters["enters"] = PeerCount::enters;
}
// As many frames as bench/peer.sh times of the peer: the flung halves spread apart as they fly,
// so each later frame meets fewer pairs, and a median over another count of frames is another scene.
constexpr int kPeerFrames = 3000;
BENCHMARK(BM_PeerField)
    ->ArgNames({"halves", "flight"})
    ->ArgsProduct({{20, 320}, {0, 1}})
    ->Iterations(kPeerFrames)
    ->Unit(benchmark::kMicrosecond);

// The peer's scene in Box2D alone, as love.physics hands it over (every length over the meter,
// LÖVE's 8 velocity and 3 position iterations): the slope of the library beside the engine's.
class RawPeerField : public b2ContactListener {
 public:
  explicit RawPeerField(int halves) : world_(b2Vec2(0, -9.81f / kLoveMeter)) {
    world_.SetContactListener(this);
    b2BodyDef td;
    td.type = b2_kinematicBody;
    td.position.Set(0, 1.5f / kLoveMeter);
    tray_ = world_.CreateBody(&td);
    for (int k = 0; k < 9; ++k) {
      const Vec2 at = Mathf::Rotate({1.2f / kLoveMeter, 0}, 40.0f * static_cast<float>(k));
      AddCircle(tray_, b2Vec2(at.x, at.y), 0.35f / kLoveMeter, true);
    }
    b2BodyDef wd;
    wd.type = b2_dynamicBody;
    wd.position.Set(0, -3.5f / kLoveMeter);
    wd.gravityScale = 0;
    wd.allowSleep = false;
    weapon_ = world_.CreateBody(&wd);
    b2PolygonShape box;
    box.SetAsBox(0.1f / kLoveMeter, 0.4f / kLoveMeter);
    b2FixtureDef bf;
    bf.shape = &box;
    bf.isSensor = true;
    bf.density = 0;
    weapon_->CreateFixture(&bf);
    for (int i = 0; i < halves; ++i) halves_.push_back(NewHalf());
  }
  void BeginContact(b2Contact* /*contact*/) override { ++contacts; }
  void Frame() {
    trayAngle_ += 5.0f;
    tray_->SetTransform(tray_->GetPosition(), trayAngle_ * Mathf::Deg2Rad);
    if (weapon_->GetPosition().y > 6.0f / kLoveMeter)
      weapon_->SetTransform(b2Vec2(0, -3.5f / kLoveMeter), weapon_->GetAngle());
    weapon_->SetLinearVelocity(b2Vec2(0, 25.0f / kLoveMeter));
    accumulator_ += 1.0f / 60.0f;
    for (; accumulator_ >= kStep; accumulator_ -= kStep) world_.Step(kStep, 8, 3);
    for (b2Body*& half : halves_)
      if (half->GetPosition().y < -6.0f / kLoveMeter) {
        world_.DestroyBody(half);
        half = NewHalf();
      }
  }
  int BodyCount() const { return world_.GetBodyCount(); }
  int contacts = 0;

 private:
  b2Body* NewHalf() {
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position.Set((Uniform() - 0.5f) * 4.0f / kLoveMeter, (2.0f + Uniform()) / kLoveMeter);
    b2Body* b = world_.CreateBody(&bd);
    AddCircle(b, b2Vec2(0, 0), kPeerHalfRadius / kLoveMeter, false);
    const float ix = (Uniform() - 0.5f) * 2.0f, iy = 2.0f + Uniform() * 2.0f;
    b->ApplyLinearImpulseToCenter(b2Vec2(ix / kLoveMeter, iy / kLoveMeter), true);
    b->SetAngularVelocity((Uniform() - 0.5f) * 10.0f);
    return b;
  }
  b2World world_;
  b2Body* tray_ = nullptr;
  b2Body* weapon_ = nullptr;
  std::vector<b2Body*> halves_;
  float trayAngle_ = 0, accumulator_ = 0;
};

void BM_RawPeerField(benchmark::State& state) {
  PeerRandom().seed(7);
  RawPeerField field(static_cast<int>(state.range(0)));
  for (int i = 0; i < 60; ++i) field.Frame();
  std::vector<double> samples;
  for (auto _ : state) samples.push_back(TimeUs([&] { field.Frame(); }));
  state.counters["median_us"] = Median(samples);
  state.counters["bodies"] = field.BodyCount();
  state.counters["contacts"] = field.contacts;
}
BENCHMARK(BM_RawPeerField)
    ->ArgNames({"halves"})
    ->Arg(20)
    ->Arg(320)
    ->Iterations(kPeerFrames)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // One more size of the sweep from the environment: BENCH_FIELD="areas,bodies,tweens".
  if (const char* field = std::getenv("BENCH_FIELD")) {
    int a = 0, b = 0, t = 0;
    if (std::sscanf(field, "%d,%d,%d", &a, &b, &t) == 3 && a >= 0 && b >= 0 && t >= 0)
      benchmark::RegisterBenchmark("BM_FieldSweep", BM_FieldSweep)
          ->ArgNames({"areas", "bodies", "tweens"})
          ->Args({a, b, t})
          ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [what, side] :
       {std::pair{"engine frame", frameSide}, std::pair{"physics step alone", physicsSide}})
    if (side.ours > 0 && side.raw > 0)
      std::printf("%s median %.2f us, raw Box2D step median %.2f us, ratio %.2f\n", what, side.ours, side.raw,
                  side.ours / side.raw);
  return 0;
}
