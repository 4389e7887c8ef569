// Reads the root <svg> element's width, height and viewBox the way the rasteriser (SDL_image's
// nanosvg) does: a length in user units or px, else the viewBox's side; then scaled in single
// precision to fit the asked box and rounded up, as IMG_LoadSizedSVG_RW makes its surface.
#include "platform/render/svg_size.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

// The value of attribute `name` inside the tag `tag` (quotes removed), if present.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
  for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    // A whole attribute name: preceded by a space, followed by optional spaces and '='.
    if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
    size_t i = at + name.size();
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return std::nullopt;
    const size_t close = tag.find(tag[i], i + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return tag.substr(i + 1, close - i - 1);
  }
  return std::nullopt;
}

// A plain positive number, optionally in px; anything else (other units, percentages) is not read.
std::optional<float> Length(std::string_view text) {
  std::string value(text);
  char* end = nullptr;
  const double number = std::strtod(value.c_str(), &end);
  std::string_view rest(end);
  while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front()))) rest.remove_prefix(1);
  while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.remove_suffix(1);
  if (end == value.c_str() || !(rest.empty() || rest == "px") || !std::isfinite(number) || number <= 0)
    return std::nullopt;
  return static_cast<float>(number);
}

// The viewBox's width and height (its third and fourth numbers).
bool ViewBoxSides(std::string_view text, float& width, float& height) {
  std::string value(text);
  for (char& c : value)
    if (c == ',') c = ' ';
  const char* p = value.c_str();
  double numbers[4];
  for (double& n : numbers) {
    char* end = nullptr;
    n = std::strtod(p, &end);
    if (end == p) return false;
    p = end;
  }
  if (!std::isfinite(numbers[2]) || !std::isfinite(numbers[3]) || numbers[2] <= 0 || numbers[3] <= 0)
    return false;
  width = static_cast<float>(numbers[2]);
  height = static_cast<float>(numbers[3]);
  return true;
}

}  // namespace

bool SvgPixelSize(const std::string& svg, int width, int height, int& pixelWidth, int& pixelHeight) {
  if (width <= 0 || height <= 0) return false;
  const size_t open = svg.find("<svg");
  if (open == std::string::npos) return false;
  const size_t close = svg.find('>', open);
  if (close == std::string::npos) return false;
  const std::string_view tag(svg.data() + open + 4, close - open - 4);

  float boxW = 0.0f, boxH = 0.0f;
  const auto box = Attribute(tag, "viewBox");
  const bool hasBox = box && ViewBoxSides(*box, boxW, boxH);
  const auto w = Attribute(tag, "width");
  const auto h = Attribute(tag, "height");
  std::optional<float> sideW = w ? Length(*w) : std::nullopt;
  std::optional<float> sideH = h ? Length(*h) : std::nullopt;
  // A side given in a form not read here is not guessed from the viewBox.
  if ((w && !sideW) || (h && !sideH)) return false;
  if (!sideW && hasBox) sideW = boxW;
  if (!sideH && hasBox) sideH = boxH;
  if (!sideW || !sideH) return false;  // only the shapes' own bounds would tell

  // Single precision throughout, as the rasteriser computes it: a size off by one would not match.
  const float scale = std::fmin(static_cast<float>(width) / *sideW, static_cast<float>(height) / *sideH);
  const float outW = std::ceil(*sideW * scale), outH = std::ceil(*sideH * scale);
  if (!(outW >= 1.0f && outH >= 1.0f && outW <= 16384.0f && outH <= 16384.0f)) return false;
  pixelWidth = static_cast<int>(outW);
  pixelHeight = static_cast<int>(outH);
  return true;
}
