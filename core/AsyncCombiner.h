// A join counter: fires one completion once every started part has finished and no more parts follow.
#pragma once

#include "core/CallBack.h"

#include <memory>

namespace Core {

class AsyncHandle;

// Use once: CreateAsyncHandle for every part, start the parts, then ReadyAsync. Parts finishing before
// ReadyAsync only count down; OnComplete fires at the last finish after ReadyAsync, or at ReadyAsync when
// all parts are done (also when there were none). A later finish that leaves the count at 0 or below fires
// it again. Handles share the combiner's state, so a part may finish after the combiner is gone.
// A completion function that throws is reported through Logger::LogException and the others still run;
// neither Finish nor ReadyAsync passes it on. Main thread only.
class AsyncCombiner {
 public:
  explicit AsyncCombiner(CallBack0 OnComplete);
  AsyncCombiner(const AsyncCombiner&) = delete;
  AsyncCombiner& operator=(const AsyncCombiner&) = delete;

  const CallBack0& OnComplete() const;
  void SetOnComplete(CallBack0 callBack);

  // A handle for one more part; null (and the error "Out of limit int.MaxValue") when 2,147,483,647 parts
  // are already running.
  std::shared_ptr<AsyncHandle> CreateAsyncHandle();
  // Declares that no more parts follow; fires OnComplete now when no part is running.
  void ReadyAsync();

 private:
  friend class AsyncHandle;
  struct State;

  std::shared_ptr<State> state;  // OnComplete, count and Ready; shared with the handles
};

// One part of an AsyncCombiner.
class AsyncHandle {
 public:
  AsyncHandle(const AsyncHandle&) = delete;
  AsyncHandle& operator=(const AsyncHandle&) = delete;

  // Finishes the part once: a second call does nothing.
  void Finish();

 private:
  friend class AsyncCombiner;
  explicit AsyncHandle(std::shared_ptr<AsyncCombiner::State> combiner);

  std::shared_ptr<AsyncCombiner::State> combiner;  // the join this part belongs to; null once finished
};

}  // namespace Core
