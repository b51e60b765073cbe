// Tests of the login scene's stand-alone sounds: volume ramps, fades and stops, on the sources and on rendered audio.
#include "audio/components/PlayAudioSource.h"

#include "audio/engine/AudioManager.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/ComponentTypes.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/SceneObject.h"
#include "tests/platform/engine/AudioTestSignals.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using Engine::AudioSource;
using Engine::FrameDriver;
using Tonalis::Components::PlayAudioSource;

// Drives a PlayAudioSource with two real audio sources and checks its volume ramps, fades and
// stops, both as volumes on the sources and as levels of rendered audio. Make builds the object
// and wakes it, which starts a ramp of about one second towards the stored volumes, so most tests
// first run 1.1 s to get past it. Time moves only when a test calls Run, FrameDriver::Step or
// RenderFrames. With steps of 0.02 s a ramp of one second takes 50 frames, and index i in a list
// of samples stands for i + 1 steps. The last test builds the same parts from stored scene fields
// instead.
constexpr double Frame = 1.0 / 50;  // frames on the fixed step: one ramp step per frame

// The raw pointers are null until Make has run and point at components of the object, so a test
// must call Make before it uses them and not touch one after destroying it.
class PlayAudioSourceTest : public TestSupport::EngineFixture {
 protected:
  // An object with a looping constant-level music and effect source, woken with the component's fields
  // set (as a scene sets them before the object wakes).
  void Make(bool withMusic = true, bool withSound = true) {
    object = Engine::SceneObject::Create("vru_login_all");
    object->SetActive(false);
    music = object->AddComponent<AudioSource>();
    sound = object->AddComponent<AudioSource>();
    // A constant level makes the rendered loudness follow the volume alone. Looping keeps a source
    // from running out, so IsPlaying turns false only through a stop.
    for (auto* source : {music, sound}) {
      source->SetClip(TestSupport::LevelClip(0.5f, 48000));
      source->SetLoop(true);
    }
    sounds = object->AddComponent<PlayAudioSource>();
    if (withMusic) sounds->musicsource = Engine::Handle<AudioSource>(music);
    if (withSound) sounds->sfxsource = Engine::Handle<AudioSource>(sound);
    object->SetActive(true);
  }
  void Run(double seconds) {
    // The quotient is rounded because a division such as 0.06 / 0.02 may land just below a whole
    // number, and truncating would then lose a frame.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / Frame)); i < n; ++i) FrameDriver::Step(Frame);
  }

  Engine::Handle<Engine::SceneObject> object;
  AudioSource* music = nullptr;
  AudioSource* sound = nullptr;
  PlayAudioSource* sounds = nullptr;
};

TEST_F(PlayAudioSourceTest, WakeRampsToTheStoredVolumesWithoutTheMiddleware) {
  Tonalis::AudioManager::SetMusicVolume(40);
  Tonalis::AudioManager::SetSoundVolume(70);
  Make();
  Run(0.5);
  EXPECT_NEAR(music->Volume(), 0.7f, 0.03f);  // half way from 1 to 0.4
  Run(0.6);
  // Stored volumes run from 0 to 100, so 40 becomes 0.4. After 1.1 s the ramp is over and must
  // have landed on the value itself, without a rounding remainder.
  EXPECT_FLOAT_EQ(music->Volume(), 0.4f);
  EXPECT_FLOAT_EQ(sound->Volume(), 0.7f);
}

TEST_F(PlayAudioSourceTest, VolumeRampReachesItsValueAfterOneSecondAndHolds) {
  Make();
  Run(1.1);  // the wake's ramps to the default 100 are over
  sounds->SetMusicVolume(0.5f);
  std::vector<float> seen;
  for (int i = 0; i < 75; ++i) {
    FrameDriver::Step(Frame);
    seen.push_back(music->Volume());
  }
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i], seen[i - 1]) << "step " << i;
  // Index 24 is the 25th step, half a second in, so the volume is half way from 1 to 0.5. Index 55
  // is 1.12 s in, after the end of the ramp.
  EXPECT_NEAR(seen[24], 0.75f, 0.02f);
  EXPECT_FLOAT_EQ(seen[55], 0.5f);
  EXPECT_FLOAT_EQ(seen.back(), 0.5f);
  EXPECT_FLOAT_EQ(sound->Volume(), 1.0f);
}

TEST_F(PlayAudioSourceTest, FadeInStartsAtZeroAndEndsExactlyOnTheVolume) {
  struct Case {
    float fadeIn;
    float afterFirstFrame;  // volume at the end of the frame PlayMusic ran in
  };
  for (const Case c : {Case{3, 0}, Case{0, 0.8f}}) {
    SCOPED_TRACE(c.fadeIn);
    // The fixture is set up once per test, not per case, so the second case needs a fresh state
    // before it builds its own object.
    TestSupport::ResetProcessState();
    Make();
    Run(1.1);
    // Set only after the wake's ramp has finished, which would otherwise overwrite it. PlayMusic
    // takes this volume as the target of its fade.
    music->SetVolume(0.8f);
    sounds->musicfadein = c.fadeIn;
    sounds->PlayMusic();
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_FLOAT_EQ(music->Volume(), c.afterFirstFrame);
    Run(1.5);
    if (c.fadeIn > 0) {
      // 1.5 s of a 3 s fade is half of 0.8. The next run brings the total to 3.1 s, just past the
      // end.
      EXPECT_NEAR(music->Volume(), 0.4f, 0.02f);
    }
    Run(1.6);
    EXPECT_FLOAT_EQ(music->Volume(), 0.8f);
  }
}

TEST_F(PlayAudioSourceTest, StopMusicSilencesOverHalfASecondThenStopsOnRenderedAudio) {
  Make();
  Run(1.1);
  sounds->musicfadein = 0;
  sounds->PlayMusic();
  Run(0.2);
  const double full = TestSupport::ChannelRms(TestSupport::RenderFrames(1, Frame), 0);
  // An ASSERT, because the level is a divisor below and a silent start would make the later checks
  // meaningless.
  ASSERT_GT(full, 0.1);
  sounds->StopMusic();
  std::vector<double> levels;
  for (int i = 0; i < 30; ++i) levels.push_back(TestSupport::ChannelRms(TestSupport::RenderFrames(1, Frame), 0));
  for (std::size_t i = 1; i < levels.size(); ++i) EXPECT_LE(levels[i], levels[i - 1] + 1e-9) << "frame " << i;
  // The 13th frame lies 0.26 s into the 0.5 s fade, where about 0.48 of the level is left.
  EXPECT_NEAR(levels[12] / full, 0.5, 0.1);  // half way through the fade
  EXPECT_FALSE(music->IsPlaying());
  // Silent from the frame after the stop on, which comes at the first step at or past 0.5 s.
  const auto silent = std::find(levels.begin(), levels.end(), 0.0) - levels.begin();
  // 0.5 s is 25 steps, so the first silent frame is expected near index 25. If no level were zero,
  // the search would give 30 and fail the upper bound.
  EXPECT_GE(silent, 24);
  EXPECT_LE(silent, 28);
  for (auto i = silent; i < static_cast<long>(levels.size()); ++i) EXPECT_EQ(levels[i], 0.0);
}

TEST_F(PlayAudioSourceTest, FadeInOnRenderedAudioRisesSteadilyToFullLevel) {
  Make();
  Run(1.1);
  sounds->musicfadein = 1;
  sounds->PlayMusic();
  std::vector<double> levels;
  for (int i = 0; i < 60; ++i) levels.push_back(TestSupport::ChannelRms(TestSupport::RenderFrames(1, Frame), 0));
  for (std::size_t i = 1; i < levels.size(); ++i) EXPECT_GE(levels[i] + 1e-9, levels[i - 1]) << "frame " << i;
  const double full = levels.back();
  ASSERT_GT(full, 0.1);
  EXPECT_NEAR(levels[25] / full, 0.5, 0.1);
  // The fade takes 50 frames, so frame 55 must already equal the last one exactly and not still be
  // creeping towards it.
  EXPECT_DOUBLE_EQ(levels[55], full);
}

TEST_F(PlayAudioSourceTest, SoundStopsAfterATenthAndRunsTheCompletion) {
  Make();
  Run(1.1);
  sounds->PlaySound();
  EXPECT_TRUE(sound->IsPlaying());
  int completed = 0;
  sounds->Stop(sound, 0.1f, Core::CallBack0([&] { ++completed; }));
  // Three steps, short of the five that 0.1 s takes. Three more pass the end, and the longer run
  // after that shows that the completion is not called again.
  Run(0.06);
  EXPECT_TRUE(sound->IsPlaying());
  EXPECT_EQ(completed, 0);
  Run(0.06);
  EXPECT_FALSE(sound->IsPlaying());
  EXPECT_EQ(completed, 1);
  Run(0.2);
  EXPECT_EQ(completed, 1);
}

TEST_F(PlayAudioSourceTest, MissingSourcesChangeNothing) {
  // The sources exist on the object but the component's handles stay unset, so the unchanged
  // volumes also show that it does not look for sources by itself.
  Make(false, false);
  Run(0.1);
  sounds->SetMusicVolume(0.2f);
  sounds->SetSoundVolume(0.2f);
  sounds->PlayMusic();
  sounds->PlaySound();
  Run(1.5);
  EXPECT_FLOAT_EQ(music->Volume(), 1.0f);
  EXPECT_FLOAT_EQ(sound->Volume(), 1.0f);
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_FALSE(sound->IsPlaying());
  // Nothing is expected of the stops except that they return with no source set.
  sounds->StopMusic();
  sounds->StopSound();
}

TEST_F(PlayAudioSourceTest, RampsEndWithTheComponentAndWithTheirSource) {
  Make();
  Run(1.1);
  sounds->SetMusicVolume(0);
  sounds->SetSoundVolume(0);
  Run(0.5);
  // Disabling half way through must end both running ramps, so the music keeps the volume it had
  // at that moment instead of going on to 0.
  sounds->SetEnabled(false);
  const float held = music->Volume();
  Run(1);
  EXPECT_FLOAT_EQ(music->Volume(), held);
  sounds->SetEnabled(true);
  sounds->SetSoundVolume(1);
  Engine::SceneObject::DestroyNow(sound);
  Run(1.2);  // the ramp on the destroyed source ends quietly
}

// A scene's object: two sources by type name (the music with a referenced clip), then the component
// naming them by index; an index past the sources leaves that source unset.
TEST_F(PlayAudioSourceTest, ScenesAddTheSourcesAndTheComponentByTypeName) {
  auto scene = Engine::SceneObject::Create("vru_login_all");
  scene->SetActive(false);
  const std::vector<std::shared_ptr<Engine::Asset>> references = {TestSupport::LevelClip(0.5f, 48000)};
  // The volume of 7 and the pitch of -1 are out of range on purpose: they come back as 1 and 0,
  // which shows that stored fields pass through the same limits as the setters.
  const nlohmann::json musicFields = {{"clip", {{"$ref", 0}}}, {"loop", true}, {"playOnWake", true}, {"volume", 7}, {"pitch", -1}};
  const nlohmann::json sfxFields = {{"panStereo", -0.5}, {"mute", true}};
  auto* music = dynamic_cast<AudioSource*>(
      Engine::ComponentTypes::Add(*scene, "AudioSource", Engine::SerializedFields(&musicFields, &references)));
  auto* sound = dynamic_cast<AudioSource*>(
      Engine::ComponentTypes::Add(*scene, "AudioSource", Engine::SerializedFields(&sfxFields, &references)));
  ASSERT_NE(music, nullptr);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(music->Clip(), references[0]);
  EXPECT_TRUE(music->Loop());
  EXPECT_TRUE(music->PlayOnWake());
  EXPECT_FLOAT_EQ(music->Volume(), 1);  // clamped by the setters
  EXPECT_FLOAT_EQ(music->Pitch(), 0);
  EXPECT_EQ(sound->Clip(), nullptr);
  EXPECT_FLOAT_EQ(sound->PanStereo(), -0.5f);
  EXPECT_TRUE(sound->Mute());
  EXPECT_FALSE(sound->Loop());

  struct Case {
    nlohmann::json fields;
    AudioSource* music;
    AudioSource* sfx;
  };
  // Indexes count the object's audio sources in the order they were added, so 0 is the music and 1
  // the effects. A field that is left out, past the end, negative or a string instead of a number
  // gives an unset handle.
  const Case cases[] = {
      {{{"musicsource", 0}, {"sfxsource", 1}, {"musicfadein", 0.25}}, music, sound},
      {{{"musicsource", 1}}, sound, nullptr},
      {{{"musicsource", 2}, {"sfxsource", -1}}, nullptr, nullptr},
      {{{"musicsource", "0"}}, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    auto* added = dynamic_cast<PlayAudioSource*>(
        Engine::ComponentTypes::Add(*scene, "PlayAudioSource", Engine::SerializedFields(&c.fields, nullptr)));
    ASSERT_NE(added, nullptr) << c.fields.dump();
    EXPECT_EQ(added->musicsource.Get(), c.music) << c.fields.dump();
    EXPECT_EQ(added->sfxsource.Get(), c.sfx) << c.fields.dump();
    // A missing fade-in keeps the component's default of 3 seconds.
    EXPECT_FLOAT_EQ(added->musicfadein, c.fields.value("musicfadein", 3.0f)) << c.fields.dump();
  }
}

}  // namespace
