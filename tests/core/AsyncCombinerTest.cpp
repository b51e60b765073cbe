// The join counter with handles.
#include "core/AsyncCombiner.h"

#include "core/Logger.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// With no open handle, the callback runs before ReadyAsync returns.
TEST(AsyncCombinerTest, ReadyWithoutPartsCompletesAtOnce) {
  int completed = 0;
  Core::AsyncCombiner combiner(Core::CallBack0([&] { ++completed; }));
  combiner.ReadyAsync();
  EXPECT_EQ(completed, 1);
}

TEST(AsyncCombinerTest, CompletesOnceAtTheLastFinishAfterReady) {
  int completed = 0;
  Core::AsyncCombiner combiner(Core::CallBack0([&] { ++completed; }));
  auto first = combiner.CreateAsyncHandle();
  auto second = combiner.CreateAsyncHandle();
  auto third = combiner.CreateAsyncHandle();
  // Of three parts this leaves two. After ReadyAsync, first leaves one, its repeated finish
  // changes nothing, and second reaches 0 and completes. Were the repeat counted, completion would
  // come too early, at the check before second finishes.
  third->Finish();  // before ReadyAsync: only counts down
  combiner.ReadyAsync();
  EXPECT_EQ(completed, 0);
  first->Finish();
  first->Finish();  // a second finish of one handle counts once
  EXPECT_EQ(completed, 0);
  second->Finish();
  EXPECT_EQ(completed, 1);
}

TEST(AsyncCombinerTest, AllPartsDoneBeforeReadyCompleteAtReady) {
  int completed = 0;
  Core::AsyncCombiner combiner(nullptr);
  combiner.SetOnComplete(Core::CallBack0([&] { ++completed; }));
  // The count returns to 0 here, but completion is held back until ReadyAsync, since more parts
  // could still be added before it.
  combiner.CreateAsyncHandle()->Finish();
  EXPECT_EQ(completed, 0);
  combiner.ReadyAsync();
  EXPECT_EQ(completed, 1);
}

TEST(AsyncCombinerTest, HandleOutlivingItsCombinerStillFinishes) {
  int completed = 0;
  std::shared_ptr<Core::AsyncHandle> handle;
  {
    Core::AsyncCombiner combiner(Core::CallBack0([&] { ++completed; }));
    handle = combiner.CreateAsyncHandle();
    // The part is still open when the combiner is destroyed at the end of this block. What the
    // completion needs must therefore stay alive through the handle, not through the combiner
    // alone.
    combiner.ReadyAsync();
  }
  handle->Finish();
  EXPECT_EQ(completed, 1);
}

TEST(AsyncCombinerTest, CompletionWithoutCallbackAndReplacedDuringCompletion) {
  Core::AsyncCombiner silent(nullptr);
  silent.ReadyAsync();  // no callback: nothing happens

  int first = 0, second = 0;
  Core::AsyncCombiner combiner(nullptr);
  combiner.SetOnComplete(Core::CallBack0([&] {
    ++first;
    // Replaces the callback while it is running, so the replacement must not destroy the function
    // still being executed. The new one does not run for the completion already under way, so
    // second stays 0.
    combiner.SetOnComplete(Core::CallBack0([&] { ++second; }));
  }));
  auto a = combiner.CreateAsyncHandle();
  auto b = combiner.CreateAsyncHandle();
  combiner.ReadyAsync();
  a->Finish();
  b->Finish();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

TEST(AsyncCombinerTest, FailingCompletionIsLoggedAsAnExceptionAndNeverEscapes) {
  std::vector<std::string> exceptions;
  Core::Logger::SetOnLogException(Core::CallBack<std::string>([&](std::string text) { exceptions.push_back(text); }));
  int calls = 0, after = 0;
  // Two functions joined into one callback, the failing one first, so that after can only be
  // counted if the failure does not stop the rest.
  Core::AsyncCombiner combiner(Core::CallBack0([&] {
    ++calls;
    throw std::runtime_error("completion failed");
  }) + Core::CallBack0([&] { ++after; }));
  auto part = combiner.CreateAsyncHandle();
  auto late = combiner.CreateAsyncHandle();
  // One of the two parts finishes early, so part is the one that triggers completion.
  late->Finish();
  EXPECT_NO_THROW(combiner.ReadyAsync());  // a part is still running: nothing fires
  EXPECT_NO_THROW(part->Finish());         // fires from the finishing part
  // Has no parts, which moves the failure into ReadyAsync and covers the other place a completion
  // can fire from.
  Core::AsyncCombiner empty(Core::CallBack0([&] {
    ++calls;
    throw std::logic_error("at ready");
  }));
  EXPECT_NO_THROW(empty.ReadyAsync());     // fires from ReadyAsync
  // Detached before the locals it captures go out of scope, as the logger outlives this test.
  Core::Logger::SetOnLogException(nullptr);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(after, 1);  // the function after the failing one still ran
  // Each entry holds the exception's type and message, in the order the two completions failed.
  EXPECT_EQ(exceptions, (std::vector<std::string>{"std::runtime_error: completion failed", "std::logic_error: at ready"}));
}

}  // namespace
