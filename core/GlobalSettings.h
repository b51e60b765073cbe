// Switches the downloaded game logic sets and the rendering reads; main thread only.
#pragma once

namespace Core {

class GlobalSettings {
 public:
  // Whether the bloom effect runs.
  static bool IsEnabledBloom() { return isEnabledBloom; }
  static void SetIsEnabledBloom(bool enabled) { isEnabledBloom = enabled; }

 private:
  static inline bool isEnabledBloom = true;  // true: bloom on
};

}  // namespace Core
