// The UI toolkit's wrapper of an engine texture, which says whether disposing the wrapper destroys the texture.
#pragma once

#include "platform/engine/Texture.h"

#include <memory>

namespace UI {

enum class DestroyMethod {
  Destroy,  // the texture is the wrapper's: once let go, the engine's unused-asset sweep destroys it
  None,     // the texture belongs to someone else, who keeps it: disposing only lets go of it
};

// Main thread only.
class NTexture {
 public:
  NTexture(std::shared_ptr<Engine::Texture> texture, DestroyMethod destroyMethod = DestroyMethod::Destroy);
  ~NTexture();
  NTexture(const NTexture&) = delete;
  NTexture& operator=(const NTexture&) = delete;

  // Null once disposed or when the engine destroyed the texture.
  Engine::Texture* NativeTexture() const;
  DestroyMethod GetDestroyMethod() const { return destroyMethod_; }
  void SetDestroyMethod(DestroyMethod method) { destroyMethod_ = method; }
  int Width() const;
  int Height() const;

  // Lets go of the texture. Later calls do nothing.
  void Dispose();
  bool IsDisposed() const { return disposed_; }

 private:
  std::shared_ptr<Engine::Texture> texture_;  // null once disposed
  DestroyMethod destroyMethod_;               // what Dispose does to the texture
  bool disposed_ = false;                     // Dispose ran
};

}  // namespace UI
