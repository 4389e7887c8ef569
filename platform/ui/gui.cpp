// Immediate-mode labels: each label's texture is kept while the same caption is asked for every
// frame and dropped after a pass that did not ask for it.
#include "platform/ui/gui.h"

#include <map>
#include <tuple>

#include "platform/core/log.h"
#include "platform/core/run_context.h"
#include "platform/render/renderer.h"
#include "platform/ui/text_raster.h"

namespace {

// Alpha is left out of the key: the raster is made opaque and alpha is applied when drawing, so a
// fading caption keeps one texture.
struct LabelKey {
  std::string text;
  int fontSize;
  unsigned rgb;
  int alignment;
  bool operator<(const LabelKey& o) const {
    return std::tie(text, fontSize, rgb, alignment) < std::tie(o.text, o.fontSize, o.rgb, o.alignment);
  }
};
struct LabelEntry {
  Sprite sprite;  // nullptr when the caption has no visible glyphs
  bool usedThisPass = false;
};

// The immediate-mode pass of this engine run: its labels' pictures are made once and kept while
// each pass still draws them.
struct GuiState {
  Renderer* passRenderer = nullptr;
  bool silentPass = false;
  bool reported = false;  // the misuse below, said once a run
  std::map<LabelKey, LabelEntry> labels;
  std::vector<Gui::DrawnLabel> drawn;
};
GuiState& State() { return RunContext::Get<GuiState>(); }
std::map<LabelKey, LabelEntry>& Labels() { return State().labels; }

// Clamps each channel to 0..1 and rounds it to a byte, so (1, 0.5, 0) becomes 0xFF8000. Colours
// that round to the same bytes share a cached label.
unsigned PackRgb(Color c) {
  auto byte = [](float v) { return static_cast<unsigned>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
  return (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

std::vector<Gui::DrawnLabel>& Drawn() { return State().drawn; }

}  // namespace

const std::vector<Gui::DrawnLabel>& Gui::LastPassLabels() { return Drawn(); }

void Gui::BeginPass(Renderer* renderer) {
  State().passRenderer = renderer;
  Drawn().clear();
  for (auto& [key, entry] : Labels()) entry.usedThisPass = false;
}

void Gui::BeginSilentPass() { State().silentPass = true; }

void Gui::EndPass() {
  if (State().silentPass) {
    State().silentPass = false;
    return;
  }
  State().passRenderer = nullptr;
  std::erase_if(Labels(), [](const auto& item) { return !item.second.usedThisPass; });
}

void Gui::Label(Rect rect, const std::string& text, int fontSize, Color color, TextAnchor alignment) {
  GuiState& state = State();
  if (state.silentPass) return;
  Renderer* passRenderer = state.passRenderer;
  if (!passRenderer) {
    if (!state.reported) Log::Error("Gui::Label called outside OnGUI; call it from a component's OnGUI.");
    state.reported = true;
    return;
  }
  if (text.empty() || fontSize <= 0 || color.a <= 0.0f) return;
  const LabelKey key{text, fontSize, PackRgb(color), static_cast<int>(alignment)};
  auto [it, added] = Labels().try_emplace(key);
  LabelEntry& entry = it->second;
  if (added) {
    TextRaster raster = RasteriseText(text, {.pixelSize = fontSize, .color = color, .alignment = alignment});
    entry.sprite = raster.surface ? SpriteLibrary::FromSurface("label", raster.surface)
                                  : (raster.fontMissing ? SpriteLibrary::Placeholder() : nullptr);
    if (raster.surface && entry.sprite) entry.sprite->dropPixels = true;
    ++passRenderer->textRenders;
  }
  entry.usedThisPass = true;
  if (!entry.sprite) return;
  const Vec2 size{static_cast<float>(entry.sprite->width), static_cast<float>(entry.sprite->height)};
  const Vec2 at = AlignInBox(rect, size, alignment);
  passRenderer->DrawSprite(entry.sprite, {.dest = {at.x, at.y, size.x, size.y}, .color = {1, 1, 1, color.a}});
  Drawn().push_back({text, {at.x, at.y, size.x, size.y}});
}
