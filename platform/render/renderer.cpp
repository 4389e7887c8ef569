// The renderer: sprite and rectangle drawing (tint, alpha, rotation, partial fills) and the frame's
// draw order: canvases behind the world, world sprites, canvases in front, then the OnGUI pass.
#include "platform/render/renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/lifecycle.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/device/device.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/gui.h"

namespace {

constexpr Color kBackground = Color::Hex(Renderer::kBackgroundRgb);
static_assert(Renderer::kArgb8888 == SDL_PIXELFORMAT_ARGB8888);
// Every few seconds, textures not drawn for ten seconds (at 60 frames a second) are let go.
constexpr int kReleaseEvery = 300;
constexpr int kUnusedFrames = 600;

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255.0f)); }

// Rotates `p` about `centre` by `degrees` counter-clockwise on screen (y grows downwards).
SDL_FPoint RotateOnScreen(SDL_FPoint p, SDL_FPoint centre, float degrees) {
  if (degrees == 0.0f) return p;
  const float c = std::cos(degrees * Mathf::Deg2Rad), s = std::sin(degrees * Mathf::Deg2Rad);
  const float dx = p.x - centre.x, dy = p.y - centre.y;
  return {centre.x + dx * c + dy * s, centre.y - dx * s + dy * c};
}

// The point where a ray from the centre of the unit square at `degrees` leaves it (y up).
Vec2 SquareEdge(float degrees) {
  const float dx = std::cos(degrees * Mathf::Deg2Rad), dy = std::sin(degrees * Mathf::Deg2Rad);
  const float m = std::max(std::fabs(dx), std::fabs(dy));
  return {0.5f + 0.5f * dx / m, 0.5f + 0.5f * dy / m};
}

// Scene order, depth-first; inactive subtrees are skipped. Canvases inside a canvas draw with it.
void Collect(GameObject* object, bool insideCanvas, std::vector<Canvas*>& canvases,
             std::vector<SpriteRenderer*>& sprites, std::vector<Component*>& gui) {
  if (!object->activeSelf()) return;
  for (auto& component : object->Components()) {
    Component* c = component.get();
    if (!c->enabled()) continue;
    if (auto* canvas = dynamic_cast<Canvas*>(c)) {
      if (!insideCanvas) canvases.push_back(canvas);
      insideCanvas = true;
    } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(c)) {
      sprites.push_back(sprite);
    }
    gui.push_back(c);
  }
  for (auto& child : object->transform()->OwnedChildren())
    Collect(child.get(), insideCanvas, canvases, sprites, gui);
}

}  // namespace

void Renderer::Clear(Color c) {
  SDL_SetRenderDrawColor(sdl_, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
  SDL_RenderClear(sdl_);
}

void Renderer::FillRect(Rect pixels, Color c) {
  if (c.a <= 0.0f || pixels.width <= 0 || pixels.height <= 0) return;
  ++drawCalls;
  const Rect r{pixels.x + viewOffset.x, pixels.y + viewOffset.y, pixels.width, pixels.height};
  if (recording_) {
    list_.Add(nullptr, SpriteDraw{.dest = r, .color = c});
    return;
  }
  ExecuteFill(r, c);
}

void Renderer::ExecuteFill(Rect r, Color c) {
  SetBlend(SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(sdl_, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
  const SDL_FRect f{r.x, r.y, r.width, r.height};
  SDL_RenderFillRectF(sdl_, &f);
}

void Renderer::SetBlend(int mode) {
  // SDL forwards every change to the driver; most draws of a frame share one mode.
  if (mode == drawBlend_) return;
  drawBlend_ = mode;
  SDL_SetRenderDrawBlendMode(sdl_, static_cast<SDL_BlendMode>(mode));
}

void Renderer::DrawSprite(const Sprite& sprite, const SpriteDraw& draw) {
  const float fill = Mathf::Clamp01(draw.fillAmount);
  if (draw.color.a <= 0.0f || fill <= 0.0f || draw.dest.width == 0 || draw.dest.height == 0) return;
  // A transform gone to infinity or NaN (a division by a zero scale upstream) draws nothing.
  if (!std::isfinite(draw.dest.x + draw.dest.y + draw.dest.width + draw.dest.height + draw.rotation)) return;
  SpriteDraw moved = draw;
  moved.dest.x += viewOffset.x;
  moved.dest.y += viewOffset.y;
  ++drawCalls;
  const Sprite& drawn = sprite ? sprite : SpriteLibrary::White();
  if (recording_) {
    list_.Add(drawn, moved);
    return;
  }
  ExecuteSprite(*drawn, moved);
}

void Renderer::ExecuteSprite(const SpriteData& sprite, const SpriteDraw& draw) {
  const float fill = Mathf::Clamp01(draw.fillAmount);
  const SpriteData* data = &sprite;
  if (!data->surface && data->textures.empty() && data->svg.empty())
    data = SpriteLibrary::Placeholder().get();
  SDL_Texture* texture = SpriteLibrary::TextureFor(*data, sdl_);
  if (!texture) return;
  // Art with no transparent pixel drawn at full alpha replaces what lies under it: no blending,
  // which halves what a software rasteriser does for a full-screen backdrop.
  const bool opaque = data->opaque && ToByte(draw.color.a) == 255;
  SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);

  const Rect dest = draw.dest;
  const SDL_FPoint pivot{dest.x + draw.pivot.x * dest.width, dest.y + draw.pivot.y * dest.height};
  const float texW = static_cast<float>(data->width), texH = static_cast<float>(data->height);

  if (draw.fillMethod == FillMethod::Radial360 && fill < 1.0f) {
    // A fan of triangles from the centre, with a vertex at every corner the sweep passes.
    const std::array<float, 4> starts{90.0f, 0.0f, -90.0f, 180.0f};  // top, right, bottom, left
    const float start = starts[static_cast<size_t>(std::clamp(draw.fillOrigin, 0, 3))];
    const float sweep = (draw.fillClockwise ? -360.0f : 360.0f) * fill;
    std::vector<float> angles{start};
    for (float corner = -135.0f; corner <= 135.0f; corner += 90.0f) {
      for (int turn = -1; turn <= 1; ++turn) {
        const float a = corner + 360.0f * static_cast<float>(turn);
        const float t = (a - start) / sweep;
        if (t > 0.0f && t < 1.0f) angles.push_back(a);
      }
    }
    angles.push_back(start + sweep);
    std::sort(angles.begin() + 1, angles.end() - 1,
              [&](float a, float b) { return (a - start) / sweep < (b - start) / sweep; });
    const SDL_Color tint{ToByte(draw.color.r), ToByte(draw.color.g), ToByte(draw.color.b),
                         ToByte(draw.color.a)};
    // Texture coordinates span the sprite's own texels, which a padded texture exceeds.
    int textureW = 0, textureH = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &textureW, &textureH);
    const float uSpan = textureW > 0 ? texW / static_cast<float>(textureW) : 1.0f;
    const float vSpan = textureH > 0 ? texH / static_cast<float>(textureH) : 1.0f;
    auto vertex = [&](Vec2 uv) {
      const SDL_FPoint onScreen{dest.x + uv.x * dest.width, dest.y + (1.0f - uv.y) * dest.height};
      const float u = (draw.flipX ? 1.0f - uv.x : uv.x), v = (draw.flipY ? uv.y : 1.0f - uv.y);
      return SDL_Vertex{RotateOnScreen(onScreen, pivot, draw.rotation), tint,
                        SDL_FPoint{u * uSpan, v * vSpan}};
    };
    std::vector<SDL_Vertex> vertices;
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
      vertices.push_back(vertex({0.5f, 0.5f}));
      vertices.push_back(vertex(SquareEdge(angles[i])));
      vertices.push_back(vertex(SquareEdge(angles[i + 1])));
    }
    if (nearestWhenExact) UseFilter(texture, false);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_RenderGeometry(sdl_, texture, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
    return;
  }

  // Horizontal and vertical fills draw the kept part of both the texture and the rectangle.
  SDL_FRect src{0, 0, texW, texH};
  SDL_FRect dst{dest.x, dest.y, dest.width, dest.height};
  if (fill < 1.0f && draw.fillMethod == FillMethod::Horizontal) {
    dst.w = dest.width * fill;
    src.w = texW * fill;
    if (draw.fillOrigin == 1) {
      dst.x = dest.x + dest.width - dst.w;
      src.x = texW - src.w;
    }
    if (draw.flipX) src.x = texW - src.x - src.w;
  } else if (fill < 1.0f && draw.fillMethod == FillMethod::Vertical) {
    dst.h = dest.height * fill;
    src.h = texH * fill;
    if (draw.fillOrigin != 1) {  // from the bottom
      dst.y = dest.y + dest.height - dst.h;
      src.y = texH - src.h;
    }
    if (draw.flipY) src.y = texH - src.y - src.h;
  }
  // Negative sizes come from mirrored widgets: draw them as flips of a positive rectangle.
  int flip = (draw.flipX ? SDL_FLIP_HORIZONTAL : 0) | (draw.flipY ? SDL_FLIP_VERTICAL : 0);
  if (dst.w < 0) {
    dst.x += dst.w;
    dst.w = -dst.w;
    flip ^= SDL_FLIP_HORIZONTAL;
  }
  if (dst.h < 0) {
    dst.y += dst.h;
    dst.h = -dst.h;
    flip ^= SDL_FLIP_VERTICAL;
  }
  const SDL_Rect srcInt{static_cast<int>(std::lround(src.x)), static_cast<int>(std::lround(src.y)),
                        std::max(1, static_cast<int>(std::lround(src.w))),
                        std::max(1, static_cast<int>(std::lround(src.h)))};
  // A plain rectangle needs no texture sampling: filling it is far cheaper on a software renderer.
  if (data == SpriteLibrary::White().get() && draw.rotation == 0.0f) {
    SetBlend(opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl_, ToByte(draw.color.r), ToByte(draw.color.g), ToByte(draw.color.b),
                           ToByte(draw.color.a));
    SDL_RenderFillRectF(sdl_, &dst);
    return;
  }
  // Software renderers scale slowly on every draw: an upright sprite uses a copy scaled once to
  // its drawn size instead, copied pixel for pixel. A streaming sprite changes every frame, so
  // it is scaled while drawing.
  if (flip == 0 && draw.rotation == 0.0f && !data->streaming && ScalesInSoftware()) {
    const int fullW = static_cast<int>(std::lround(std::fabs(dest.width)));
    const int fullH = static_cast<int>(std::lround(std::fabs(dest.height)));
    SDL_Texture* resized = (fullW != data->width || fullH != data->height)
                               ? SpriteLibrary::ScaledTextureFor(*data, sdl_, fullW, fullH)
                               : nullptr;
    if (resized) {
      const float sx = static_cast<float>(fullW) / texW, sy = static_cast<float>(fullH) / texH;
      SDL_Rect from{static_cast<int>(std::lround(src.x * sx)), static_cast<int>(std::lround(src.y * sy)),
                    static_cast<int>(std::lround(src.w * sx)), static_cast<int>(std::lround(src.h * sy))};
      if (from.w <= 0 || from.h <= 0) return;
      const SDL_Rect to{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)), from.w,
                        from.h};
      SDL_SetTextureColorMod(resized, ToByte(draw.color.r), ToByte(draw.color.g), ToByte(draw.color.b));
      SDL_SetTextureAlphaMod(resized, ToByte(draw.color.a));
      SDL_SetTextureBlendMode(resized, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_RenderCopy(sdl_, resized, &from, &to);
      return;
    }
  }
  const SDL_FPoint centre{pivot.x - dst.x, pivot.y - dst.y};
  if (nearestWhenExact) {
    auto whole = [](float v) { return std::fabs(v - std::round(v)) < 1e-3f; };
    const bool exact = draw.rotation == 0.0f && whole(dst.x) && whole(dst.y) && whole(src.x) &&
                       whole(src.y) && std::fabs(dst.w - src.w) < 1e-3f && std::fabs(dst.h - src.h) < 1e-3f;
    UseFilter(texture, exact || (data->magnifyNearest && draw.rotation == 0.0f));
  }
  SDL_SetTextureColorMod(texture, ToByte(draw.color.r), ToByte(draw.color.g), ToByte(draw.color.b));
  SDL_SetTextureAlphaMod(texture, ToByte(draw.color.a));
  SDL_RenderCopyExF(sdl_, texture, &srcInt, &dst, -draw.rotation, &centre,
                    static_cast<SDL_RendererFlip>(flip));
}

// SDL 2.26's OpenGL renderer applies a filter change at once, while earlier draws still wait in
// its queue: the queue runs first, so they keep the filter they were asked with. The change binds
// the texture behind the back of SDL's record of what is bound; that is harmless only because the
// draw of that same texture follows at once (SDL binds it unless its record already says so).
void Renderer::UseFilter(SDL_Texture* texture, bool nearest) {
  const SDL_ScaleMode want = nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
  SDL_ScaleMode now = SDL_ScaleModeLinear;
  if (SDL_GetTextureScaleMode(texture, &now) != 0 || now == want) return;
  SDL_RenderFlush(sdl_);
  SDL_SetTextureScaleMode(texture, want);
  SpriteLibrary::RestoreTexturing(sdl_, texture);
}

bool Renderer::ScalesInSoftware() {
  if (software_ < 0) {
    SDL_RendererInfo info{};
    software_ = (SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) ? 1 : 0;
  }
  return software_ == 1;
}

bool Renderer::WillBeRead() const {
  if (alwaysDraw) return true;
  const Backend* backend = Engine::Get().backend();
  // A window shows every frame it draws: all but the resting ones of a still screen.
  if (!backend || !backend->IsHeadless()) return !resting || ScreenCapture::Pending();
  return ScreenCapture::Pending();
}

Renderer::~Renderer() {
  DropKeptPicture();
  DropFramePicture();
}

void Renderer::Invalidate() {
  shown_ = 0;
  DropKeptPicture();
  frameHeld_ = false;
  regions_.Forget();
}

void Renderer::DropFramePicture() {
  if (frame_) SDL_DestroyTexture(frame_);
  frame_ = nullptr;
  frameHeld_ = false;
  regions_.Forget();
}

bool Renderer::TakeUnpresented(bool* whole, std::vector<PixelRect>* places) {
  const bool was = unpresented_;
  if (whole) *whole = unpresentedWhole_;
  if (places) places->swap(unpresentedPlaces_);
  unpresented_ = unpresentedWhole_ = false;
  unpresentedPlaces_.clear();
  return was;
}

void Renderer::DropKeptPicture() {
  if (kept_) SDL_DestroyTexture(kept_);
  kept_ = nullptr;
  keptDigest_ = lastUnderVeil_ = 0;
}

void Renderer::RenderFrame() {
  drawCalls = 0;
  textRenders = 0;
  keptDraws = 0;
  unchanged = false;
  recorded_ = false;
  list_.Clear();
  if (WillBeRead()) {
    DrawScene();
  } else {
    drawn_ = false;
    GuiWithoutDrawing();
  }
  // Textures of screens closed for a while go; their art comes back from the cache on reopening.
  if (SpriteLibrary::ReleasingPixels() && Time::frameCount - lastRelease_ >= kReleaseEvery) {
    lastRelease_ = Time::frameCount;
    SpriteLibrary::ReleaseUnused(sdl_, static_cast<long>(Time::frameCount) - kUnusedFrames);
  }
}

void Renderer::EnsureDrawn() {
  if (drawn_) return;
  // A window frame skipped as unchanged still has its draws; a headless frame nobody looked at
  // has none yet.
  if (!recorded_) {
    DrawScene();
    return;
  }
  shown_ = 0;
  Paint();
}

void Renderer::DrawScene() {
  Record();
  Paint();
}

void Renderer::Record() {
  list_.Clear();
  drawCalls = 0;
  recording_ = true;
  Scene* scene = SceneManager::ActiveScene();
  if (scene) {
    canvases_.clear();
    sprites_.clear();
    gui_.clear();
    for (auto& root : scene->Roots()) Collect(root.get(), false, canvases_, sprites_, gui_);
    std::stable_sort(canvases_.begin(), canvases_.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::stable_sort(sprites_.begin(), sprites_.end(), [](const SpriteRenderer* a, const SpriteRenderer* b) {
      return a->sortingOrder < b->sortingOrder;
    });

    viewOffset = Vec2{Device::ShakeOffset(), 0.0f} + pictureOffset;
    auto canvas = canvases_.begin();
    for (; canvas != canvases_.end() && (*canvas)->sortingOrder < 0; ++canvas) (*canvas)->Draw(*this);
    for (SpriteRenderer* sprite : sprites_) sprite->Draw(*this);
    for (; canvas != canvases_.end(); ++canvas) (*canvas)->Draw(*this);
    viewOffset = {0, 0};

    Gui::BeginPass(this);
    for (Component* c : gui_) c->OnGUI();
    Gui::EndPass();
  }
  recording_ = false;
  recorded_ = true;
}

void Renderer::Paint() {
  // Everything on screen counts as drawn, also when its pixels are already there (a still frame,
  // the kept picture under a popup): only closed screens' textures are let go.
  for (size_t i = 0; i < list_.size(); ++i)
    if (list_[i].sprite) list_[i].sprite->lastDrawn = static_cast<long>(Time::frameCount);
  const uint64_t digest = list_.Digest(list_.size(), Screen::width, Screen::height);
  const Backend* backend = Engine::Get().backend();
  const bool keepsPixels = backend && backend->IsHeadless();  // a window's back buffer is lost on present
  // Until the first scene draws something a window stays as the system made it: clearing and
  // showing a whole empty frame would only delay the first real one.
  if (list_.size() == 0 && shown_ == 0 && !keepsPixels && !ScreenCapture::Pending()) {
    unchanged = true;
    drawn_ = false;
    return;
  }
  if (digest == shown_ && !ScreenCapture::Pending()) {
    unchanged = true;
    drawn_ = keepsPixels;
    return;
  }
  drawn_ = true;
  unpresented_ = true;
  drawBlend_ = -1;
  redrawnRects = 0;
  PreparePixels();
  if (partialRedraw && PaintChangedRects()) {
    shown_ = digest;
    if (redrawnRects == 0)
      unpresentedWhole_ = true;
    else
      unpresentedPlaces_.insert(unpresentedPlaces_.end(), regions_.Rects().begin(), regions_.Rects().end());
    return;
  }
  unpresentedWhole_ = true;
  Clear(kBackground);
  const size_t from = PaintKeptPicture();
  for (size_t i = from; i < list_.size(); ++i) Execute(list_[i]);
  shown_ = digest;
  // A target that keeps its picture now holds this whole frame: the next repaints it in parts.
  if (partialRedraw && targetKeepsPicture) frameHeld_ = true;
}

void Renderer::Execute(const DrawCommand& c) {
  if (c.sprite)
    ExecuteSprite(*c.sprite, c.draw);
  else
    ExecuteFill(c.draw.dest, c.draw.color);
}

// The frame drawn only where it differs from the last one: straight onto the target when it
// keeps its picture between frames (targetKeepsPicture), else into a kept picture copied to the
// back buffer whole with no blending. False when it is better drawn whole (too much changed;
// behind a popup the scene under the veil is then kept on its own).
bool Renderer::PaintChangedRects() {
  const int w = Screen::width, h = Screen::height;
  if (!regions_.Update(list_, w, h)) {
    frameHeld_ = false;
    return false;
  }
  if (!targetKeepsPicture && !UseFramePicture(w, h)) return false;
  drawBlend_ = -1;
  if (!frameHeld_) {
    Clear(kBackground);
    for (size_t i = 0; i < list_.size(); ++i) Execute(list_[i]);
    frameHeld_ = true;
  } else {
    for (const PixelRect& r : regions_.Rects()) RepaintPlace(r);
    SDL_RenderSetClipRect(sdl_, nullptr);
    redrawnRects = static_cast<int>(regions_.Rects().size());
  }
  if (targetKeepsPicture) return true;
  SDL_SetRenderTarget(sdl_, nullptr);
  drawBlend_ = -1;
  const SDL_Rect whole{0, 0, w, h};
  SDL_RenderCopy(sdl_, frame_, nullptr, &whole);
  return true;
}

// Makes the kept picture the render target (made anew for another screen size). False, with
// partial redrawing off, when the renderer cannot draw into it.
bool Renderer::UseFramePicture(int w, int h) {
  if (!frame_ || frameWidth_ != w || frameHeight_ != h) {
    DropFramePicture();
    frame_ = SDL_CreateTexture(sdl_, pictureFormat, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!frame_) {
      partialRedraw = false;
      return false;
    }
    frameWidth_ = w;
    frameHeight_ = h;
    SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
    SpriteLibrary::RestoreTexturing(sdl_, frame_);
  }
  if (SDL_SetRenderTarget(sdl_, frame_) != 0) {
    DropFramePicture();
    partialRedraw = false;
    return false;
  }
  return true;
}

// One changed place, from the bottom up, clipped to it: from the last draw that hides all of it
// (the backdrop, a full-screen panel), else from the background colour.
void Renderer::RepaintPlace(const PixelRect& r) {
  const SDL_Rect clip{r.x, r.y, r.w, r.h};
  SDL_RenderSetClipRect(sdl_, &clip);
  const std::vector<PixelRect>& bounds = regions_.Bounds();
  size_t from = list_.size();
  while (from > 0 && !Hides(list_[from - 1], r)) --from;
  if (from == 0) {
    // SDL_RenderClear ignores the clip: the background is filled instead.
    SetBlend(SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, ToByte(kBackground.r), ToByte(kBackground.g), ToByte(kBackground.b),
                           ToByte(kBackground.a));
    SDL_RenderFillRect(sdl_, &clip);
  } else {
    --from;
  }
  for (size_t i = from; i < list_.size(); ++i)
    if (bounds[i].Overlaps(r)) Execute(list_[i]);
}

// Whether a draw covers every pixel of `r` with opaque colour, so nothing under it shows there:
// upright, whole (not a partial fill), of art with no transparent pixel at full alpha.
bool Renderer::Hides(const DrawCommand& c, const PixelRect& r) {
  const SpriteDraw& d = c.draw;
  if (d.rotation != 0.0f || ToByte(d.color.a) != 255 || d.fillAmount < 1.0f) return false;
  if (c.sprite && (!c.sprite->opaque || c.sprite->streaming)) return false;
  const float left = std::min(d.dest.x, d.dest.x + d.dest.width);
  const float right = std::max(d.dest.x, d.dest.x + d.dest.width);
  const float top = std::min(d.dest.y, d.dest.y + d.dest.height);
  const float bottom = std::max(d.dest.y, d.dest.y + d.dest.height);
  return left <= static_cast<float>(r.x) && top <= static_cast<float>(r.y) &&
         right >= static_cast<float>(r.x + r.w) && bottom >= static_cast<float>(r.y + r.h);
}

// Art drawn for the first time (or again after its texture went) has no pixels yet: they are all
// read at once, in parallel, before the first of them is drawn.
void Renderer::PreparePixels() {
  pending_.clear();
  for (size_t i = 0; i < list_.size(); ++i) {
    const SpriteData* s = list_[i].sprite.get();
    if (s && !s->surface && !s->svg.empty() && !s->textures.count(sdl_)) pending_.push_back(s);
  }
  if (pending_.size() < 2) return;
  std::sort(pending_.begin(), pending_.end());
  pending_.erase(std::unique(pending_.begin(), pending_.end()), pending_.end());
  SpriteLibrary::EnsureSurfaces(pending_);
}

// Behind a popup the scene is usually still (the game waits for the player): once the draws under
// its veil are the same two frames running, they are drawn once into a picture that later frames
// copy whole, with no blending. Returns the first draw still to be made. A target that keeps its
// picture repaints a still popup in parts instead, and draws whole only while much changes (the
// popup coming in): there a window-sized picture costs more memory than the whole frames it saves.
size_t Renderer::PaintKeptPicture() {
  const int w = Screen::width, h = Screen::height;
  const size_t veil = list_.VeilEnd(w, h);
  if (veil == 0 || (partialRedraw && targetKeepsPicture)) {
    DropKeptPicture();
    return 0;
  }
  const uint64_t under = list_.Digest(veil, w, h);
  const bool held = under == lastUnderVeil_;
  lastUnderVeil_ = under;
  if (!(kept_ && keptDigest_ == under && keptWidth_ == w && keptHeight_ == h)) {
    if (!held || !SDL_RenderTargetSupported(sdl_)) return 0;
    if (!kept_ || keptWidth_ != w || keptHeight_ != h) {
      if (kept_) SDL_DestroyTexture(kept_);
      kept_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
      keptWidth_ = w;
      keptHeight_ = h;
      if (!kept_) return 0;
      SpriteLibrary::RestoreTexturing(sdl_, kept_);
    }
    if (SDL_SetRenderTarget(sdl_, kept_) != 0) {
      DropKeptPicture();
      return 0;
    }
    drawBlend_ = -1;
    Clear(kBackground);
    for (size_t i = 0; i < veil; ++i) Execute(list_[i]);
    SDL_SetRenderTarget(sdl_, nullptr);
    drawBlend_ = -1;
    keptDigest_ = under;
  }
  SDL_SetTextureBlendMode(kept_, SDL_BLENDMODE_NONE);
  const SDL_Rect whole{0, 0, w, h};
  SDL_RenderCopy(sdl_, kept_, nullptr, &whole);
  keptDraws = static_cast<int>(veil);
  return veil;
}

// The OnGUI calls of a frame nobody looks at: only components whose class has an OnGUI are called.
void Renderer::GuiWithoutDrawing() {
  Gui::BeginSilentPass();
  Lifecycle::GuiOfRunning();
  Gui::EndPass();
}
