// Every piece of the game's art reads its size from its own header, and it is the size the
// rasteriser gives it, at the art scales of a full and a half-height window: in a window a sprite
// not yet in the art cache is sized that way long before it is drawn.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/resources.h"
#include "platform/render/art_cache.h"
#include "platform/render/sprite.h"
#include "platform/render/svg_size.h"
#include "scenes/game_scene_parts.h"
#include "scenes/loading_scene.h"

namespace {

std::string Text(const ArtItem& item) {
  if (!item.file.empty()) {
    std::ifstream in(Resources::AssetPath(item.file), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  return item.svg;
}

TEST(ArtSizes, EveryPieceOfArtIsSizedFromItsHeaderAsItIsDrawn) {
  Resources::SetAssetsDir("");
  const std::string cache = ArtCache::Folder();
  ArtCache::SetFolder("");  // drawn here, neither read nor stored
  std::vector<ArtItem> items;
  ListPlayArt(items);
  ListScreensArt(items);
  ListProgressionArt(items);
  ListServicesArt(items);
  for (const auto& file : LoadingSceneArt())
    items.push_back(ArtItem{
        .name = file.relativePath, .file = file.relativePath, .width = file.width, .height = file.height});
  ASSERT_GT(items.size(), 100u);
  for (const float scale : {1.0f, 0.5f}) {
    SpriteLibrary::SetArtScale(scale);
    for (const ArtItem& item : items) {
      SCOPED_TRACE(item.name + " at " + std::to_string(scale));
      const std::string svg = Text(item);
      const Sprite drawn = SpriteLibrary::FromSvg(item.name, svg, item.width, item.height);
      ASSERT_FALSE(drawn->placeholder);
      int w = 0, h = 0;
      ASSERT_TRUE(SvgPixelSize(svg, drawn->askedWidth, drawn->askedHeight, w, h));
      EXPECT_EQ(w, drawn->width);
      EXPECT_EQ(h, drawn->height);
    }
  }
  SpriteLibrary::SetArtScale(1.0f);
  ArtCache::SetFolder(cache);
}

}  // namespace
