// The remembered window place: choosing it, and its file.
#include "platform/backend/window_place.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/store/safe_file.h"

namespace {

// Room left above a fitted window for a window manager's title bar.
constexpr int kTitleAllowance = 32;
// Larger than any display: a value past it is not a place this game wrote.
constexpr int kLargest = 32768;

bool Plausible(const WindowRect& r) {
  return r.w > 0 && r.h > 0 && r.w <= kLargest && r.h <= kLargest && std::abs(r.x) <= kLargest &&
         std::abs(r.y) <= kLargest;
}

nlohmann::json ToJson(const WindowRect& r) { return {{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}}; }

std::optional<WindowRect> RectFrom(const nlohmann::json& j) {
  if (!j.is_object()) return std::nullopt;
  WindowRect r;
  for (auto [key, field] : {std::pair{"x", &r.x}, {"y", &r.y}, {"w", &r.w}, {"h", &r.h}}) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    const auto v = it->get<long long>();
    if (v < -kLargest || v > kLargest) return std::nullopt;
    *field = static_cast<int>(v);
  }
  if (!Plausible(r)) return std::nullopt;
  return r;
}

// The largest 9:16 window no taller than `maxH` that fits `area` below a title bar, centred.
WindowRect Fitted(const WindowRect& area, int maxH) {
  const int roomH = std::max(WindowPlaces::kMinHeight, area.h - kTitleAllowance);
  int h = std::min(maxH, roomH);
  int w = static_cast<int>(std::lround(h * 9.0 / 16.0));
  if (w > area.w) {
    w = std::max(WindowPlaces::kMinWidth, area.w);
    h = static_cast<int>(std::lround(w * 16.0 / 9.0));
  }
  w = std::max(w, WindowPlaces::kMinWidth);
  h = std::max(h, WindowPlaces::kMinHeight);
  return {area.x + (area.w - w) / 2, area.y + kTitleAllowance + (roomH - h) / 2, w, h};
}

}  // namespace

namespace WindowPlaces {

std::string DefaultFile() {
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && xdg[0] == '/')
    return std::string(xdg) + "/fruitspin/window.json";
  if (const char* home = std::getenv("HOME"); home && home[0] == '/')
    return std::string(home) + "/.local/state/fruitspin/window.json";
  return "";
}

std::optional<WindowPlace> Load(const std::string& path, std::string* why) {
  auto fail = [why](const std::string& reason) -> std::optional<WindowPlace> {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (path.empty()) return fail("no state folder");
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("no file");
  std::stringstream text;
  text << in.rdbuf();
  if (text.str().size() > 4096) return fail("too long");
  const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (!j.is_object()) return fail("not a JSON object");
  const auto window = RectFrom(j.value("window", nlohmann::json()));
  const auto display = RectFrom(j.value("display", nlohmann::json()));
  if (!window || !display) return fail("no plausible window and display");
  return WindowPlace{*window, *display};
}

bool Save(const std::string& path, const WindowPlace& place, std::string& error) {
  if (path.empty()) {
    error = "no state folder";
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(SafeFile::FolderOf(path), ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  const nlohmann::json j = {{"window", ToJson(place.window)}, {"display", ToJson(place.display)}};
  return SafeFile::ReplaceAtomically(path, j.dump() + "\n", /*durable=*/false, error);
}

WindowRect Choose(const std::vector<DisplayArea>& displays, const std::optional<WindowPlace>& saved,
                  int defaultW, int defaultH) {
  if (displays.empty()) return {0, 0, defaultW, defaultH};
  if (saved) {
    for (const DisplayArea& d : displays) {
      if (!(d.bounds == saved->display)) continue;
      // Its display is there: the same window, made to fit what is usable of it now.
      const WindowRect& u = d.usable;
      WindowRect r = saved->window;
      r.w = std::clamp(r.w, kMinWidth, std::max(kMinWidth, u.w));
      r.h = std::clamp(r.h, kMinHeight, std::max(kMinHeight, u.h - kTitleAllowance));
      r.x = std::clamp(r.x, u.x, std::max(u.x, u.x + u.w - r.w));
      r.y = std::clamp(r.y, u.y, std::max(u.y, u.y + u.h - r.h));
      return r;
    }
  }
  return Fitted(displays.front().usable, defaultH);
}

}  // namespace WindowPlaces
