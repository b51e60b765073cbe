// Legacy clips: keys blended between and held beyond the ends, transforms found by path, wrap modes,
// and the animation component playing its default clip on the frame clock.
#include "platform/engine/AnimationClip.h"

#include <gtest/gtest.h>

#include "platform/engine/Animation.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/SceneObject.h"
#include "tests/platform/engine/GlmOracle.h"
#include "tests/support/EngineFixture.h"

namespace {

using Engine::AnimationClip;
using Engine::TrackKey;
using Engine::Quaternion;
using Engine::SceneObject;
using Engine::Vector3;
using Engine::WrapMode;
using GlmOracle::Near;
using GlmOracle::SameRotation;
using GlmOracle::ToGlm;

class AnimationClipTest : public TestSupport::EngineFixture {
 protected:
  // root/arm/hand; the clip moves the root, turns the arm, and names a hand that is not there.
  std::shared_ptr<AnimationClip> MakeClip() {
    auto clip = std::make_shared<AnimationClip>("wave");
    clip->SetTrack({"", {{2, {0, 4, 0}}, {0, {0, 0, 0}}}, {}, {}});  // keys given out of order
    clip->SetTrack({"arm", {}, {{0, Quaternion::Identity()}, {2, Quaternion::Euler(0, 90, 0)}}, {{1, {2, 2, 2}}}});
    clip->SetTrack({"arm/finger", {{0, {1, 1, 1}}}, {}, {}});
    return clip;
  }
  void SetUp() override {
    EngineFixture::SetUp();
    root = SceneObject::Create("root");
    arm = SceneObject::Create("arm");
    arm->SetParent(root.Get());
  }
  Engine::Handle<SceneObject> root, arm;
};

TEST_F(AnimationClipTest, SamplingBlendsBetweenKeysAndHoldsBeyondTheEnds) {
  auto clip = MakeClip();
  EXPECT_EQ(clip->Length(), 2);
  struct Case { float time; float y; float yaw; float scale; };
  const Case cases[] = {{0, 0, 0, 2}, {0.5f, 1, 22.5f, 2}, {1, 2, 45, 2}, {2, 4, 90, 2}, {-1, 0, 0, 2}, {7, 4, 90, 2}};
  for (const Case& c : cases) {
    clip->SampleAnimation(*root, c.time);
    EXPECT_TRUE(Near(root->GetTransform()->LocalPosition(), Vector3{0, c.y, 0}, 1e-5f)) << c.time;
    EXPECT_TRUE(SameRotation(arm->GetTransform()->LocalRotation(), ToGlm(Quaternion::Euler(0, c.yaw, 0)))) << c.time;
    EXPECT_EQ(arm->GetTransform()->LocalScale(), (Vector3{c.scale, c.scale, c.scale}));
  }
  clip->SetLength(1.5f);
  EXPECT_EQ(clip->Length(), 1.5f);
  clip->SetFrameRate(0);
  EXPECT_EQ(clip->FrameRate(), 30);
}

TEST_F(AnimationClipTest, WrapModesMapTimeIntoTheClip) {
  auto clip = MakeClip();
  struct Case { WrapMode mode; float time; float wrapped; };
  const Case cases[] = {{WrapMode::Loop, 2.5f, 0.5f},   {WrapMode::Loop, -0.5f, 1.5f}, {WrapMode::PingPong, 2.5f, 1.5f},
                        {WrapMode::Once, 2.5f, 2},       {WrapMode::Default, -1, 0},    {WrapMode::ClampForever, 9, 2}};
  for (const Case& c : cases) {
    clip->SetWrapMode(c.mode);
    EXPECT_NEAR(clip->WrapTime(c.time), c.wrapped, 1e-5f) << static_cast<int>(c.mode) << " " << c.time;
  }
}

TEST_F(AnimationClipTest, TheComponentPlaysItsDefaultClipOnTheFrameClock) {
  auto clip = MakeClip();
  auto* animation = root->AddComponent<Engine::Animation>();
  animation->AddClip(clip, "wave");
  EXPECT_EQ(animation->GetClipCount(), 1);
  EXPECT_EQ(animation->GetClip("wave"), clip);
  EXPECT_EQ(animation->GetState("wave")->length, 2);
  animation->SetClip(clip);
  Engine::FrameDriver::Step(0.5);  // starts playing, then advances by the frame
  EXPECT_TRUE(animation->IsPlaying());
  EXPECT_NEAR(root->GetTransform()->LocalPosition().y, 1, 1e-4f);
  Engine::FrameDriver::StepFrames(4, 0.5);  // once: stops past the end with the last pose held
  EXPECT_FALSE(animation->IsPlaying());
  EXPECT_NEAR(root->GetTransform()->LocalPosition().y, 4, 1e-4f);
  clip->SetWrapMode(WrapMode::Loop);
  ASSERT_TRUE(animation->Play("wave"));
  Engine::FrameDriver::StepFrames(5, 0.5);
  EXPECT_TRUE(animation->IsPlaying());
  EXPECT_NEAR(root->GetTransform()->LocalPosition().y, 1, 1e-4f);  // 2.5 s wraps to 0.5 s
  animation->Stop();
  EXPECT_FALSE(animation->Play("missing"));
}

}  // namespace
