// Named resources in the assets folder: text records and files.
#pragma once
#include <optional>
#include <string>

class Resources {
 public:
  // The text resource `name` (assets/<name>.json or assets/<name>.txt), or nullopt (logged).
  static std::optional<std::string> LoadText(const std::string& name);
  // Absolute path of a file under the assets folder.
  static std::string AssetPath(const std::string& relative);
  // Uses `dir` as the assets folder from now on; empty means DefaultAssetsDir().
  static void SetAssetsDir(const std::string& dir);
  static const std::string& AssetsDir();
  // Where this program's assets are: $FRUITSPIN_ASSETS_DIR, else ../share/games/fruitspin or
  // ../share/fruitspin beside the installed binary, else the source tree's assets folder.
  static std::string DefaultAssetsDir();
};
