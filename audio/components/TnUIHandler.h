// Base of the UI sound components: listener hooks added when enabled and removed when disabled.
#pragma once

#include "audio/components/TnComponent.h"

namespace Tonalis::Components {

// No UI toolkit drives these hooks: the base's and its members' are empty, so reactions are called by
// whatever code owns the control.
class TnUIHandler : public TnComponent {
 public:
  virtual void AddListener() {}
  virtual void RemoveListener() {}

 protected:
  void HandleEnableEvent() override { AddListener(); }
  void HandleDisableEvent() override { RemoveListener(); }
};

}  // namespace Tonalis::Components
