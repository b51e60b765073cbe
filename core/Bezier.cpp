// Bezier curve evaluation.
#include "core/Bezier.h"

namespace Core {

// Evaluates a curve as a weighted sum of its control points, with the formula fixed by the
// constructor used.
Bezier::Bezier(const Engine::Vector3& v0, const Engine::Vector3& v1, const Engine::Vector3& v2)
    : m_bezierType(BezierType::Bezier2), m_v0(v0), m_v1(v1), m_v2(v2) {}

Bezier::Bezier(const Engine::Vector3& v0, const Engine::Vector3& v1, const Engine::Vector3& v2,
               const Engine::Vector3& v3)
    : m_bezierType(BezierType::Bezier3), m_v0(v0), m_v1(v1), m_v2(v2), m_v3(v3) {}

Engine::Vector3 Bezier::Calculate(float ratio) const {
  const float t = ratio;
  const float u = 1.0f - t;
  // The weights sum to 1: at ratio 0.5 they are 0.25, 0.5 and 0.25.
  if (m_bezierType == BezierType::Bezier2) return m_v0 * (u * u) + m_v1 * (2.0f * u * t) + m_v2 * (t * t);
  return m_v0 * (u * u * u) + m_v1 * (3.0f * u * u * t) + m_v2 * (3.0f * u * t * t) + m_v3 * (t * t * t);
}

}  // namespace Core
