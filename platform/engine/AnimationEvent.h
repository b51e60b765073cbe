// Animation events: a call of a component operation by function name at a time of a clip, with its arguments.
#pragma once

#include "platform/engine/Object.h"

#include <string>
#include <vector>

namespace Engine {

class SceneObject;

// The message argument of an animation event is the AnimationEvent itself: the handler registered
// under `functionName` (Component::Answer) reads the parameter it needs from it.
struct AnimationEvent {
  float time = 0;                           // 0; seconds into the clip
  std::string functionName;                 // empty; the operation called, by name
  std::string stringParameter;              // empty
  float floatParameter = 0;                 // 0
  int intParameter = 0;                     // 0
  Handle<Object> objectReferenceParameter;  // none
  std::string animatorStateName;            // empty; set when fired: the animator state it fired in, or empty

  bool operator==(const AnimationEvent& other) const {
    return time == other.time && functionName == other.functionName && stringParameter == other.stringParameter &&
           floatParameter == other.floatParameter && intParameter == other.intParameter &&
           objectReferenceParameter == other.objectReferenceParameter;
  }

  // Sends every event of `events` whose time lies in the clip span from `from` to `to` (seconds,
  // `to` >= `from`; a looping play passes its unwrapped times and `length`) to `target`'s components,
  // in time order, each with `stateName`. `includeFrom` takes an event exactly at `from` too (the
  // first step of a play). A span over several loops fires each event once per loop.
  static void Fire(SceneObject& target, const std::vector<AnimationEvent>& events, float from, float to, bool includeFrom,
                   float length, bool loops, const std::string& stateName);
};

}  // namespace Engine
