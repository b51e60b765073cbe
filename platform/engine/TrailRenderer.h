// Trail renderers: the ribbon left behind a moving object; the headless engine counts its clears.
#pragma once

#include "platform/engine/Component.h"

namespace Engine {

// A trail left behind a moving object. Main thread.
class TrailRenderer : public Component {
 public:
  // Removes every point of the trail.
  void Clear() { ++clears_; }
  int ClearCount() const { return clears_; }  // Clear calls so far

 private:
  int clears_ = 0;  // 0; Clear calls
};

}  // namespace Engine
