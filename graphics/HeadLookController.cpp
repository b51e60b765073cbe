// Turns head, neck and upper body toward a target.
#include "graphics/HeadLookController.h"

#include <cmath>

#include "platform/engine/LogConsole.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

using Engine::Mathf;
using Engine::Quaternion;
using Engine::Transform;
using Engine::Vector3;

namespace {

// The bone, or null when it or its object is gone.
Transform* Bone(const Engine::Handle<Transform>& handle) {
  Transform* bone = handle.Get();
  if (bone == nullptr || bone->Owner() == nullptr || bone->Owner()->IsDestroyed()) return nullptr;
  return bone;
}

Quaternion ParentRotation(const Transform& bone) {
  const Transform* parent = bone.Parent();
  return parent != nullptr ? parent->Rotation() : Quaternion::Identity();
}

// `normal` normalised, and `tangent` made perpendicular to it and normalised (a perpendicular is picked
// when the tangent lies along the normal).
void OrthoNormalize(Vector3& normal, Vector3& tangent) {
  // The normal comes first because the projection on the next line is only right for a unit
  // vector.
  normal = normal.Normalized();
  Vector3 perpendicular = (tangent - normal * Vector3::Dot(normal, tangent)).Normalized();
  if (perpendicular == Vector3{}) {
    perpendicular = Vector3::Cross(normal, Vector3::Right());
    // The cross product with Right vanishes when the normal lies along it; Forward then works,
    // since a normal cannot lie along both.
    if (perpendicular.SqrMagnitude() < 1e-6f) perpendicular = Vector3::Cross(normal, Vector3::Forward());
    perpendicular = perpendicular.Normalized();
  }
  tangent = perpendicular;
}

// The vertical angle: from d's part in the horizontal plane of `up` to d, about up x d.
float VerticalAngle(const Vector3& d, const Vector3& up) {
  // Upward angles come out negative: a direction 30 degrees above the horizontal gives -30, which
  // matches the turn about the right axis in Bend. Straight up or down leaves no axis and reads as
  // 0.
  const Vector3 flat = d - up * Vector3::Dot(d, up);
  return HeadLookController::AngleAroundAxis(flat, d, Vector3::Cross(up, d));
}

// The y Euler angle of the body node's turn, negated, in [-180, 180]. q and -q are one rotation: the
// sign is made canonical (w >= 0) first, else the inverse of a small turn reads as nearly 360 degrees.
float BodyTurn(const Transform* body) {
  if (body == nullptr) return 0;
  Quaternion q = body->LocalRotation();
  if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
  auto wrapped = [](float degrees) { return degrees > 180 ? degrees - 360 : degrees; };
  // Taking the angle from whichever of the rotation and its inverse has a positive y keeps small
  // turns small. A turn of -30 returns 30, and one of 30 returns -30.
  if (q.y < 0) return wrapped(Quaternion::Inverse(q).EulerAngles().y);
  return -wrapped(q.EulerAngles().y);
}

// Dead zone, then share and lag, of one angle.
float Share(float angle, const BendingSegment& s) {
  const float zoned = std::max(0.0f, std::fabs(angle) - s.thresholdAngleDifference) * Mathf::Sign(angle);
  // The larger of the chain's share and the angle less the permitted lag wins. With multiplier
  // 0.6, lag 30 and no dead zone, 50 degrees gives max(30, 20) = 30, while 90 gives max(54, 60) =
  // 60. A negative multiplier bends the chain away.
  return std::max(std::fabs(zoned) * std::fabs(s.bendingMultiplier), std::fabs(angle) - s.maxAngleDifference) *
         Mathf::Sign(angle) * Mathf::Sign(s.bendingMultiplier);
}

Vector3 FirstChildOffset(const Transform* joint) {
  if (joint == nullptr || joint->ChildCount() == 0) return {};
  return joint->GetChild(0)->Position() - joint->Position();
}

}  // namespace

float HeadLookController::AngleAroundAxis(const Vector3& dirA, const Vector3& dirB, const Vector3& axis) {
  const Vector3 unitAxis = axis.Normalized();
  if (unitAxis == Vector3{}) return 0;
  const Vector3 a = dirA - unitAxis * Vector3::Dot(dirA, unitAxis);
  const Vector3 b = dirB - unitAxis * Vector3::Dot(dirB, unitAxis);
  if (a.Normalized() == Vector3{} || b.Normalized() == Vector3{}) return 0;
  const float angle = Vector3::Angle(a, b);
  if (!std::isfinite(angle)) return 0;
  // Vector3::Angle has no sign, so the cross product supplies it: from forward to right about up
  // is +90, and the reverse is -90.
  return Vector3::Dot(unitAxis, Vector3::Cross(a, b)) < 0 ? -angle : angle;
}

void HeadLookController::OnWake() {
  if (!Bone(rootNode)) rootNode = Engine::Handle<Transform>(Owner()->GetTransform());
  if (IsLook) StartLook();
}

void HeadLookController::StartLook() {
  Transform* root = Bone(rootNode);
  if (root == nullptr) root = Owner()->GetTransform();
  for (auto& segment : segments) {
    Transform* first = Bone(segment.firstTransform);
    Transform* last = Bone(segment.lastTransform);
    if (first == nullptr || last == nullptr) continue;
    if (first->Root() != root->Root()) {
      Engine::LogConsole::LogError("firstTransform节点挂载的不是当前的模型的子节点");
      SetEnabled(false);
      return;
    }
    if (last->Root() != root->Root()) {
      Engine::LogConsole::LogError("lastTransform节点挂载的不是当前的模型的子节点");
      SetEnabled(false);
      return;
    }
    // Reference directions are kept relative to the first bone's parent, so they turn with the
    // body and need no update when the character moves.
    const Quaternion parentInverse = Quaternion::Inverse(ParentRotation(*first));
    // The body turn is measured on the node named "rotate" when the root has one, otherwise on the
    // root itself.
    Transform* body = root->Find("rotate");
    segment.cloneFirstParent = Engine::Handle<Transform>(body != nullptr ? body : root);
    segment.referenceLookDir = parentInverse * (root->Rotation() * headLookVector.Normalized());
    segment.referenceUpDir = parentInverse * (root->Rotation() * headUpVector.Normalized());
    segment.angleH = 0;
    segment.angleV = 0;
    segment.dirUp = segment.referenceUpDir;

    segment.chainLength = 1;
    // Counts upward from the last bone with both ends included, so a bone with one parent between
    // it and the first gives 3. The walk also ends at a node without a parent.
    for (Transform* t = last; t != first && t->Parent() != nullptr; t = t->Parent()) ++segment.chainLength;
    segment.origRotations.assign(static_cast<std::size_t>(segment.chainLength), Quaternion::Identity());
    Transform* t = last;
    // The walk goes from last to first, so the array is filled from its end.
    for (int i = segment.chainLength - 1; i >= 0 && t != nullptr; --i, t = t->Parent())
      segment.origRotations[static_cast<std::size_t>(i)] = t->LocalRotation();

    // These starting angles become the goal in Bend whenever the body has turned beyond the
    // limits.
    const Vector3 d = parentInverse * (target - last->Position()).Normalized();
    segment.inithAngle = AngleAroundAxis(segment.referenceLookDir, d, segment.referenceUpDir);
    segment.initvAngle = VerticalAngle(d, segment.referenceUpDir);
  }
  IsLook = true;
}

// No bone is written here; OnLateUpdate simply stops adding its bend.
void HeadLookController::StopLook() {
  IsLook = false;
  for (auto& segment : segments) {
    segment.angleH = 0;
    segment.angleV = 0;
  }
}

void HeadLookController::OnLateUpdate() {
  const float deltaTime = Engine::Time::DeltaTime();
  if (deltaTime == 0 || !IsLook) return;

  // The directions must be recorded before any chain bends, because bending a parent carries these
  // joints along.
  jointDirections.assign(nonAffectedJoints.size(), Vector3{});
  for (std::size_t i = 0; i < nonAffectedJoints.size(); ++i)
    jointDirections[i] = FirstChildOffset(Bone(nonAffectedJoints[i].joint));

  for (auto& segment : segments)
    if (Bone(segment.firstTransform) != nullptr && Bone(segment.lastTransform) != nullptr) Bend(segment, deltaTime);

  for (std::size_t i = 0; i < nonAffectedJoints.size(); ++i) {
    Transform* joint = Bone(nonAffectedJoints[i].joint);
    if (joint == nullptr) continue;
    const Vector3 now = FirstChildOffset(joint);
    const Vector3 blended = Vector3::Slerp(jointDirections[i], now, nonAffectedJoints[i].effect);
    // A world-space correction that turns the present direction onto the blended one. If the chain
    // swung the joint by 40 degrees, an effect of 0.5 turns it back by 20.
    joint->SetRotation(Quaternion::FromToRotation(now, blended) * joint->Rotation());
  }
}

void HeadLookController::Bend(BendingSegment& segment, float deltaTime) {
  Transform* first = Bone(segment.firstTransform);
  Transform* last = Bone(segment.lastTransform);
  const auto length = static_cast<std::size_t>(std::max(0, segment.chainLength));

  // Bending then starts from the rest pose instead of the animated one. The size test keeps the
  // reversed index inside the stored rotations.
  if (overrideAnimation && segment.origRotations.size() == length) {
    Transform* t = last;
    for (std::size_t i = 0; i < length && t != nullptr; ++i) {
      t->SetLocalRotation(segment.origRotations[length - 1 - i]);
      t = t->Parent();
    }
  }

  // Read after the rest pose is restored and before the bend, as the first bone is put back to
  // this rotation at the end.
  const Quaternion firstRotation = first->Rotation();
  const Quaternion parent = ParentRotation(*first);
  const Quaternion parentInverse = Quaternion::Inverse(parent);
  const Vector3 d = parentInverse * (target - last->Position()).Normalized();

  const float h = AngleAroundAxis(segment.referenceLookDir, d, segment.referenceUpDir);
  const float v = VerticalAngle(d, segment.referenceUpDir);
  const float bodyTurn = BodyTurn(Bone(segment.cloneFirstParent));

  float wantH = Share(h, segment);
  float wantV = Share(v, segment);
  // A body turn at or beyond either limit makes the chain ease toward its starting angles instead
  // of following the target. The clamps below still apply to them.
  if (bodyTurn <= segment.minBendingAngle || bodyTurn >= segment.maxBendingAngle) {
    wantH = segment.inithAngle;
    wantV = segment.initvAngle;
  }
  wantH = Mathf::Clamp(wantH, segment.minBendingAngle, segment.maxBendingAngle);
  wantV = Mathf::Clamp(wantV, segment.minBendingAngle, segment.maxBendingAngle);

  // At rate 5 a frame of 0.02 seconds closes a tenth of the gap. The clamp makes frames of 0.2
  // seconds or longer land on the goal without overshooting.
  const float blend = Mathf::Clamp01(deltaTime * segment.responsiveness);
  segment.angleH = Mathf::Lerp(segment.angleH, wantH, blend);
  segment.angleV = Mathf::Lerp(segment.angleV, wantV, blend);
  // Angles stay finite whatever the target: a NaN kept here would poison every later frame.
  if (!std::isfinite(segment.angleH)) segment.angleH = 0;
  if (!std::isfinite(segment.angleV)) segment.angleV = 0;

  const Vector3 right = Vector3::Cross(segment.referenceUpDir, segment.referenceLookDir);
  // The vertical turn is applied first, about the unturned right axis, and the horizontal one then
  // swings the result around up.
  Vector3 look = Quaternion::AngleAxis(segment.angleH, segment.referenceUpDir) *
                 (Quaternion::AngleAxis(segment.angleV, right) * segment.referenceLookDir);
  Vector3 up = segment.referenceUpDir;
  OrthoNormalize(look, up);

  segment.dirUp = Vector3::Slerp(segment.dirUp, up, Mathf::Clamp01(deltaTime * 5));
  Vector3 lookCopy = look;
  // Interpolating leaves the smoothed up direction no longer square to the look direction, so it
  // is straightened before LookRotation uses the pair.
  OrthoNormalize(lookCopy, segment.dirUp);

  // The world-space turn from the reference pose to the wanted one. It is the identity while both
  // look and up equal their references.
  const Quaternion bend = (parent * Quaternion::LookRotation(lookCopy, segment.dirUp)) *
                          Quaternion::Inverse(parent * Quaternion::LookRotation(segment.referenceLookDir, segment.referenceUpDir));
  // Strength is divided among the bones: effect 1 over 4 bones gives each a quarter. A segment
  // with no chain length gets no bend.
  const float share = length == 0 ? 0.0f : Mathf::Clamp01(effect / static_cast<float>(length));
  const Quaternion perBone = Quaternion::Slerp(Quaternion::Identity(), bend, share);

  Transform* t = last;
  for (std::size_t i = 0; i < length && t != nullptr; ++i) {
    // Turning a bone also carries its children, so the shares add up along the chain. Three bones
    // sharing 30 degrees stand at 10, 20 and 30 from first to last after this loop.
    t->SetRotation(perBone * t->Rotation());
    t = t->Parent();
  }
  // Restoring the first bone swings everything above it, so the last bone's world rotation is
  // saved before and written after. In the 30 degree example the bones end at 0, 10 and 30. When
  // both ends are one bone, the second write keeps its bend.
  const Quaternion lastRotation = last->Rotation();
  first->SetRotation(firstRotation);
  last->SetRotation(lastRotation);
}
