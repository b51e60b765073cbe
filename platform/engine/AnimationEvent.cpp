// Firing the events of a clip span as messages.
#include "platform/engine/AnimationEvent.h"

#include "platform/engine/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Engine {

void AnimationEvent::Fire(SceneObject& target, const std::vector<AnimationEvent>& events, float from, float to,
                          bool includeFrom, float length, bool loops, const std::string& stateName) {
  if (events.empty() || !(to >= from)) return;
  // A copy in time order: a handler may change the clip's list while it runs.
  std::vector<AnimationEvent> ordered = events;
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  const std::weak_ptr<Object> alive = target.weak_from_this();
  auto fireSpan = [&](float start, float end, bool withStart, float offset) {
    for (auto event : ordered) {
      const float at = event.time + offset;
      if (at > end || at < start || (at == start && !withStart)) continue;
      auto strong = alive.lock();
      if (strong == nullptr || strong->IsDestroyed()) return;
      event.animatorStateName = stateName;
      target.SendMessage(event.functionName, event);
    }
  };
  if (!loops || !(length > 0)) {
    fireSpan(from, to, includeFrom, 0);
    return;
  }
  // Loop by loop: at most a few loops per frame in practice; capped so a huge step stays bounded.
  float cycle = std::floor(from / length);
  for (int guard = 0; guard < 64 && cycle * length <= to; ++guard, cycle += 1) {
    const float offset = cycle * length;
    const bool first = offset <= from;
    fireSpan(first ? from : offset, std::min(to, offset + length), first ? includeFrom : true, offset);
  }
}

}  // namespace Engine
