// Animation events of legacy clips: fired at their time with their arguments, once per loop, also at time 0.
#include "platform/engine/AnimationEvent.h"

#include "platform/engine/Animation.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/SceneObject.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

namespace {

class Sink : public Engine::Component {
 public:
  std::vector<std::string> heard;
  Sink() {
    Answer("Mark", [this](const std::any& argument) {
      const auto& e = std::any_cast<const Engine::AnimationEvent&>(argument);
      heard.push_back(e.stringParameter + "/" + std::to_string(e.intParameter) + "/" + std::to_string(int(e.floatParameter)) +
                      "@" + std::to_string(Engine::FrameDriver::InFrame() ? 1 : 0));
    });
  }
};

Engine::AnimationEvent Mark(float time, const std::string& text, int number = 0, float value = 0) {
  Engine::AnimationEvent event;
  event.time = time;
  event.functionName = "Mark";
  event.stringParameter = text;
  event.intParameter = number;
  event.floatParameter = value;
  return event;
}

class AnimationEventTest : public TestSupport::EngineFixture {};

TEST_F(AnimationEventTest, LegacyClipEventsFireInTimeOrderOncePerLoop) {
  struct Row {
    const char* name;
    Engine::WrapMode mode;
    int frames;  // of 0.25 s after the play began
    std::vector<std::string> heard;
  };
  const Row rows[] = {
      {"once, within the clip", Engine::WrapMode::Once, 2, {"start/0/0@1", "mid/2/3@1"}},
      {"once, long past the end", Engine::WrapMode::Once, 8, {"start/0/0@1", "mid/2/3@1", "end/0/0@1"}},
      {"looping, two loops", Engine::WrapMode::Loop, 8,
       {"start/0/0@1", "mid/2/3@1", "end/0/0@1", "start/0/0@1", "mid/2/3@1", "end/0/0@1", "start/0/0@1"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    Engine::FrameDriver::UseManualClock();
    auto object = Engine::SceneObject::Create("Dancer");
    auto* sink = object->AddComponent<Sink>();
    auto* animation = object->AddComponent<Engine::Animation>();
    auto clip = std::make_shared<Engine::AnimationClip>("dance");
    clip->SetLength(1);
    clip->SetWrapMode(row.mode);
    clip->AddEvent(Mark(1, "end"));
    clip->AddEvent(Mark(0.5f, "mid", 2, 3));
    clip->AddEvent(Mark(0, "start"));
    animation->AddClip(clip, "dance");
    animation->SetPlayAutomatically(false);
    Engine::FrameDriver::Step(0.25);
    animation->Play("dance");
    EXPECT_TRUE(animation->IsPlaying());
    for (int i = 0; i < row.frames; ++i) Engine::FrameDriver::Step(0.25);
    EXPECT_EQ(sink->heard, row.heard);
    EXPECT_EQ(animation->IsPlaying(), row.frames < 4 || row.mode == Engine::WrapMode::Loop);
    TearDown();
  }
}

TEST_F(AnimationEventTest, EventsCanBeTakenOutOfAClip) {
  Engine::AnimationClip clip("walk");
  clip.AddEvent(Mark(0.1f, "a"));
  clip.AddEvent(Mark(0.2f, "b"));
  auto events = clip.Events();
  events.erase(events.begin());
  clip.SetEvents(events);
  ASSERT_EQ(clip.Events().size(), 1u);
  EXPECT_EQ(clip.Events().front().stringParameter, "b");
}

}  // namespace
