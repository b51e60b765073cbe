// The engine's scalar math helpers in 32-bit floats: angles in degrees, clamps, blends, rounding.
#pragma once

#include <cmath>
#include <limits>

namespace Engine {

// Scalar helpers with the engine's conventions: Sign(0) is +1, Approximately is relative to the
// operands' size, angles are degrees unless a name says radians, rounding goes to even at halves.
struct Mathf {
  static constexpr float PI = 3.14159265358979f;
  static constexpr float Deg2Rad = PI / 180.0f;  // degrees to radians
  static constexpr float Rad2Deg = 180.0f / PI;  // radians to degrees
  static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();  // the smallest float above 0
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  static constexpr float Min(float a, float b) { return a < b ? a : b; }
  static constexpr float Max(float a, float b) { return a > b ? a : b; }
  static constexpr int Min(int a, int b) { return a < b ? a : b; }
  static constexpr int Max(int a, int b) { return a > b ? a : b; }
  static constexpr float Abs(float v) { return v < 0 ? -v : v; }
  // +1 for zero and positive values (and NaN), -1 for negative ones.
  static constexpr float Sign(float v) { return v >= 0 || v != v ? 1.0f : -1.0f; }
  static constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
  // a + (b - a) t with t clamped to [0, 1].
  static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // Where `v` lies between a and b, clamped to [0, 1]; 0 when a equals b.
  static constexpr float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
  // Whether a and b differ by less than a millionth of the larger magnitude (or 8 times Epsilon near 0).
  static bool Approximately(float a, float b) {
    return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8);
  }
  // t wrapped into [0, length).
  static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
  // t bounced between 0 and length.
  static float PingPong(float t, float length) { return length - std::fabs(Repeat(t, length * 2) - length); }
  // Shortest signed difference from `current` to `target` in degrees, in [-180, 180].
  static float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    return delta > 180.0f ? delta - 360.0f : delta;
  }
  // Lerp between angles along the shortest way round.
  static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
  // Moves `current` toward `target` by at most `maxDelta`.
  static float MoveTowards(float current, float target, float maxDelta) {
    return std::fabs(target - current) <= maxDelta ? target : current + Sign(target - current) * maxDelta;
  }
  static float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
  }
  // Hermite ease between from and to, t clamped to [0, 1].
  static constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
  }
  // Halves round to the even neighbour. Out-of-range values saturate; NaN gives 0.
  static int RoundToInt(float v) { return ToInt(std::nearbyint(v)); }
  static int FloorToInt(float v) { return ToInt(std::floor(v)); }
  static int CeilToInt(float v) { return ToInt(std::ceil(v)); }
  // Truncates toward zero, saturating at the ends of int; NaN gives 0.
  static constexpr int ToInt(float v) {
    if (v != v) return 0;
    if (v >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
  }
};

}  // namespace Engine
