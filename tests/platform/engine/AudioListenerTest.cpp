// The listener and 3D sources: the last enabled listener hears, distance roll-off and direction set gain and pan.
#include "platform/engine/AudioListener.h"

#include <cmath>
#include <numbers>

#include "platform/engine/AudioBiquad.h"
#include "platform/engine/AudioLowPassFilter.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "tests/platform/engine/AudioTestSignals.h"
#include "tests/support/EngineFixture.h"

namespace {

using Engine::AudioListener;
using Engine::AudioRender;
using Engine::AudioRolloffMode;
using Engine::AudioSource;
using Engine::FrameDriver;
using Engine::SceneObject;
using Engine::Vector3;

class AudioListenerTest : public TestSupport::EngineFixture {
 protected:
  AudioListener* Listener(const std::string& name, Vector3 at, float yawDegrees = 0) {
    auto object = SceneObject::Create(name);
    object->GetTransform()->SetPosition(at);
    object->GetTransform()->SetEulerAngles({0, yawDegrees, 0});
    return object->AddComponent<AudioListener>();
  }
  AudioSource* Source(Vector3 at, float level = 0.5f) {
    auto object = SceneObject::Create("source");
    object->GetTransform()->SetPosition(at);
    auto* source = object->AddComponent<AudioSource>();
    source->SetClip(TestSupport::LevelClip(level, 96000));
    source->SetSpatialBlend(1);
    source->SetLoop(true);
    source->Play();
    return source;
  }
  // The left and right gains of the last block's last frame for a source of `level`.
  std::pair<double, double> Gains(double level) {
    FrameDriver::Step(1.0 / 60);  // a changed gain ramps over one block; the next holds it
    FrameDriver::Step(1.0 / 60);
    auto block = AudioRender::LastBlock();
    return {block[block.size() - 2] / level, block[block.size() - 1] / level};
  }
};

TEST_F(AudioListenerTest, TheLastEnabledListenerHears) {
  EXPECT_EQ(AudioListener::Active(), nullptr);
  auto* a = Listener("A", {});
  auto* b = Listener("B", {});
  EXPECT_EQ(AudioListener::Active(), b);
  b->SetEnabled(false);
  EXPECT_EQ(AudioListener::Active(), a);
  b->SetEnabled(true);
  EXPECT_EQ(AudioListener::Active(), b);
  SceneObject::DestroyNow(b->Owner());
  EXPECT_EQ(AudioListener::Active(), a);
}

TEST_F(AudioListenerTest, DistanceRollsOffAndDirectionPans) {
  struct Case {
    Vector3 source;
    float listenerYaw;
    AudioRolloffMode mode;
    double gain;   // expected roll-off gain
    double pan;    // expected pan, -1 .. 1
  };
  const Case cases[] = {
      {{0, 0, 4}, 0, AudioRolloffMode::Logarithmic, 0.25, 0},        // ahead, 4 units: min / d
      {{0, 0, 0.5f}, 0, AudioRolloffMode::Logarithmic, 1, 0},        // inside the minimum distance
      {{3, 0, 0}, 0, AudioRolloffMode::Linear, 1 - 2.0 / 9, 1},      // to the right, linear from 1 to 10
      {{-3, 0, 0}, 0, AudioRolloffMode::Linear, 1 - 2.0 / 9, -1},    // to the left
      {{3, 0, 0}, 180, AudioRolloffMode::Linear, 1 - 2.0 / 9, -1},   // the listener turned round: left
      {{2, 0, 2}, 0, AudioRolloffMode::Linear, 1 - (std::sqrt(8.0) - 1) / 9, std::sqrt(0.5)},
      {{0, 0, 20}, 0, AudioRolloffMode::Linear, 0, 0},               // beyond the maximum
  };
  for (const auto& c : cases) {
    TestSupport::ResetProcessState();
    Listener("ears", {0, 0, 0}, c.listenerYaw);
    auto* source = Source(c.source);
    source->SetRolloffMode(c.mode);
    source->SetMinDistance(1);
    source->SetMaxDistance(10);
    const auto [left, right] = Gains(0.5);
    const double angle = (c.pan + 1) * std::numbers::pi / 4;
    EXPECT_NEAR(left, c.gain * std::cos(angle), 1e-5) << c.source.x << "," << c.source.z << " yaw " << c.listenerYaw;
    EXPECT_NEAR(right, c.gain * std::sin(angle), 1e-5) << c.source.x << "," << c.source.z << " yaw " << c.listenerYaw;
  }
}

TEST_F(AudioListenerTest, BlendSpreadAndCustomCurves) {
  Listener("ears", {});
  auto* source = Source({5, 0, 0});
  source->SetRolloffMode(AudioRolloffMode::Custom);
  source->SetMaxDistance(10);
  source->SetCustomRolloffCurve(Engine::AnimationCurve::Linear(0, 1, 1, 0));  // 0.5 at half the maximum
  auto [left, right] = Gains(0.5);
  EXPECT_NEAR(left, 0, 1e-6);
  EXPECT_NEAR(right, 0.5, 1e-6);
  source->SetSpatialBlend(0.5f);  // half 2D (gain 1, centred), half 3D (gain 0.5, right)
  std::tie(left, right) = Gains(0.5);
  const double angle = (0.5 + 1) * std::numbers::pi / 4;
  EXPECT_NEAR(left, 0.75 * std::cos(angle), 1e-5);
  EXPECT_NEAR(right, 0.75 * std::sin(angle), 1e-5);
  source->SetSpatialBlend(1);
  source->SetSpread(180);  // centred
  std::tie(left, right) = Gains(0.5);
  EXPECT_NEAR(left, 0.5 * std::cos(std::numbers::pi / 4), 1e-5);
  EXPECT_NEAR(right, left, 1e-6);
  // Without a listener the source is heard from the origin, facing +z.
  SceneObject::DestroyNow(AudioListener::Active()->Owner());
  source->SetSpread(0);
  std::tie(left, right) = Gains(0.5);
  EXPECT_NEAR(right, 0.5, 1e-6);
}

TEST_F(AudioListenerTest, ALowPassCutoffCurveFollowsTheDistance) {
  Listener("ears", {});
  auto near = TestSupport::ToneClip(5000, 0.5f, 96000);
  auto* source = Source({0, 0, 1});
  source->SetClip(near);
  source->SetLoop(true);
  source->Play();
  source->SetRolloffMode(AudioRolloffMode::Linear);
  source->SetMinDistance(200);  // no roll-off inside: only the filter changes the level
  source->SetMaxDistance(200);
  auto* filter = source->Owner()->AddComponent<Engine::AudioLowPassFilter>();
  // Cutoff 22000 Hz x (1 - d / max): at 1 unit nearly open, at 180 units 2200 Hz.
  filter->SetCustomCutoffCurve(Engine::AnimationCurve::Linear(0, 1, 1, 0));
  auto nearLevel = TestSupport::ChannelRms(TestSupport::RenderFrames(30), 0, 4800);
  source->Owner()->GetTransform()->SetPosition({0, 0, 180});
  auto farLevel = TestSupport::ChannelRms(TestSupport::RenderFrames(30), 0, 4800);
  Engine::AudioBiquad open, closed;
  open.Design(Engine::AudioBiquad::Kind::LowPass, 22000 * (1 - 1.0 / 200), 1, 48000);
  closed.Design(Engine::AudioBiquad::Kind::LowPass, 22000 * (1 - 180.0 / 200), 1, 48000);
  EXPECT_NEAR(TestSupport::Decibels(farLevel / nearLevel),
              TestSupport::Decibels(closed.Magnitude(5000, 48000) / open.Magnitude(5000, 48000)), 0.5);
}

}  // namespace
