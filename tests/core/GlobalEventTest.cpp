// Subscription, removal and dispatch of global events.
#include "core/GlobalEvent.h"

#include "core/Logger.h"

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

enum class Ui { Open = 1, Close = 2 };
enum class Net { Connected = 1 };

// A subscriber object: its method is the callback, so it has a target.
struct Listener {
  std::string name;
  std::vector<std::string>* log;
  std::function<void(Listener&)> onCall;  // extra work during the call (removing, dispatching, throwing)

  void Handle(const Core::ObjectArray& args) {
    log->push_back(name + (args.empty() ? "" : ":" + std::to_string(std::any_cast<int>(args[0]))));
    if (onCall) onCall(*this);
  }
  Core::CallBack<> Callback() { return Core::CallBack<>(this, &Listener::Handle); }
};

class GlobalEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Core::Logger::SetOnLogError(Core::CallBack<std::string>([this](std::string text) { errors.push_back(text); }));
    Core::Logger::SetOnLogException(
        Core::CallBack<std::string>([this](std::string text) { exceptions.push_back(text); }));
  }
  void TearDown() override {
    Core::GlobalEvent::Dispose();
    Core::Logger::SetOnLogError(nullptr);
    Core::Logger::SetOnLogException(nullptr);
    Core::Logger::isEditor = false;
  }

  Listener Make(const std::string& name) { return Listener{name, &calls, nullptr}; }

  std::vector<std::string> calls;
  std::vector<std::string> errors;
  std::vector<std::string> exceptions;
};

TEST_F(GlobalEventTest, SubscribersAreCalledLastAddedFirstWithTheArguments) {
  Listener a = Make("A"), b = Make("B"), c = Make("C");
  for (Listener* l : {&a, &b, &c}) Core::GlobalEvent::AddEvent(Ui::Open, l->Callback());
  Core::GlobalEvent::DispatchEvent(Ui::Open, Core::ObjectArray{7});
  EXPECT_EQ(calls, (std::vector<std::string>{"C:7", "B:7", "A:7"}));
  EXPECT_TRUE(Core::GlobalEvent::Contains(Ui::Open, b.Callback()));
  EXPECT_FALSE(Core::GlobalEvent::Contains(Ui::Close, b.Callback()));
}

TEST_F(GlobalEventTest, CallbacksWithoutTargetAreSkipped) {
  int bare = 0;
  Listener a = Make("A");
  Core::GlobalEvent::AddEvent(Ui::Open, Core::CallBack<>([&](const Core::ObjectArray&) { ++bare; }));
  Core::GlobalEvent::AddEvent(Ui::Open, a.Callback());
  Core::GlobalEvent::DispatchEvent(Ui::Open, {});
  EXPECT_EQ(bare, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
  // The same closure bound to a target is called.
  Core::GlobalEvent::AddEvent(Ui::Close, Core::CallBack<>(&a, [&](const Core::ObjectArray&) { ++bare; }));
  Core::GlobalEvent::DispatchEvent(Ui::Close, {});
  EXPECT_EQ(bare, 1);
}

TEST_F(GlobalEventTest, EqualNumbersOfDifferentEnumerationsAreDifferentEvents) {
  Listener ui = Make("ui"), net = Make("net");
  Core::GlobalEvent::AddEvent(Ui::Open, ui.Callback());
  Core::GlobalEvent::AddEvent(Net::Connected, net.Callback());
  Core::GlobalEvent::DispatchEvent(Net::Connected, {});
  Core::GlobalEvent::DispatchEvent(Ui::Close, {});
  EXPECT_EQ(calls, (std::vector<std::string>{"net"}));
  Core::GlobalEvent::RemoveAllEvent(Ui::Open);
  Core::GlobalEvent::DispatchEvent(Ui::Open, {});
  Core::GlobalEvent::DispatchEvent(Net::Connected, {});
  EXPECT_EQ(calls, (std::vector<std::string>{"net", "net"}));
}

TEST_F(GlobalEventTest, DoubleAddIsCalledTwiceOutsideTheEditorAndRefusedInIt) {
  Listener a = Make("A");
  Core::GlobalEvent::AddEvent(Ui::Open, a.Callback());
  Core::GlobalEvent::AddEvent(Ui::Open, a.Callback());
  Core::GlobalEvent::DispatchEvent(Ui::Open, {});
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_TRUE(errors.empty());

  Core::Logger::isEditor = true;
  Core::GlobalEvent::AddEvent(Ui::Close, a.Callback());
  Core::GlobalEvent::AddEvent(Ui::Close, a.Callback());
  EXPECT_EQ(errors, (std::vector<std::string>{"AddEvent: target event CallBack already exists ! type: 2"}));
  calls.clear();
  Core::GlobalEvent::DispatchEvent(Ui::Close, {});
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(GlobalEventTest, RemoveTakesOutOnlyTheLaterOfTwoEqualEntries) {
  Listener a = Make("A"), b = Make("B");
  Core::GlobalEvent::AddEvent(Ui::Open, a.Callback());
  Core::GlobalEvent::AddEvent(Ui::Open, b.Callback());
  Core::GlobalEvent::AddEvent(Ui::Open, a.Callback());
  Core::GlobalEvent::RemoveEvent(Ui::Open, a.Callback());
  Core::GlobalEvent::RemoveEvent(Ui::Close, a.Callback());  // no list: nothing
  Core::GlobalEvent::DispatchEvent(Ui::Open, {});
  EXPECT_EQ(calls, (std::vector<std::string>{"B", "A"}));
  Core::GlobalEvent::RemoveEvent(Ui::Open, a.Callback());
  EXPECT_FALSE(Core::GlobalEvent::Contains(Ui::Open, a.Callback()));
  EXPECT_TRUE(Core::GlobalEvent::Contains(Ui::Open, b.Callback()));
}

TEST_F(GlobalEventTest, RemovalDuringDispatch) {
  Listener a = Make("A"), b = Make("B"), c = Make("C");
  // C removes A (not yet called) and B removes itself during its own call.
  c.onCall = [&](Listener&) { Core::GlobalEvent::RemoveEvent(Ui::Open, a.Callback()); };
  b.onCall = [&](Listener& self) { Core::GlobalEvent::RemoveEvent(Ui::Open, self.Callback()); };
  for (Listener* l : {&a, &b, &c}) Core::GlobalEvent::AddEvent(Ui::Open, l->Callback());
  Core::GlobalEvent::DispatchEvent(Ui::Open, {});
  EXPECT_EQ(calls, (std::vector<std::string>{"C", "B"}));
  EXPECT_FALSE(Core::GlobalEvent::Contains(Ui::Open, a.Callback()));
  EXPECT_FALSE(Core::GlobalEvent::Contains(Ui::Open, b.Callback()));
  calls.clear();
  c.onCall = nullptr;
  Core::GlobalEvent::DispatchEvent(Ui::Open, {});
  EXPECT_EQ(calls, (std::vector<std::string>{"C"}));
}

TEST_F(GlobalEventTest, AddedDuringDispatchIsFirstCalledByTheNextOne) {
  Listener a = Make("A"), late = Make("late");
  a.onCall = [&](Listener& self) {
    self.onCall = nullptr;
    Core::GlobalEvent::AddEvent(Ui::Open, late.Callback());
  };
  Core::GlobalEvent::AddEvent(Ui::Open, a.Callback());
  Core::GlobalEvent::DispatchEvent(Ui::Open, {});
  EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
  Core::GlobalEvent::DispatchEvent(Ui::Open, {});
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "late", "A"}));
}

TEST_F(GlobalEventTest, ThrowingSubscriberIsReportedAndDispatchGoesOn) {
  Listener a = Make("A"), b = Make("B");
  b.onCall = [](Listener&) { throw std::runtime_error("subscriber failed"); };
  Core::GlobalEvent::AddEvent(Ui::Open, a.Callback());
  Core::GlobalEvent::AddEvent(Ui::Open, b.Callback());
  Core::GlobalEvent::DispatchEvent(Ui::Open, {});
  EXPECT_EQ(calls, (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(exceptions, (std::vector<std::string>{"std::runtime_error: subscriber failed"}));
  // Nothing is left counting as "dispatching": removal deletes at once again.
  Core::GlobalEvent::RemoveEvent(Ui::Open, b.Callback());
  EXPECT_FALSE(Core::GlobalEvent::Contains(Ui::Open, b.Callback()));
}

TEST_F(GlobalEventTest, RemoveAllDuringDispatchFinishesOverTheRemovedList) {
  Listener a = Make("A"), b = Make("B");
  b.onCall = [](Listener&) { Core::GlobalEvent::RemoveAllEvent(Ui::Open); };
  Core::GlobalEvent::AddEvent(Ui::Open, a.Callback());
  Core::GlobalEvent::AddEvent(Ui::Open, b.Callback());
  Core::GlobalEvent::DispatchEvent(Ui::Open, {});
  EXPECT_EQ(calls, (std::vector<std::string>{"B", "A"}));
  EXPECT_FALSE(Core::GlobalEvent::Contains(Ui::Open, a.Callback()));
}

TEST_F(GlobalEventTest, NestedDispatchCallsEveryoneOfTheInnerKey) {
  Listener outer = Make("outer"), inner = Make("inner");
  outer.onCall = [](Listener&) { Core::GlobalEvent::DispatchEvent(Ui::Close, Core::ObjectArray{3}); };
  Core::GlobalEvent::AddEvent(Ui::Open, outer.Callback());
  Core::GlobalEvent::AddEvent(Ui::Close, inner.Callback());
  Core::GlobalEvent::DispatchEvent(Ui::Open, Core::ObjectArray{1});
  EXPECT_EQ(calls, (std::vector<std::string>{"outer:1", "inner:3"}));
}

// A nested dispatch of the same key used to drop emptied entries below the outer walk's index, shifting
// the list under the outer walk so that it called a subscriber a second time.
TEST_F(GlobalEventTest, NestedDispatchSweepShiftsOuterWalk) {
  Listener a = Make("A"), b = Make("B"), c = Make("C");
  bool nested = false;
  c.onCall = [&](Listener&) {
    if (nested) return;
    nested = true;
    Core::GlobalEvent::RemoveEvent(Ui::Open, b.Callback());  // emptied: a dispatch is running
    Core::GlobalEvent::DispatchEvent(Ui::Open, {});          // walks C (again), the empty B, A
  };
  for (Listener* l : {&a, &b, &c}) Core::GlobalEvent::AddEvent(Ui::Open, l->Callback());
  Core::GlobalEvent::DispatchEvent(Ui::Open, {});
  // Outer: C, [inner: C, A], then A. C is called once by each walk, B never.
  EXPECT_EQ(calls, (std::vector<std::string>{"C", "C", "A", "A"}));
  EXPECT_FALSE(Core::GlobalEvent::Contains(Ui::Open, b.Callback()));
  calls.clear();
  Core::GlobalEvent::DispatchEvent(Ui::Open, {});
  EXPECT_EQ(calls, (std::vector<std::string>{"C", "A"}));
}

}  // namespace
