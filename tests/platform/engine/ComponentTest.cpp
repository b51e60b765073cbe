// Component lifecycle, messages, delayed invocations and routines on the manual clock.
#include "platform/engine/Component.h"

#include <string>
#include <vector>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "tests/support/EngineFixture.h"

namespace {

using Engine::FrameDriver;
using Engine::SceneObject;

// Follows components through wake, start, updates, messages, timers, routines and destruction,
// with the frame driver stepping a manual clock. Recorder components append tagged lines to this
// shared journal, and the tests compare its content or count lines in it. The fixture empties the
// journal before each test, and many tests clear it again once their setup has run. Spawner
// changes the scene in the middle of an update, and Walker supplies the coroutines that wait, fail
// or stop themselves.
std::vector<std::string> journal;

// Reports most callbacks as journal lines under its tag, so order can be compared across
// components. Updates and fixed steps are merely counted, which keeps the expected journals short
// when several fixed steps fall into one frame.
class Recorder : public Engine::Component {
 public:
  explicit Recorder(std::string tag = "R") : tag_(std::move(tag)) {
    Answer("Ping", [this](const std::any& argument) {
      // The cast needs an exact std::string; a bare literal would arrive as const char* and throw,
      // so senders wrap their text. An absent argument is recorded as empty text.
      journal.push_back(tag_ + ":Ping:" + (argument.has_value() ? std::any_cast<std::string>(argument) : ""));
    });
    Answer("Tick", [this] { journal.push_back(tag_ + ":Tick"); });
  }
  int updates = 0;
  int fixedSteps = 0;

 protected:
  void OnWake() override { journal.push_back(tag_ + ":wake"); }
  void OnEnable() override { journal.push_back(tag_ + ":enable"); }
  void OnStart() override { journal.push_back(tag_ + ":start"); }
  void OnUpdate() override { ++updates; }
  void OnLateUpdate() override { journal.push_back(tag_ + ":late"); }
  void OnFixedStep() override { ++fixedSteps; }
  void OnDisable() override { journal.push_back(tag_ + ":disable"); }
  void OnDestroy() override { journal.push_back(tag_ + ":destroy"); }

 private:
  std::string tag_;
};

class ComponentTest : public TestSupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The journal is global and outlives each test; clearing it after the base setup also drops
    // whatever that setup caused to be written.
    journal.clear();
  }
};

TEST_F(ComponentTest, LifecycleRunsInFrameOrder) {
  auto object = SceneObject::Create("A");
  auto* recorder = object->AddComponent<Recorder>();
  // Waking and enabling happen inside AddComponent, while the start waits for the next frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"R:wake", "R:enable"}));
  FrameDriver::Step(0.1);
  EXPECT_EQ(journal, (std::vector<std::string>{"R:wake", "R:enable", "R:start", "R:late"}));
  EXPECT_EQ(recorder->updates, 1);
  // 0.1 s of scaled time holds five fixed steps of 0.02 s.
  EXPECT_EQ(recorder->fixedSteps, 0);  // not started during the first frame's fixed phase
  FrameDriver::Step(0.1);
  EXPECT_EQ(recorder->fixedSteps, 5);
  EXPECT_EQ(recorder->updates, 2);

  journal.clear();
  recorder->SetEnabled(false);
  FrameDriver::Step(0.1);
  EXPECT_EQ(recorder->updates, 2);
  recorder->SetEnabled(true);
  // The missing "late" line shows that the disabled frame made no late update, and enabling again
  // repeats neither wake nor start.
  EXPECT_EQ(journal, (std::vector<std::string>{"R:disable", "R:enable"}));
}

TEST_F(ComponentTest, InactiveObjectWakesWhenActivated) {
  auto parent = SceneObject::Create("Parent");
  auto child = SceneObject::Create("Child");
  child->SetParent(parent.Get());
  parent->SetActive(false);
  // Added under an inactive parent, the component must stay silent; its wake is held back until
  // the parent is activated.
  child->AddComponent<Recorder>();
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_TRUE(child->ActiveSelf());
  parent->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"R:wake", "R:enable"}));
  parent->SetActive(false);
  EXPECT_EQ(journal.back(), "R:disable");
}

TEST_F(ComponentTest, DestroyIsDeferredToTheEndOfTheFrame) {
  auto object = SceneObject::Create("A");
  auto child = SceneObject::Create("B");
  child->SetParent(object.Get());
  auto* recorder = object->AddComponent<Recorder>("A");
  child->AddComponent<Recorder>("B");
  // The raw recorder pointer dangles once the object is destroyed, so its life is watched through
  // a handle.
  Engine::Handle<Recorder> handle(recorder);
  FrameDriver::Step();
  journal.clear();
  SceneObject::Destroy(object.Get());
  EXPECT_TRUE(handle);  // still there until the frame's destroy phase
  FrameDriver::Step();
  EXPECT_FALSE(handle);
  EXPECT_FALSE(object);
  EXPECT_FALSE(child);
  // The doomed objects still get their late updates in this frame. Destruction then goes from
  // child to parent, with disable before destroy on each.
  EXPECT_EQ(journal, (std::vector<std::string>{"A:late", "B:late", "B:disable", "B:destroy", "A:disable", "A:destroy"}));
  EXPECT_EQ(SceneObject::Find("A"), nullptr);
}

// Changes the scene from inside its own update: it adds a component to its owner and destroys
// another object at once, while the driver is still walking the components.
class Spawner : public Engine::Component {
 public:
  Engine::Handle<Engine::Component> spawned;
  Engine::Handle<SceneObject> victim;

 protected:
  void OnUpdate() override {
    // The handle is set after the first spawn, so later updates add nothing more.
    if (!spawned) spawned = Engine::Handle<Engine::Component>(Owner()->AddComponent<Recorder>("S"));
    // The handle reads null after the destruction, which keeps the next update from destroying the
    // same object twice.
    if (victim) SceneObject::DestroyNow(victim.Get());
  }
};

TEST_F(ComponentTest, ComponentsAddedOrDestroyedDuringUpdateDoNotCorruptTheWalk) {
  auto object = SceneObject::Create("A");
  auto other = SceneObject::Create("B");
  auto* spawner = object->AddComponent<Spawner>();
  auto* doomed = other->AddComponent<Recorder>("D");
  spawner->victim = Engine::Handle<SceneObject>(other.Get());
  FrameDriver::Step();
  // Compares the pointer without following it, since the component behind it is gone by now.
  EXPECT_EQ(doomed == nullptr, false);
  EXPECT_FALSE(other);
  // The spawned component woke at once but starts in the next frame.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "S:start"), 0);
  FrameDriver::Step();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "S:start"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "D:destroy"), 1);
}

TEST_F(ComponentTest, MessagesReachAnsweringComponentsOfActiveObjects) {
  auto object = SceneObject::Create("A");
  object->AddComponent<Recorder>("1");
  object->AddComponent<Recorder>("2");
  journal.clear();
  // The result is true when some component answers the name; both recorders do, in the order they
  // were added.
  EXPECT_TRUE(object->SendMessage("Ping", std::string("x")));
  EXPECT_FALSE(object->SendMessage("Unknown"));
  EXPECT_EQ(journal, (std::vector<std::string>{"1:Ping:x", "2:Ping:x"}));
  object->SetActive(false);
  journal.clear();
  EXPECT_FALSE(object->SendMessage("Ping", std::string("y")));
  EXPECT_TRUE(journal.empty());
}

TEST_F(ComponentTest, DelayedInvocationsFollowScaledTimeAndCancel) {
  auto object = SceneObject::Create("A");
  auto* recorder = object->AddComponent<Recorder>();
  journal.clear();
  recorder->Invoke("Tick", 0.5f);
  // First due at 0.2 s and then every 0.2 s, beside the one-shot due at 0.5 s.
  recorder->Invoke("Tick", 0.2f, 0.2f);
  EXPECT_TRUE(recorder->IsInvoking("Tick"));
  FrameDriver::StepFrames(3, 0.1);  // t = 0.3: the repeating one fired once
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "R:Tick"), 1);
  Engine::Time::SetTimeScale(0);
  FrameDriver::StepFrames(10, 0.1);  // paused game time: nothing more fires
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "R:Tick"), 1);
  Engine::Time::SetTimeScale(1);
  FrameDriver::StepFrames(3, 0.1);  // t = 0.6: the one-shot and the second repeat
  // One earlier tick, the repeat due at 0.4 and the one-shot due at 0.5 make three; the repeat due
  // around 0.6 is not among them.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "R:Tick"), 3);
  recorder->CancelInvoke("Tick");
  EXPECT_FALSE(recorder->IsInvoking("Tick"));
  FrameDriver::StepFrames(10, 0.1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "R:Tick"), 3);
}

class Walker : public Engine::Component {
 public:
  std::vector<std::string> steps;
  int routineId = 0;

  // Passes through each kind of wait once and records a word after each, so the last word tells
  // which wait has ended.
  Engine::Routine Walk() {
    steps.push_back("begin");
    co_yield Engine::Wait::NextFrame();
    steps.push_back("frame");
    co_yield Engine::Wait::Seconds(1);
    steps.push_back("scaled");
    co_yield Engine::Wait::RealSeconds(1);
    steps.push_back("real");
    co_yield Engine::Wait::NextFixedStep();
    steps.push_back("fixed");
  }
  Engine::Routine Fail() {
    co_yield Engine::Wait::NextFrame();
    throw std::runtime_error("routine broke");
  }
  // The first wait gives the caller time to store routineId: StartRoutine runs the body up to its
  // first yield before it returns the id.
  Engine::Routine StopSelf() {
    co_yield Engine::Wait::NextFrame();
    // Stopping does not cut the running body short; it goes on to the next yield and is not
    // resumed from there.
    StopRoutine(routineId);
    steps.push_back("after stop");
    co_yield Engine::Wait::NextFrame();
    steps.push_back("never");
  }
};

TEST_F(ComponentTest, RoutinesResumeOnTheirWaits) {
  auto object = SceneObject::Create("A");
  auto* walker = object->AddComponent<Walker>();
  EXPECT_NE(walker->StartRoutine(walker->Walk()), 0);
  EXPECT_EQ(walker->steps, (std::vector<std::string>{"begin"}));
  FrameDriver::Step(0.1);
  EXPECT_EQ(walker->steps.back(), "frame");
  Engine::Time::SetTimeScale(0.5f);
  // 19 frames of 0.1 s at half speed make 0.95 s, short of the one second awaited; the twentieth
  // reaches it.
  FrameDriver::StepFrames(19, 0.1);  // 0.95 scaled seconds
  EXPECT_EQ(walker->steps.back(), "frame");
  FrameDriver::Step(0.1);
  EXPECT_EQ(walker->steps.back(), "scaled");
  // This wait ignores the time scale: nine frames are 0.9 real seconds and the tenth ends it,
  // although game time has moved by just 0.5 s.
  FrameDriver::StepFrames(9, 0.1);
  EXPECT_EQ(walker->steps.back(), "scaled");
  FrameDriver::Step(0.1);
  EXPECT_EQ(walker->steps.back(), "real");
  // The frame adds 0.05 s of scaled time, enough for a fixed step of 0.02 s, so the last wait ends
  // within it.
  FrameDriver::Step(0.1);
  EXPECT_EQ(walker->steps.back(), "fixed");
}

TEST_F(ComponentTest, RoutinesStopOnDisableFailureAndSelfStop) {
  auto object = SceneObject::Create("A");
  auto* walker = object->AddComponent<Walker>();
  walker->StartRoutine(walker->Walk());
  walker->SetEnabled(false);
  // Enabling again does not revive the routine; disabling has ended it for good, so "begin" stays
  // the sole step.
  walker->SetEnabled(true);
  FrameDriver::StepFrames(5);
  EXPECT_EQ(walker->steps, (std::vector<std::string>{"begin"}));

  walker->StartRoutine(walker->Fail());
  FrameDriver::Step();
  // The exception ends up in the log and does not escape from Step.
  EXPECT_EQ(CountLogged(Engine::LogLevel::Exception, "routine broke"), 1);

  walker->steps.clear();
  walker->routineId = walker->StartRoutine(walker->StopSelf());
  FrameDriver::StepFrames(3);
  EXPECT_EQ(walker->steps, (std::vector<std::string>{"after stop"}));
}

TEST_F(ComponentTest, HandleOfDestroyedComponentReadsNull) {
  auto object = SceneObject::Create("A");
  Engine::Handle<Recorder> handle(object->AddComponent<Recorder>());
  // Destroying a component removes it alone; its object stays alive, as the last check shows.
  SceneObject::DestroyNow(handle.Get());
  EXPECT_FALSE(handle);
  EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
  EXPECT_TRUE(object);
}

}  // namespace
