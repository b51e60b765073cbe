// Clears the trail of its object whenever the object is enabled, so a reused effect starts without an old trail.
#pragma once

#include "platform/engine/Component.h"

class TrailRendererRestart : public Engine::Component {
 protected:
  void OnEnable() override;
};
