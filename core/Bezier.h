// Quadratic and cubic Bezier curves through 3D control points.
#pragma once

#include "platform/engine/Vector3.h"

namespace Core {

enum class BezierType {
  Bezier2 = 0,  // quadratic: three control points
  Bezier3 = 1,  // cubic: four control points
};

class Bezier {
 public:
  // A quadratic curve from v0 to v2.
  Bezier(const Engine::Vector3& v0, const Engine::Vector3& v1, const Engine::Vector3& v2);
  // A cubic curve from v0 to v3.
  Bezier(const Engine::Vector3& v0, const Engine::Vector3& v1, const Engine::Vector3& v2, const Engine::Vector3& v3);

  // The point at parameter `ratio` (not clamped: values outside 0..1 extrapolate), in 32-bit floats.
  Engine::Vector3 Calculate(float ratio) const;

 private:
  BezierType m_bezierType;  // which formula Calculate uses
  Engine::Vector3 m_v0;     // start point
  Engine::Vector3 m_v1;     // first control point
  Engine::Vector3 m_v2;     // second control point (the end of a quadratic curve)
  Engine::Vector3 m_v3;     // end of a cubic curve; zero and unused for a quadratic one
};

}  // namespace Core
