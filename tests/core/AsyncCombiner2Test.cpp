// The handle-less join counter and its completion event.
#include "core/AsyncCombiner2.h"

#include "core/Logger.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records its name when called. Callback() binds this object's address, so a subscriber must
// outlive every completion that can reach it; the tests declare subscribers before the combiner
// for that reason. Two callbacks made from the same object compare equal, which lets -= find an
// earlier subscription.
struct Subscriber {
  std::vector<std::string>* log;
  std::string name;
  void OnDone() { log->push_back(name); }
  Core::CallBack0 Callback() { return Core::CallBack0(this, &Subscriber::OnDone); }
};

TEST(AsyncCombiner2Test, CompletesAtTheLastFinishAfterReadyInSubscriptionOrder) {
  std::vector<std::string> log;
  Subscriber a{&log, "a"}, b{&log, "b"};
  Core::AsyncCombiner2 combiner;
  combiner.OnComplete += a.Callback();
  combiner.OnComplete += b.Callback();
  // Two parts are begun and one finishes before ReadyAsync, leaving one open. ReadyAsync therefore
  // fires nothing, and the next finish brings the count to 0 and calls a, then b.
  combiner.BeginAsync();
  combiner.BeginAsync();
  combiner.OnFinish();
  combiner.ReadyAsync();
  EXPECT_TRUE(log.empty());
  combiner.OnFinish();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  combiner.OnFinish();  // a later finish at or below 0 fires again
  EXPECT_EQ(log.size(), 4u);
}

TEST(AsyncCombiner2Test, ReadyWithoutPartsOrSubscribers) {
  Core::AsyncCombiner2 silent;
  silent.ReadyAsync();  // no subscriber: no effect

  std::vector<std::string> log;
  Subscriber a{&log, "a"};
  Core::AsyncCombiner2 combiner;
  combiner.OnComplete += a.Callback();
  // No part was begun, so the count is already 0 and the event fires inside ReadyAsync.
  combiner.ReadyAsync();
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST(AsyncCombiner2Test, UnsubscribeRemovesTheLatestOccurrence) {
  std::vector<std::string> log;
  Subscriber a{&log, "a"}, b{&log, "b"};
  Core::AsyncCombiner2 combiner;
  combiner.OnComplete += a.Callback();
  combiner.OnComplete += b.Callback();
  combiner.OnComplete += a.Callback();
  // The list is a, b, a. Removing the last a leaves a, b; removing the first would have logged b,
  // a.
  combiner.OnComplete -= a.Callback();
  combiner.OnComplete -= Subscriber{&log, "absent"}.Callback();  // not subscribed: nothing
  combiner.ReadyAsync();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST(AsyncCombiner2Test, ThrowingSubscriberIsReportedAndTheOthersRun) {
  std::vector<std::string> exceptions;
  Core::Logger::SetOnLogException(
      Core::CallBack<std::string>([&](std::string text) { exceptions.push_back(text); }));
  std::vector<std::string> log;
  Subscriber b{&log, "b"};
  Core::AsyncCombiner2 combiner;
  // Subscribed first on purpose: b can only be logged if the exception is caught per subscriber.
  combiner.OnComplete += Core::CallBack0([] { throw std::runtime_error("completion failed"); });
  combiner.OnComplete += b.Callback();
  combiner.ReadyAsync();
  // The handler is process-wide and captures a local vector by reference, so it has to be removed
  // before the test returns.
  Core::Logger::SetOnLogException(nullptr);
  EXPECT_EQ(exceptions, (std::vector<std::string>{"std::runtime_error: completion failed"}));
  EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

TEST(AsyncCombiner2Test, SubscriberMaySubscribeDuringCompletion) {
  std::vector<std::string> log;
  Subscriber late{&log, "late"};
  Core::AsyncCombiner2 combiner;
  combiner.OnComplete += Core::CallBack0([&] {
    log.push_back("first");
    combiner.OnComplete += late.Callback();  // takes the lock: must not be held while subscribers run
  });
  combiner.ReadyAsync();
  // The subscriber added during the pass is not called in that same pass.
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  combiner.OnFinish();
  // The second pass calls first and late. First subscribes late once more while it runs, but that
  // new entry again waits for a later pass, so late appears only once.
  EXPECT_EQ(log, (std::vector<std::string>{"first", "first", "late"}));
}

}  // namespace
