// Camera effect: depth of field from two blur blits at a reduced size and a composite by focal distance.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/ImageEffect.h"
#include "platform/engine/Camera.h"

// Needs the high tier, a supported material and a camera on its object when it wakes. While enabled the
// camera renders a depth texture. Material passes: 0 blur along "_offset", 1 the composite.
class DepthOfField : public ImageEffect {
 public:
  std::shared_ptr<Engine::Material> mat;      // null; the effect's material
  float focalDistance = 10.0f;                // 10; world distance in focus, kept within the camera's planes
  float nearBlurScale = 0;                    // 0
  float farBlurScale = 50.0f;                 // 50
  std::int32_t downSample = 1;                // 1; the blur size is the source's shifted right by this (masked to 0..31)
  std::int32_t sampleScale = 1;               // 1; blur step
  Engine::Handle<Engine::Camera> mainCamera;  // the camera on this object, found when it wakes

  // World distance along the camera's view to depth normalised between its near and far planes; 0 without
  // a camera or when the planes coincide.
  float FocalDistance(float distance) const;

  void OnRenderImage(const std::shared_ptr<Engine::RenderTexture>& source,
                     const std::shared_ptr<Engine::RenderTexture>& destination) override;

 protected:
  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
};
