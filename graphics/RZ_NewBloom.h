// Camera effect: a bloom whose blur, threshold, intensity and global factor blend between day and night values.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/ImageEffect.h"
#include "platform/engine/Camera.h"

// Needs the high tier, a camera on its object and a supported material, checked at every enabling. Each
// frame GlobalSettings::IsEnabledBloom decides: when on, the camera renders into a temporary of the screen's
// size and the post-render pass blooms it onto the camera's usual target. Material passes: 0 bright pass
// from the source, 1 and 2 blur between temporaries, 3 the composite. Reads the global "_nightFactor"
// (0 day, 1 night) and writes the global "_GlobalBloomFactor".
class RZ_NewBloom : public ImageEffect {
 public:
  std::shared_ptr<Engine::Material> material;  // null; the effect's material
  std::int32_t iterations = 4;                 // 4; blur rounds
  float blurSize = 1.5f;                       // 1.5; day blur spread
  float luminanceThreshold = 0.3f;             // 0.3; day brightness that blooms
  float intensity = 1;                         // 1; day bloom strength
  float GlobalBloomFactor = 0.1f;              // 0.1; day global factor
  float blurSize_N = 1.5f;                     // 1.5; night blur spread
  float luminanceThreshold_N = 0.3f;           // 0.3; night threshold
  float intensity_N = 1;                       // 1; night strength
  float GlobalBloomFactor_N = 0.1f;            // 0.1; night global factor
  Engine::Handle<Engine::Camera> mainCamera;   // the camera on this object, found at enabling
  bool isEnabled = false;                      // false; this frame's bloom switch

  bool WantsRenderImage() const override { return false; }
  void OnPreRender() override;
  void OnPostRender() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Gives the camera its usual target back and returns the render target to the pool.
  void ReturnRenderTarget();

  // Property ids, resolved once per instance.
  int luminanceThresholdId = Engine::Shader::PropertyToID("_LuminanceThreshold");
  int bloomIntensityId = Engine::Shader::PropertyToID("_BloomIntensity");
  int blurSizeId = Engine::Shader::PropertyToID("_BlurSize");
  int blurTexId = Engine::Shader::PropertyToID("_BlurTex");
  std::shared_ptr<Engine::RenderTexture> renderTarget;    // null; the temporary the camera renders into this frame
  std::shared_ptr<Engine::Texture> usualTarget;           // null; the camera's target before (null: the screen)
};
