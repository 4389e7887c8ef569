// Pieces both back ends share: reading the finished frame back and releasing the text faces.
#pragma once
#include <memory>

class Renderer;

struct SDL_Renderer;
struct SDL_Surface;

// The renderer's viewport as a new RGBA32 surface (caller frees), or nullptr (logged).
SDL_Surface* ReadRendererPixels(SDL_Renderer* renderer);
// Releases every texture made for `sdl`, destroys it and the Renderer drawing into it, and closes
// the cached text faces; both are left empty. Safe when already closed.
void DestroyRenderer(SDL_Renderer*& sdl, std::unique_ptr<Renderer>& renderer);
