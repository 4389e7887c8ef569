// Pieces both back ends share: the letterboxed game area, reading the finished frame back and
// releasing the text faces.
#pragma once
#include <memory>

class Renderer;

struct SDL_Renderer;
struct SDL_Surface;

// The game's area of a w x h pixel output: the largest 9:16 rectangle centred in it (the rest
// shows the clear colour), at least 1 x 1.
struct Letterbox {
  int x = 0, y = 0, w = 1, h = 1;
};
Letterbox LetterboxFor(int w, int h);

// The renderer's viewport as a new RGBA32 surface (caller frees), or nullptr (logged).
SDL_Surface* ReadRendererPixels(SDL_Renderer* renderer);
// Releases every texture made for `sdl`, destroys it and the Renderer drawing into it, and closes
// the cached text faces; both are left empty. Safe when already closed.
void DestroyRenderer(SDL_Renderer*& sdl, std::unique_ptr<Renderer>& renderer);
