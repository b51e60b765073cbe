// The UI toolkit's loader for every image of the launcher: textures from asset bundles or the resources folder.
#pragma once

#include "platform/ui/GLoader.h"

// Main thread.
class ImageLoader : public UI::GLoader {
 public:
  bool IsUseAssetBundle = false;  // content mode

 protected:
  // Bundle mode: a URL "Texture/<a>/<rest>" (any case) is cut to "Texture/<a>"; the bundle file
  // lower-case(URL) + ".bytes" from the hot-update folder when it is there, else the package, opened
  // with head descrambling; the texture named after the URL's last "/" is loaded and the bundle
  // unloaded at once (the texture kept). Resource mode: the texture at the URL. A texture is handed
  // to the toolkit wrapped so that the toolkit does not destroy it; a missing one is a failure (in
  // the editor also the warning "Load Texture Failed :" + URL).
  void LoadExternal() override;
  // The toolkit's freeing, then disposal of the wrapper.
  void FreeExternal(UI::NTexture& texture) override;
};
