// The join counter with handles.
#include "core/AsyncCombiner.h"

#include "core/ContainedCall.h"
#include "core/Logger.h"

#include <limits>
#include <utility>

namespace Core {

struct AsyncCombiner::State {
  CallBack0 OnComplete;  // empty: completion has no effect
  int count = 0;         // parts started and not yet finished
  bool Ready = false;    // set by ReadyAsync

  void FinishPart() {
    --count;
    if (count <= 0 && Ready) Complete();
  }
  // A failing completion is logged and goes no further: the part that finished last (often a foreign
  // completion loop) must not see it.
  void Complete() const {
    const CallBack0 callBack = OnComplete;  // the callback may replace OnComplete
    CallEachContained(callBack);
  }
};

AsyncCombiner::AsyncCombiner(CallBack0 OnComplete) : state(std::make_shared<State>()) {
  state->OnComplete = std::move(OnComplete);
}

const CallBack0& AsyncCombiner::OnComplete() const { return state->OnComplete; }

void AsyncCombiner::SetOnComplete(CallBack0 callBack) { state->OnComplete = std::move(callBack); }

std::shared_ptr<AsyncHandle> AsyncCombiner::CreateAsyncHandle() {
  if (state->count == std::numeric_limits<int>::max()) {
    Logger::LogError("Out of limit int.MaxValue");
    return nullptr;
  }
  ++state->count;
  return std::shared_ptr<AsyncHandle>(new AsyncHandle(state));
}

void AsyncCombiner::ReadyAsync() {
  state->Ready = true;
  if (state->count <= 0) state->Complete();
}

AsyncHandle::AsyncHandle(std::shared_ptr<AsyncCombiner::State> combiner) : combiner(std::move(combiner)) {}

void AsyncHandle::Finish() {
  if (!combiner) return;
  std::shared_ptr<AsyncCombiner::State> finished = std::move(combiner);  // forgotten before the callback runs
  finished->FinishPart();
}

}  // namespace Core
