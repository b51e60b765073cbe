// The quality tiers graphics components gate themselves on: level 0 low, 1 medium, 2 and above high.
#pragma once

#include "platform/engine/QualitySettings.h"

namespace Core {

struct QualityTier {
  static constexpr int Low = 0;
  static constexpr int Medium = 1;
  static constexpr int High = 2;

  // The tier of the engine's current quality level (levels above 2 are the high tier).
  static int Current() {
    const int level = Engine::QualitySettings::GetQualityLevel();
    return level >= High ? High : (level <= Low ? Low : Medium);
  }
  // Whether a component that needs `tier` may work now: the current level is at least `tier`.
  static bool Allows(int tier) { return Engine::QualitySettings::GetQualityLevel() >= tier; }
};

}  // namespace Core
