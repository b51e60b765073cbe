// Fade routines on a bare source, started by a component that is no sound play.
#include "audio/engine/AudioSourceExtension.h"

#include "platform/engine/Time.h"
#include "tests/audio/PlaybackFixtures.h"

#include <functional>

namespace {

using namespace PlaybackFixtures;
using Tonalis::AudioSourceExtension;

// An empty component whose one job is to own the fade routines, so a test can destroy the starter
// and the source separately.
class Host : public Engine::Component {};

class AudioSourceExtensionTest : public PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    object_ = Object("Track");
    host_ = object_->AddComponent<Host>();
    source_ = object_->AddComponent<Engine::AudioSource>();
    source_->SetClip(Tone("pad", 48000 * 20));
    source_->SetVolume(0.6f);
  }
  Engine::SceneObject* object_ = nullptr;
  Host* host_ = nullptr;
  Engine::AudioSource* source_ = nullptr;
};

TEST_F(AudioSourceExtensionTest, FadesRampOnTheFixedStepAndLandOnTheirEnd) {
  struct Row {
    const char* name;
    std::function<Engine::Routine(Engine::AudioSource*)> make;
    float end;        // volume once the fade is over; a fade-out keeps its last step's, just above 0
    bool playing;     // the source plays at the end
    bool muted;
  };
  // Play without a target climbs back to the volume the source had, 0.6 here; with a target it
  // ends there instead, at 0.9.
  const Row rows[] = {
      {"play", [](auto* s) { return AudioSourceExtension::Play(s, 0.5f); }, 0.6f, true, false},
      {"play to a target", [](auto* s) { return AudioSourceExtension::Play(s, 0.5f, 0.9f); }, 0.9f, true, false},
      {"stop", [](auto* s) { s->Play(); return AudioSourceExtension::Stop(s, 0.5f); }, 0.0f, false, false},
      {"mute", [](auto* s) { s->Play(); return AudioSourceExtension::Mute(s, 0.5f); }, 0.0f, true, true},
      {"pause", [](auto* s) { s->Play(); return AudioSourceExtension::Pause(s, 0.5f); }, 0.0f, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The rows share one source, so what the previous fade left is undone first. The volume
    // matters most: the first row takes its end level from it.
    source_->Stop();
    source_->SetMute(false);
    source_->SetVolume(0.6f);
    EXPECT_NE(host_->StartRoutine(row.make(source_)), 0);
    // Five frames of 1/30 s are about 0.17 s, inside the 0.5 s fade; the fifteen below bring it to
    // about 0.67 s, past the end.
    Frames(5);
    EXPECT_GT(source_->Volume(), 0.0f);
    EXPECT_LT(source_->Volume(), 0.9f);
    Frames(15);
    // A fade down to 0 is not compared exactly: its last volume only has to be under 0.6 * 0.05 =
    // 0.03.
    if (row.end > 0)
      EXPECT_FLOAT_EQ(source_->Volume(), row.end);
    else
      EXPECT_LT(source_->Volume(), 0.6f * 0.05f);
    EXPECT_EQ(source_->IsPlaying(), row.playing);
    EXPECT_EQ(source_->Mute(), row.muted);
  }
}

TEST_F(AudioSourceExtensionTest, StopCallsItsEndActionOnceAndFadesStandStillAtTimeScaleZero) {
  source_->Play();
  int ends = 0;
  host_->StartRoutine(AudioSourceExtension::Stop(source_, 0.3f, [&ends] { ++ends; }));
  // About 0.07 s into a 0.3 s fade, so the held volume is one from the middle of the ramp.
  Frames(2);
  const float held = source_->Volume();
  Engine::Time::SetTimeScale(0);
  // At normal speed these frames would last about 0.67 s, more than twice the fade, so a ramp on
  // unscaled time would finish here and call the end action.
  Frames(20);
  EXPECT_FLOAT_EQ(source_->Volume(), held);
  EXPECT_EQ(ends, 0);
  Engine::Time::SetTimeScale(1);
  Frames(20);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(source_->IsPlaying());
}

TEST_F(AudioSourceExtensionTest, RoutineEndsWithItsHostAndWithItsSource) {
  source_->Play();
  host_->StartRoutine(AudioSourceExtension::Mute(source_, 0.5f));
  Frames(2);
  // The host goes mid-fade and takes the routine with it. The volume stays at the last step's
  // value, and the mute flag, which belongs to the end of the fade, is never set.
  Engine::SceneObject::DestroyNow(host_);
  const float held = source_->Volume();
  Frames(20);
  EXPECT_FLOAT_EQ(source_->Volume(), held);
  EXPECT_FALSE(source_->Mute());

  auto* other = object_->AddComponent<Host>();
  other->StartRoutine(AudioSourceExtension::Play(source_, 0.5f));
  // Now the host lives and the source goes. Nothing is left to compare afterwards; the test passes
  // if the frames run through.
  Engine::SceneObject::DestroyNow(source_);
  Frames(20);  // the routine finds its source gone and ends
}

}  // namespace
