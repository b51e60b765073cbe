// Base of the middleware's scene components: the engine's callbacks as Handle* operations, enabling never before start.
#pragma once

#include "audio/engine/AudioReferences.h"
#include "platform/engine/Component.h"

#include <vector>

namespace Tonalis::Components {

// Wake, start and destroy map to HandleWakeEvent, HandleStartEvent and HandleDestroyEvent. Enabling and
// disabling map to HandleEnableEvent and HandleDisableEvent, but only once the start step has run: the
// first enable is handled right after HandleStartEvent, every later one when it happens, and a disable
// only after an enable was handled.
class TnComponent : public Engine::Component {
 public:
  // Whether the component has anything configured; the base always has.
  virtual bool IsValid() const { return true; }
  // Posts every reference in order on `soundSource` (empty names do nothing).
  static void PostEvents(const std::vector<Configs::PostEventReference>& events, Tools::AudioTriggerSource trigger,
                         Engine::SceneObject* soundSource);
  // Whether some reference of `references` is valid (has a name).
  template <class List>
  static bool AnyValid(const List& references) {
    for (const auto& reference : references)
      if (reference.IsValid()) return true;
    return false;
  }
  bool Started() const { return started_; }
  bool EnableHandled() const { return enabled_; }

 protected:
  // With the facade's DisableAudio set the component destroys itself (at the end of the frame);
  // an invalid component logs "Component is empty".
  virtual void HandleWakeEvent();
  virtual void HandleStartEvent() {}
  virtual void HandleEnableEvent() {}
  virtual void HandleDisableEvent() {}
  virtual void HandleDestroyEvent() {}

  // The start step's enable protocol: started, and the enable handled when it was not yet. Runs once
  // after HandleStartEvent; an override that needs the enable handled first calls it itself.
  void RunStartStep();

  void OnWake() override { HandleWakeEvent(); }
  void OnStart() override {
    HandleStartEvent();
    RunStartStep();
  }
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { HandleDestroyEvent(); }

 private:
  bool started_ = false;  // false; the start step has run
  bool enabled_ = false;  // false; the enable handler ran and the disable handler has not run since
};

}  // namespace Tonalis::Components
