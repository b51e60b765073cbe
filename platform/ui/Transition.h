// A UI transition: a named animation of a component that runs for a fixed time and then reports completion.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace UI {

class GTweener;

// The headless toolkit animates nothing inside a transition; it keeps its timing. Main thread only.
class Transition {
 public:
  Transition(std::string name, float duration);
  ~Transition();

  const std::string& Name() const { return name_; }
  float Duration() const { return duration_; }
  // Starts the transition (restarting a running one); `onComplete` runs when it has run its duration.
  void Play(std::function<void()> onComplete = {});
  // Ends a running transition without its completion call.
  void Stop();
  bool Playing() const { return playing_; }
  // Plays started since creation.
  int PlayCount() const { return playCount_; }

 private:
  std::string name_;          // the transition's name in its component
  float duration_;            // seconds
  bool playing_ = false;      // between Play and its end
  int playCount_ = 0;         // Play calls
  std::weak_ptr<GTweener> timer_;  // empty; the running delay, owned by GTween
};

}  // namespace UI
