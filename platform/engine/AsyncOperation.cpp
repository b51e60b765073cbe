// Asynchronous engine operations.
#include "platform/engine/AsyncOperation.h"

#include "platform/engine/LogConsole.h"
#include "platform/engine/Time.h"
#include "platform/runtime/ExceptionText.h"

namespace Engine {

// Stamps the start frame at construction and parks callbacks in completed_ until done_ is set; an
// empty callback is dropped first, since calling an empty std::function throws.
AsyncOperation::AsyncOperation() : startFrame_(Time::FrameCount()) {}

void AsyncOperation::OnCompleted(Completed callback) {
  if (!callback) return;
  if (!done_) {
    completed_.push_back(std::move(callback));
    return;
  }
  try {
    callback(*this);
  } catch (...) {
    LogConsole::LogException("A completion callback: " + Runtime::CurrentExceptionText());
  }
}

}  // namespace Engine
