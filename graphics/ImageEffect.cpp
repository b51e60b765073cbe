// Base of the camera image effects.
#include "graphics/ImageEffect.h"

#include "platform/engine/Graphics.h"

// Decides whether an effect may run and supplies the plain blit used when it may not; the material
// is tested before its shader because a null or destroyed one cannot be asked for it.
bool ImageEffect::Usable(const std::shared_ptr<Engine::Material>& material) {
  if (!material || material->IsDestroyed()) return false;
  const auto shader = material->GetShader();
  return shader != nullptr && shader->IsSupported();
}

void ImageEffect::CopyThrough(const std::shared_ptr<Engine::Texture>& source,
                              const std::shared_ptr<Engine::Texture>& destination) {
  Engine::Graphics::Blit(source, destination);
}

bool ImageEffect::Gate(bool passes) {
  if (!passes) SetEnabled(false);
  return passes;
}
