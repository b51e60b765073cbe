// Tests of the launcher's login-sound steps: finding the sound component, silencing it and stopping its music.
#include "launcher/LauncherSounds.h"

#include "audio/components/PlayAudioSource.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/SceneObject.h"
#include "tests/platform/engine/AudioTestSignals.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

using Tonalis::Components::PlayAudioSource;

using LauncherSoundsTest = TestSupport::EngineFixture;

// Builds an object with two audio sources and a PlayAudioSource that points to them, then runs the
// launcher's steps on it. Find returns null for an object without that component. The music is
// stopped before the sources are disabled, so its silence is the work of StopMusic alone.
TEST_F(LauncherSoundsTest, FindSilenceAndStopTheLoginSounds) {
  auto object = Engine::SceneObject::Create("vru_login_all");
  auto bare = Engine::SceneObject::Create("bare");
  EXPECT_EQ(LauncherSounds::Find(*bare), nullptr);

  auto* music = object->AddComponent<Engine::AudioSource>();
  auto* sound = object->AddComponent<Engine::AudioSource>();
  music->SetClip(TestSupport::LevelClip(0.5f, 48000));
  // A looping clip never ends by itself, so the music can only have been stopped by the call
  // below.
  music->SetLoop(true);
  auto* sounds = object->AddComponent<PlayAudioSource>();
  sounds->musicsource = Engine::Handle<Engine::AudioSource>(music);
  sounds->sfxsource = Engine::Handle<Engine::AudioSource>(sound);
  ASSERT_EQ(LauncherSounds::Find(*object), sounds);

  music->Play();
  LauncherSounds::StopMusic(*sounds);
  Engine::FrameDriver::StepFrames(20);  // past the 0.5 s fade-out
  EXPECT_FALSE(music->IsPlaying());

  LauncherSounds::DisableSources(*sounds);
  EXPECT_FALSE(music->Enabled());
  EXPECT_FALSE(sound->Enabled());
  // Any other component is left alone.
  LauncherSounds::DisableSources(*music);
  // Nothing is expected afterwards; the test passes when both calls return normally.
  LauncherSounds::StopMusic(*music);
}

}  // namespace
