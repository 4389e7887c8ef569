// Pieces both back ends share: reading the finished frame back and releasing the text faces.
#pragma once

struct SDL_Renderer;
struct SDL_Surface;

// The renderer's viewport as a new RGBA32 surface (caller frees), or nullptr (logged).
SDL_Surface* ReadRendererPixels(SDL_Renderer* renderer);
// Closes the cached text faces and SDL_ttf (called when a back end closes).
void ReleaseTextFonts();
