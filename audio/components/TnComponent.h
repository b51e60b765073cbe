// Base of the middleware's scene components: the engine's callbacks as Handle* operations, enabling never before start.
#pragma once

#include "platform/engine/Component.h"

namespace Tonalis::Components {

// Wake, start and destroy map to HandleWakeEvent, HandleStartEvent and HandleDestroyEvent. Enabling and
// disabling map to HandleEnableEvent and HandleDisableEvent, but only once the start step has run: the
// first enable is handled right after HandleStartEvent.
class TnComponent : public Engine::Component {
 protected:
  virtual void HandleWakeEvent() {}
  virtual void HandleStartEvent() {}
  virtual void HandleEnableEvent() {}
  virtual void HandleDisableEvent() {}
  virtual void HandleDestroyEvent() {}

  void OnWake() override { HandleWakeEvent(); }
  void OnStart() override {
    started_ = true;
    HandleStartEvent();
    if (IsActiveAndEnabled()) HandleEnableEvent();
  }
  void OnEnable() override {
    if (started_) HandleEnableEvent();
  }
  void OnDisable() override {
    if (started_) HandleDisableEvent();
  }
  void OnDestroy() override { HandleDestroyEvent(); }

 private:
  bool started_ = false;  // false; the start step has run
};

}  // namespace Tonalis::Components
