// Calling the handlers of one UI event.
#include "platform/ui/EventListener.h"

#include "platform/engine/LogConsole.h"
#include "platform/runtime/ExceptionText.h"

namespace UI {

// Empty handlers are dropped here, so Call can invoke each stored one; it walks a copy because a
// handler may change the list.
void EventListener::Add(Handler handler) {
  if (handler) handlers_.push_back(std::move(handler));
}

void EventListener::Set(Handler handler) {
  handlers_.clear();
  // An empty handler leaves the list empty.
  Add(std::move(handler));
}

void EventListener::Call() const {
  auto copy = handlers_;
  for (auto& handler : copy) {
    try {
      handler();
    } catch (...) {
      Engine::LogConsole::LogException(Runtime::CurrentExceptionText());
    }
  }
}

}  // namespace UI
