// Draws sprites, filled shapes and text into the current back end's SDL renderer.
// Coordinates here are screen pixels with the origin at the top left (SDL's convention).
#pragma once
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/sprite.h"

struct SDL_Renderer;
class Canvas;
class Component;
class SpriteRenderer;

enum class FillMethod { Horizontal, Vertical, Radial360 };

struct SpriteDraw {
  Rect dest{};               // pixels, top-left origin, before rotation
  Vec2 pivot{0.5f, 0.5f};    // rotation centre as a fraction of dest (0,0 = top left)
  float rotation = 0;        // degrees counter-clockwise on screen
  Color color{};             // tint and alpha
  bool flipX = false;
  bool flipY = false;
  // Partial drawing (image fill): amount 0..1 by method; origin 0 = left/bottom/top for radial.
  // Origin 1 = right (horizontal), top (vertical); radial origins go 0 top, 1 right, 2 bottom, 3 left.
  float fillAmount = 1.0f;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
};

class Renderer {
 public:
  explicit Renderer(SDL_Renderer* sdl) : sdl_(sdl) {}
  SDL_Renderer* sdl() const { return sdl_; }
  void Clear(Color c);
  void DrawSprite(const Sprite& sprite, const SpriteDraw& draw);
  void FillRect(Rect pixels, Color c);
  // Step 7: draws the whole frame (world sprites, canvases, then the OnGUI pass). A headless run
  // draws only frames whose pixels are read (a capture asked for, alwaysDraw); the others run the
  // OnGUI calls without drawing, since the widget layout the raycast uses never depends on drawing.
  void RenderFrame();
  // Draws this frame now if step 7 skipped it (a capture asked for at the frame's end, a read-back).
  void EnsureDrawn();
  // Whether the back buffer holds the current frame (false after a skipped headless frame).
  bool FrameDrawn() const { return drawn_; }
  // Headless: draw every frame (tests and benchmarks that read or time the pixels set it).
  bool alwaysDraw = false;
  // Counts of the last frame, for benchmarks (0 draw calls on a skipped headless frame).
  int drawCalls = 0;
  int textRenders = 0;  // text textures (re)made
  // Pixels added to every draw of this frame (the view shake of the vibration fallback).
  Vec2 viewOffset{0, 0};
  // Multiplies the colour of widget draws; the canvas sets it for the greyed graphic of a button.
  Color widgetTint{1, 1, 1, 1};

 private:
  bool ScalesInSoftware();
  bool WillBeRead() const;
  void DrawScene();
  void GuiWithoutDrawing();
  SDL_Renderer* sdl_;
  bool drawn_ = false;
  // The frame's lists, kept between frames so that a frame allocates nothing once they have grown.
  std::vector<Canvas*> canvases_;
  std::vector<SpriteRenderer*> sprites_;
  std::vector<Component*> gui_;
  int software_ = -1;  // whether sdl_ draws in software (read on first use)
};
