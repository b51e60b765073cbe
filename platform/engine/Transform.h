// The pose of a scene object in the scene tree: local position, rotation and scale under its parent,
// and the world pose they compose to.
#pragma once

#include <string>

#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Object.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector3.h"

namespace Engine {

class SceneObject;

// The space an incremental move or turn is expressed in.
enum class Space { World = 0, Self = 1 };

// Every scene object has exactly one Transform, made with it and owned by it (SceneObject::GetTransform).
// The hierarchy is the scene objects' own: Parent and children follow SceneObject::SetParent, and
// reparenting keeps the world pose unless asked otherwise. World values are computed from the chain of
// parents on each call: O(depth), nothing cached, so a moved parent is seen at once.
//
// World = parent's local-to-world * TRS(local position, local rotation, local scale). Under a parent
// whose scale is not uniform and that is rotated, the world pose has shear; LossyScale then is the
// nearest axis scale, as the engine reports it.
class Transform : public Object {
 public:
  // The object this transform belongs to (it outlives its transform's every use through it).
  SceneObject* Owner() const { return owner_; }

  // Null for a root.
  Transform* Parent() const;
  // Reparents the owning object; with `worldPositionStays` the world pose is kept by changing the local
  // pose, otherwise the local pose is kept. A parent that would make a cycle is refused (nothing changes).
  void SetParent(Transform* parent, bool worldPositionStays = true);
  // The top of this transform's chain (itself for a root).
  Transform* Root();
  int ChildCount() const;
  // The i-th child in order of parenting; null when out of range.
  Transform* GetChild(int index) const;
  // A descendant by a path of child names separated by '/', e.g. "hips/spine"; null when absent.
  Transform* Find(const std::string& path) const;
  // Whether this is `ancestor` or lies beneath it.
  bool IsChildOf(const Transform* ancestor) const;

  const Vector3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& v) { localPosition_ = v; }
  const Quaternion& LocalRotation() const { return localRotation_; }
  // Stored normalised.
  void SetLocalRotation(const Quaternion& q) { localRotation_ = q.Normalized(); }
  const Vector3& LocalScale() const { return localScale_; }
  void SetLocalScale(const Vector3& v) { localScale_ = v; }
  Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
  void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);

  Vector3 Position() const;
  void SetPosition(const Vector3& world);
  Quaternion Rotation() const;
  void SetRotation(const Quaternion& world);
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
  void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
  // The world scale read off the world matrix (see above).
  Vector3 LossyScale() const;

  Matrix4x4 LocalToWorldMatrix() const;
  Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }

  // The world directions of the local axes +Z, +X and +Y.
  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }

  // Local point to world point (position, rotation and scale).
  Vector3 TransformPoint(const Vector3& local) const { return LocalToWorldMatrix().MultiplyPoint3x4(local); }
  Vector3 InverseTransformPoint(const Vector3& world) const { return WorldToLocalMatrix().MultiplyPoint3x4(world); }
  // Local direction to world direction by rotation only (length kept).
  Vector3 TransformDirection(const Vector3& local) const { return Rotation() * local; }
  Vector3 InverseTransformDirection(const Vector3& world) const { return Quaternion::Inverse(Rotation()) * world; }
  // Local vector to world vector by rotation and scale (no translation).
  Vector3 TransformVector(const Vector3& local) const { return LocalToWorldMatrix().MultiplyVector(local); }
  Vector3 InverseTransformVector(const Vector3& world) const { return WorldToLocalMatrix().MultiplyVector(world); }

  // Moves by `translation`, read in this transform's own axes (Self) or the world's.
  void Translate(const Vector3& translation, Space relativeTo = Space::Self);
  // Turns by Euler angles in degrees, about the own axes (Self) or the world's.
  void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
  void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
  // Turns so that Forward points at `target` with Up as near `worldUp` as it allows.
  void LookAt(const Vector3& target, const Vector3& worldUp = Vector3::Up());

 private:
  friend class SceneObject;
  explicit Transform(SceneObject* owner) : owner_(owner) {}

  // The world pose to put back after reparenting.
  struct WorldPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
  };
  WorldPose CaptureWorldPose() const { return {Position(), Rotation(), LossyScale()}; }
  void RestoreWorldPose(const WorldPose& pose);

  SceneObject* owner_;                  // non-owning: the scene object that owns this transform
  Vector3 localPosition_;               // zero; position in the parent's space
  Quaternion localRotation_;            // identity; rotation relative to the parent, unit
  Vector3 localScale_ = Vector3::One(); // one; scale along the own axes
};

}  // namespace Engine
