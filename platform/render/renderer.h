// Draws sprites, filled shapes and text into the current back end's SDL renderer.
// Coordinates here are screen pixels with the origin at the top left (SDL's convention).
#pragma once
#include <string>

#include "platform/core/math.h"
#include "platform/render/sprite.h"

struct SDL_Renderer;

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
  // Draws the whole frame: world sprites, canvases, then the OnGUI pass (step 7).
  void RenderFrame();
  // Counts of the last frame, for benchmarks.
  int drawCalls = 0;
  int textRenders = 0;  // text textures (re)made
  // Pixels added to every draw of this frame (the view shake of the vibration fallback).
  Vec2 viewOffset{0, 0};
  // Multiplies the colour of widget draws; the canvas sets it for the greyed graphic of a button.
  Color widgetTint{1, 1, 1, 1};

 private:
  bool ScalesInSoftware();
  SDL_Renderer* sdl_;
  int software_ = -1;  // whether sdl_ draws in software (read on first use)
};
