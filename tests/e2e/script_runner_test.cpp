// The automation script runner in-process, on a small scene of widgets built for it: taps go
// through the real event system, queries answer one line of JSON, and bad lines stop the script.
#include "app/script_runner.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/device/device.h"
#include "platform/net/http.h"
#include "platform/sdk/demo_ads.h"
#include "platform/store/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/e2e/run_program.h"

namespace {

using nlohmann::json;

// What the scene's components saw.
struct Seen {
  // Each of the four click counters belongs to one button of the scene. clicksFront and clicksBack
  // count for two buttons that share the name "twin", so a tap by name shows which of them was
  // picked.
  int clicksA = 0, clicksFront = 0, clicksBack = 0, clicksHidden = 0;
  int spaceDowns = 0;
  float dragX = 0;  // canvas units
  int endDrags = 0;
  std::vector<bool> pauses;
};
// Button listeners hold pointers into this object and the watchers write to it directly, so it has
// to outlive the scene. SetUp assigns a fresh value instead of creating a new object.
Seen seen;

class KeyWatcher : public ComponentOf<KeyWatcher> {
 public:
  void Update() override {
    // Counts the frame the key goes down, not the frames it is held, so one `key Space` must add
    // exactly 1.
    if (Input::GetKeyDown("Space")) ++seen.spaceDowns;
  }
  void OnApplicationPause(bool paused) override { seen.pauses.push_back(paused); }
};

class DragWatcher : public ComponentOf<DragWatcher> {
 public:
  bool HandlesPointer() const override { return true; }
  // Multiplying by the canvas scale turns the pointer's movement into the units the `drag` command
  // is given in. Movements add up over several drags, with their sign.
  void OnDrag(const PointerEvent& e) override { seen.dragX += e.delta.x * Camera::CanvasScale(); }
  void OnEndDrag(const PointerEvent&) override { ++seen.endDrags; }
};

// Creates a bare UI object placed relative to its parent. It has no image, text or handler of its
// own; callers add the components they need.
GameObject* Widget(const std::string& name, Transform* parent, Vec2 at, Vec2 size, bool active = true) {
  GameObject* o = GameObject::Create(
      GameObject::Def{.name = name, .tag = "", .parent = parent, .active = active, .ui = true});
  auto* r = RectOf(o);
  r->anchoredPosition = at;
  r->sizeDelta = size;
  return o;
}

GameObject* ButtonWidget(const std::string& name, Transform* parent, Vec2 at, int* counter,
                         bool active = true) {
  GameObject* o = Widget(name, parent, at, {300, 160}, active);
  o->AddComponent<Image>();
  // The listener keeps the raw pointer, so the counter must stay alive for as long as the button
  // can be clicked.
  o->AddComponent<Button>()->onClick.AddListener([counter] { ++*counter; });
  return o;
}

Canvas* MakeCanvas(const std::string& name, int order) {
  GameObject* c = GameObject::Create(GameObject::Def{.name = name, .tag = "", .parent = nullptr, .ui = true});
  auto* canvas = c->AddComponent<Canvas>();
  // A canvas with a higher order lies in front: the twin on TopCanvas (5) must win over the one on
  // BackCanvas (0).
  canvas->sortingOrder = order;
  c->AddComponent<CanvasScaler>();
  return canvas;
}

void BuildRunnerScene() {
  // BackCanvas has to be created first: the wait-for test reaches it as the scene's first root.
  Transform* back = MakeCanvas("BackCanvas", 0)->transform();
  Transform* top = MakeCanvas("TopCanvas", 5)->transform();
  ButtonWidget("buttonA", back, {0, 600}, &seen.clicksA);
  ButtonWidget("twin", back, {0, 300}, &seen.clicksBack);
  ButtonWidget("twin", top, {0, -300}, &seen.clicksFront);  // drawn later: the front-most twin
  ButtonWidget("hiddenButton", back, {300, 0}, &seen.clicksHidden, /*active=*/false);

  // The panel has no text component itself, just a child with one, so `text panel` has to search
  // below the object it names.
  GameObject* panel = Widget("panel", back, {-300, -600}, {300, 200});
  GameObject* label = Widget("label", panel->transform(), {0, 0}, {300, 100});
  label->AddComponent<Text>()->text = "hello";
  Widget("late", back, {0, 0}, {100, 100}, /*active=*/false);

  GameObject* slider = Widget("slider", back, {0, -800}, {400, 150});
  slider->AddComponent<Image>();
  slider->AddComponent<DragWatcher>();

  // The watcher sits outside both canvases. It also serves the wait-for test as a component on
  // which to schedule a delayed call.
  GameObject::Create("watcher")->AddComponent<KeyWatcher>();
}

// A headless engine on a fresh data folder with the runner scene loaded.
class ScriptRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the scene is built, since counts left by the previous test would otherwise
    // carry over.
    seen = Seen{};
    dir = e2e::MakeTempDir("runner");
    Log::SetQuiet(true);
    ASSERT_TRUE(Engine::Get().Init(EngineConfig{
        .headless = true, .width = 540, .height = 960, .dataDir = dir, .assetsDir = "", .audio = false}));
    SceneManager::Register("RunnerTest", SceneDef{.steps = {}, .build = BuildRunnerScene});
    SceneManager::LoadScene("RunnerTest");
    // One frame is run before the scene's name is checked, so a test starts with the scene active
    // and a frame count that is already above zero. That is why tests compare frame counts and
    // times with a value taken at their start.
    Engine::Get().RunFrame();
    ASSERT_EQ(SceneManager::ActiveScene()->name(), "RunnerTest");
  }
  void TearDown() override {
    // The `net` command leaves an override behind, which is cleared here so that it cannot reach
    // the next test. The data folder is removed last, after the engine using it has shut down.
    Device::SetReachabilityOverride(std::nullopt);
    Engine::Get().Shutdown();
    Log::SetQuiet(false);
    std::filesystem::remove_all(dir);
  }
  // Runs one command; its answer, or "ERROR: message".
  std::string Do(const std::string& line) {
    // Failures are folded into the same string as answers, so a test can check either with one
    // comparison. The "ERROR" prefix is what tells them apart.
    CommandResult r = runner.Execute(line);
    return r.ok ? r.text : "ERROR: " + r.text;
  }
  // Finds visible objects, so it cannot return one that is still inactive, such as "late".
  GameObject* Named(const std::string& name) { return ScriptRunner::FindVisible(name); }

  std::string dir;
  // The streams are declared before the runner because members are initialised in declaration
  // order and the runner is built from them.
  std::ostringstream out, err;
  ScriptRunner runner{out, err};
};

// The answer of a command that succeeds and has no value to return.
const std::string kOk = R"({"ok":true})";

TEST_F(ScriptRunnerTest, TapsReachTheFrontMostVisibleWidgetThroughTheEventSystem) {
  EXPECT_EQ(Do("tap buttonA"), kOk);
  EXPECT_EQ(seen.clicksA, 1);

  EXPECT_EQ(Do("tap twin"), kOk);
  EXPECT_EQ(seen.clicksFront, 1);
  EXPECT_EQ(seen.clicksBack, 0);
  // The name now resolves to the twin on the back canvas, as the front one no longer counts as
  // visible.
  Named("twin")->SetActive(false);  // hides the front one
  EXPECT_EQ(Do("tap twin"), kOk);
  EXPECT_EQ(seen.clicksBack, 1);

  // rfind with position 0 can match at index 0 alone, so a result of 0 means the answer starts
  // with "ERROR".
  EXPECT_EQ(Do("tap hiddenButton").rfind("ERROR", 0), 0u);
  EXPECT_EQ(Do("tap nothingOfThatName").rfind("ERROR", 0), 0u);
  EXPECT_EQ(seen.clicksHidden, 0);

  EXPECT_EQ(Do("tap-at 0 600"), kOk);   // canvas units: buttonA's centre
  // A tap by position succeeds even when nothing lies there, unlike a tap on an unknown name. The
  // count of 2 below is the first tap by name plus the one at buttonA's centre.
  EXPECT_EQ(Do("tap-at 0 -100"), kOk);  // empty canvas
  EXPECT_EQ(seen.clicksA, 2);
}

TEST_F(ScriptRunnerTest, ATapTakesTwoFramesAndClicksOnRelease) {
  const int frame = Time::frameCount;
  EXPECT_EQ(Do("tap buttonA"), kOk);
  EXPECT_EQ(Time::frameCount, frame + 2);
  EXPECT_EQ(seen.clicksA, 1);
}

TEST_F(ScriptRunnerTest, QueriesAnswerOneLineOfJson) {
  EXPECT_EQ(Do("text label"), R"("hello")");
  EXPECT_EQ(Do("text panel"), R"("hello")");  // the first text under it
  EXPECT_EQ(Do("visible label"), "true");
  EXPECT_EQ(Do("visible hiddenButton"), "false");
  EXPECT_EQ(Do("visible noSuchWidget"), "false");
  Named("panel")->SetActive(false);
  EXPECT_EQ(Do("visible label"), "false");    // a parent is off
  EXPECT_EQ(Do("text label"), R"("hello")");  // still readable
  // buttonA exists but has no text on it or under it, which is an error and not an empty string.
  EXPECT_EQ(Do("text buttonA").rfind("ERROR", 0), 0u);
  EXPECT_EQ(Do("text noSuchWidget").rfind("ERROR", 0), 0u);

  PlayerPrefs::SetInt("level", 3);
  PlayerPrefs::SetFloat("speed0", 7.0f);
  PlayerPrefs::SetString("sound", "ON");
  const json prefs = json::parse(Do("prefs"));
  // Comparing the whole object also proves that the fresh data folder brought no other keys along.
  EXPECT_EQ(prefs, json::parse(R"({"level": 3, "speed0": 7.0, "sound": "ON"})"));
  // The JSON library treats 7 and 7.0 as equal, so the comparison above would miss a float written
  // as an integer. The number types are checked separately for that reason.
  EXPECT_TRUE(prefs.at("speed0").is_number_float());
  EXPECT_TRUE(prefs.at("level").is_number_integer());
}

TEST_F(ScriptRunnerTest, SetPrefWritesOneTypedValueAndSavesIt) {
  EXPECT_EQ(Do("set-pref level int 12"), kOk);
  EXPECT_EQ(Do("set-pref time_gift float 2.5"), kOk);
  EXPECT_EQ(Do("set-pref last_checkin string 03/15/2024"), kOk);
  // A string value is the rest of the line as written: the double space and the # both survive.
  // With nothing after the type, as in the next command, the value is an empty string and the key
  // still exists.
  EXPECT_EQ(Do("set-pref note string two  words and #hash"), kOk);
  EXPECT_EQ(Do("set-pref empty string"), kOk);
  // A second store opened on the same file sees what was written to disk, not what the running
  // engine holds in memory.
  PreferenceStore disk(dir + "/prefs.json");
  EXPECT_EQ(disk.GetInt("level"), 12);
  EXPECT_EQ(disk.GetFloat("time_gift"), 2.5f);
  EXPECT_EQ(disk.GetString("last_checkin"), "03/15/2024");
  EXPECT_EQ(disk.GetString("note"), "two  words and #hash");
  EXPECT_TRUE(disk.HasKey("empty"));

  // These cover a fraction for an int, a number above the 32-bit limit of 2147483647, missing
  // values, a word for a float, an unknown type and missing arguments. None of them may change the
  // stored level, which is checked after the loop.
  for (const char* bad :
       {"set-pref level int 1.5", "set-pref level int 3000000000", "set-pref level int",
        "set-pref level float fast", "set-pref level bool 1", "set-pref level", "set-pref"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Do(bad).rfind("ERROR", 0), 0u);
  }
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 12);
}

TEST_F(ScriptRunnerTest, FramesAndWaitsAdvanceTheHeadlessClockExactly) {
  const int frame = Time::frameCount;
  const float t = Time::time;
  EXPECT_EQ(Do("frames 30"), kOk);
  EXPECT_EQ(Time::frameCount, frame + 30);
  EXPECT_EQ(Do("wait 1"), kOk);
  // The headless clock moves 1/60 second a frame: 30 frames are 0.5 s and `wait 1` adds 60 frames,
  // giving 1.5 s and 90 frames in all. The tolerance leaves room for float rounding.
  EXPECT_NEAR(Time::time - t, 1.5f, 1e-3f);
  EXPECT_EQ(Do("frames 0"), kOk);
  EXPECT_EQ(Time::frameCount, frame + 90);
  // A wait becomes seconds times 60, with a part of a frame rounded up: 0.25 gives 15, and 0.001
  // gives 0.06 and so 1. Yet 0.1 must give exactly 6, so a rounding error may not add a seventh
  // frame.
  const struct {
    const char* line;
    int frames;
  } waits[] = {{"wait 0", 0}, {"wait 0.25", 15}, {"wait 0.1", 6}, {"wait 2", 120}, {"wait 0.001", 1}};
  for (const auto& w : waits) {
    SCOPED_TRACE(w.line);
    const int before = Time::frameCount;
    EXPECT_EQ(Do(w.line), kOk);
    EXPECT_EQ(Time::frameCount - before, w.frames);
  }
}

TEST_F(ScriptRunnerTest, WaitForStopsOnceTheWidgetShowsOrFailsAfterItsLimit) {
  // "late" is inactive and cannot be found by Named, so it is reached through its parent,
  // BackCanvas.
  GameObject* late = SceneManager::ActiveScene()->Roots()[0]->transform()->Find("late")->gameObject();
  // The call is due after half a second of game time, which passes only while `wait-for` itself
  // runs frames. The 0.02 tolerance below is slightly more than one frame of about 0.0167 s.
  Named("watcher")->GetComponent<KeyWatcher>()->Invoke([late] { late->SetActive(true); }, 0.5f);
  const float start = Time::time;
  EXPECT_EQ(Do("wait-for late 5"), kOk);
  EXPECT_NEAR(Time::time - start, 0.5f, 0.02f);

  const float before = Time::time;
  // A wait that fails still uses up its whole limit of game time, and its message names the
  // widget.
  const std::string r = Do("wait-for hiddenButton 0.25");
  EXPECT_EQ(r.rfind("ERROR", 0), 0u);
  EXPECT_NE(r.find("hiddenButton"), std::string::npos) << r;
  EXPECT_NEAR(Time::time - before, 0.25f, 0.02f);
}

TEST_F(ScriptRunnerTest, KeysDragsAndPauseReachTheGame) {
  EXPECT_EQ(Do("key Space"), kOk);
  EXPECT_EQ(seen.spaceDowns, 1);
  EXPECT_EQ(Do("key space"), kOk);  // SDL's names in any case, pressed as a key press names them
  EXPECT_EQ(seen.spaceDowns, 2);

  EXPECT_EQ(Do("drag slider 200"), kOk);
  EXPECT_NEAR(seen.dragX, 200.0f, 2.0f);
  EXPECT_EQ(seen.endDrags, 1);
  EXPECT_EQ(Do("drag slider -120.5"), kOk);
  EXPECT_NEAR(seen.dragX, 79.5f, 3.0f);

  EXPECT_EQ(Do("pause"), kOk);
  EXPECT_EQ(Do("resume"), kOk);
  EXPECT_EQ(seen.pauses, (std::vector<bool>{true, false}));
}

TEST_F(ScriptRunnerTest, SeedDateNetAndScreenshotAct) {
  EXPECT_EQ(Do("seed 42"), kOk);
  // The draw made after the command must equal the first draw after seeding directly with 42,
  // which shows that both reach the same generator.
  const int a = Random::RangeInt(0, 1 << 30);
  Random::Seed(42);
  EXPECT_EQ(Random::RangeInt(0, 1 << 30), a);

  // A leap day is a valid date here, while 2024-02-30 is refused in the malformed list below.
  EXPECT_EQ(Do("date 2024-02-29"), kOk);
  EXPECT_EQ(Clock::Today().year, 2024);
  EXPECT_EQ(Clock::Today().month, 2);
  EXPECT_EQ(Clock::Today().day, 29);

  EXPECT_EQ(Do("net offline"), kOk);
  EXPECT_FALSE(Device::InternetReachable());
  EXPECT_EQ(Do("net online"), kOk);
  EXPECT_TRUE(Device::InternetReachable());

  const std::string shot = dir + "/shot.png";
  EXPECT_EQ(Do("screenshot " + shot), kOk);
  EXPECT_TRUE(e2e::IsPng(shot));
  // shot.png is a file by now, so no folder can exist beneath it and the write has to fail.
  EXPECT_EQ(Do("screenshot " + shot + "/inside-a-file.png").rfind("ERROR", 0), 0u);
}

TEST_F(ScriptRunnerTest, MalformedCommandsAreErrors) {
  const char* bad[] = {"frames",
                       "frames -1",
                       "frames 1.5",
                       "frames x",
                       "wait -1",
                       "wait nan",
                       "wait",
                       "wait-for",
                       "wait-for a b c",
                       "wait-for a -2",
                       "tap",
                       "tap a b",
                       "tap-at 1",
                       "tap-at x 2",
                       "drag slider",
                       "drag slider x",
                       "key",
                       "pause now",
                       "quit now",
                       "prefs all",
                       "seed -3",
                       "seed x",
                       "date 2024-02-30",
                       "date 03/15/2024",
                       "date",
                       "net maybe",
                       "net",
                       "screenshot",
                       "visible",
                       "text",
                       "launch rockets",
                       "key NoSuchKey",
                       "key Spacebar",
                       "key pad",
                       "key pad z",
                       "key pad a b",
                       "key a b"};
  const int frame = Time::frameCount;
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(runner.Execute(line).ok);
  }
  EXPECT_EQ(Time::frameCount, frame);  // a refused command runs no frames
  EXPECT_FALSE(runner.QuitRequested());
}

TEST_F(ScriptRunnerTest, RegisteredCommandsGetTheirWordsButCannotReplaceTheEngineOnes) {
  Automation::Register("echo",
                       [](const std::vector<std::string>& args) { return CommandResult::Value(args); });
  Automation::Register("fail",
                       [](const std::vector<std::string>&) { return CommandResult::Error("not today"); });
  // Registering under an engine command's name has no effect on it: `prefs` below still answers
  // with the empty preferences, not "hijacked".
  Automation::Register("prefs",
                       [](const std::vector<std::string>&) { return CommandResult::Value("hijacked"); });
  EXPECT_EQ(Do("echo a  b c"), R"(["a","b","c"])");
  EXPECT_EQ(Do("prefs"), "{}");

  std::istringstream script("echo one\nfail\necho two\n");
  // Run returns 2 when a line fails, and the second echo is not reached. The output holds just the
  // first echo, so answers obtained through Execute are not printed there.
  EXPECT_EQ(runner.Run(script), 2);
  EXPECT_EQ(out.str(), "[\"one\"]\n");
  EXPECT_NE(err.str().find("line 2: fail: not today"), std::string::npos) << err.str();
}

TEST_F(ScriptRunnerTest, AScriptSkipsCommentsStopsAtABadLineAndNamesIt) {
  std::istringstream script(
      "# set up\n"
      "\n"
      "   # indented comment\n"
      "frames 2\r\n"
      "tap buttonA\n"
      "frames two\n"
      "tap buttonA\n");
  const int frame = Time::frameCount;
  EXPECT_EQ(runner.Run(script), 2);
  EXPECT_EQ(out.str(), kOk + "\n" + kOk + "\n");
  EXPECT_NE(err.str().find("line 6"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("frames two"), std::string::npos) << err.str();
  EXPECT_EQ(seen.clicksA, 1);  // the line after the bad one never ran
  // Two frames from `frames 2` and two from the one tap.
  EXPECT_EQ(Time::frameCount, frame + 4);
}

TEST_F(ScriptRunnerTest, QuitEndsTheScriptWithStatusZero) {
  std::istringstream script("tap buttonA\nquit\ntap buttonA\n");
  EXPECT_EQ(runner.Run(script), 0);
  EXPECT_TRUE(runner.QuitRequested());
  EXPECT_EQ(seen.clicksA, 1);
}

TEST_F(ScriptRunnerTest, SeedAndDateAtTheTopTakeEffectBeforeTheFirstScene) {
  Random::Seed(77);
  const int expected = Random::RangeInt(0, 1 << 30);
  // A draw from 0 upwards cannot give -1, so this value would show that the start callback had not
  // run.
  int drawnAtStart = -1;
  Clock::Date dateAtStart;
  bool startedBeforeFrames = false;
  const int frame = Time::frameCount;
  std::istringstream script("# prelude\nseed 77\ndate 2025-12-31\nframes 3\n");
  // The callback stands for loading the first scene. Run applies the leading `seed` and `date`
  // lines, calls it, and then goes on to `frames 3`, so its draw must match the first one after
  // seeding with 77.
  EXPECT_EQ(runner.Run(script,
                       [&] {
                         drawnAtStart = Random::RangeInt(0, 1 << 30);
                         dateAtStart = Clock::Today();
                         startedBeforeFrames = Time::frameCount == frame;
                         return true;
                       }),
            0);
  EXPECT_EQ(drawnAtStart, expected);
  EXPECT_EQ(dateAtStart.year, 2025);
  EXPECT_EQ(dateAtStart.month, 12);
  EXPECT_EQ(dateAtStart.day, 31);
  EXPECT_TRUE(startedBeforeFrames);

  std::istringstream failing("frames 1\n");
  // A start callback that returns false ends the run with status 1, distinct from the 2 of a bad
  // line.
  EXPECT_EQ(runner.Run(failing, [] { return false; }), 1);
}

}  // namespace

// wait-net runs frames until every request started before it has reached its owner, however far
// game time runs ahead of the answer, and gives up after its limit of real time.
TEST_F(ScriptRunnerTest, WaitNetWaitsForTheAnswersOfTheRequestsStartedSoFar) {
  httplib::Server server;
  std::mutex mutex;
  std::condition_variable release;
  bool released = false;
  server.Get("/late", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    res.set_content("late", "text/plain");
  });
  server.Get("/held", [&](const httplib::Request&, httplib::Response& res) {
    std::unique_lock lock(mutex);
    // The handler holds its answer until the test sets the flag. The ten second limit keeps the
    // server thread from blocking for good if that does not happen.
    release.wait_for(lock, std::chrono::seconds(10), [&] { return released; });
    res.set_content("held", "text/plain");
  });
  // The system picks a free port, so parallel runs do not collide. Binding comes before the thread
  // starts because the port is needed for the address below.
  const int port = server.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  // From here on the test uses EXPECT and no ASSERT: an early return would skip the join, and
  // destroying a running thread ends the whole program.
  std::thread serving([&] { server.listen_after_bind(); });
  // Waits up to about one second (500 times 2 ms) for the server to start answering.
  for (int i = 0; i < 500 && !server.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const std::string base = "http://127.0.0.1:" + std::to_string(port);

  EXPECT_EQ(Do("wait-net"), kOk) << "nothing is on its way";
  std::vector<std::string> got;
  Http::Get(base + "/late", [&](const HttpResponse& r) { got.push_back(r.body); });
  Http::Get(base + "/late", [&](const HttpResponse& r) { got.push_back(r.body); });
  EXPECT_EQ(Do("wait-net 5"), kOk);
  EXPECT_EQ(got, (std::vector<std::string>{"late", "late"}));

  Http::Get(base + "/held", [&](const HttpResponse& r) { got.push_back(r.body); });
  // The limit counts real time: the answer is held back, so 0.2 s runs out and the command reports
  // the request as unanswered.
  const std::string r = Do("wait-net 0.2");
  EXPECT_EQ(r.rfind("ERROR", 0), 0u) << r;
  EXPECT_NE(r.find("unanswered"), std::string::npos) << r;
  {
    // The flag is changed under the mutex the handler waits with, so the handler cannot miss the
    // change between testing it and going to sleep.
    std::lock_guard lock(mutex);
    released = true;
  }
  release.notify_all();
  // The wait that timed out did not cancel the request; a later wait still delivers its answer.
  EXPECT_EQ(Do("wait-net 5"), kOk);
  EXPECT_EQ(got.back(), "held");
  for (const char* bad : {"wait-net -1", "wait-net soon", "wait-net 1 2"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Do(bad).rfind("ERROR", 0), 0u);
  }
  // Stopping makes the listening call return, which the join then relies on.
  server.stop();
  serving.join();
}

// The ADMOB stand-in reports on its own thread, which a busy machine may hold back for longer
// than a script's game seconds take: a scripted frame waits for what that thread was handed, so
// a report always lands on the frame after the one that caused it.
std::atomic<bool> reported{false};

// Shows its widget once the worker's report is in, as the ad adapters act on their marks.
class ReportWatcher : public ComponentOf<ReportWatcher> {
 public:
  // Must be set before the first frame runs Update; the test assigns it in the same statement that
  // adds the component.
  GameObject* shown = nullptr;
  void Update() override {
    if (reported) shown->SetActive(true);
  }
};

TEST_F(ScriptRunnerTest, AScriptedFrameWaitsForTheAdWorkersReports) {
  // The flag outlives a test, so a value left from an earlier run would show the widget at once.
  reported = false;
  Transform* canvas = Named("buttonA")->transform()->Parent();
  GameObject::Create("reports")->AddComponent<ReportWatcher>()->shown =
      Widget("shown", canvas, {300, 300}, {50, 50}, /*active=*/false);
  // ButtonWidget requires a counter; this one is not checked. The load itself hangs on a second
  // listener of the same button.
  int clicks = 0;
  GameObject* load = ButtonWidget("buttonLoad", canvas, {-300, 300}, &clicks);
  load->GetComponent<Button>()->onClick.AddListener([] {
    // An empty unit id fails at once: the failure goes straight to the worker, which is slow today.
    DemoAds::Network::Get("ADMOB").Load(DemoAds::Format::Rewarded, "", [](bool, const std::string&) {
      // The delay is real time and comes before the mark is set. The 30 headless frames of `wait
      // 0.5` can finish far sooner than 300 ms, so the widget shows in time only if frames wait
      // for the worker.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      reported = true;
    });
  });
  EXPECT_EQ(Do("tap buttonLoad"), kOk);
  EXPECT_EQ(Do("wait 0.5"), kOk);
  EXPECT_EQ(Do("visible shown"), "true") << "the report arrived before the script looked";
  // Lets the worker finish what it was handed before the fixture shuts the engine down.
  DemoAds::Network::DrainWorker();
}
