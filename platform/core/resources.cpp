// Text resources and files under the assets folder.
#include "platform/core/resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"

namespace {
// Built on first use, so the default folder is worked out only once something asks for it;
// SetAssetsDir later overwrites this same string.
std::string& Dir() {
  static std::string dir = Resources::DefaultAssetsDir();
  return dir;
}

// An assets folder is one that holds the build settings every run reads first.
bool IsAssetsDir(const std::filesystem::path& dir) {
  std::error_code ec;
  return std::filesystem::is_regular_file(dir / "build_settings.json", ec);
}

std::optional<std::string> ReadFile(const std::filesystem::path& p) {
  std::error_code ec;
  // With the error code a missing path gives false instead of throwing, and directories are turned
  // away here too.
  if (!std::filesystem::is_regular_file(p, ec)) return std::nullopt;
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  // An empty file sets the fail bit on ss, yet str() still returns "", so it counts as found.
  ss << in.rdbuf();
  return ss.str();
}

// Resource names are plain relative names; they never reach outside the assets folder.
bool IsPlainName(const std::string& name) {
  if (name.empty()) return false;
  std::filesystem::path p(name);
  // Joining an absolute path with / would drop the assets folder altogether.
  if (p.is_absolute()) return false;
  // Compares whole path parts: "a/../b" is refused, "a..b" passes.
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}
}  // namespace

std::optional<std::string> Resources::LoadText(const std::string& name) {
  if (!IsPlainName(name)) {
    Log::Error("resource name '" + name + "' is not a plain name inside the assets folder");
    return std::nullopt;
  }
  // The extension is appended, not replaced, so "a.b" tries "a.b.json" first, then "a.b.txt".
  for (const char* ext : {".json", ".txt"}) {
    if (auto text = ReadFile(std::filesystem::path(Dir()) / (name + ext))) return text;
  }
  Log::Error("resource '" + name + "' not found: looked for " + name + ".json and " + name + ".txt in " +
             Dir());
  return std::nullopt;
}

std::string Resources::AssetPath(const std::string& relative) {
  return (std::filesystem::path(Dir()) / relative).string();
}

void Resources::SetAssetsDir(const std::string& dir) { Dir() = dir.empty() ? DefaultAssetsDir() : dir; }

std::string Resources::DefaultAssetsDir() {
  if (const char* dir = std::getenv("FRUITSPIN_ASSETS_DIR"); dir && *dir) return dir;
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // PREFIX/games/fruitspin reads PREFIX/share/games/fruitspin, as Debian lays out games; an
    // install into PREFIX/bin, PREFIX/share/fruitspin.
    const std::filesystem::path prefix = exe.parent_path().parent_path();
    for (const auto& installed : {prefix / "share" / "games" / "fruitspin", prefix / "share" / "fruitspin"})
      if (IsAssetsDir(installed)) return installed.string();
  }
  return FRUITSPIN_SOURCE_DIR "/assets";
}

const std::string& Resources::AssetsDir() { return Dir(); }
