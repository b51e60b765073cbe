// Posted Android-side work runs on the turn it is due, failures do not stop the turn.
#include "platform/android/AndroidLooper.h"

#include "tests/support/EngineFixture.h"

#include <stdexcept>

namespace {

using Android::AndroidLooper;

using AndroidLooperTest = TestSupport::EngineFixture;

// Runs posted work by hand, one RunOnce per turn, and records the order in one vector over three
// turns.
TEST_F(AndroidLooperTest, WorkRunsOnItsTurnInPostingOrder) {
  std::vector<std::string> ran;
  // A delay of 2 lets two turns pass, so this runs on the third although it was posted first.
  AndroidLooper::Post([&] { ran.push_back("later"); }, 2);
  AndroidLooper::Post([&] {
    ran.push_back("next");
    AndroidLooper::Post([&] { ran.push_back("posted during the turn"); });
  });
  AndroidLooper::Post([&] { throw std::runtime_error("android work failed"); });
  AndroidLooper::Post([&] { ran.push_back("after the failure"); });
  AndroidLooper::RunOnce();
  EXPECT_EQ(ran, (std::vector<std::string>{"next", "after the failure"}));
  EXPECT_EQ(CountLogged(Engine::LogLevel::Exception, "android work failed"), 1);
  AndroidLooper::RunOnce();
  // Work posted during a turn waits for the next one, so work that reposts itself cannot keep a
  // turn from ending.
  EXPECT_EQ(ran.back(), "posted during the turn");
  AndroidLooper::RunOnce();
  EXPECT_EQ(ran.back(), "later");
  EXPECT_EQ(AndroidLooper::Turn(), 3);
}

}  // namespace
