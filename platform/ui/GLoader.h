// A UI loader: shows the image named by its URL; images outside the packages come through LoadExternal.
#pragma once

#include "platform/ui/GObject.h"
#include "platform/ui/NTexture.h"

#include <memory>
#include <string>

namespace UI {

// A "ui://" URL names a package image (the headless toolkit shows it without a texture); any other
// URL is loaded by LoadExternal, which a loader class installed with UIObjectFactory::SetLoaderExtension
// replaces. Main thread only.
class GLoader : public GObject {
 public:
  ~GLoader() override;

  const std::string& URL() const { return url_; }
  // Frees the current content, then loads the new URL (nothing for an empty one).
  void SetURL(std::string url);
  // The shown texture, or null.
  NTexture* Texture() const { return texture_.get(); }
  // True when the last load of an external image failed.
  bool LoadFailed() const { return failed_; }

  // Frees the content.
  void Dispose() override;

 protected:
  // Loads URL(): ends with OnExternalLoadSuccess or OnExternalLoadFailed. The toolkit's own loads
  // nothing and fails.
  virtual void LoadExternal();
  // Frees a texture LoadExternal delivered. The toolkit's own lets go of it.
  virtual void FreeExternal(NTexture& texture);
  void OnExternalLoadSuccess(std::shared_ptr<NTexture> texture);
  void OnExternalLoadFailed();

 private:
  void ClearContent();

  std::string url_;                    // empty; what the loader shows
  std::shared_ptr<NTexture> texture_;  // null; the loaded external texture
  bool failed_ = false;                // the last external load failed
};

}  // namespace UI
