// Completion of asynchronous operations: callbacks in order, failures reported, reset drops what is pending.
#include "platform/engine/AsyncOperation.h"

#include "platform/engine/Resources.h"
#include "tests/platform/engine/ContentFixture.h"

namespace {

using namespace ContentFixture;

// Uses the unused-asset sweep as a handy operation with nothing to set up: it starts at once and
// completes in a frame step. The tests add callbacks, step frames and look at the order of calls,
// the progress and the log.
class AsyncOperationTest : public TestSupport::EngineFixture {};

TEST_F(AsyncOperationTest, AFailingCallbackIsReportedAndTheOthersStillRun) {
  auto operation = Engine::Resources::UnloadUnusedAssets();
  std::vector<int> order;
  operation->OnCompleted([&](Engine::AsyncOperation&) { order.push_back(1); });
  operation->OnCompleted([&](Engine::AsyncOperation&) { throw std::runtime_error("callback broke"); });
  operation->OnCompleted([&](Engine::AsyncOperation&) { order.push_back(3); });
  EXPECT_EQ(operation->Progress(), 0.0f);
  Engine::FrameDriver::Step();
  EXPECT_EQ(order, (std::vector<int>{1, 3}));
  EXPECT_EQ(operation->Progress(), 1.0f);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Exception, "callback broke"), 1);
  // The operation is done, so this callback runs inside the call; its exception must be caught and
  // logged there and not reach the caller.
  operation->OnCompleted([&](Engine::AsyncOperation&) { throw std::runtime_error("late callback broke"); });
  EXPECT_EQ(CountLogged(Engine::LogLevel::Exception, "late callback broke"), 1);
}

TEST_F(AsyncOperationTest, OperationsStartedByACallbackCompleteInTheNextFrame) {
  std::shared_ptr<Engine::AsyncOperation> second;
  auto first = Engine::Resources::UnloadUnusedAssets();
  first->OnCompleted([&](Engine::AsyncOperation&) { second = Engine::Resources::UnloadUnusedAssets(); });
  Engine::FrameDriver::Step();
  ASSERT_NE(second, nullptr);
  // Started during the step's completions, it must wait for the next step; otherwise a callback
  // that keeps starting operations could hold one frame for ever.
  EXPECT_FALSE(second->IsDone());
  Engine::FrameDriver::Step();
  EXPECT_TRUE(second->IsDone());
}

TEST_F(AsyncOperationTest, ResetDropsPendingOperations) {
  auto operation = Engine::Resources::UnloadUnusedAssets();
  Engine::FrameDriver::Reset();
  // One step would have completed the operation had it still been queued.
  Engine::FrameDriver::StepFrames(2);
  EXPECT_FALSE(operation->IsDone());
}

}  // namespace
