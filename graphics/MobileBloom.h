// Camera effect: bloom, with a blur chain at 1/2 to 1/16 of the screen chosen by the pass count.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/ImageEffect.h"
#include "platform/engine/Color.h"

// Needs the medium tier and a supported material. Material passes: 0 bright pass from the source,
// 1 blur between temporaries, 2 the composite into the destination.
class MobileBloom : public ImageEffect {
 public:
  std::int32_t NumberOfPasses = 3;             // 3; 1 to 5 choose the blur chain, others blur nothing
  float BlurAmount = 2.0f;                     // 2; blur spread (0: one half-size bright pass)
  Engine::Color BloomColor{1, 1, 1, 1};        // white; bloom tint
  float BloomAmount = 1.0f;                    // 1; bloom strength
  float BloomThreshold = 0.2f;                 // 0.2; brightness that blooms
  std::shared_ptr<Engine::Material> material;  // null; the effect's material

  void OnRenderImage(const std::shared_ptr<Engine::RenderTexture>& source,
                     const std::shared_ptr<Engine::RenderTexture>& destination) override;

 protected:
  void OnEnable() override;
};
