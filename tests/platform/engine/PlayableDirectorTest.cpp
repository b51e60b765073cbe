// The timeline director: clips reached and left on the frame clock, pause and resume inside a clip, stop.
#include "platform/engine/PlayableDirector.h"

#include "platform/engine/FrameDriver.h"
#include "platform/engine/SceneObject.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Runs a timeline of two overlapping clips on a manual clock and checks when each clip is told to
// play or pause. The clips' behaviours write to this shared log, which SetUp clears, with the
// director's time at that moment. Time moves only through the frame steps the tests make.
std::vector<std::string>& Heard() {
  static std::vector<std::string> heard;
  return heard;
}

// The asset only holds the name; each playable made from it gets its own copy for its log lines.
class Marker : public Engine::PlayableAsset {
 public:
  explicit Marker(std::string name) : name_(std::move(name)) {}
  std::unique_ptr<Engine::PlayableBehaviour> CreatePlayable(Engine::PlayableDirector&, Engine::SceneObject&) override {
    struct Behaviour : Engine::PlayableBehaviour {
      std::string name;
      void OnBehaviourPlay(Engine::PlayableDirector& d) override { Heard().push_back(name + " play " + Time(d)); }
      void OnBehaviourPause(Engine::PlayableDirector& d) override { Heard().push_back(name + " pause " + Time(d)); }
      // Rounds to the nearest tenth, since summed steps of 0.1 are not exact: 0.5999 still reads
      // 6.
      static std::string Time(const Engine::PlayableDirector& d) { return std::to_string(int(d.Time() * 10 + 0.5)); }
    };
    auto behaviour = std::make_unique<Behaviour>();
    behaviour->name = name_;
    return behaviour;
  }

 private:
  std::string name_;
};

class PlayableDirectorTest : public TestSupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Heard().clear();
    Engine::FrameDriver::UseManualClock();
    auto object = Engine::SceneObject::Create("Cutscene");
    director_ = object->AddComponent<Engine::PlayableDirector>();
    auto timeline = std::make_shared<Engine::TimelineAsset>();
    // The second number is an end time, not a length: A pauses at 0.6, not at 0.8. Both clips are
    // active between 0.5 and 0.6.
    timeline->clips = {{0.2, 0.6, std::make_shared<Marker>("A")}, {0.5, 1.0, std::make_shared<Marker>("B")}};
    director_->SetAsset(timeline);
    Engine::FrameDriver::Step(0.1);  // the director starts
  }
  Engine::PlayableDirector* director_ = nullptr;
};

// Times are tenths of a second on the timeline.
TEST_F(PlayableDirectorTest, ClipsAreReachedAndLeftAndTheTimelineStopsAtItsEnd) {
  director_->Play();
  for (int i = 0; i < 12; ++i) Engine::FrameDriver::Step(0.1);
  // B hears its pause at 10, before the time goes back to 0.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"A play 2", "B play 5", "A pause 6", "B pause 10"}));
  EXPECT_FALSE(director_->IsPlaying());
  EXPECT_EQ(director_->Time(), 0);
}

TEST_F(PlayableDirectorTest, PauseAndResumeInsideAClipAndStopTellTheActiveClips) {
  director_->Play();
  for (int i = 0; i < 3; ++i) Engine::FrameDriver::Step(0.1);
  director_->Pause();
  Engine::FrameDriver::Step(0.1);  // paused: no time passes
  director_->Play();
  director_->Stop();
  // Play resumes A at 3 without waiting for a frame. Stop resets the time before telling the clip,
  // hence pause 0.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"A play 2", "A pause 3", "A play 3", "A pause 0"}));
  director_->Stop();  // nothing left to tell
  EXPECT_EQ(Heard().size(), 4u);
}

}  // namespace
