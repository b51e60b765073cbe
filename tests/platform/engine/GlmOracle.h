// Test helpers: the engine's math values converted to glm (the independent oracle) and compared with a tolerance.
#pragma once

#include <gtest/gtest.h>

#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/Vector4.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <random>

namespace GlmOracle {

inline glm::vec3 ToGlm(const Engine::Vector3& v) { return {v.x, v.y, v.z}; }
inline glm::vec4 ToGlm(const Engine::Vector4& v) { return {v.x, v.y, v.z, v.w}; }
// glm's quaternion constructor takes w first.
inline glm::quat ToGlm(const Engine::Quaternion& q) { return glm::quat(q.w, q.x, q.y, q.z); }
// Both are column-major with column vectors, so the entries copy straight across.
inline glm::mat4 ToGlm(const Engine::Matrix4x4& m) { return glm::make_mat4(m.m); }

inline ::testing::AssertionResult Near(const Engine::Vector3& a, const glm::vec3& b, float tolerance = 1e-4f) {
  if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                       << b.y << ", " << b.z << ")";
}
inline ::testing::AssertionResult Near(const Engine::Vector3& a, const Engine::Vector3& b, float tolerance = 1e-4f) {
  return Near(a, ToGlm(b), tolerance);
}
inline ::testing::AssertionResult Near(const Engine::Matrix4x4& a, const glm::mat4& b, float tolerance = 1e-4f) {
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row)
      if (std::fabs(a(row, col) - b[col][row]) > tolerance)
        return ::testing::AssertionFailure() << "entry (" << row << ", " << col << "): " << a(row, col) << " vs "
                                             << b[col][row];
  return ::testing::AssertionSuccess();
}
// Equal as rotations: q and -q are the same rotation.
inline ::testing::AssertionResult SameRotation(const Engine::Quaternion& a, const glm::quat& b, float tolerance = 1e-4f) {
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (std::fabs(std::fabs(dot) - 1.0f) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs ("
                                       << b.x << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

// A fixed-seed source of test values.
struct Samples {
  std::mt19937 engine{20261229};
  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine); }
  Engine::Vector3 Vector(float range = 10) { return {Uniform(-range, range), Uniform(-range, range), Uniform(-range, range)}; }
  // A vector whose every component's magnitude lies in [lo, hi], each of random sign.
  Engine::Vector3 Scale(float lo = 0.5f, float hi = 2.0f) {
    auto one = [&] { return Uniform(lo, hi) * (Uniform(0, 1) < 0.5f ? -1.0f : 1.0f); };
    return {one(), one(), one()};
  }
  Engine::Quaternion Rotation() {
    return Engine::Quaternion::AngleAxis(Uniform(-360, 360), Vector() + Engine::Vector3{0.1f, 0.2f, 0.3f});
  }
};

}  // namespace GlmOracle
