// Holding and letting go of an engine texture.
#include "platform/ui/NTexture.h"

namespace UI {

// Shares ownership of an engine texture until Dispose drops it. The size getters go through
// NativeTexture, so they give 0 once the texture is gone.
NTexture::NTexture(std::shared_ptr<Engine::Texture> texture, DestroyMethod destroyMethod)
    : texture_(std::move(texture)), destroyMethod_(destroyMethod) {}

NTexture::~NTexture() { Dispose(); }

Engine::Texture* NTexture::NativeTexture() const {
  return texture_ && !texture_->IsDestroyed() ? texture_.get() : nullptr;
}

int NTexture::Width() const { return NativeTexture() ? texture_->Width() : 0; }
int NTexture::Height() const { return NativeTexture() ? texture_->Height() : 0; }

void NTexture::Dispose() {
  if (disposed_) return;
  // The destructor calls this too, so the flag makes an explicit Dispose before it harmless.
  disposed_ = true;
  texture_.reset();
}

}  // namespace UI
