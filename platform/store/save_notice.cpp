// The save notice: a canvas of its own above every other (ads included), made when first needed
// and kept across scene loads.
#include "platform/store/save_notice.h"

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/core/run_context.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

// Shows a timed banner when saving starts to fail. Report reduces the stream of save outcomes to
// one message per streak of failures, using the failing flag. Show then fills the panel that Panel
// builds on demand, and SaveNoticeTimer hides it again. They share one NoticeState, fetched from
// RunContext at each use.
constexpr int kNoticeCanvasOrder = 200;  // above the ad cards (100)

struct NoticeState {
  bool failing = false;
  int shown = 0;
  std::string reason;
  std::string message;
  Ref<GameObject> panel;
};

NoticeState& State() { return RunContext::Get<NoticeState>(); }

// Hides the message once its time is up (real time: a paused game still shows it).
class SaveNoticeTimer : public ComponentOf<SaveNoticeTimer> {
 public:
  double hideAt = 0;
  void Update() override {
    // The timer sits on the panel itself, so this hides the caption with it, and Show has to
    // activate the panel again for the next notice.
    if (Time::realtimeSinceStartup >= hideAt) gameObject()->SetActive(false);
  }
};

// The cast to RectTransform is unchecked and relies on the object being created with ui set to
// true.
RectTransform* Widget(const std::string& name, Transform* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 size) {
  GameObject* o = GameObject::Create(GameObject::Def{.name = name, .parent = parent, .ui = true});
  auto* rt = static_cast<RectTransform*>(o->transform());
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->sizeDelta = size;
  return rt;
}

GameObject* Panel() {
  NoticeState& s = State();
  // The panel is reused while the reference still resolves; otherwise the whole canvas is built
  // again.
  if (GameObject* panel = s.panel.Get()) return panel;
  if (!SceneManager::ActiveScene()) return nullptr;  // no scene yet: nothing can be drawn
  GameObject* root = GameObject::Create("saveNoticeCanvas");
  root->AddComponent<Canvas>()->sortingOrder = kNoticeCanvasOrder;
  root->AddComponent<CanvasScaler>();
  DontDestroyOnLoad(root);
  RectTransform* panel = Widget("saveNotice", root->transform(), {0.05f, 1.0f}, {0.95f, 1.0f}, {0, 260});
  panel->pivot = {0.5f, 1.0f};
  panel->anchoredPosition = {0, -40};
  Image* back = panel->gameObject()->AddComponent<Image>();
  back->color = Color::Hex(0x8a1c1c);
  back->raycastTarget = false;  // the game stays playable under it
  RectTransform* caption = Widget("saveNoticeText", panel, {0, 0}, {1, 1}, {-40, -20});
  Text* text = caption->gameObject()->AddComponent<Text>();
  text->fontSize = 40;
  text->wrap = true;
  panel->gameObject()->AddComponent<SaveNoticeTimer>();
  s.panel = panel->gameObject();
  return panel->gameObject();
}

void Show(const ::Message& message) {
  NoticeState& s = State();
  s.message = message.English();
  ++s.shown;
  GameObject* panel = Panel();
  if (!panel) return;
  if (Text* text = panel->GetComponentInChildren<Text>(/*includeInactive=*/true)) text->Say(message);
  if (auto* timer = panel->GetComponent<SaveNoticeTimer>())
    timer->hideAt = Time::realtimeSinceStartup + SaveNotice::kShowSeconds;
  panel->SetActive(true);
}

}  // namespace

void SaveNotice::Report(bool saved, const std::string& reason) {
  NoticeState& s = State();
  if (saved) {
    s.failing = false;
    s.reason.clear();
    return;
  }
  s.reason = reason;
  if (s.failing) return;  // told already
  s.failing = true;
  // The reason is the system's own words, in English like the log.
  Show(::Message("Progress cannot be saved (%s). The game keeps it and tries again.").Arg(reason));
}

int SaveNotice::TimesShown() { return State().shown; }
const std::string& SaveNotice::Message() { return State().message; }
bool SaveNotice::Failing() { return State().failing; }
const std::string& SaveNotice::Reason() { return State().reason; }
