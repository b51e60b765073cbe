// Extension operations on lists (and scene objects) used across the framework.
#pragma once

#include "core/EmptyValue.h"

#include <vector>

namespace Engine {
class SceneObject;
}

struct MethodExtends {
  // Removes the run of empty entries at the end of the list in one range removal; the entries up to the
  // last non-empty one are untouched. A list of values that are never empty (numbers, texts) is unchanged.
  template <class T>
  static void TrimSize(std::vector<T>& list) {
    auto end = list.end();
    while (end != list.begin() && Core::IsEmptyValue(*(end - 1))) --end;
    list.erase(end, list.end());
  }

  // Sets the engine layer of `object` and of all its descendants (children visited from last to first).
  static void SetLayerRecursively(Engine::SceneObject* object, int layer);
};
