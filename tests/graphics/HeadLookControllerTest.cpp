// Head-look: the bend toward targets behind, above and beside against a reference computed with glm, the
// dead zone and lag, the body-turn limit, a paused frame, zero effect, held joints and foreign bones.
#include "graphics/HeadLookController.h"

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/vector_angle.hpp>

#include "platform/engine/Animation.h"
#include "platform/engine/AnimationClip.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "tests/support/EngineFixture.h"

namespace {

using Engine::Quaternion;
using Engine::Vector3;

// A character: root "man" > "rotate" (the body node) > "hips" > "spine" > "head" (at 1.6 up) > "nose".
struct Character {
  Engine::Handle<Engine::SceneObject> root, body, hips, spine, head, nose;
  HeadLookController* look = nullptr;

  Character() {
    auto make = [](const char* name, Engine::SceneObject* parent, Vector3 at) {
      auto object = Engine::SceneObject::Create(name);
      if (parent) object->SetParent(parent, false);
      object->GetTransform()->SetLocalPosition(at);
      return object;
    };
    root = make("man", nullptr, {});
    body = make("rotate", root.Get(), {});
    hips = make("hips", body.Get(), {0, 1, 0});
    spine = make("spine", hips.Get(), {0, 0.2f, 0});
    head = make("head", spine.Get(), {0, 0.4f, 0});
    nose = make("nose", head.Get(), {0, 0, 0.1f});
    look = root->AddComponent<HeadLookController>();
  }
  // One segment from `first` to `last`.
  BendingSegment& Segment(Engine::SceneObject* first, Engine::SceneObject* last) {
    BendingSegment segment;
    segment.firstTransform = Engine::Handle<Engine::Transform>(first->GetTransform());
    segment.lastTransform = Engine::Handle<Engine::Transform>(last->GetTransform());
    look->segments.push_back(segment);
    return look->segments.back();
  }
};

glm::vec3 G(const Vector3& v) { return {v.x, v.y, v.z}; }

// The reference: the signed angle about an axis, computed with glm.
float GlmAngleAround(glm::vec3 a, glm::vec3 b, glm::vec3 axis) {
  axis = glm::normalize(axis);
  a -= axis * glm::dot(a, axis);
  b -= axis * glm::dot(b, axis);
  if (glm::length(a) < 1e-5f || glm::length(b) < 1e-5f) return 0;
  const float angle = glm::degrees(glm::angle(glm::normalize(a), glm::normalize(b)));
  return glm::dot(axis, glm::cross(a, b)) < 0 ? -angle : angle;
}

float GlmShare(float angle, const BendingSegment& s) {
  auto sign = [](float v) { return v >= 0 ? 1.0f : -1.0f; };
  const float zoned = std::max(0.0f, std::fabs(angle) - s.thresholdAngleDifference) * sign(angle);
  const float wanted = std::max(std::fabs(zoned) * std::fabs(s.bendingMultiplier), std::fabs(angle) - s.maxAngleDifference) *
                       sign(angle) * sign(s.bendingMultiplier);
  return std::clamp(wanted, s.minBendingAngle, s.maxBendingAngle);
}

using HeadLookControllerTest = TestSupport::EngineFixture;

TEST_F(HeadLookControllerTest, OneFrameOfBendMatchesTheGlmReferenceForTargetsAllAround) {
  struct Case {
    const char* where;
    Vector3 target;
  };
  const Case cases[] = {
      {"beside", {5, 1.6f, 0}},   {"behind", {0, 1.6f, -5}}, {"above", {0, 10, 1}},
      {"behind and left above", {-3, 4, -2}}, {"straight up", {0, 10, 0}}, {"at the head", {0, 1.6f, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    Character man;
    // A one-bone chain (the head), so that the bend is the whole turn and its effect can be checked.
    auto& segment = man.Segment(man.head.Get(), man.head.Get());
    man.look->target = {0, 1.6f, 5};
    man.look->StartLook();
    ASSERT_TRUE(man.look->IsLook);
    EXPECT_EQ(man.look->segments[0].chainLength, 1);
    man.look->target = c.target;
    Engine::FrameDriver::Step(1.0 / 30);
    const auto& done = man.look->segments[0];
    (void)segment;

    // Reference: the head's parent is unrotated, so the parent space is the world's.
    const glm::vec3 up(0, 1, 0), forward(0, 0, 1);
    const glm::vec3 toTarget = G(c.target) - glm::vec3(0, 1.6f, 0);
    const glm::vec3 d = glm::length(toTarget) > 1e-5f ? glm::normalize(toTarget) : glm::vec3(0);
    const float h = GlmAngleAround(forward, d, up);
    const float v = GlmAngleAround(d - up * glm::dot(d, up), d, glm::cross(up, d));
    const float t = std::clamp((1.0f / 30) * done.responsiveness, 0.0f, 1.0f);
    const float angleH = GlmShare(h, done) * t, angleV = GlmShare(v, done) * t;
    EXPECT_NEAR(done.angleH, angleH, 1e-3f);
    EXPECT_NEAR(done.angleV, angleV, 1e-3f);
    EXPECT_TRUE(std::isfinite(done.angleH) && std::isfinite(done.angleV));
    EXPECT_LE(std::fabs(done.angleH), 80.0f);
    EXPECT_LE(std::fabs(done.angleV), 80.0f);

    // The head now faces along the look direction of those angles.
    const glm::vec3 right = glm::cross(up, forward);
    const glm::vec3 lookDir = glm::angleAxis(glm::radians(angleH), up) *
                              (glm::angleAxis(glm::radians(angleV), right) * forward);
    const Vector3 faced = man.head->GetTransform()->Forward();
    EXPECT_NEAR(glm::dot(G(faced), glm::normalize(lookDir)), 1.0f, 1e-4f)
        << faced.x << " " << faced.y << " " << faced.z;
  }
}

TEST_F(HeadLookControllerTest, DeadZoneAndLagGiveTheSharedAngle) {
  struct Case {
    float threshold, maxDifference, targetDegrees, expected;  // expected: the wanted angle H
  };
  const Case cases[] = {
      {10, 5, 8, 3},     // inside the dead zone, but the lag limit still turns it by 3
      {10, 30, 8, 0},    // inside the dead zone and within the lag: no turn
      {0, 30, 20, 12},   // the share of 0.6
      {0, 30, -50, -30}, // the lag limit wins: 50 - 30
      {0, 30, 170, 80},  // clamped to the largest bend
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.targetDegrees << " degrees");
    Character man;
    auto& segment = man.Segment(man.head.Get(), man.head.Get());
    segment.thresholdAngleDifference = c.threshold;
    segment.maxAngleDifference = c.maxDifference;
    segment.responsiveness = 1000;  // lands in one frame
    man.look->target = {0, 1.6f, 5};
    man.look->StartLook();
    const float radians = c.targetDegrees * 3.14159265f / 180;
    man.look->target = Vector3{std::sin(radians), 0, std::cos(radians)} * 5 + Vector3{0, 1.6f, 0};
    Engine::FrameDriver::Step(1.0 / 30);
    EXPECT_NEAR(man.look->segments[0].angleH, c.expected, 1e-3f);
  }
}

TEST_F(HeadLookControllerTest, ABodyTurnedBeyondTheLimitAimsAtTheStartAngles) {
  struct Case {
    const char* turn;
    Quaternion bodyRotation;  // local rotation of the "rotate" node
    bool followsTarget;       // false: the chain aims at its StartLook angles
  };
  const Quaternion thirty = Quaternion::AngleAxis(30, Vector3::Up());
  const Case cases[] = {
      {"30 degrees", thirty, true},
      // The same rotation with the opposite sign: its inverse reads as 330 degrees unless the sign is
      // made canonical first, which would wrongly count as beyond the limit.
      {"30 degrees, negated quaternion", {-thirty.x, -thirty.y, -thirty.z, -thirty.w}, true},
      {"-30 degrees", Quaternion::AngleAxis(-30, Vector3::Up()), true},
      {"100 degrees", Quaternion::AngleAxis(100, Vector3::Up()), false},
      {"-100 degrees", Quaternion::AngleAxis(-100, Vector3::Up()), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.turn);
    Character man;
    man.Segment(man.spine.Get(), man.head.Get()).responsiveness = 1000;
    man.body->GetTransform()->SetLocalRotation(c.bodyRotation);
    // At the start the target is straight ahead in the world, which is off to the side of the turned body.
    man.look->target = {0, 1.6f, 5};
    man.look->StartLook();
    const float start = man.look->segments[0].inithAngle;
    man.look->target = {5, 1.6f, 5};
    Engine::FrameDriver::Step(1.0 / 30);
    const auto& segment = man.look->segments[0];
    if (c.followsTarget)
      EXPECT_GT(std::fabs(segment.angleH - std::clamp(start, -80.0f, 80.0f)), 1.0f);
    else
      EXPECT_NEAR(segment.angleH, std::clamp(start, -80.0f, 80.0f), 1e-3f);
  }
}

TEST_F(HeadLookControllerTest, APausedFrameZeroEffectAndHeldJointsKeepThePose) {
  Character man;
  man.Segment(man.spine.Get(), man.head.Get());
  man.look->target = {5, 1.6f, 0};
  man.look->StartLook();
  EXPECT_EQ(man.look->segments[0].chainLength, 2);
  const Quaternion headBefore = man.head->GetTransform()->Rotation();

  Engine::Time::SetTimeScale(0);
  Engine::FrameDriver::Step(1.0 / 30);
  EXPECT_EQ(man.head->GetTransform()->Rotation(), headBefore);
  EXPECT_EQ(man.look->segments[0].angleH, 0);
  Engine::Time::SetTimeScale(1);

  man.look->effect = 0;
  Engine::FrameDriver::Step(1.0 / 30);
  EXPECT_LT(Quaternion::Angle(man.head->GetTransform()->Rotation(), headBefore), 1e-3f);
  EXPECT_GT(man.look->segments[0].angleH, 0);

  // A held joint (effect 0) keeps the direction to its first child while the chain bends.
  man.look->effect = 1;
  man.look->nonAffectedJoints.push_back({Engine::Handle<Engine::Transform>(man.head->GetTransform()), 0});
  const Vector3 before = man.nose->GetTransform()->Position() - man.head->GetTransform()->Position();
  Engine::FrameDriver::Step(1.0 / 30);
  const Vector3 after = man.nose->GetTransform()->Position() - man.head->GetTransform()->Position();
  EXPECT_LT(Vector3::Angle(before, after), 0.05f);
  man.look->nonAffectedJoints.clear();
  Engine::FrameDriver::Step(1.0 / 30);
  EXPECT_GT(Vector3::Angle(before, man.nose->GetTransform()->Position() - man.head->GetTransform()->Position()), 1.0f);

  // StopLook zeroes the angles; StartLook again starts from zero and is smoothed toward the target.
  man.look->StopLook();
  EXPECT_EQ(man.look->segments[0].angleH, 0);
  man.look->StartLook();
  Engine::FrameDriver::Step(1.0 / 30);
  EXPECT_GT(man.look->segments[0].angleH, 0);
  EXPECT_LT(man.look->segments[0].angleH, 60);
}

TEST_F(HeadLookControllerTest, ForeignBonesDisableTheComponentAndMissingBonesAreSkipped) {
  Character man;
  Character other;
  man.Segment(man.spine.Get(), man.head.Get());
  man.Segment(other.spine.Get(), other.head.Get());
  man.look->StartLook();
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "firstTransform"), 1);
  EXPECT_FALSE(man.look->IsLook);
  EXPECT_FALSE(man.look->Enabled());
  EXPECT_EQ(man.look->segments[0].chainLength, 2);  // initialised before the failing one

  man.look->segments[1] = BendingSegment{};
  man.look->segments[1].firstTransform = Engine::Handle<Engine::Transform>(man.spine->GetTransform());
  man.look->segments[1].lastTransform = Engine::Handle<Engine::Transform>(other.head->GetTransform());
  man.look->StartLook();
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "lastTransform"), 1);

  // Bones that are gone are skipped at StartLook and every frame.
  man.look->segments[1] = BendingSegment{};
  man.look->SetEnabled(true);
  man.look->target = {5, 1.6f, 0};
  man.look->StartLook();
  EXPECT_TRUE(man.look->IsLook);
  Engine::SceneObject::DestroyNow(man.head.Get());
  Engine::FrameDriver::Step(1.0 / 30);
  EXPECT_EQ(man.look->segments[0].angleH, 0);
}

TEST_F(HeadLookControllerTest, TheBendGoesOnTopOfThePoseTheAnimationSetsEachFrame) {
  // Yaw of the head's forward, degrees.
  auto yaw = [](const Character& man) {
    const Vector3 f = man.head->GetTransform()->Forward();
    return std::atan2(f.x, f.z) * 180 / 3.14159265f;
  };
  for (bool animated : {true, false}) {
    SCOPED_TRACE(animated ? "animated" : "not animated");
    Character man;
    if (animated) {
      // A looping idle that holds the head straight: the animation poses it every frame, before the bend.
      auto clip = std::make_shared<Engine::AnimationClip>("idle");
      Engine::TransformTrack head;
      head.path = "rotate/hips/spine/head";
      head.rotations = {{0, Quaternion::Identity()}, {1, Quaternion::Identity()}};
      clip->SetTrack(head);
      clip->SetWrapMode(Engine::WrapMode::Loop);
      man.root->AddComponent<Engine::Animation>()->SetClip(clip);
    }
    man.Segment(man.head.Get(), man.head.Get()).responsiveness = 1000;
    man.look->target = {5, 1.6f, 0};
    man.look->StartLook();
    Engine::FrameDriver::Step(1.0 / 30);
    EXPECT_NEAR(yaw(man), 60, 0.05f);
    Engine::FrameDriver::StepFrames(3);
    // Posed afresh each frame the head stays at the bend; without animation the bends pile up.
    if (animated)
      EXPECT_NEAR(yaw(man), 60, 0.05f);
    else
      EXPECT_GT(std::fabs(yaw(man) - 60), 10);
  }
}

}  // namespace
