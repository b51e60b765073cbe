// Sound plays: the state table, end detection for clips that end within a frame, loops, stops, fades, follower objects.
#include "audio/engine/AudioEventInstance.h"

#include "audio/engine/AudioManager.h"
#include "audio/engine/RandomLoopClipsInstance.h"
#include "audio/engine/SoundRandomContainer.h"
#include "platform/engine/Time.h"
#include "tests/audio/PlaybackFixtures.h"

#include <functional>

namespace {

using namespace PlaybackFixtures;
using Tonalis::PlayingStatus;
using Tonalis::SoundClipInstance;
using Tonalis::Configs::EndCallback;

class SoundClipInstanceTest : public PlaybackFixture {
 protected:
  // A play of `clip` on `object` whose end callback counts into ends_.
  SoundClipInstance* Play(const std::shared_ptr<Tonalis::Configs::SoundClip>& clip, Engine::SceneObject* object,
                          float fade = 0) {
    // The callback captures the fixture, so ends_ adds up over all plays of a test; tests that
    // loop over rows reset it for each row.
    const std::string played = clip->Play(object, fade, EndCallback([this](Engine::SceneObject* emitter) {
      ++ends_;
      emitter_ = emitter;
    }));
    // An empty name means that nothing started. Otherwise the newest instance is taken from the
    // back of the list, which matters when a test starts two plays on one object.
    if (played.empty()) return nullptr;
    return object->GetComponents<SoundClipInstance>().back();
  }
  int Lines(const std::string& text) { return CountLogged(Engine::LogLevel::Log, text); }

  int ends_ = 0;
  Engine::SceneObject* emitter_ = nullptr;
};

TEST_F(SoundClipInstanceTest, StateTable) {
  struct Row {
    const char* name;
    std::function<void(SoundClipInstance&)> request;  // made on a playing instance
    int frames;                                        // frames run after the request
    PlayingStatus next;                                // the status at the end, or when it was destroyed
    bool gone;                                         // destroyed by the end of those frames
    bool stopped;                                      // TimeSamples back at -1
  };
  // At 1/30 s a frame, the 0.5 s stop fade takes 15 frames: 3 frames land inside it, while 20 are
  // past its end. An immediate stop is Idle at once, yet its component stays until the next frame,
  // hence the two Stop(0) rows with 0 and 1 frames.
  const Row rows[] = {
      {"playing, no request", [](SoundClipInstance&) {}, 1, PlayingStatus::Playing, false, false},
      {"playing, Stop(0)", [](SoundClipInstance& i) { i.Stop(0); }, 0, PlayingStatus::Idle, false, true},
      {"playing, Stop(0) then the frame ends", [](SoundClipInstance& i) { i.Stop(0); }, 1, PlayingStatus::Idle, true, true},
      {"playing, faded Stop", [](SoundClipInstance& i) { i.Stop(0.5f); }, 3, PlayingStatus::Stopping, false, true},
      {"stopping, end of the stop fade", [](SoundClipInstance& i) { i.Stop(0.5f); }, 20, PlayingStatus::Idle, true, true},
      {"stopping, faded mute and resume: the stop still ends the play",
       [](SoundClipInstance& i) {
         // All three requests arrive in the same frame. Mute and Resume start fades of their own,
         // and neither may cancel the stop, or the play would still be there after 20 frames.
         i.Stop(0.5f);
         i.Mute(0.2f);
         i.Resume(0.2f);
       },
       20, PlayingStatus::Idle, true, true},
      {"playing, end found", [](SoundClipInstance& i) { i.AudioSource->Stop(); }, 1, PlayingStatus::Idle, true, false},
      {"playing, disabled", [](SoundClipInstance& i) { i.SetEnabled(false); }, 0, PlayingStatus::Idle, false, false},
      {"playing, object deactivated", [](SoundClipInstance& i) { i.Owner()->SetActive(false); }, 1, PlayingStatus::Idle,
       true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Ten seconds of sound cannot run out in the 21 frames a row uses at most, so an end seen here
    // comes from the request.
    auto clip = ClipConfig("Sfx_Hum", Tone("hum", 48000 * 10));
    auto* object = Object("Speaker");
    ASSERT_FALSE(clip->Play(object, 0, nullptr).empty());
    auto* raw = object->GetComponent<SoundClipInstance>();
    // The handle tells whether the play still exists. The raw pointer is for the callback below,
    // which reads the fields during destruction, the last moment they can be read.
    Engine::Handle<SoundClipInstance> play(raw);
    PlayingStatus seen = play->PlayingStatus;
    int timeSamples = 0, calls = 0;
    // Read when the play is destroyed: the end callback runs in its destruction.
    raw->OnAudioEnd = EndCallback([raw, &seen, &timeSamples, &calls](Engine::SceneObject*) {
      seen = raw->PlayingStatus;
      timeSamples = raw->TimeSamples;
      ++calls;
    });
    EXPECT_EQ(seen, PlayingStatus::Playing);
    // One frame runs first, so that the request meets a play that is already under way.
    Frames(1);
    row.request(*play);
    for (int i = 0; i < row.frames && play; ++i) Frames(1);
    // A surviving play is read directly; for a destroyed one, the values saved by the callback
    // stand.
    if (play) {
      seen = play->PlayingStatus;
      timeSamples = play->TimeSamples;
    }
    EXPECT_EQ(seen, row.next);
    EXPECT_EQ(!play, row.gone);
    // The callback belongs to the destruction, not to the stop: a play that is Idle but still
    // attached has not called back yet.
    EXPECT_EQ(calls, row.gone ? 1 : 0);
    if (row.stopped) EXPECT_EQ(timeSamples, -1);
    // This also destroys the plays that survived their row, and their callbacks write to this
    // row's locals. It must therefore run inside the loop body, and after the checks, so that the
    // late call is not counted.
    Engine::SceneObject::DestroyNow(object);
  }
}

// Clips that end before the first status check sees their position move: each ends, destroys its play
// and sources, and calls back exactly once.
TEST_F(SoundClipInstanceTest, EndsAreFoundOnceForClipsShorterThanTheirFirstCheck) {
  struct Row {
    const char* name;
    std::int64_t samples;
  };
  // The lengths sit around one rendered block of 1600 samples: far inside it, exactly filling it,
  // and 1601, whose last sample needs a second block.
  const Row rows[] = {{"one sample", 1}, {"one frame", kFrameSamples}, {"one frame and one sample", kFrameSamples + 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ends_ = 0;
    auto clip = ClipConfig("Sfx_Click", Tone("click", row.samples));
    auto* object = Object("Button");
    ASSERT_NE(Play(clip, object), nullptr);
    Frames(4);
    EXPECT_EQ(ends_, 1);
    EXPECT_EQ(emitter_, object);
    EXPECT_EQ(Count(object), 0);
    EXPECT_EQ(Count<Engine::AudioSource>(object), 0);
    EXPECT_TRUE(clip->PlayingInstances().empty());
    // Further frames after the end show that it is not reported a second time.
    Frames(4);
    EXPECT_EQ(ends_, 1);
    Engine::SceneObject::DestroyNow(object);
  }
}

TEST_F(SoundClipInstanceTest, LoopingClipReportsEachWrapAndEndsOnlyWhenStopped) {
  // With 3500 samples at 1600 a frame, the clip wraps about every 2.2 frames. It is longer than a
  // block, so a frame holds at most one wrap and the count cannot jump past 3. The 60 frames below
  // are only a limit.
  auto clip = ClipConfig("Sfx_Engine", Tone("engine", 3500));
  clip->Loop = true;
  auto* object = Object("Truck");
  Engine::Handle<SoundClipInstance> play(Play(clip, object));
  ASSERT_TRUE(play);
  for (int i = 0; i < 60 && Lines("SFX_Loop") < 3; ++i) Frames(1);
  EXPECT_EQ(Lines("SFX_Loop"), 3);
  EXPECT_EQ(Lines("SFX_End"), 0);
  EXPECT_EQ(ends_, 0);
  play->Stop(0);
  Frames(2);
  EXPECT_FALSE(play);
  EXPECT_EQ(ends_, 1);
  // A requested stop runs the end callback but writes no SFX_End line, so that line marks only
  // plays that ran out by themselves.
  EXPECT_EQ(Lines("SFX_End"), 0);
}

TEST_F(SoundClipInstanceTest, FadeInRisesLinearlyToTheSourceVolume) {
  auto clip = ClipConfig("Sfx_Swell", Tone("swell", 48000 * 4, 0.5f));
  clip->Volume = 0.8f;
  auto* object = Object("Organ");
  ASSERT_NE(Play(clip, object, 1.0f), nullptr);
  std::vector<float> peaks;
  for (int i = 0; i < 40; ++i) {
    Frames(1);
    peaks.push_back(Peak());
  }
  // After 40 frames, or 1.33 s, the 1 s fade is over, so the last peak serves as the full level
  // and the bounds below are fractions of it.
  const float full = peaks.back();
  // Without this check a silent render would pass, since every bound would be close to zero.
  EXPECT_GT(full, 0.1f);
  for (std::size_t i = 0; i < peaks.size(); ++i) {
    SCOPED_TRACE(i);
    // Time at the end of frame i. For i = 14 it is 0.5 s, so the peak must lie between 0.44 and
    // 0.5 of the full level.
    const float elapsed = static_cast<float>((i + 1) * kFrame);
    if (i > 0) EXPECT_GE(peaks[i] + 1e-6f, peaks[i - 1]);
    // A block sounds with the volume the previous frame's fixed steps left: up to a frame and a step late.
    EXPECT_LE(peaks[i], std::min(1.0f, elapsed) * full + 1e-4f);
    EXPECT_GE(peaks[i], std::clamp(elapsed - 0.06f, 0.0f, 1.0f) * full - 1e-4f);
  }
  EXPECT_FLOAT_EQ(object->GetComponent<Engine::AudioSource>()->Volume(), 0.8f);
}

TEST_F(SoundClipInstanceTest, FadedStopFallsToSilenceThenThePlayAndItsSourcesAreGone) {
  auto clip = ClipConfig("Sfx_Rain", Tone("rain", 48000 * 10, 0.5f));
  auto* object = Object("Sky");
  Engine::Handle<SoundClipInstance> play(Play(clip, object));
  Frames(2);
  const float full = Peak();
  EXPECT_GT(full, 0.1f);
  play->Stop(0.3f);
  float last = full;
  // Nine frames cover the 0.3 s fade, and the level may never rise on the way. The two frames
  // after the loop leave time for the last block to fall silent and for the play to be removed.
  for (int i = 0; i < 9; ++i) {
    Frames(1);
    EXPECT_LE(Peak(), last + 1e-6f);
    last = Peak();
  }
  Frames(2);
  EXPECT_EQ(Peak(), 0.0f);
  EXPECT_FALSE(play);
  EXPECT_EQ(Count<Engine::AudioSource>(object), 0);
  EXPECT_EQ(ends_, 1);
}

TEST_F(SoundClipInstanceTest, StopOnAnInactiveEmitterIsImmediate) {
  auto clip = ClipConfig("Sfx_Rain", Tone("rain", 48000 * 10));
  auto* emitter = Object("Cloud");
  auto* carrier = Object("Carrier");
  ASSERT_FALSE(clip->Play(carrier, 0, nullptr).empty());
  auto* play = carrier->GetComponent<SoundClipInstance>();
  // The play sits on the carrier, which stays active, and only its Emitter points at the cloud.
  // Deactivating the play's own object would make it Idle anyway, as the state table shows, and
  // would prove nothing about Stop.
  play->Emitter = Engine::Handle<Engine::SceneObject>(emitter);
  emitter->SetActive(false);
  play->Stop(0.5f);
  // No frame has run since the request, so a stop that began its half-second fade would still read
  // Stopping here.
  EXPECT_EQ(play->PlayingStatus, PlayingStatus::Idle);
  EXPECT_FALSE(play->AudioSource->IsPlaying());
}

// An un-mute or resume after a faded mute or pause comes back to the volume from before the fade-out,
// faded or immediate; a request cancels the opposite fade still running.
TEST_F(SoundClipInstanceTest, FadeInsAfterFadedMuteOrPauseRestoreTheVolumeBeforeTheFade) {
  struct Row {
    const char* name;
    std::function<void(SoundClipInstance&)> out;
    std::function<void(SoundClipInstance&)> in;
    // Twelve frames are 0.4 s, past the 0.2 s fades, so the second request meets a finished
    // fade-out. Six frames are 0.2 s, in the middle of the 1 s fades, so it has to cancel one that
    // is still running.
    int framesBetween;
  };
  const Row rows[] = {
      {"faded mute, faded un-mute", [](auto& i) { i.Mute(0.2f); }, [](auto& i) { i.UnMute(0.2f); }, 12},
      {"faded mute, immediate un-mute", [](auto& i) { i.Mute(0.2f); }, [](auto& i) { i.UnMute(0); }, 12},
      {"faded pause, faded resume", [](auto& i) { i.Pause(0.2f); }, [](auto& i) { i.Resume(0.2f); }, 12},
      {"faded pause, immediate resume", [](auto& i) { i.Pause(0.2f); }, [](auto& i) { i.Resume(0); }, 12},
      {"resume during a faded pause", [](auto& i) { i.Pause(1.0f); }, [](auto& i) { i.Resume(0); }, 6},
      {"un-mute during a faded mute", [](auto& i) { i.Mute(1.0f); }, [](auto& i) { i.UnMute(0.1f); }, 6},
      {"immediate mute, immediate un-mute", [](auto& i) { i.Mute(0); }, [](auto& i) { i.UnMute(0); }, 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto clip = ClipConfig("Sfx_Choir", Tone("choir", 48000 * 20));
    clip->Volume = 0.8f;
    auto* object = Object("Chapel");
    auto* play = Play(clip, object);
    ASSERT_NE(play, nullptr);
    Frames(1);
    row.out(*play);
    Frames(row.framesBetween);
    row.in(*play);
    Frames(45);  // past every fade of the row, the cancelled ones included
    auto* source = play->AudioSource.Get();
    ASSERT_NE(source, nullptr);
    // A fade-in that took the current, faded level as its target would end below 0.8, and one that
    // ignored the clip's volume would end at 1.
    EXPECT_FLOAT_EQ(source->Volume(), 0.8f);
    EXPECT_FALSE(source->Mute());
    EXPECT_FALSE(source->IsPaused());
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(ends_, 0);
    Engine::SceneObject::DestroyNow(object);
    // The reset follows DestroyNow because destroying the play runs its callback, which would
    // otherwise count against the next row.
    ends_ = 0;
  }
}

TEST_F(SoundClipInstanceTest, PausedPlayDoesNotEnd) {
  auto clip = ClipConfig("Sfx_Tick", Tone("tick", kFrameSamples * 3));
  auto* object = Object("Clock");
  Engine::Handle<SoundClipInstance> play(Play(clip, object));
  Frames(1);
  play->Pause(0);
  // Only two frames of the clip are left at the pause, so ten frames would end it if paused time
  // counted or if a standing position were taken for the end.
  Frames(10);
  EXPECT_TRUE(play);
  EXPECT_EQ(ends_, 0);
  play->Resume(0);
  Frames(4);
  EXPECT_FALSE(play);
  EXPECT_EQ(ends_, 1);
}

// A component on a follower object that takes over the end of its plays.
class Follower : public Engine::Component {
 public:
  int ends = 0;
  Follower() {
    // The cast needs exactly an AudioEventInstance pointer: std::any_cast throws if the argument
    // holds a pointer to a derived type.
    Answer("AudioEnd", [this](const std::any& argument) {
      ++ends;
      // Having taken over the end, the follower must destroy the play itself. That destruction
      // still runs the end callback, which is why ends_ reaches 2 in the test below.
      Engine::SceneObject::Destroy(std::any_cast<Tonalis::AudioEventInstance*>(argument));
    });
  }
};

TEST_F(SoundClipInstanceTest, FollowerObjectsHandTheEndToTheirFollowerOrDestroyThePlayWithoutOne) {
  auto clip = ClipConfig("Sfx_Step", Tone("step", 10));
  // Both objects carry "(AudioSource)" in their names, but only the second has a component that
  // answers "AudioEnd". Here the play has to be destroyed without any help.
  auto* bare = Object("Footsteps(AudioSource)");
  ASSERT_NE(Play(clip, bare), nullptr);
  Frames(3);
  EXPECT_EQ(Count(bare), 0);
  EXPECT_EQ(ends_, 1);

  auto* followed = Object("Voice(AudioSource)");
  auto* follower = followed->AddComponent<Follower>();
  ASSERT_NE(Play(clip, followed), nullptr);
  Frames(3);
  EXPECT_EQ(follower->ends, 1);
  EXPECT_EQ(Count(followed), 0);
  EXPECT_EQ(ends_, 2);
}

TEST_F(SoundClipInstanceTest, PlaysOnOneObjectShareItsLowPassFilter) {
  auto clip = ClipConfig("Sfx_Muffled", Tone("muffled", 48000));
  clip->LowPassFilter = true;
  clip->LowPassCutoff = 800;
  auto* object = Object("Wall");
  auto* first = Play(clip, object);
  auto* second = Play(clip, object);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Count<Engine::AudioLowPassFilter>(object), 1);
  EXPECT_EQ(first->LowPassFilter.Get(), second->LowPassFilter.Get());
  EXPECT_FLOAT_EQ(first->LowPassFilter->CutoffFrequency(), 800);
  // The filter belongs to the object, so a cutoff set through one play changes the sound of the
  // other as well.
  first->SetLowPassCutoff(300);
  EXPECT_FLOAT_EQ(second->LowPassFilter->CutoffFrequency(), 300);
  first->SetHighPassCutoff(300);  // no high-pass filter: nothing
  EXPECT_EQ(object->GetComponent<Engine::AudioHighPassFilter>(), nullptr);
}

TEST_F(SoundClipInstanceTest, CrossFadeStartsHalfASecondOfPlayingTimeBeforeTheEnd) {
  struct Row {
    float pitch;
    int expected;
  };
  // Half a second of playing time uses 0.5 * 48000 * pitch samples of the clip: 24000 at pitch 1,
  // and 12000 at 0.5. At pitch 2 it is all 48000, so the cross-fade starts at sample 0.
  for (const Row& row : {Row{1, 48000 - 24000}, Row{2, 48000 - 48000}, Row{0.5f, 48000 - 12000}}) {
    SCOPED_TRACE(row.pitch);
    auto pool = Config<Tonalis::Configs::SoundRandomContainer>("Sfx_Wind");
    pool->loop = true;
    pool->CrossFadeTime = 0.5f;
    pool->Pitch = row.pitch;  // copied down to the clip
    auto clip = ClipConfig("Sfx_Wind_1", Tone("wind", 48000));
    pool->ChildEvents = {clip};
    // Called once the settings and children are both in place, so that the clip is there to
    // receive the pool's values.
    pool->OnValidate();
    auto* object = Object("Field");
    ASSERT_FALSE(pool->Play(object, 0, nullptr).empty());
    auto* play = object->GetComponent<Tonalis::RandomLoopClipsInstance>();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->CrossFadeStartSample(), row.expected);
    Engine::SceneObject::DestroyNow(object);
  }
}

// Clips with no silence in them, chained with a cross-fade of about 66 ms: the joins leave no silent run
// longer than a millisecond, though the next clip is chosen from the last frame's position.
TEST_F(SoundClipInstanceTest, SeamlessRandomLoopHasNoGapsAtItsJoins) {
  auto pool = Config<Tonalis::Configs::SoundRandomContainer>("Sfx_Surf");
  pool->loop = true;
  pool->CrossFadeTime = 0.066f;
  for (int i = 0; i < 3; ++i) {
    // The clips are 19000, 22000 and 25000 samples long, at constant levels from 0.2 to 0.4, so a
    // sample near zero can only come from a join. The 0.066 s cross-fade is about 3168 samples,
    // nearly two frames, which absorbs a start that is up to a frame late.
    auto clip = ClipConfig("Sfx_Surf_" + std::to_string(i), Tone("surf" + std::to_string(i), 19000 + 3000 * i, 0.2f + 0.1f * i));
    pool->ChildEvents.push_back(clip);
  }
  pool->OnValidate();
  Register({pool});
  auto* object = Object("Beach");
  ASSERT_FALSE(pool->Play(object, 0, nullptr).empty());
  Frames(1);
  // The run is kept across blocks, so a gap that spans two frames is measured whole.
  int run = 0, longest = 0, joins = 0;
  for (int f = 0; f < 150; ++f) {
    Frames(1);
    const auto block = Engine::AudioRender::LastBlock();
    // Samples are interleaved by channel; a step of 2 reads one channel, so run counts sample
    // frames.
    for (std::size_t i = 0; i < block.size(); i += 2) {
      run = std::fabs(block[i]) < 1e-4f ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  }
  joins = CountLogged(Engine::LogLevel::Log, "SFX_Loop");
  // In 150 frames 240000 samples are rendered. Even if the longest clip came every time, a join
  // would follow about every 21800, so at least eight must occur; with none, the gap check would
  // mean nothing.
  EXPECT_GE(joins, 8);
  EXPECT_LE(longest, 48);
  // The joins stay within a single instance instead of adding one for each clip.
  EXPECT_EQ(Count(object), 1);
}

}  // namespace

namespace {

using namespace PlaybackFixtures;

class SoundFacadeTest : public PlaybackFixture {};

// Through the facade by name: play with an end callback, mute and un-mute, a source destroyed under a
// play, stop.
TEST_F(SoundFacadeTest, PlaysStopsAndControlsRegisteredSoundsByName) {
  auto clip = ClipConfig("Sfx_Horn", Tone("horn", 48000 * 10));
  auto other = ClipConfig("Sfx_Bell", Tone("bell", 48000 * 10));
  // The facade finds sounds by name, so they must be registered first; the tests above call Play
  // on the config and mostly need no bank.
  Register({clip, other});
  auto* object = Object("Ship");
  int ends = 0;
  EXPECT_EQ(Tonalis::AudioManager::PlaySound("Sfx_Horn", object, 0,
                                             Tonalis::Configs::EndCallback([&ends](Engine::SceneObject*) { ++ends; })),
            "horn");
  // The returned name is that of the audio clip, "bell", not that of the event it was asked for.
  EXPECT_EQ(Tonalis::AudioManager::PlaySound("Sfx_Bell", object), "bell");
  auto* horn = clip->PlayingInstances().front();
  Tonalis::AudioManager::MuteEvent("Sfx_Horn", object);
  EXPECT_TRUE(horn->AudioSource->Mute());
  Tonalis::AudioManager::UnMuteEvent("Sfx_Horn", object);
  EXPECT_FALSE(horn->AudioSource->Mute());
  Tonalis::AudioManager::StopSound("Sfx_Horn", object, 0);
  // Stop(0) silences at once, but the play is destroyed and calls back in the next frame. The horn
  // pointer must not be used from here on.
  Frames(1);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(clip->PlayingInstances().empty());
  // Only the source is destroyed, not the play. The play has to notice in its next frame that the
  // source is gone and remove itself, or it would stay in the config's list.
  Engine::SceneObject::DestroyNow(other->PlayingInstances().front()->AudioSource.Get());
  Frames(1);
  EXPECT_TRUE(other->PlayingInstances().empty());
  EXPECT_EQ(Count(object), 0);
}

}  // namespace
