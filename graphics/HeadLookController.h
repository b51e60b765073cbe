// Turns a character's head, neck and upper body toward a world-space target after animation, within limits.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector3.h"

// A chain of bones that bends toward the target, and the state its bend keeps between frames. The chain
// runs from the lowest bone `firstTransform` to the highest `lastTransform`, a descendant of it.
struct BendingSegment {
  Engine::Handle<Engine::Transform> firstTransform;  // null; lowest bone of the chain (has a parent)
  Engine::Handle<Engine::Transform> lastTransform;   // null; highest bone, a descendant of the first
  float thresholdAngleDifference = 0;   // 0; dead zone, degrees
  float bendingMultiplier = 0.6f;       // 0.6; share of the angle this chain takes
  float maxAngleDifference = 30;        // 30; most degrees the chain may lag behind the target direction
  float maxBendingAngle = 80;           // 80; upper limit of the chain's angles and of the followed body turn, degrees
  float minBendingAngle = -80;          // -80; lower limit, degrees
  float responsiveness = 5;             // 5; smoothing rate per second
  float angleH = 0;                     // 0; current horizontal angle, degrees
  float angleV = 0;                     // 0; current vertical angle, degrees
  Engine::Vector3 dirUp;                // smoothed up direction (first bone's parent space)
  Engine::Vector3 referenceLookDir;     // the character's forward in the first bone's parent space, at StartLook
  Engine::Vector3 referenceUpDir;       // the character's up in that space, at StartLook
  int chainLength = 0;                  // 0; bones from last to first, both included
  std::vector<Engine::Quaternion> origRotations;       // local rotations at StartLook, first bone first
  Engine::Handle<Engine::Transform> cloneFirstParent;  // the node whose turn is measured
  float inithAngle = 0;                 // 0; horizontal angle to the target at StartLook, degrees
  float initvAngle = 0;                 // 0; vertical angle to the target at StartLook, degrees
};

// A joint held back toward the direction it had before the chains bent.
struct NonAffectedJoints {
  Engine::Handle<Engine::Transform> joint;  // null; the joint
  float effect = 0;                         // 0 holds its direction fully, 1 lets it follow the chain
};

// Main thread; works in the late-frame callback, after animation has posed the skeleton.
class HeadLookController : public Engine::Component {
 public:
  Engine::Handle<Engine::Transform> rootNode;    // null; root of the character (own transform when left empty)
  std::vector<BendingSegment> segments;          // empty; chains to bend
  std::vector<NonAffectedJoints> nonAffectedJoints;  // empty; joints to hold back
  Engine::Vector3 headLookVector{0, 0, 1};       // (0, 0, 1); forward in rootNode space
  Engine::Vector3 headUpVector{0, 1, 0};         // (0, 1, 0); up in rootNode space
  Engine::Vector3 target;                        // zero; world point looked at
  float effect = 1;                              // 1; overall strength, 0 to 1
  bool overrideAnimation = false;                // false; restore each chain's rest pose before bending
  bool IsLook = false;                           // false; looking; set before wake, looking starts at wake

  // Reads every segment's rest pose, reference directions and initial angles, then sets IsLook. A
  // segment whose bones lie under another root logs an error and disables the component, leaving IsLook
  // unset. Segments without bones are skipped.
  void StartLook();
  // Stops looking and zeroes every segment's angles.
  void StopLook();

  // Signed angle in degrees from dirA to dirB about `axis`, both projected onto the plane normal to the
  // axis; 0 when either projection (or the axis) is too short to have a direction.
  static float AngleAroundAxis(const Engine::Vector3& dirA, const Engine::Vector3& dirB, const Engine::Vector3& axis);

 protected:
  void OnWake() override;
  void OnLateUpdate() override;

 private:
  void Bend(BendingSegment& segment, float deltaTime);

  std::vector<Engine::Vector3> jointDirections;  // per joint, the direction before bending (this frame)
};
