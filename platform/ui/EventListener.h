// A list of handlers of one UI event (a click), called in order of adding.
#pragma once

#include <functional>
#include <vector>

namespace UI {

// Main thread. A handler may add or clear handlers while the event runs: the running call works on a
// copy. A failing handler is reported on the engine's log console as an exception and the rest still run.
class EventListener {
 public:
  using Handler = std::function<void()>;

  void Add(Handler handler);
  // Replaces every handler with this one.
  void Set(Handler handler);
  void Clear() { handlers_.clear(); }
  bool IsEmpty() const { return handlers_.empty(); }
  void Call() const;

 private:
  std::vector<Handler> handlers_;  // in order of adding
};

}  // namespace UI
