// The engine's RGBA colour of 32-bit floats.
#pragma once

namespace Engine {

struct Color {
  float r = 0;  // red, 0 to 1
  float g = 0;  // green, 0 to 1
  float b = 0;  // blue, 0 to 1
  float a = 0;  // opacity, 0 to 1

  friend constexpr bool operator==(const Color& x, const Color& y) = default;
};

}  // namespace Engine
