// Callback values: identity, combining and removing, and targets that expire.
#include "core/CallBack.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Core::CallBack;
using Core::CallBack0;

std::vector<std::string> calls;

void StaticA() { calls.push_back("static A"); }
void StaticB() { calls.push_back("static B"); }

struct Target {
  std::string name;
  void Hit() { calls.push_back(name + ".Hit"); }
  void Other() { calls.push_back(name + ".Other"); }
  void Take(int value) { calls.push_back(name + ".Take" + std::to_string(value)); }
  bool Yes() { return true; }
};

struct Shared : std::enable_shared_from_this<Shared> {
  int hits = 0;
  void Hit() { ++hits; }
};

class CallBackTest : public ::testing::Test {
 protected:
  void SetUp() override { calls.clear(); }
};

TEST_F(CallBackTest, EqualWhenSameFunctionsWithSameTargets) {
  Target a{"a"}, b{"b"};
  EXPECT_EQ(CallBack0(&a, &Target::Hit), CallBack0(&a, &Target::Hit));
  EXPECT_FALSE(CallBack0(&a, &Target::Hit) == CallBack0(&b, &Target::Hit));
  EXPECT_FALSE(CallBack0(&a, &Target::Hit) == CallBack0(&a, &Target::Other));
  EXPECT_EQ(CallBack0(&StaticA), CallBack0(&StaticA));
  EXPECT_FALSE(CallBack0(&StaticA) == CallBack0(&StaticB));
  // Free functions bound to a target are told apart by address.
  EXPECT_FALSE(CallBack0(&a, &StaticA) == CallBack0(&a, &StaticB));
  EXPECT_EQ(CallBack0(&a, &StaticA), CallBack0(&a, &StaticA));
  EXPECT_TRUE(CallBack0() == nullptr);
  // A closure is identified by its type and target.
  auto make = [](Target* t) { return CallBack0(t, [t] { t->Hit(); }); };
  EXPECT_EQ(make(&a), make(&a));
  EXPECT_FALSE(make(&a) == make(&b));
}

TEST_F(CallBackTest, TargetsDecideWhetherTimersAndEventsCallThem) {
  Target a{"a"};
  EXPECT_TRUE(CallBack0(&a, &Target::Hit).HasTarget());
  EXPECT_FALSE(CallBack0(&StaticA).HasTarget());
  EXPECT_FALSE(CallBack0([] {}).HasTarget());
  EXPECT_FALSE(CallBack0().HasTarget());
}

TEST_F(CallBackTest, CombineAppendsAndRemoveTakesTheLastOccurrence) {
  Target a{"a"}, b{"b"};
  CallBack0 all = CallBack0(&a, &Target::Hit) + CallBack0(&b, &Target::Hit) + CallBack0(&a, &Target::Hit);
  all();
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Hit", "b.Hit", "a.Hit"}));
  calls.clear();
  all -= CallBack0(&a, &Target::Hit);
  all();
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Hit", "b.Hit"}));
  all -= CallBack0(&a, &Target::Other);  // not there: unchanged
  EXPECT_EQ(all.Count(), 2u);
  all -= CallBack0(&a, &Target::Hit) + CallBack0(&b, &Target::Hit);  // a whole run is removed
  EXPECT_TRUE(all.IsEmpty());
}

TEST_F(CallBackTest, ExpiredSharedTargetIsUnboundAndSkipped) {
  auto shared = std::make_shared<Shared>();
  CallBack0 viaThis(shared.get(), &Shared::Hit);  // found through enable_shared_from_this
  CallBack0 viaPtr(shared, [s = shared.get()] { s->Hit(); });
  viaThis();
  viaPtr();
  EXPECT_EQ(shared->hits, 2);
  EXPECT_TRUE(viaThis.HasTarget());
  shared.reset();
  EXPECT_FALSE(viaThis.HasTarget());
  EXPECT_FALSE(viaPtr.HasTarget());
  viaThis();  // must not touch the freed object (ASan would report it)
  viaPtr();
}

TEST_F(CallBackTest, TypedArgumentsArraysAndResults) {
  Target a{"a"};
  CallBack<int> typed(&a, &Target::Take);
  typed(7);
  CallBack<> array([](const Core::ObjectArray& args) { calls.push_back(std::any_cast<std::string>(args.at(0))); });
  array(Core::ObjectArray{std::string("from array")});
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Take7", "from array"}));
  Core::CallBackBool0 yes(&a, &Target::Yes);
  EXPECT_TRUE(yes());
  Core::CallBackT<int> factory([] { return 42; });
  EXPECT_EQ(factory(), 42);
  EXPECT_EQ(Core::CallBackT<int>()(), 0);
}

}  // namespace
