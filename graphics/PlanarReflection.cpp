// Planar mirror geometry.
#include "graphics/PlanarReflection.h"

#include <cmath>

#include "platform/engine/GL.h"
#include "platform/engine/SceneObject.h"

using Engine::Matrix4x4;
using Engine::Vector3;
using Engine::Vector4;

namespace PlanarReflection {

// Builds the matrices of a planar mirror and runs the mirrored render. Render turns the pass into
// a plane, the plane into a reflection matrix and that into the reflection camera's view, then
// bends the viewer's projection to a clip plane expressed in that view. Render does not call
// PlaneUsable, so testing the plane is left to the caller. Camera settings and the handing out of
// the texture are separate steps, and no state is kept between calls.
Matrix4x4 CalculateReflectionMatrix(const Vector4& p) {
  Matrix4x4 r = Matrix4x4::Identity();
  // For the plane y = 2, p is (0, 1, 0, -2) and row 1 becomes (0, -1, 0, 4), so a point at y = 5
  // lands at -5 + 4 = -1, as far below the plane as it was above.
  r.SetRow(0, {1 - 2 * p.x * p.x, -2 * p.x * p.y, -2 * p.x * p.z, -2 * p.w * p.x});
  r.SetRow(1, {-2 * p.y * p.x, 1 - 2 * p.y * p.y, -2 * p.y * p.z, -2 * p.w * p.y});
  r.SetRow(2, {-2 * p.z * p.x, -2 * p.z * p.y, 1 - 2 * p.z * p.z, -2 * p.w * p.z});
  r.SetRow(3, {0, 0, 0, 1});
  return r;
}

Vector4 CameraSpacePlane(const Matrix4x4& worldToCamera, const Vector3& position, const Vector3& normal, float sideSign,
                         float clipOffset) {
  const Vector3 offsetPosition = position + normal * clipOffset;
  const Vector3 point = worldToCamera.MultiplyPoint3x4(offsetPosition);
  // The normal is a direction, so it is transformed without translation and brought back to unit
  // length in case the matrix scales.
  const Vector3 n = worldToCamera.MultiplyVector(normal).Normalized() * sideSign;
  return {n.x, n.y, n.z, -Vector3::Dot(point, n)};
}

float Sgn(float value) {
  if (value > 0) return 1;
  if (value < 0) return -1;
  return 0;
}

Matrix4x4 CalculateObliqueMatrix(Matrix4x4 projection, const Vector4& clipPlane) {
  // q is the camera-space position of the clip-space corner on the side the clip plane faces; the
  // new far plane is made to pass through it.
  const Vector4 q = projection.Inverse() * Vector4{Sgn(clipPlane.x), Sgn(clipPlane.y), 1, 1};
  const float dot = clipPlane.x * q.x + clipPlane.y * q.y + clipPlane.z * q.z + clipPlane.w * q.w;
  // A zero or non-finite product would spoil the whole depth row, so the projection is returned
  // unchanged.
  if (dot == 0 || !std::isfinite(dot)) return projection;
  const float scale = 2.0f / dot;
  const Vector4 c{clipPlane.x * scale, clipPlane.y * scale, clipPlane.z * scale, clipPlane.w * scale};
  const Vector4 row3 = projection.GetRow(3);
  // The near plane is row 3 plus row 2, so subtracting row 3 from c makes that sum equal c. At q
  // the scaled plane gives 2 and row 3 gives 1, which leaves 1 for depth: exactly on the far
  // plane.
  projection.SetRow(2, {c.x - row3.x, c.y - row3.y, c.z - row3.z, c.w - row3.w});
  return projection;
}

bool PlaneUsable(const Vector3& position, const Vector3& normal, const Vector3& viewer) {
  if (normal.SqrMagnitude() < 1e-10f) return false;
  // A NaN in the input makes this comparison false, so such a plane counts as unusable.
  return std::fabs(Vector3::Dot(viewer - position, normal)) > 1e-5f;
}

void Render(const ReflectionPass& pass, const Vector3& eulerAngles, const std::function<void()>& beforeRender) {
  // A positive planeOffset moves the mirror plane along the normal: with normal (0, 1, 0),
  // position y = 0 and offset 0.1, w is -0.1 and the plane is y = 0.1. The clip plane below
  // ignores this offset and uses clipOffset alone.
  const Vector4 plane{pass.normal.x, pass.normal.y, pass.normal.z,
                      -Vector3::Dot(pass.normal, pass.position) - pass.planeOffset};
  const Matrix4x4 reflection = CalculateReflectionMatrix(plane);
  auto* viewerPose = pass.viewer->Owner()->GetTransform();
  auto* reflectionPose = pass.reflection->Owner()->GetTransform();
  const Vector3 oldPosition = viewerPose->Position();
  const Vector3 newPosition = reflection.MultiplyPoint(oldPosition);
  // Must be set before the clip plane is computed, because CameraSpacePlane reads this matrix back
  // from the reflection camera.
  pass.reflection->SetWorldToCameraMatrix(pass.viewer->WorldToCameraMatrix() * reflection);

  const Vector4 clipPlane =
      CameraSpacePlane(pass.reflection->WorldToCameraMatrix(), pass.position, pass.normal, 1.0f, pass.clipOffset);
  pass.reflection->SetProjectionMatrix(CalculateObliqueMatrix(pass.viewer->ProjectionMatrix(), clipPlane));
  if (beforeRender) beforeRender();

  reflectionPose->SetPosition(newPosition);
  reflectionPose->SetEulerAngles(eulerAngles);
  // Mirroring reverses the winding of triangles, so without this the front faces would be culled.
  // The switch is global and has to be reset right after the render.
  Engine::GL::SetInvertCulling(true);
  pass.reflection->Render();
  Engine::GL::SetInvertCulling(false);
  reflectionPose->SetPosition(oldPosition);
}

void CopyCameraModes(const Engine::Camera& source, Engine::Camera& destination, const Engine::Skybox* sourceSky,
                     Engine::Skybox* destinationSky) {
  // With other clear flags the destination's skybox is left as it was. The flags themselves are
  // not copied.
  if (source.ClearFlags() == Engine::CameraClearFlags::Skybox && destinationSky != nullptr) {
    if (sourceSky == nullptr || !sourceSky->material) {
      destinationSky->SetEnabled(false);
    } else {
      destinationSky->SetEnabled(true);
      destinationSky->material = sourceSky->material;
    }
  }
  destination.SetFarClipPlane(source.FarClipPlane());
  destination.SetNearClipPlane(source.NearClipPlane());
  destination.SetOrthographic(source.Orthographic());
  destination.SetFieldOfView(source.FieldOfView());
  destination.SetAspect(source.Aspect());
  destination.SetOrthographicSize(source.OrthographicSize());
  destination.SetRenderingPath(source.GetRenderingPath());
}

void HandOut(const std::vector<std::shared_ptr<Engine::Material>>& materials, const std::string& property,
             const std::shared_ptr<Engine::RenderTexture>& texture, const std::string& keyword) {
  for (auto it = materials.rbegin(); it != materials.rend(); ++it) {
    const auto& material = *it;
    if (!material || !material->HasProperty(property)) continue;
    material->SetTexture(property, texture);
    if (!keyword.empty()) material->EnableKeyword(keyword);
  }
}

}  // namespace PlanarReflection
