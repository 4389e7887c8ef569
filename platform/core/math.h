// Small value types shared by the whole engine layer: 2D vectors, colours, rectangles.
#pragma once
#include <cmath>

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  // Component-wise product (scales).
  constexpr Vec2 Scaled(Vec2 o) const { return {x * o.x, y * o.y}; }
};

struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;  // each 0..1
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
  // From 0xRRGGBB and an alpha 0..1.
  static constexpr Color Hex(unsigned rgb, float a = 1.0f) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, a};
  }
};

// Axis-aligned rectangle: x, y of the lower-left corner (y up) unless a caller says otherwise.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool Contains(Vec2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  constexpr Vec2 Center() const { return {x + width / 2, y + height / 2}; }
};

namespace Mathf {
inline constexpr float Pi = 3.14159265358979f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// Rotates a vector by degrees counter-clockwise.
inline Vec2 Rotate(Vec2 v, float degrees) {
  if (degrees == 0.0f) return v;  // most parents stand upright: no cosine and sine to take
  float c = std::cos(degrees * Deg2Rad), s = std::sin(degrees * Deg2Rad);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
// Angle wrapped into (-180, 180].
inline float WrapAngle(float deg) {
  deg = std::fmod(deg, 360.0f);
  if (deg > 180.0f) deg -= 360.0f;
  if (deg <= -180.0f) deg += 360.0f;
  return deg;
}
}  // namespace Mathf
