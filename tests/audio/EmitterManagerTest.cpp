// The late-frame pass over the registry: its order, the switch pass's held-back registrations, the distance step, the triggered flag, the listener.
#include "audio/engine/EmitterManager.h"

#include "audio/components/AudioListener3D.h"
#include "audio/components/EmitterSound.h"
#include "audio/components/GlobalAudioEmitter.h"
#include "audio/engine/AudioControllerInstance.h"
#include "audio/engine/AudioEventInstance.h"
#include "audio/engine/ListenerManager.h"
#include "audio/engine/MusicTransport.h"
#include "audio/engine/SoundContainer.h"
#include "platform/engine/Camera.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Transform.h"
#include "tests/audio/AudioFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace AudioFixtures;
using Tonalis::EmitterManager;
using Tonalis::ListenerManager;
using Tonalis::Components::GlobalAudioEmitter;

// A sound play without real audio behind it. Its status update records a call and does not go on
// to the base class, so a probe does not end by itself during a pass and stays registered until it
// is removed or destroyed.
class ProbeSoundPlay : public Tonalis::SoundClipInstance {
 public:
  std::string clip = "Sfx_Wind";
  std::string ClipName() const override { return clip; }
  // Plays `event` (an event of one clip, so clip and event share the name).
  void Posted(const std::string& event) {
    // Sets the reported clip name and the configured clip together. A probe that never went
    // through here reports Sfx_Wind and has no configured clip from this class, which the
    // triggered-flag test uses as its mismatch.
    clip = event;
    SoundClip = std::make_shared<Tonalis::Configs::SoundClip>();
    SoundClip->SetName(event);
  }
  bool ClipIsLive() const override { return true; }
  void UpdatePlayingStatus() override { Calls().push_back("sound " + clip); }
};

class ProbeVoicePlay : public Tonalis::VoiceEventInstance {
 public:
  std::string ClipName() const override { return "Vo_Line"; }
  void UpdatePlayingStatus() override { Calls().push_back("voice"); }
};

// Records nothing itself. Its use is to be registered, because the pass advances the transport
// only while a music track play is present.
class ProbeTrack : public Tonalis::MusicTrackInstance {
 public:
  std::string TrackName() const override { return "Music_Track"; }
};

// On its first check it registers `spawn` further switch states on its own object.
class SpawningSwitch : public Tonalis::AudioSwitchInstance {
 public:
  int spawn = 0;
  std::string name = "Ground";
  std::string GroupName() const override { return name; }
  void CheckPendingSwitch() override {
    Calls().push_back("switch " + name);
    // Counts down to zero, so only the first check adds anything. With spawn at 2 it creates
    // Ground+2 and then Ground+1, and the new ones keep a spawn of 0.
    for (; spawn > 0; --spawn) {
      auto* added = Owner()->AddComponent<SpawningSwitch>();
      added->name = name + "+" + std::to_string(spawn);
      // Registers while the manager is still walking its switch states, so the manager has to hold
      // the newcomer back instead of changing the list under the walk.
      EmitterManager::AddSwitchInstance(added);
    }
  }
};

class SlewingParameter : public Tonalis::AudioParameterInstance {
 public:
  // While this is false the pass skips SlewValue, yet the parameter stays in the registry.
  bool slewing = true;
  std::string ParameterName() const override { return "Speed"; }
  bool IsSlewing() const override { return slewing; }
  // The pass hands this value on to SlewValue, which is why the recorded call reads "slew 4".
  float CurrentValue() const override { return 4; }
  void SlewValue(float current) override { Calls().push_back("slew " + std::to_string(static_cast<int>(current))); }
};

class ProbeEmitter : public Tonalis::Components::EmitterSound {
 public:
  // Notes the flag as it stands at the moment of the stop, so a test can see that Triggered is
  // still set when the manager calls StopSound.
  void StopSound() override { Calls().push_back("stop " + Owner()->Name() + (Triggered ? " triggered" : "")); }
  void PostEvents3D(Tonalis::Tools::AudioTriggerSource) override { Calls().push_back("post " + Owner()->Name()); }
};

class FakeTransport : public Tonalis::MusicTransport {
 public:
  std::string QueueMusic(Tonalis::Configs::MusicContainer&, float) override { return {}; }
  void QueueStinger(Tonalis::Configs::MusicStinger&) override {}
  // Always active, so when "music" is absent from the calls the reason is the lack of a registered
  // track and not an idle transport.
  bool IsActive() const override { return true; }
  void Stop(float) override {}
  void UpdateMusicPlayback() override { Calls().push_back("music"); }
};

class EmitterManagerTest : public TestSupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Calls().clear();
    // The installed pointer leads to a member of this fixture. TearDown has to take it out again
    // before the fixture is destroyed, or the next user of the transport would reach a dead
    // object.
    Tonalis::MusicTransport::Install(&transport_);
  }
  void TearDown() override {
    Tonalis::MusicTransport::Install(nullptr);
    EngineFixture::TearDown();
    // Cleared after the base teardown, so that calls recorded while the scene is taken down are
    // dropped as well.
    Calls().clear();
  }
  static Engine::SceneObject* Emitter() {
    auto object = Engine::SceneObject::Create("Global Audio Emitter");
    object->AddComponent<GlobalAudioEmitter>();
    return object.Get();
  }
  // Registers the emitter by hand instead of waiting for its start, so the tests can drive passes
  // without frames. The key joins event and object, which keeps several emitters of Sfx_Wind
  // apart.
  static ProbeEmitter* Ambient(const std::string& name, const Engine::Vector3& at, const std::string& event = "Sfx_Wind") {
    auto object = Engine::SceneObject::Create(name);
    object->GetTransform()->SetPosition(at);
    auto* emitter = object->AddComponent<ProbeEmitter>();
    Tonalis::Configs::PostEventReference reference;
    reference.Name = event;
    emitter->Events = {reference};
    EmitterManager::AddEmitter(EmitterManager::EmitterKey(event, *object.Get()), emitter);
    return emitter;
  }
  // The calls in text order: emitters are walked by key, and keys hold instance numbers.
  static std::vector<std::string> Sorted() {
    // Sorts a copy; the shared record keeps its real order.
    auto calls = Calls();
    std::sort(calls.begin(), calls.end());
    return calls;
  }
  // Calls the pass directly. No frame runs, so no component starts and the number of passes is
  // exactly the number asked for.
  static void Passes(int count) {
    for (int i = 0; i < count; ++i) EmitterManager::UpdateAudioInstances();
  }

  FakeTransport transport_;
};

TEST_F(EmitterManagerTest, PassRunsAudioUpdatesThenPlaysThenMusicThenControls) {
  Emitter();
  auto holder = Engine::SceneObject::Create("Holder");
  EmitterManager::AddSoundInstance(holder->AddComponent<ProbeSoundPlay>());
  EmitterManager::AddVoiceInstance(holder->AddComponent<ProbeVoicePlay>());
  EmitterManager::AddSwitchInstance(holder->AddComponent<SpawningSwitch>());
  auto* parameter = holder->AddComponent<SlewingParameter>();
  EmitterManager::AddParameterInstance(parameter);
  GlobalAudioEmitter::_audioUpdate.push_back(Core::CallBack0([] { Calls().push_back("midi"); }));
  Engine::FrameDriver::Step();  // the emitter starts
  // The step in which the emitter starts is not part of the check; the next one is the first full
  // frame with everything running.
  Calls().clear();
  Engine::FrameDriver::Step();
  // No music track play is registered: the transport is not advanced.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"midi", "sound Sfx_Wind", "voice", "switch Ground", "slew 4"}));
  auto* track = holder->AddComponent<ProbeTrack>();
  EmitterManager::AddMusicInstance(track);
  // With slewing off "slew 4" drops out of the next frame, while "music" comes in between the
  // voice and the switch now that a track is registered.
  parameter->slewing = false;
  Calls().clear();
  Engine::FrameDriver::Step();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"midi", "sound Sfx_Wind", "voice", "music", "switch Ground"}));
  EXPECT_EQ(EmitterManager::GetMusicInstances(), std::vector<std::string>{"Music_Track"});
  EXPECT_EQ(EmitterManager::GetSoundInstances(), std::vector<std::string>{"Sfx_Wind @ Holder"});
  EXPECT_EQ(EmitterManager::GetParameterInstances(), std::vector<std::string>{"Speed @ Holder"});
  EmitterManager::RemoveMusicInstance(track);
  // Destroying the holder takes its plays, switch and parameter out of the registry. Only the
  // "midi" callback is left, because it belongs to the update list and not to the holder.
  Engine::SceneObject::DestroyNow(holder.Get());
  EXPECT_TRUE(EmitterManager::GetSoundInstances().empty());
  Calls().clear();
  Engine::FrameDriver::Step();
  EXPECT_EQ(Calls(), std::vector<std::string>{"midi"});
}

// Every switch state registered during the switch pass is kept and appended after it, in order.
TEST_F(EmitterManagerTest, SwitchStatesRegisteredDuringTheSwitchPassAreAllKept) {
  auto holder = Engine::SceneObject::Create("Holder");
  auto* spawner = holder->AddComponent<SpawningSwitch>();
  spawner->spawn = 2;
  EmitterManager::AddSwitchInstance(spawner);
  // The two states added during this pass are registered but not checked in it; their first check
  // comes with the next pass.
  Passes(1);
  EXPECT_EQ(Calls(), std::vector<std::string>{"switch Ground"});
  EXPECT_EQ(EmitterManager::GetSwitchInstances(),
            (std::vector<std::string>{"Ground @ Holder", "Ground+2 @ Holder", "Ground+1 @ Holder"}));
  Calls().clear();
  Passes(1);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"switch Ground", "switch Ground+2", "switch Ground+1"}));
}

TEST_F(EmitterManagerTest, DistanceCheckEveryThirtiethPassPostsWithinRangeAndStopsBeyond) {
  Emitter();
  // The pair brackets the limit: with the global emitter at the origin, a distance of 64.9 still
  // posts and a distance of 65 already stops.
  Ambient("Near", {64.9f, 0, 0});
  auto* far = Ambient("Far", {0, 0, 65});
  far->Triggered = true;
  Ambient("Empty", {1, 0, 0})->Events.clear();  // registered, then emptied: measured, posted to nobody
  // Distances are measured on every thirtieth pass, so 29 passes do nothing and the next one
  // handles all three emitters. The count then starts over, as the second round of 29 and 1 shows.
  Passes(29);
  EXPECT_TRUE(Calls().empty());
  Passes(1);
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"post Empty", "post Near", "stop Far triggered"}));
  Calls().clear();
  Passes(29);
  EXPECT_TRUE(Calls().empty());
  Passes(1);
  // All three are handled again: neither a post nor a stop takes an emitter out of the registry.
  EXPECT_EQ(Calls().size(), 3u);
}

TEST_F(EmitterManagerTest, WithoutTheGlobalEmitterEveryEmitterIsOutOfRange) {
  Ambient("Near", {1, 0, 0});
  auto* flagged = Ambient("Flagged", {2, 0, 0});
  flagged->Triggered = true;
  // Without a global emitter there is no point to measure from and the distance is reported as
  // 1000. That lies far beyond the range, so even emitters 1 and 2 units from the origin are
  // stopped.
  EXPECT_FLOAT_EQ(ListenerManager::GetListenerDistance(flagged->Owner()), 1000);
  Passes(30);
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"stop Flagged triggered", "stop Near"}));
}

// The flag is set only by a play of the emitter's first event, as a clip, on the emitter's own object.
TEST_F(EmitterManagerTest, TriggeredFlagFollowsPlaysOfTheFirstEventOnTheEmittersObject) {
  auto* emitter = Ambient("Brook", {0, 0, 0}, "Sfx_Water");
  auto* own = emitter->Owner()->AddComponent<ProbeSoundPlay>();
  own->Posted("Sfx_Water");
  auto other = Engine::SceneObject::Create("Other");
  // The right event on the wrong object. Together with wrongClip, which has the right object but
  // still reports Sfx_Wind, it covers each half of the condition separately.
  auto* elsewhere = other->AddComponent<ProbeSoundPlay>();
  elsewhere->Posted("Sfx_Water");
  auto* wrongClip = emitter->Owner()->AddComponent<ProbeSoundPlay>();
  EmitterManager::AddSoundInstance(elsewhere);
  EmitterManager::AddSoundInstance(wrongClip);
  EXPECT_FALSE(emitter->Triggered);
  EmitterManager::AddSoundInstance(own);
  EXPECT_TRUE(emitter->Triggered);
  // The other two plays are still registered, so the flag falls with the removal of the matching
  // play and not with the last play to go.
  EmitterManager::RemoveSoundInstance(own);
  EXPECT_FALSE(emitter->Triggered);
}

TEST_F(EmitterManagerTest, LastEnabledListenerDrivesAndTheOneBeforeTakesOver) {
  auto* emitter = Emitter();
  auto a = Engine::SceneObject::Create("A");
  a->GetTransform()->SetPosition({10, 0, 0});
  a->GetTransform()->SetRotation(Engine::Quaternion::Euler({0, 90, 0}));
  auto* listenerA = a->AddComponent<Tonalis::Components::AudioListener3D>();
  listenerA->PositionOffset = {0, 0, 2};  // 2 ahead: +z turned by 90 degrees about y points along +x
  auto b = Engine::SceneObject::Create("B");
  b->GetTransform()->SetPosition({0, 5, 0});
  auto* listenerB = b->AddComponent<Tonalis::Components::AudioListener3D>();
  Engine::FrameDriver::Step();  // listeners start (and enable) in order; the pass runs in the late phase
  EXPECT_EQ(ListenerManager::ListenerCount(), 2);
  EXPECT_NEAR(Engine::Vector3::Distance(emitter->GetTransform()->Position(), {0, 5, 0}), 0, 1e-4);
  // B was enabled last and drove the emitter. With B out, A takes over at its own position plus
  // the turned offset: 10 + 2 = 12 along x.
  listenerB->SetEnabled(false);
  Engine::FrameDriver::Step();
  EXPECT_NEAR(Engine::Vector3::Distance(emitter->GetTransform()->Position(), {12, 0, 0}), 0, 1e-4);
  // The emitter takes over the listener's rotation as well as its position.
  EXPECT_NEAR(Engine::Quaternion::Angle(emitter->GetTransform()->Rotation(), a->GetTransform()->Rotation()), 0, 1e-3);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "Remove 3D Listener"), 0);  // notifications are below the default level
  listenerA->SetEnabled(false);
  Engine::FrameDriver::Step();  // none left: the emitter stays where it was
  EXPECT_NEAR(Engine::Vector3::Distance(emitter->GetTransform()->Position(), {12, 0, 0}), 0, 1e-4);
  // Distances are measured from where the emitter was left, even with no listener enabled: from
  // (12, 0, 0) to (0, 5, 0) is the root of 144 + 25, which is 13.
  EXPECT_FLOAT_EQ(ListenerManager::GetListenerDistance(b.Get()), Engine::Vector3::Distance({12, 0, 0}, {0, 5, 0}));
  EXPECT_FLOAT_EQ(listenerA->DisFromCam(), 0);
}

// Forward offset d = MinOffset + (MaxOffset - MinOffset) x t, t the field of view's place in its range.
TEST_F(EmitterManagerTest, ListenerMovesForwardWithTheCamerasFieldOfView) {
  // At 45 in 30 to 60, t is 0.5 and the offset 5. Outside the range t is held at 0 or 1, so 20
  // gives 0 and 90 gives 10. An empty range, 40 to 40, gives MinOffset instead of dividing by
  // zero. Offsets may also fall: at 50, t is 2/3 and 2 - 4 x 2/3 is about -0.667, a move
  // backwards.
  struct Case {
    float fov, minFov, maxFov, minOffset, maxOffset, expected;
  } cases[] = {{45, 30, 60, 0, 10, 5}, {20, 30, 60, 0, 10, 0}, {90, 30, 60, 0, 10, 10},
               {45, 40, 40, 3, 10, 3}, {50, 30, 60, 2, -2, -0.6666667f}};
  for (const auto& c : cases) {
    auto object = Engine::SceneObject::Create("Eye");
    object->GetTransform()->SetPosition({1, 2, 3});
    object->AddComponent<Engine::Camera>()->SetFieldOfView(c.fov);
    auto* listener = object->AddComponent<Tonalis::Components::AudioListener3D>();
    listener->MoveZAxisByCameraFOV = true;
    listener->MinFOV = c.minFov;
    listener->MaxFOV = c.maxFov;
    listener->MinOffset = c.minOffset;
    listener->MaxOffset = c.maxOffset;
    Engine::FrameDriver::Step();  // the start takes the camera
    const auto at = listener->Position();
    // The object is not turned, so forward is +z and the whole offset is added to the starting z
    // of 3, while x stays at 1.
    EXPECT_NEAR(at.z, 3 + c.expected, 1e-4) << c.fov;
    EXPECT_NEAR(at.x, 1, 1e-5);
    EXPECT_NEAR(listener->DisFromCam(), c.expected, 1e-4) << c.fov;
    // Removes the listener and its camera before the next case creates its own.
    Engine::SceneObject::DestroyNow(object.Get());
  }
}

}  // namespace
