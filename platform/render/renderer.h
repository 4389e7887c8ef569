// Draws sprites, filled shapes and text into the current back end's SDL renderer.
// Coordinates here are screen pixels with the origin at the top left (SDL's convention).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/draw_list.h"
#include "platform/render/redraw_regions.h"
#include "platform/render/sprite.h"

struct SDL_Renderer;
struct SDL_Texture;
class Canvas;
class Component;
class SpriteRenderer;

class Renderer {
 public:
  explicit Renderer(SDL_Renderer* sdl) : sdl_(sdl) {}
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  SDL_Renderer* sdl() const { return sdl_; }
  void Clear(Color c);
  void DrawSprite(const Sprite& sprite, const SpriteDraw& draw);
  void FillRect(Rect pixels, Color c);
  // Step 7: draws the whole frame (world sprites, canvases, then the OnGUI pass). A headless run
  // draws only frames whose pixels are read (a capture asked for, alwaysDraw); the others run the
  // OnGUI calls without drawing, since the widget layout the raycast uses never depends on drawing.
  // The draws are recorded first: a frame that would draw exactly what is already shown touches
  // no pixel (and a window does not present it), and the part of the scene under a popup's
  // full-screen veil is kept as one picture while it stays the same.
  void RenderFrame();
  // Draws this frame now if step 7 skipped it (a capture asked for at the frame's end, a read-back).
  void EnsureDrawn();
  // Whether the back buffer holds the current frame (false after a skipped headless frame).
  bool FrameDrawn() const { return drawn_; }
  // The draws of the last frame recorded (EnsureDrawn records one that was skipped).
  const DrawList& LastDrawList() const { return list_; }
  // Forgets what is shown, so the next frame is drawn in full (the window was exposed or resized).
  void Invalidate();
  // Whether pixels were drawn since the last call: a window presents only then. A window that
  // copies only changed places to the display also learns where: `whole` when the whole target
  // was drawn, else `places` (screen pixels) holds every place repainted since the last call.
  bool TakeUnpresented(bool* whole = nullptr, std::vector<PixelRect>* places = nullptr);
  // Headless: draw every frame (tests and benchmarks that read or time the pixels set it).
  bool alwaysDraw = false;
  // This frame is stepped but not drawn in a window (a still screen drawn every other frame); a
  // capture asked for, or alwaysDraw, draws it all the same.
  bool resting = false;
  // Keep the last picture in a texture and redraw only the places that changed (a window sets it
  // when its renderer can draw into textures; FRUITSPIN_PARTIAL_REDRAW=off there turns it off).
  bool partialRedraw = false;
  // The target still holds the last picture when a frame starts (a headless surface; a window
  // whose back buffer a probe found kept across presents): changed places are repainted straight
  // onto it, with no picture kept in a texture and no copy of it each frame.
  bool targetKeepsPicture = false;
  // Draws that land texel for texel on pixels (upright, unscaled, at whole pixels) sample their
  // nearest texel, the rest filter linearly: the same pixels, at about half the cost on a CPU
  // rasteriser. Only for SDL's OpenGL renderer, whose filter change `UseFilter` is written for.
  bool nearestWhenExact = false;
  static constexpr uint32_t kBackgroundRgb = 0x0b1f4d;  // what shows where nothing is drawn
  static constexpr uint32_t kArgb8888 = 0x16362004;     // SDL_PIXELFORMAT_ARGB8888
  uint32_t pictureFormat = kArgb8888;                   // the kept picture's: best the target's own
  int redrawnRects = 0;  // rectangles the last frame redrew in parts (0: drawn whole, or skipped)
  // Counts of the last frame, for benchmarks (0 draw calls on a skipped headless frame).
  int drawCalls = 0;       // draws the frame asked for (also when its pixels were already shown)
  int textRenders = 0;     // text textures (re)made
  bool unchanged = false;  // the last frame drew what was already shown, so no pixel was touched
  int keptDraws = 0;       // draws of the last frame taken from the kept picture under a popup
  // Pixels added to every draw of this frame (the view shake of the vibration fallback).
  Vec2 viewOffset{0, 0};
  // Pixels the game adds to the drawn picture of world and canvases (a shake of what is shown,
  // never of where things are).
  Vec2 pictureOffset{0, 0};
  // Multiplies the colour of widget draws; the canvas sets it for the greyed graphic of a button.
  Color widgetTint{1, 1, 1, 1};

 private:
  bool ScalesInSoftware();
  bool WillBeRead() const;
  void DrawScene();
  void Record();
  void Paint();
  void PreparePixels();
  size_t PaintKeptPicture();
  bool PaintChangedRects();
  bool UseFramePicture(int w, int h);
  void RepaintPlace(const PixelRect& r);
  static bool Hides(const DrawCommand& c, const PixelRect& r);
  void Execute(const DrawCommand& c);
  void DropFramePicture();
  void GuiWithoutDrawing();
  void ExecuteSprite(const SpriteData& sprite, const SpriteDraw& draw);
  void ExecuteFill(Rect pixels, Color c);
  void SetBlend(int mode);
  // Sets the texture's filter; call it just before drawing that texture.
  void UseFilter(SDL_Texture* texture, bool nearest);
  void DropKeptPicture();
  SDL_Renderer* sdl_;
  bool drawn_ = false;
  bool recording_ = false;
  bool recorded_ = false;  // this frame's draws are in list_
  bool unpresented_ = false;
  bool unpresentedWhole_ = false;
  std::vector<PixelRect> unpresentedPlaces_;
  int drawBlend_ = -1;  // the draw colour's blend mode as last set (-1: unknown)
  DrawList list_;
  // The digest of what the target holds (0: unknown, draw in full).
  uint64_t shown_ = 0;
  // The picture of everything under a popup's veil, the veil included, and its digest; the digest
  // of the last frame's part under the veil (kept only once it held still for a frame).
  SDL_Texture* kept_ = nullptr;
  int keptWidth_ = 0, keptHeight_ = 0;
  uint64_t keptDigest_ = 0, lastUnderVeil_ = 0;
  int lastRelease_ = 0;  // the frame unused textures were last let go
  // The last picture drawn in parts or whole (partialRedraw), and whether it is complete.
  RedrawRegions regions_;
  SDL_Texture* frame_ = nullptr;
  int frameWidth_ = 0, frameHeight_ = 0;
  bool frameHeld_ = false;
  // The frame's lists, kept between frames so that a frame allocates nothing once they have grown.
  std::vector<Canvas*> canvases_;
  std::vector<SpriteRenderer*> sprites_;
  std::vector<Component*> gui_;
  std::vector<const SpriteData*> pending_;  // sprites whose pixels this frame reads
  int software_ = -1;                       // whether sdl_ draws in software (read on first use)
};
