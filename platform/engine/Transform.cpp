// Transforms: the hierarchy through the owning scene objects, world poses and the moves built on them.
#include "platform/engine/Transform.h"

#include "platform/engine/SceneObject.h"

namespace Engine {

// Derives world poses by walking up the parents on each call, so moving a parent carries its
// children along with nothing to refresh, at a cost that grows with depth. The hierarchy belongs
// to the owning scene objects, and the parent and child methods here translate between the two.
// World setters convert into the parent's space and store local values.
Transform* Transform::Parent() const {
  SceneObject* parent = owner_->Parent();
  return parent != nullptr ? parent->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  owner_->SetParent(parent != nullptr ? parent->Owner() : nullptr, worldPositionStays);
}

Transform* Transform::Root() {
  Transform* t = this;
  while (Transform* p = t->Parent()) t = p;
  return t;
}

int Transform::ChildCount() const { return static_cast<int>(owner_->Children().size()); }

Transform* Transform::GetChild(int index) const {
  const auto& children = owner_->Children();
  // An index outside the list gives null instead of reading past the children.
  if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
  return children[index]->GetTransform();
}

Transform* Transform::Find(const std::string& path) const {
  const SceneObject* at = owner_;
  std::size_t start = 0;
  while (true) {
    // Takes one name per pass: "Body/Arm" looks for Body under this object, then Arm under Body.
    // An empty path or a trailing slash leads to a lookup of an empty name.
    std::size_t slash = path.find('/', start);
    std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    SceneObject* child = at->FindChild(name);
    if (child == nullptr) return nullptr;
    if (slash == std::string::npos) return child->GetTransform();
    at = child;
    start = slash + 1;
  }
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  // The walk starts at this transform, so it counts as a child of itself; a null ancestor gives
  // false.
  for (const Transform* t = this; t != nullptr; t = t->Parent())
    if (t == ancestor) return true;
  return false;
}

void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
  localPosition_ = position;
  SetLocalRotation(rotation);
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  const Transform* parent = Parent();
  // The parent's matrix goes on the left, so the local pose is applied first and each ancestor's
  // after it.
  return parent != nullptr ? parent->LocalToWorldMatrix() * local : local;
}

Vector3 Transform::Position() const {
  const Transform* parent = Parent();
  // Only the parent's matrix is needed, as a transform's own rotation and scale do not move its
  // origin.
  return parent != nullptr ? parent->LocalToWorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& world) {
  const Transform* parent = Parent();
  localPosition_ = parent != nullptr ? parent->WorldToLocalMatrix().MultiplyPoint3x4(world) : world;
}

Quaternion Transform::Rotation() const {
  Quaternion q = localRotation_;
  // Multiplies the rotations themselves, ancestors on the left, so scale in the hierarchy cannot
  // distort the result.
  for (const Transform* p = Parent(); p != nullptr; p = p->Parent()) q = p->localRotation_ * q;
  return q;
}

void Transform::SetRotation(const Quaternion& world) {
  const Transform* parent = Parent();
  // Undoing the parent's world rotation leaves the local part: parent times inverse parent times
  // world is world again.
  SetLocalRotation(parent != nullptr ? Quaternion::Inverse(parent->Rotation()) * world : world);
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

Vector3 Transform::LossyScale() const {
  // The world matrix's upper 3x3 seen in the world rotation's axes; its diagonal is the scale.
  Matrix4x4 rotationScale = Matrix4x4::Rotate(Quaternion::Inverse(Rotation())) * LocalToWorldMatrix();
  // A turned child under an unevenly scaled parent is skewed; that part lies off the diagonal and
  // is dropped.
  return {rotationScale(0, 0), rotationScale(1, 1), rotationScale(2, 2)};
}

// Re-expresses a world pose under the current parent, so the parent must be in place before this
// is called.
void Transform::RestoreWorldPose(const WorldPose& pose) {
  SetPosition(pose.position);
  SetRotation(pose.rotation);
  const Transform* parent = Parent();
  if (parent == nullptr) {
    localScale_ = pose.scale;
    return;
  }
  Vector3 parentScale = parent->LossyScale();
  // World scale 6 under a parent axis of 2 gives local 3. A parent axis of 0 has no ratio, so the
  // world value is kept.
  auto ratio = [](float world, float parentAxis) { return parentAxis != 0 ? world / parentAxis : world; };
  localScale_ = {ratio(pose.scale.x, parentScale.x), ratio(pose.scale.y, parentScale.y),
                 ratio(pose.scale.z, parentScale.z)};
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
  SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
  Quaternion turn = Quaternion::Euler(eulerDegrees);
  // Multiplying on the right turns about the transform's own axes, on the left about the world's.
  if (relativeTo == Space::Self)
    SetLocalRotation(localRotation_ * turn);
  else
    SetRotation(turn * Rotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
  Quaternion turn = Quaternion::AngleAxis(angle, axis);
  if (relativeTo == Space::Self)
    SetLocalRotation(localRotation_ * turn);
  else
    SetRotation(turn * Rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
  Vector3 forward = target - Position();
  // A target at this position gives no direction to face, so the rotation is left as it was.
  if (forward.Normalized() == Vector3{}) return;
  SetRotation(Quaternion::LookRotation(forward, worldUp));
}

}  // namespace Engine
