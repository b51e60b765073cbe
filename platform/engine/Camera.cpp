// Cameras: their matrices, what they see, and the render pass into the render log.
#include "platform/engine/Camera.h"

#include <algorithm>

#include "platform/engine/RenderLog.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"

namespace Engine {
namespace {

// Whether the box lies wholly outside one clip plane of `clip` (projection * view): all eight corners
// beyond the same plane. Conservative: a box straddling a frustum corner still counts as seen.
bool OutsideView(const Bounds& box, const Matrix4x4& clip) {
  Vector4 corners[8];
  // The three low bits of c choose the sign on each axis, so c = 5 (binary 101) is the corner at
  // +x, -y, +z.
  for (int c = 0; c < 8; ++c) {
    Vector3 e = box.extents;
    Vector3 p = box.center + Vector3{c & 1 ? e.x : -e.x, c & 2 ? e.y : -e.y, c & 4 ? e.z : -e.z};
    corners[c] = clip * Vector4(p, 1);
  }
  auto allBeyond = [&](auto beyond) {
    return std::all_of(std::begin(corners), std::end(corners), beyond);
  };
  // Comparing against w instead of dividing by it keeps corners at or behind the eye, where w can
  // be zero or negative, from causing a division by zero or a flipped sign. Each plane needs its
  // own pass over all eight corners: mixing planes would reject a large box that surrounds the
  // view.
  return allBeyond([](const Vector4& h) { return h.x < -h.w; }) || allBeyond([](const Vector4& h) { return h.x > h.w; }) ||
         allBeyond([](const Vector4& h) { return h.y < -h.w; }) || allBeyond([](const Vector4& h) { return h.y > h.w; }) ||
         allBeyond([](const Vector4& h) { return h.z < -h.w; }) || allBeyond([](const Vector4& h) { return h.z > h.w; });
}

}  // namespace

float Camera::Aspect() const {
  // Zero or a negative value means no aspect was set by hand, which is how ResetAspect returns to
  // the measured size.
  if (aspect_ > 0) return aspect_;
  int width = target_ != nullptr ? target_->Width() : Screen::Width();
  int height = target_ != nullptr ? target_->Height() : Screen::Height();
  // The casts come before the division because integers would truncate: 1920 by 1080 must give
  // about 1.78, not 1. A missing dimension falls back to 1 and so never divides by zero.
  return width > 0 && height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
  if (customView_) return view_;
  Matrix4x4 pose = Matrix4x4::Identity();
  if (SceneObject* owner = Owner()) {
    const Transform* t = owner->GetTransform();
    // Scale is fixed at one so that scaling the camera's object cannot stretch the view.
    pose = Matrix4x4::TRS(t->Position(), t->Rotation(), Vector3::One());
  }
  // The inverse brings the world into the object's space, where ahead is +Z, and the flip is
  // applied after it: a point 5 units ahead goes from z = 5 to z = -5.
  return Matrix4x4::Scale({1, 1, -1}) * pose.Inverse();
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4& matrix) {
  view_ = matrix;
  // From here on, moving the object no longer changes the view until ResetWorldToCameraMatrix
  // clears the flag.
  customView_ = true;
}

Matrix4x4 Camera::ProjectionMatrix() const {
  if (customProjection_) return projection_;
  float aspect = Aspect();
  // The size is half the height, and width follows from the aspect: size 5 at aspect 2 spans -10
  // to 10 across and -5 to 5 up.
  if (orthographic_)
    return Matrix4x4::Ortho(-orthographicSize_ * aspect, orthographicSize_ * aspect, -orthographicSize_,
                            orthographicSize_, near_, far_);
  return Matrix4x4::Perspective(fieldOfView_, aspect, near_, far_);
}

void Camera::SetProjectionMatrix(const Matrix4x4& matrix) {
  projection_ = matrix;
  customProjection_ = true;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  Matrix4x4 view = WorldToCameraMatrix();
  Vector3 eye = view.MultiplyPoint3x4(world);
  Vector3 ndc = ProjectionMatrix().MultiplyPoint(eye);
  // Maps -1..1 to 0..1, so the centre of the view is 0.5. Depth comes from the eye-space point,
  // not the projected one, to stay in world units; it is negative behind the camera.
  return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, -eye.z};
}

bool Camera::Sees(const Renderer& renderer) const {
  // Render uses the drawn mesh without a null check of its own and relies on this test.
  if (!renderer.IsActiveAndEnabled() || renderer.DrawnMesh() == nullptr) return false;
  int layer = renderer.Owner()->Layer();
  // The range test must precede the shift, since shifting a 32-bit value by a negative count or by
  // 32 and more is undefined. With mask 8, layer 3 gives 8 >> 3 = 1 and passes, while layer 2
  // gives 2, whose low bit is clear.
  if (layer < 0 || layer > 31 || ((static_cast<unsigned>(cullingMask_) >> layer) & 1u) == 0) return false;
  return !OutsideView(renderer.WorldBounds(), ProjectionMatrix() * WorldToCameraMatrix());
}

void Camera::Render() {
  int frame = Time::FrameCount();
  RenderLog::BeginPass(frame);
  SceneObject* owner = Owner();
  for (SceneObject* object : SceneObject::All())
    for (Renderer* renderer : object->GetComponents<Renderer>()) {
      if (!Sees(*renderer)) continue;
      // Stamped before the submesh and material checks, so a renderer in view counts as visible
      // even when it adds no log entry.
      renderer->visibleFrame_ = frame;
      auto mesh = renderer->DrawnMesh();
      int submeshes = mesh->SubMeshCount();
      if (submeshes == 0) continue;
      const auto& materials = renderer->SharedMaterials();
      Matrix4x4 world = renderer->LocalToWorldMatrix();
      for (std::size_t i = 0; i < materials.size(); ++i) {
        if (materials[i] == nullptr || materials[i]->IsDestroyed()) continue;
        RenderLogEntry entry;
        entry.frame = frame;
        entry.cameraId = InstanceId();
        entry.cameraName = owner != nullptr ? owner->Name() : std::string();
        entry.targetId = target_ != nullptr ? target_->InstanceId() : 0;
        entry.rendererId = renderer->InstanceId();
        entry.objectName = object->Name();
        entry.meshId = mesh->InstanceId();
        entry.meshName = mesh->Name();
        // Materials beyond the last submesh draw that submesh again: three materials on two
        // submeshes give 0, 1, 1. With fewer materials than submeshes, the remaining submeshes get
        // no entry.
        entry.submesh = std::min(static_cast<int>(i), submeshes - 1);
        entry.material = materials[i]->Snapshot();
        entry.localToWorld = world;
        RenderLog::Add(std::move(entry));
      }
    }
}

std::vector<Camera*> Camera::AllCameras() {
  std::vector<Camera*> cameras;
  for (SceneObject* object : SceneObject::All())
    for (Camera* camera : object->GetComponents<Camera>())
      if (camera->IsActiveAndEnabled()) cameras.push_back(camera);
  // The instance id breaks ties, so cameras of equal depth keep a fixed order wherever their
  // objects stand in the scene list.
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
    if (a->depth_ != b->depth_) return a->depth_ < b->depth_;
    return a->InstanceId() < b->InstanceId();
  });
  return cameras;
}

void Camera::RenderAll() {
  // Begun here as well as in Render, so the frame's pass starts even when there is no enabled
  // camera.
  RenderLog::BeginPass(Time::FrameCount());
  for (Camera* camera : AllCameras()) camera->Render();
}

}  // namespace Engine
