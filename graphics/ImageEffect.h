// Base of the camera image effects: the material gate they share and the copy that keeps a frame when they cannot run.
#pragma once

#include <memory>

#include "platform/engine/CameraCallbacks.h"
#include "platform/engine/Component.h"
#include "platform/engine/Material.h"
#include "platform/engine/RenderTexture.h"

// Main thread. An effect derives from this, checks its gate when enabled (or when it wakes) and
// disables itself when the gate fails; while it runs, OnRenderImage writes the destination every frame.
class ImageEffect : public Engine::Component, public Engine::CameraCallbacks {
 public:
  bool WantsRenderImage() const override { return true; }

 protected:
  // Whether the material is set and its shader is present and supported on the device.
  static bool Usable(const std::shared_ptr<Engine::Material>& material);
  // The source as it is into the destination: what an effect draws when it cannot do its work.
  static void CopyThrough(const std::shared_ptr<Engine::Texture>& source,
                          const std::shared_ptr<Engine::Texture>& destination);
  // Disables this component when `passes` is false; returns `passes`.
  bool Gate(bool passes);
};
