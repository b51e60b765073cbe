// Base of scene-component singletons: the subclass records itself when it wakes, the base forgets it when destroyed.
#pragma once

#include "platform/engine/Component.h"

namespace Core {

// A subclass calls the base OnWake and then sets `sInstance = this` in its own OnWake.
// Instance() never creates a component: it is null before the subclass has woken and after it is destroyed.
template <class T>
class SingletonBehaviour : public Engine::Component {
 public:
  static T* Instance() { return sInstance; }

 protected:
  void OnWake() override {}
  // Clears the instance only when it is this component: destroying a second, stray copy must not
  // orphan the live one.
  void OnDestroy() override {
    if (sInstance == static_cast<T*>(this)) sInstance = nullptr;
  }

  static inline T* sInstance = nullptr;  // the woken instance, or null
};

}  // namespace Core
