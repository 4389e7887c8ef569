// Layout queries for scripts and end-to-end tests: where every caption of the frame landed
// (`texts`) and where one object lies on the screen (`bounds NAME`), in screen pixels with the
// origin at the top left; and the frame's draws as a list another program can draw again
// (`draw-list FILE`, for the benchmarks beside the LÖVE peer).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/script_runner.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/store/safe_file.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/gui.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/widget_geometry.h"

namespace {

using nlohmann::json;

json Box(const Rect& r) { return {{"x", r.x}, {"y", r.y}, {"w", r.width}, {"h", r.height}}; }

// The axis-aligned bounds of a rect turned `degrees` counter-clockwise about `pivot` (screen
// pixels, top-left origin, so the turn is clockwise in these coordinates).
Rect Turned(const Rect& r, Vec2 pivot, float degrees) {
  if (degrees == 0.0f) return r;
  const float a = -degrees * Mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const Vec2 p : {Vec2{r.x, r.y}, Vec2{r.x + r.width, r.y}, Vec2{r.x, r.y + r.height},
                       Vec2{r.x + r.width, r.y + r.height}}) {
    const Vec2 d = p - pivot;
    const Vec2 q{pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c};
    x0 = std::min(x0, q.x);
    y0 = std::min(y0, q.y);
    x1 = std::max(x1, q.x);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect Normalised(Rect r) {
  if (r.width < 0) r.x += r.width, r.width = -r.width;
  if (r.height < 0) r.y += r.height, r.height = -r.height;
  return r;
}

// Where a widget's rect or a world sprite lies on the screen, or false for other objects.
bool ScreenBounds(const GameObject& obj, Rect& out) {
  WidgetPlacement place;
  if (dynamic_cast<const RectTransform*>(obj.transform())) {
    if (!PlaceWidget(&obj, place)) return false;
    const Rect dest = Normalised(place.dest);
    out = Turned(dest, {dest.x + place.pivot.x * dest.width, dest.y + place.pivot.y * dest.height},
                 place.rotation);
    return true;
  }
  const auto* sprite = obj.GetComponent<SpriteRenderer>();
  if (!sprite || !sprite->sprite) return false;
  const Transform* t = obj.transform();
  Vec2 size = sprite->size;
  if (size.x == 0.0f && size.y == 0.0f && sprite->pixelsPerUnit > 0.0f)
    size = Vec2{static_cast<float>(sprite->sprite->width), static_cast<float>(sprite->sprite->height)} /
           sprite->pixelsPerUnit;
  const float perUnit = static_cast<float>(Screen::height) / (2.0f * Camera::orthographicSize);
  const Vec2 scale = t->LossyScale();
  const float w = std::fabs(size.x * scale.x * perUnit), h = std::fabs(size.y * scale.y * perUnit);
  const Vec2 centre = Camera::WorldToScreen(t->Position());
  const Rect dest{centre.x - w / 2, static_cast<float>(Screen::height) - centre.y - h / 2, w, h};
  out = Turned(dest, {dest.x + w / 2, dest.y + h / 2}, t->Rotation());
  return true;
}

struct Caption {
  const Text* text;
  bool covered = false;
};

// The button a caption is written on (its own object or the nearest one above it), or nullptr.
const GameObject* ButtonUnder(const Text& text) {
  for (const Transform* t = text.gameObject()->transform(); t; t = t->Parent())
    if (t->gameObject()->GetComponent<Button>()) return t->gameObject();
  return nullptr;
}

bool Contains(const Rect& outer, const Rect& inner) {
  return inner.x >= outer.x - 1 && inner.y >= outer.y - 1 &&
         inner.x + inner.width <= outer.x + outer.width + 1 &&
         inner.y + inner.height <= outer.y + outer.height + 1;
}

// What an object drawn now hides of the captions drawn before it: a veil over the whole screen
// hides them all, a panel (an image holding other widgets) those lying wholly on it.
void Cover(const GameObject& obj, std::vector<Caption>& captions) {
  const auto* image = obj.GetComponent<Image>();
  if (!image || !image->enabled() || image->color.a < 0.5f) return;
  Rect r;
  if (!ScreenBounds(obj, r)) return;
  const bool veil =
      r.x <= 1 && r.y <= 1 && r.x + r.width >= Screen::width - 1 && r.y + r.height >= Screen::height - 1;
  if (!veil && obj.transform()->ChildCount() == 0) return;
  for (Caption& c : captions)
    if (veil || Contains(r, c.text->drawnInk)) c.covered = true;
}

// Walks a canvas in drawing order, noting which captions later widgets hide.
void Walk(GameObject* obj, std::vector<Caption>& captions) {
  if (!obj->activeSelf()) return;
  Cover(*obj, captions);
  for (const Text* t : obj->GetComponents<Text>())
    if (t->enabled()) captions.push_back({t});
  for (auto& child : obj->transform()->OwnedChildren()) Walk(child.get(), captions);
}

// Every caption of the last drawn frame that no veil hides, in drawing order, and the
// immediate-mode labels drawn over them.
json Texts() {
  if (Renderer* r = Engine::Get().renderer()) r->EnsureDrawn();
  std::vector<Canvas*> canvases;
  if (Scene* scene = SceneManager::ActiveScene())
    for (auto& root : scene->Roots())
      if (root && root->activeSelf())
        for (Canvas* c : root->GetComponents<Canvas>())
          if (c->enabled()) canvases.push_back(c);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  std::vector<Caption> captions;
  for (Canvas* c : canvases) Walk(c->gameObject(), captions);
  int last = -1;
  for (const Caption& c : captions) last = std::max(last, c.text->drawnFrame);
  json texts = json::array();
  for (const Caption& c : captions) {
    if (c.covered || c.text->drawnFrame != last || c.text->drawnInk.width <= 0) continue;
    json entry = {
        {"name", c.text->gameObject()->name}, {"text", c.text->Shown()}, {"box", Box(c.text->drawnInk)}};
    // A caption placed on a button's face: its rect's centre well inside it (not a label under
    // or beside the icon, which may hang over the rim).
    Rect face, own;
    if (const GameObject* button = ButtonUnder(*c.text);
        button && ScreenBounds(*button, face) && ScreenBounds(*c.text->gameObject(), own)) {
      const Rect inner{face.x + face.width / 4, face.y + face.height / 4, face.width / 2, face.height / 2};
      if (Contains(inner, {own.x + own.width / 2, own.y + own.height / 2, 0, 0})) entry["button"] = Box(face);
    }
    texts.push_back(std::move(entry));
  }
  json labels = json::array();
  for (const Gui::DrawnLabel& l : Gui::LastPassLabels())
    labels.push_back({{"text", l.text}, {"box", Box(l.box)}});
  return {{"screen", {{"w", Screen::width.get()}, {"h", Screen::height.get()}}},
          {"texts", texts},
          {"labels", labels}};
}

// A sprite's name as a Lua string: the game's art names, anything else made plain.
std::string LuaName(const std::string& name) {
  std::string out = "\"";
  for (char c : name)
    out += std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '/' || c == '-' ? c : '_';
  return out + "\"";
}

// The frame's draws as one Lua table (bench/peer.sh hands it to the LÖVE peer): each sprite,
// caption and plain rectangle with its texture's size, its place in pixels, its turn (degrees
// counter-clockwise) and its alpha, in drawing order.
CommandResult WriteDrawList(const std::vector<std::string>& args) {
  if (args.size() != 1) return CommandResult::Error("usage: draw-list FILE");
  Renderer* renderer = Engine::Get().renderer();
  if (!renderer) return CommandResult::Error("draw-list: nothing is drawn in this run");
  renderer->EnsureDrawn();
  const DrawList& list = renderer->LastDrawList();
  std::string text = "return {\n";
  for (size_t i = 0; i < list.size(); ++i) {
    const DrawCommand& c = list[i];
    const SpriteDraw& d = c.draw;
    const char* kind = !c.sprite ? "rect" : c.sprite->name == "text" ? "text" : "img";
    char line[256];
    std::snprintf(line, sizeof line,
                  "{k=\"%s\",n=%s,tw=%d,th=%d,x=%.0f,y=%.0f,w=%.0f,h=%.0f,rot=%.1f,a=%.2f},\n", kind,
                  LuaName(c.sprite ? c.sprite->name : "white").c_str(), c.sprite ? c.sprite->width : 4,
                  c.sprite ? c.sprite->height : 4, d.dest.x, d.dest.y, d.dest.width, d.dest.height,
                  d.rotation, d.color.a);
    text += line;
  }
  text += "}\n";
  const int fd = SafeFile::Open(args[0], O_WRONLY | O_CREAT | O_TRUNC);
  std::string error;
  const bool written = fd >= 0 && SafeFile::WriteAll(fd, text, error);
  if (fd >= 0) ::close(fd);
  if (!written) return CommandResult::Error("draw-list: " + args[0] + " could not be written");
  return CommandResult::Value({{"draws", list.size()}});
}

}  // namespace

void RegisterLayoutAutomation() {
  Automation::Register("draw-list", WriteDrawList);
  Automation::Register("texts", [](const std::vector<std::string>& args) {
    if (!args.empty()) return CommandResult::Error("usage: texts");
    return CommandResult::Value(Texts());
  });
  Automation::Register("bounds", [](const std::vector<std::string>& args) {
    if (args.size() != 1) return CommandResult::Error("usage: bounds NAME");
    GameObject* obj = ScriptRunner::FindVisible(args[0]);
    Rect r;
    if (!obj || !ScreenBounds(*obj, r)) return CommandResult::Value({{"visible", false}});
    json box = Box(r);
    box["visible"] = true;
    return CommandResult::Value(box);
  });
}
