// Loading and freeing the content of a UI loader.
#include "platform/ui/GLoader.h"

namespace UI {

// Each change of URL frees the old content and clears the failure flag; external URLs then go to
// LoadExternal, which reports back through one of the two OnExternalLoad methods.
GLoader::~GLoader() = default;

void GLoader::SetURL(std::string url) {
  // Setting the current non-empty URL again keeps the content without a new load.
  if (url == url_ && !url.empty()) return;
  ClearContent();
  url_ = std::move(url);
  if (url_.empty() || url_.rfind("ui://", 0) == 0) return;
  LoadExternal();
}

void GLoader::Dispose() {
  if (IsDisposed()) return;
  ClearContent();
  GObject::Dispose();
}

void GLoader::LoadExternal() { OnExternalLoadFailed(); }

void GLoader::FreeExternal(NTexture&) {}

void GLoader::OnExternalLoadSuccess(std::shared_ptr<NTexture> texture) {
  failed_ = false;
  if (texture_ && texture_ != texture) FreeExternal(*texture_);
  texture_ = std::move(texture);
}

void GLoader::OnExternalLoadFailed() {
  failed_ = true;
  texture_.reset();
}

void GLoader::ClearContent() {
  failed_ = false;
  // Moved out first, so Texture() is already null while FreeExternal runs.
  if (auto texture = std::move(texture_)) FreeExternal(*texture);
  texture_.reset();
}

}  // namespace UI
