// The timer poll on the manual clock: firing order, removal and re-arming inside callbacks, failures.
#include "core/TimerManager.h"

#include "core/Logger.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/Time.h"
#include "tests/support/EngineFixture.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Core::CallBack0;
using Core::TimerManager;
using Engine::FrameDriver;

struct Sink {
  std::vector<std::string> lines;
  void Take(std::string text) { lines.push_back(std::move(text)); }
};

// A callback target that counts its calls.
struct Counter {
  int hits = 0;
  void Hit() { ++hits; }
};

int staticHits = 0;
void StaticHit() { ++staticHits; }

class TimerManagerTest : public TestSupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Core::Logger::SetOnLogException(Core::CallBack<std::string>(&exceptions, &Sink::Take));
    FrameDriver::Step(1.0);  // both clocks at 1 s: every time below is a binary fraction, exact in a float
  }

  // One frame of `seconds`, then the poll (as the application component does once a frame).
  static void Frame(double seconds) {
    FrameDriver::Step(seconds);
    TimerManager::Update();
  }
  // A callback bound to this fixture that appends `name` to `fired`.
  CallBack0 Record(std::string name) {
    return CallBack0(this, [this, name] { fired.push_back(name); });
  }

  Sink exceptions;
  std::vector<std::string> fired;
};

TEST_F(TimerManagerTest, OnceTimersFireOnceAndRepeatingOnesReArmFromThePollAtMostOncePerPoll) {
  TimerManager::AddTimer(0.5f, Record("once"));
  TimerManager::AddTimer(0.25f, Record("repeat"), false);
  Frame(0.125);
  EXPECT_TRUE(fired.empty());
  Frame(0.125);  // 0.25 s after arming
  Frame(0.25);   // 0.5 s: both due; newest first
  EXPECT_EQ(fired, (std::vector<std::string>{"repeat", "repeat", "once"}));
  fired.clear();
  Frame(2.0);  // 2.5 s: very late, still one firing; re-armed for 2.75 s
  EXPECT_EQ(fired, (std::vector<std::string>{"repeat"}));
  Frame(0.125);
  EXPECT_EQ(fired.size(), 1u);
  Frame(0.125);  // 2.75 s
  EXPECT_EQ(fired, (std::vector<std::string>{"repeat", "repeat"}));
}

TEST_F(TimerManagerTest, TimersOnRealTimeRunWhileGameTimeIsPaused) {
  Engine::Time::SetTimeScale(0);
  TimerManager::AddTimer(0.5f, Record("game"));
  TimerManager::AddTimer(0.5f, Record("real"), true, true);
  Frame(1.0);
  EXPECT_EQ(fired, (std::vector<std::string>{"real"}));
  Engine::Time::SetTimeScale(1);
  Frame(0.5);
  EXPECT_EQ(fired, (std::vector<std::string>{"real", "game"}));
}

TEST_F(TimerManagerTest, DueTimersFireNewestFirstAndTimersAddedByACallbackWaitForTheNextPoll) {
  TimerManager::AddTimer(0.25f, Record("a"));
  TimerManager::AddTimer(0.25f, CallBack0(this, [this] {
                           fired.push_back("b");
                           TimerManager::AddTimer(0, Record("added"));
                         }));
  TimerManager::AddTimer(0.25f, Record("c"));
  Frame(0.25);
  EXPECT_EQ(fired, (std::vector<std::string>{"c", "b", "a"}));
  TimerManager::Update();  // same instant, next poll
  EXPECT_EQ(fired, (std::vector<std::string>{"c", "b", "a", "added"}));
}

TEST_F(TimerManagerTest, ACallbackThatRemovesItsOwnTimerIsNeitherReArmedNorRemovedTwice) {
  int id = 0;
  int hits = 0;
  int survivor = 0;
  TimerManager::AddTimer(0.25f, CallBack0(this, [&] { ++survivor; }), false);
  id = TimerManager::AddTimer(0.25f, CallBack0(this, [&] {
                                ++hits;
                                TimerManager::Remove(id);
                              }),
                              false);
  EXPECT_EQ(TimerManager::CountForTests(), 2u);
  Frame(0.25);
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(TimerManager::CountForTests(), 2u);  // emptied, still in the list
  Frame(0.25);
  EXPECT_EQ(TimerManager::CountForTests(), 1u);  // dropped by the next poll
  Frame(0.25);
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(survivor, 3);
}

TEST_F(TimerManagerTest, RemovingATimerTheWalkHasYetToVisitKeepsItFromFiring) {
  int older = TimerManager::AddTimer(0.25f, Record("older"));
  TimerManager::AddTimer(0.25f, CallBack0(this, [&] {
                           fired.push_back("newer");
                           TimerManager::Remove(older);
                         }));
  Frame(0.25);
  Frame(0.25);
  EXPECT_EQ(fired, (std::vector<std::string>{"newer"}));
  EXPECT_EQ(TimerManager::CountForTests(), 0u);
}

TEST_F(TimerManagerTest, CallbacksWithoutALiveTargetNeverFireButTheirTimersAreRetiredOrReArmed) {
  staticHits = 0;
  int unbound = 0;
  auto target = std::make_shared<Counter>();
  TimerManager::AddTimer(0.25f, CallBack0(&StaticHit));
  TimerManager::AddTimer(0.25f, CallBack0(&StaticHit), false);
  TimerManager::AddTimer(0.25f, CallBack0([&] { ++unbound; }));
  TimerManager::AddTimer(0.25f, CallBack0(target, &Counter::Hit));
  TimerManager::AddTimer(0.25f, CallBack0());
  std::weak_ptr<Counter> watch = target;
  target.reset();  // the timer's link to it is weak: the target is gone
  ASSERT_TRUE(watch.expired());
  Frame(0.25);
  Frame(0);  // the emptied once-timers are dropped; the repeating one stays armed
  EXPECT_EQ(staticHits, 0);
  EXPECT_EQ(unbound, 0);
  EXPECT_EQ(TimerManager::CountForTests(), 1u);
}

TEST_F(TimerManagerTest, RemoveByCallbackTakesTheNewestMatchUnlessSearchingAll) {
  Counter counter;
  Counter other;
  CallBack0 call(&counter, &Counter::Hit);
  TimerManager::AddTimer(0.25f, call);
  TimerManager::AddTimer(0.5f, CallBack0(&counter, &Counter::Hit));  // equal: same target and method
  TimerManager::AddTimer(0.75f, call);
  TimerManager::AddTimer(0.25f, CallBack0(&other, &Counter::Hit), false);
  TimerManager::Remove(CallBack0(&counter, [] {}));  // a different function: no match
  TimerManager::Remove(call);                        // only the 0.75 s timer
  Frame(1.0);
  EXPECT_EQ(counter.hits, 2);
  TimerManager::AddTimer(0.25f, call);
  TimerManager::AddTimer(0.25f, call);
  int byId = TimerManager::AddTimer(0.25f, CallBack0(&other, &Counter::Hit));
  TimerManager::Remove(call, true);
  TimerManager::Remove(byId);
  TimerManager::Remove(byId + 1000);  // unknown id: nothing changes
  Frame(0.25);
  EXPECT_EQ(counter.hits, 2);
  EXPECT_EQ(other.hits, 2);  // only the repeating timer of `other` fired, once per poll
}

TEST_F(TimerManagerTest, DisposeLeavesTimersMarkedToSurviveItArmed) {
  TimerManager::AddTimer(0.25f, Record("disposed once"));
  TimerManager::AddTimer(0.25f, Record("disposed repeat"), false);
  TimerManager::AddTimer(0.25f, Record("kept"), false, false, true);
  TimerManager::Dispose();
  Frame(0.25);
  Frame(0.25);
  EXPECT_EQ(fired, (std::vector<std::string>{"kept", "kept"}));
  EXPECT_EQ(TimerManager::CountForTests(), 1u);
}

TEST_F(TimerManagerTest, AFailingCallbackIsLoggedAndItsTimerTreatedAsFired) {
  TimerManager::AddTimer(0.25f, Record("after"));
  TimerManager::AddTimer(0.25f, CallBack0(this, [this] {
                           fired.push_back("repeat fails");
                           throw std::logic_error("repeating failure");
                         }),
                         false);
  TimerManager::AddTimer(0.25f, CallBack0(this, [] { throw std::runtime_error("once failure"); }));
  Frame(0.25);
  Frame(0.25);
  EXPECT_EQ(fired, (std::vector<std::string>{"repeat fails", "after", "repeat fails"}));
  EXPECT_EQ(exceptions.lines, (std::vector<std::string>{"std::runtime_error: once failure",
                                                        "std::logic_error: repeating failure",
                                                        "std::logic_error: repeating failure"}));
}

TEST_F(TimerManagerTest, NestedPollFromACallbackDoesNotDisturbTheRunningWalk) {
  TimerManager::AddTimer(0.25f, Record("older"));
  TimerManager::AddTimer(0.25f, CallBack0(this, [this] {
                           fired.push_back("pumps");
                           TimerManager::Update();  // would fire this timer again and shift the entries
                         }));
  TimerManager::Remove(TimerManager::AddTimer(1, Record("removed")));
  Frame(0.25);
  EXPECT_EQ(fired, (std::vector<std::string>{"pumps", "older"}));
  Frame(0.25);
  EXPECT_EQ(TimerManager::CountForTests(), 0u);
}

}  // namespace
