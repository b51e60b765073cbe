// Animator states: exit before entry, behaviours told with the state, clip events fired with the state's name.
#include "platform/engine/Animator.h"

#include "platform/engine/AnimationEvent.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/SceneObject.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string>& Heard() {
  static std::vector<std::string> heard;
  return heard;
}

class Recorder : public Engine::StateMachineBehaviour {
 public:
  void OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& state) override {
    Heard().push_back("enter " + state.name + " on " + animator.Owner()->Name());
  }
  void OnStateExit(Engine::Animator&, const Engine::AnimatorStateInfo& state) override {
    Heard().push_back("exit " + state.name);
  }
};

class Step : public Engine::Component {
 public:
  Step() {
    Answer("Footstep", [](const std::any& argument) {
      const auto& event = std::any_cast<const Engine::AnimationEvent&>(argument);
      Heard().push_back("Footstep " + event.stringParameter + " in " + event.animatorStateName);
    });
  }
};

class AnimatorTest : public TestSupport::EngineFixture {};

TEST_F(AnimatorTest, PlayLeavesTheCurrentStateBeforeEnteringTheNext) {
  Heard().clear();
  auto object = Engine::SceneObject::Create("Knight");
  auto* animator = object->AddComponent<Engine::Animator>();
  auto recorder = std::make_shared<Recorder>();
  animator->AddState({"Idle", nullptr, {recorder}});
  animator->AddState({"Battle", nullptr, {recorder}});
  EXPECT_TRUE(animator->Play("Idle"));
  EXPECT_TRUE(animator->Play("Battle"));
  EXPECT_FALSE(animator->Play("Missing"));
  EXPECT_EQ(animator->CurrentState().name, "Battle");
  animator->Stop();
  EXPECT_EQ(Heard(), (std::vector<std::string>{"enter Idle on Knight", "exit Idle", "enter Battle on Knight", "exit Battle"}));
  EXPECT_TRUE(animator->CurrentState().name.empty());
}

TEST_F(AnimatorTest, ClipEventsFireOnceAtTheirTimeWithTheStateName) {
  Heard().clear();
  Engine::FrameDriver::UseManualClock();
  auto object = Engine::SceneObject::Create("Knight");
  object->AddComponent<Step>();
  auto* animator = object->AddComponent<Engine::Animator>();
  auto clip = std::make_shared<Engine::AnimationClip>("walk");
  clip->SetLength(1);
  clip->SetWrapMode(Engine::WrapMode::Loop);
  Engine::AnimationEvent left;
  left.time = 0.5f;
  left.functionName = "Footstep";
  left.stringParameter = "left";
  clip->AddEvent(left);
  animator->AddState({"Walk", clip, {}});
  Engine::FrameDriver::Step(0.1);  // the animator starts
  animator->Play("Walk");
  for (int i = 0; i < 8; ++i) Engine::FrameDriver::Step(0.2);  // 1.6 s: the event at 0.5 and at 1.5
  EXPECT_EQ(Heard(), (std::vector<std::string>{"Footstep left in Walk", "Footstep left in Walk"}));
}

}  // namespace
