// The engine's RGBA colour of 32-bit floats.
#pragma once

namespace Engine {

// A plain value of four floats, usable in constant expressions, with named colours, a grey level,
// blending and componentwise arithmetic. The operators do not clamp, so results can leave the 0 to
// 1 range. They treat alpha like the other channels, whereas Grayscale ignores it. A
// default-constructed colour equals Clear(), not Black().
struct Color {
  float r = 0;  // red, 0 to 1
  float g = 0;  // green, 0 to 1
  float b = 0;  // blue, 0 to 1
  float a = 0;  // opacity, 0 to 1

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }

  // Luminance-weighted grey level of the colour.
  constexpr float Grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  // Componentwise blend a + (b - a) t, t clamped to [0, 1].
  static constexpr Color Lerp(const Color& x, const Color& y, float t) {
    // Clamping the factor keeps the blend between its ends: 1.5 acts as 1 and yields y, while 0.25
    // between 0.2 and 0.6 gives 0.3.
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }

  friend constexpr Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
  // Alpha is subtracted too, so White() - Black() is white with opacity 0.
  friend constexpr Color operator-(const Color& x, const Color& y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
  friend constexpr Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
  friend constexpr Color operator*(const Color& x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
  friend constexpr Color operator*(float s, const Color& x) { return x * s; }
  friend constexpr Color operator/(const Color& x, float s) { return {x.r / s, x.g / s, x.b / s, x.a / s}; }
  // Compares the floats exactly, so colours that differ only by rounding are unequal.
  friend constexpr bool operator==(const Color& x, const Color& y) = default;
};

}  // namespace Engine
