// Sprites: RGBA images rasterised once (from SVG art or drawn in code) and drawn by the renderer.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

struct SpriteData {
  std::string name;
  // RGBA32, owned; may be let go once a texture exists, and SVG art in a window has none until it
  // is first drawn (its size is known before its pixels).
  mutable SDL_Surface* surface = nullptr;
  mutable int width = 0;  // pixels
  mutable int height = 0;
  mutable bool placeholder = false;  // a magenta checker stands in for art that failed to load
  mutable bool opaque = false;       // every pixel has full alpha: drawn without blending
  // Smooth art kept below the size it is drawn at: an upright draw of it samples the nearest
  // texel, which looks the same there and costs a CPU rasteriser less than mixing four.
  bool magnifyNearest = false;
  // How far from its centre the visible pixels reach, in sprite sizes, a filtered texel around
  // included (0: not known, taken as its corners). A round tray turned about its centre then
  // covers its upright square, not the box of a turned square: half the pixels to repaint.
  mutable float reach = 0.0f;
  // Pixels rasterised per pixel asked for (the art scale at the time).
  mutable float scale = 1.0f;
  // Where the pixels come from again once `surface` is let go (SVG art): its text, the pixel size
  // it is rasterised at, and the size asked for at the full 1080 x 1920 (for another art scale).
  std::string svg;
  mutable int askedWidth = 0, askedHeight = 0;
  int fullWidth = 0, fullHeight = 0;
  // Its next pixels set its size: rasterised again at a new art scale, or sized from its SVG's
  // header before it was ever drawn.
  mutable bool resized = false;
  bool dropPixels = false;     // its owner makes the pixels again if needed (text): they may go too
  mutable long lastDrawn = 0;  // the frame its texture was last used in
  // Unique for the life of the process (an address may be reused): how a frame's draw list names it.
  const uint64_t serial = NextSerial();
  // A streaming sprite (a video's picture) changes its pixels in place: the writer bumps
  // `revision` and each renderer's texture is refreshed on its next draw.
  bool streaming = false;
  int revision = 0;
  mutable std::unordered_map<SDL_Renderer*, int> textureRevisions;
  // Textures made from `surface`, one per renderer, created on first draw.
  mutable std::unordered_map<SDL_Renderer*, SDL_Texture*> textures;
  // Copies scaled in advance to a drawn size, for software renderers (which scale slowly while
  // drawing); the most recently used first, a few at most.
  struct ScaledTexture {
    SDL_Renderer* renderer = nullptr;
    int width = 0, height = 0;
    SDL_Texture* texture = nullptr;
  };
  mutable std::vector<ScaledTexture> scaled;
  SpriteData() = default;
  SpriteData(const SpriteData&) = delete;  // owns its surface and textures: share the Sprite instead
  SpriteData& operator=(const SpriteData&) = delete;
  ~SpriteData();

 private:
  static uint64_t NextSerial();
};
using Sprite = std::shared_ptr<SpriteData>;

class SpriteLibrary {
 public:
  // Rasterises SVG text to a sprite that fits width x height pixels (aspect kept). A malformed
  // SVG is logged once and answered with the placeholder.
  static Sprite FromSvg(const std::string& name, const std::string& svg, int width, int height);
  // Loads assets/<relativePath> (an .svg) the same way.
  static Sprite LoadSvgFile(const std::string& name, const std::string& relativePath, int width, int height);
  // Takes ownership of an RGBA32 surface.
  static Sprite FromSurface(const std::string& name, SDL_Surface* surface);
  // An opaque black RGBA32 sprite whose pixels are rewritten while it is shown (see `streaming`).
  static Sprite Streaming(const std::string& name, int width, int height);
  // Registry by name (the scene registers what it rasterised at load).
  static void Add(const std::string& name, Sprite sprite);
  // The named sprite, or the placeholder (logged once per name).
  static Sprite Get(const std::string& name);
  static bool Has(const std::string& name);
  static Sprite Placeholder();
  // A small opaque white sprite: plain rectangles are drawn with it, tinted by their colour.
  static Sprite White();
  static void Clear();
  // Main thread: the sprite's texture for `renderer`, made on first use (nullptr on failure).
  static SDL_Texture* TextureFor(const SpriteData& sprite, SDL_Renderer* renderer);
  // Main thread: a texture of the sprite scaled to width x height pixels for `renderer`, or nullptr.
  static SDL_Texture* ScaledTextureFor(const SpriteData& sprite, SDL_Renderer* renderer, int width,
                                       int height);
  // Art is rasterised at this fraction of the size asked for (a small window needs fewer pixels);
  // 1 by default. Sprites made earlier keep their pixels.
  static void SetArtScale(float scale);
  static float ArtScale();
  // Main thread: a new art scale for the registered SVG art too. Sprites whose scale differs from
  // it by more than `ratio` (either way) let their pixels and textures go and are rasterised
  // again at the new scale when next drawn; returns how many.
  static int Rescale(float scale, float ratio);
  // Whether a sprite's CPU pixels are let go once its texture exists (a window: the texture is
  // all that is drawn); art is read again from the cache or the SVG when it is needed. While it
  // is on, SVG art found in the cache is not read at all until it is first drawn, and art drawn
  // anew is stored and let go at once.
  static void SetReleasePixels(bool release);
  static bool ReleasingPixels();
  // Whether a texture with a side of a power of two texels is made one texel longer on that side,
  // its edge repeated, and drawn from its own rectangle only (on by default). Mesa's CPU rasteriser
  // compiles its shaders again for every mix of power-of-two sides among the textures they sample,
  // some 25 ms each on a first start.
  static void SetPadPowerOfTwo(bool pad);
  // Main thread: makes sure `sprite` has its CPU pixels (false when they cannot come back).
  static bool EnsureSurface(const SpriteData& sprite);
  // Main thread: EnsureSurface for each of `sprites` (distinct), read or rasterised on a few
  // worker threads at once: a screen drawn for the first time does not read its art one by one.
  static void EnsureSurfaces(const std::vector<const SpriteData*>& sprites);
  // Main thread: while pixels are released, rasterises the registered SVG art that has never been
  // drawn into the art cache on two low-priority worker threads, keeping none of it, so that when
  // it is first shown it is read, not drawn. Stops a warming under way first.
  static void WarmCache();
  // Main thread: the same for SVG files under assets/ at the art scale `scale` (before any sprite
  // is made: the window's first art while it opens), on as many threads as there are cores to
  // spare, at normal priority; FinishWarming waits for it. Their pixels are kept for the first
  // EnsureSurface of a sprite of the same art and size (until the next warming starts or stops).
  struct ArtFile {
    std::string relativePath;
    int width, height;
  };
  static void WarmFiles(const std::vector<ArtFile>& files, float scale);
  // Main thread: waits until the warming under way has drawn everything.
  static void FinishWarming();
  // Main thread: stops the warming (the item being drawn is finished), waits for its threads and
  // lets kept pixels that no sprite took go.
  static void StopWarming();
  // Main thread: destroys `renderer`'s textures of sprites not drawn since frame `before` whose
  // pixels can come back (closed screens); returns how many went.
  static int ReleaseUnused(SDL_Renderer* renderer, long before);
  // Main thread, after `texture` was made (or its filter set) on SDL's OpenGL renderer: SDL 2.26
  // switches texturing off in OpenGL's fixed pipeline as it makes a texture, behind its own record
  // of the state, so the draws still queued would run untextured; binding turns it on again.
  static void RestoreTexturing(SDL_Renderer* renderer, SDL_Texture* texture);
  // A back end calls this before destroying its renderer: every texture made for it is released.
  static void ForgetRenderer(SDL_Renderer* renderer);
};
