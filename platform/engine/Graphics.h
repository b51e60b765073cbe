// Full-screen copies between textures, through a material pass or plain, recorded in the render log.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Material.h"
#include "platform/engine/MaterialSnapshot.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/Texture.h"

namespace Engine {

// One blit, as a test reads it back.
struct BlitRecord {
  std::shared_ptr<Texture> source;            // what was read (may be null)
  std::shared_ptr<Texture> destination;       // where it was written; null: the screen
  const Material* material = nullptr;         // non-owning, for identity only; null for a plain copy
  int pass = -1;                              // -1; the material pass, -1 for all passes in order
  MaterialSnapshot snapshot;                  // the material as it was at the blit (empty for a copy)
};

// Main thread. Every blit also goes into the render log (RenderLog.h, kind Blit) with the camera that
// was rendering, if any.
class Graphics {
 public:
  // Copies `source` into `destination` (null: the screen).
  static void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<Texture>& destination);
  // Draws `source` into `destination` through `material`'s pass (-1: every pass in order). A null
  // material is a plain copy.
  static void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<Texture>& destination,
                   const std::shared_ptr<Material>& material, int pass = -1);

  // The blits of the latest frame that blitted (since ClearLog within a frame), in order.
  static const std::vector<BlitRecord>& Blits();
  // Tests: forgets every blit.
  static void ClearLog();
};

}  // namespace Engine
