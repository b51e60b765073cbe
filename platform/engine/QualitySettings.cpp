// The engine's quality levels.
#include "platform/engine/QualitySettings.h"

#include <algorithm>

namespace Engine {
namespace {

// Keeps one process-wide set of quality values, built with its defaults on first use and reached
// through State(). The level must stay a valid index into the names, because CurrentName() indexes
// without a check, so changing either the level or the names ends in the same clamp.
struct QualityState {
  std::vector<std::string> names{"Low", "Medium", "High"};  // level names, lowest first
  int level = 2;                                             // 2; index of the current level
  int pixelLights = 4;                                       // 4; per-pixel lights at most
};

QualityState& State() {
  static QualityState state;
  return state;
}

}  // namespace

int QualitySettings::GetQualityLevel() { return State().level; }

void QualitySettings::SetQualityLevel(int level) {
  auto& state = State();
  state.level = std::clamp(level, 0, static_cast<int>(state.names.size()) - 1);
}

const std::vector<std::string>& QualitySettings::Names() { return State().names; }

void QualitySettings::SetNames(std::vector<std::string> names) {
  // An empty list is ignored: it would leave no valid level, and std::clamp needs an upper bound
  // of at least 0.
  if (names.empty()) return;
  State().names = std::move(names);
  // Clamps the level again because the new list may be shorter: level 2 with two names becomes 1.
  SetQualityLevel(State().level);
}

const std::string& QualitySettings::CurrentName() { return State().names[State().level]; }

int QualitySettings::PixelLightCount() { return State().pixelLights; }
void QualitySettings::SetPixelLightCount(int count) { State().pixelLights = std::max(0, count); }

void QualitySettings::Reset() { State() = QualityState{}; }

}  // namespace Engine
