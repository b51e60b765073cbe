// Tests of the processor count and its override.
#include "platform/runtime/Environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <thread>

namespace {

using Runtime::Environment;

// Forces the processor count to several values and checks that zero and negative numbers bring
// back the machine's count, taken as 1 when hardware_concurrency reports 0.
TEST(EnvironmentTest, OverrideReplacesTheMachineCountUntilReset) {
  Environment::SetProcessorCount(0);
  const int machine = Environment::ProcessorCount();
  EXPECT_EQ(machine, std::max(1, static_cast<int>(std::thread::hardware_concurrency())));

  for (int forced : {1, 3, 64}) {
    Environment::SetProcessorCount(forced);
    EXPECT_EQ(Environment::ProcessorCount(), forced);
  }
  for (int reset : {0, -1, INT_MIN}) {
    // Forcing 7 again each round makes the reset value under test responsible for the result, not
    // the reset of the round before.
    Environment::SetProcessorCount(7);
    Environment::SetProcessorCount(reset);
    EXPECT_EQ(Environment::ProcessorCount(), machine) << "reset with " << reset;
  }
}

}  // namespace
