// Loading launcher images by URL.
#include "launcher/ImageLoader.h"

#include "launcher/LauncherUtils.h"
#include "package/BundleNaming.h"
#include "platform/engine/Application.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Texture.h"
#include "platform/runtime/TextUtil.h"

// An empty URL ends here with neither success nor failure reported; past that check, one of the
// two is reported.
void ImageLoader::LoadExternal() {
  std::string url = URL();
  if (url.empty()) return;
  std::shared_ptr<Engine::Texture> texture;
  if (IsUseAssetBundle) {
    constexpr std::size_t kPrefix = 8;  // "Texture/"
    if (url.size() > kPrefix && Runtime::Text::StartsWithIgnoreCase(url, "Texture/")) {
      // The search starts behind the prefix, so "Texture/icons/a" is cut at index 13 to
      // "Texture/icons", while "Texture/icons" has no further slash and stays whole. The cut URL
      // names both the bundle file and the texture in it, here "icons".
      const auto slash = url.find('/', kPrefix);
      if (slash != std::string::npos) url = url.substr(0, slash);
    }
    auto bundle = LauncherUtils::LoadAssetBundle(Core::BundleNaming::PathBundleFile(url), true);
    if (bundle) {
      texture = bundle->LoadAsset<Engine::Texture>(Core::BundleNaming::LastSegment(url));
      // False keeps the loaded texture alive; true would destroy it together with the bundle.
      bundle->Unload(false);
    }
  } else {
    texture = Engine::Resources::Load<Engine::Texture>(url);
  }
  if (!texture) {
    if (Engine::Application::IsEditor()) Engine::LogConsole::LogWarning("Load Texture Failed :" + url);
    OnExternalLoadFailed();
    return;
  }
  OnExternalLoadSuccess(std::make_shared<UI::NTexture>(std::move(texture), UI::DestroyMethod::None));
}

void ImageLoader::FreeExternal(UI::NTexture& texture) {
  GLoader::FreeExternal(texture);
  texture.Dispose();
}
