// Audio timeline clips: the emitter by index, start actions when reached, end actions only when the clip is finished.
#include "audio/components/AudioTimelineClip.h"

#include "audio/components/AudioTimelineComponent.h"
#include "audio/components/TimelineSound.h"
#include "platform/engine/PlayableDirector.h"
#include "tests/audio/SceneFixtures.h"

namespace {

using namespace SceneFixtures;
using Tonalis::Components::TimelineSound;
using Tonalis::Timeline::AudioTimelineClip;
using V = std::vector<std::string>;

// Builds a small timeline per test and advances it by hand in steps of 0.125 s. SceneFixture
// records the audio calls as text, and Take hands over those made since the last Take.
class AudioTimelineClipTest : public SceneFixture {
 protected:
  // A director on "Cutscene" playing one audio clip from 0.2 s to 0.6 s (end marked at 0.6 s).
  std::shared_ptr<AudioTimelineClip> Timeline(int emitterIndex, int emitters) {
    auto* cutscene = Object("Cutscene");
    director_ = cutscene->AddComponent<Engine::PlayableDirector>();
    auto* sound = cutscene->AddComponent<TimelineSound>();
    for (int i = 0; i < emitters; ++i)
      sound->Emitters.push_back(Engine::Handle<Engine::SceneObject>(Object("Emitter" + std::to_string(i + 1))));
    auto clip = std::make_shared<AudioTimelineClip>();
    clip->StartEvents = {Post("Sfx_Hit")};
    clip->EndEvents = {Post("Sfx_Step")};
    clip->StartSwitches = {Switch("Ground", "Stone")};
    clip->EmitterIndex = emitterIndex;
    clip->EndTime = 0.625;
    auto timeline = std::make_shared<Engine::TimelineAsset>();
    // Starts and ends are multiples of the 0.125 s step, which binary floats hold exactly, so
    // steps land right on the clip's edges. The empty stretch up to 1.0 keeps the timeline running
    // after the audio clip has ended.
    timeline->clips = {{0.25, 0.625, clip}, {0.625, 1.0, nullptr}};
    director_->SetAsset(timeline);
    Engine::FrameDriver::Step(0.125);
    // Throws away whatever was recorded during set-up, so a test sees only the calls it causes
    // itself.
    Take();
    return clip;
  }
  void Steps(int count) {
    for (int i = 0; i < count; ++i) Engine::FrameDriver::Step(0.125);
  }
  Engine::PlayableDirector* director_ = nullptr;
};

TEST_F(AudioTimelineClipTest, EmitterByIndex) {
  struct Row {
    int index, emitters;
    const char* object;
  };
  // Index 0 means the director's own object and n means entry n - 1 of the emitter list. An index
  // past the list, such as 3 with two emitters, or a negative one falls back to the director's
  // object.
  const Row rows[] = {{0, 2, "Cutscene"}, {1, 2, "Emitter1"}, {2, 2, "Emitter2"}, {3, 2, "Cutscene"}, {-1, 0, "Cutscene"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.index);
    auto clip = Timeline(row.index, row.emitters);
    director_->Play();
    Steps(3);
    // The order counts: switches are set before the events are posted, so a sound starts with the
    // new switch value in place.
    EXPECT_EQ(Take(), (V{std::string("SetSwitch Ground ") + row.object + " Stone", std::string("Play Sfx_Hit ") + row.object}));
    // Every row builds its own Cutscene and emitters under the same names, so the old ones have to
    // go first. The global emitter is shared and stays.
    for (auto* object : Engine::SceneObject::All())
      if (object->Name() != "Global Audio Emitter") Engine::SceneObject::DestroyNow(object);
  }
}

TEST_F(AudioTimelineClipTest, PausingMidClipRunsNoEndActionsStoppingRunsThemOnce) {
  auto clip = Timeline(0, 0);
  director_->Play();
  Steps(3);  // 0.375 s: inside the clip
  EXPECT_EQ(Take().size(), 2u);
  director_->Pause();
  director_->Play();  // resumed: the start actions do not run again
  EXPECT_TRUE(Take().empty());
  // Stopping halfway counts as finishing the clip, unlike the pause above, so the end action runs
  // now.
  director_->Stop();
  EXPECT_EQ(Take(), V{"Play Sfx_Step Cutscene"});
  director_->Play();
  // Played from the start again, eight steps make 1.0 s. Passing both the clip's end and the
  // timeline's end still gives a single end action.
  Steps(8);  // through the clip's end and the timeline's
  EXPECT_EQ(Take(), (V{"SetSwitch Ground Cutscene Stone", "Play Sfx_Hit Cutscene", "Play Sfx_Step Cutscene"}));
}

TEST_F(AudioTimelineClipTest, EditorNames) {
  auto clip = Timeline(1, 2);
  director_->Play();
  Engine::SceneObject::DestroyNow(Engine::SceneObject::Find("Emitter2"));
  // The first name stands for index 0, so positions in this list match EmitterIndex. A destroyed
  // emitter keeps its place under a placeholder name, which leaves the indexes of the others
  // unchanged.
  EXPECT_EQ(clip->GetEmitterNames(), (V{"Timeline", "Emitter1", "Emitter is Missing!"}));
  // The name comes from the start event; a clip with no actions at all gets the fixed text below.
  EXPECT_EQ(clip->AutoRename(), "Sfx_Hit");
  AudioTimelineClip empty;
  EXPECT_EQ(empty.AutoRename(), "Empty Audio Clip");
}

}  // namespace
