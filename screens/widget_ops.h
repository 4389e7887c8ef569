// Null-safe widget operations shared by the screen code: a missing scene reference is skipped, so
// a partial scene (tests, a screen left out) never crashes the flow.
#pragma once
#include <string>

#include "platform/core/game_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace widget_ops {

inline GameObject* ObjectOf(const Transform* t) { return t ? t->gameObject() : nullptr; }
inline GameObject* ObjectOf(const Component* c) { return c ? c->gameObject() : nullptr; }
inline GameObject* ObjectOf(GameObject* o) { return o; }

template <class W>
void Show(W* widget, bool on) {
  if (GameObject* o = ObjectOf(widget)) o->SetActive(on);
}

inline void SetText(Text* t, const std::string& s) {
  if (t) t->text = s;
}
// A sentence with numbers in it, which a catalog translates whole.
inline void SetText(Text* t, Message m) {
  if (t) t->Say(std::move(m));
}
// The text of an object or of the first text below it (inactive children included).
inline Text* TextIn(GameObject* o) { return o ? o->GetComponentInChildren<Text>(true) : nullptr; }
inline Button* ButtonIn(GameObject* o) { return o ? o->GetComponentInChildren<Button>(true) : nullptr; }

inline void SetInteractable(Button* b, bool on) {
  if (b) b->interactable = on;
}

// An instant scale: ends the object's running tweens first so none overrides the new value.
inline void ScaleNow(Transform* t, float s) {
  if (!t) return;
  Tweens::KillAll(t->gameObject());
  t->SetLocalScale({s, s});
}
inline void ScaleTo(Transform* t, float s, float seconds) {
  if (t) Tweens::Scale(t, s, seconds);
}
inline void SlideY(RectTransform* r, float y, float seconds) {
  if (r) Tweens::AnchorPosY(r, y, seconds);
}

}  // namespace widget_ops
