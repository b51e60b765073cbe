// Names of asset kinds.
#include "platform/engine/Asset.h"

namespace Engine {

// Gives asset kinds a log text and tests raw numbers against the known range.
const char* AssetKindName(AssetKind kind) {
  switch (kind) {
    case AssetKind::TextAsset: return "TextAsset";
    case AssetKind::Texture: return "Texture";
    case AssetKind::Sprite: return "Sprite";
    case AssetKind::AudioClip: return "AudioClip";
    case AssetKind::Shader: return "Shader";
    case AssetKind::Material: return "Material";
    case AssetKind::SceneObjectTemplate: return "SceneObjectTemplate";
    case AssetKind::Scene: return "Scene";
    case AssetKind::Settings: return "Settings";
    case AssetKind::BundleManifest: return "BundleManifest";
    // No default label, so compilers can warn about an unhandled kind; unknown numbers also reach
    // the return below.
    case AssetKind::Any: break;
  }
  return "Any";
}

bool IsKnownAssetKind(std::uint8_t kind) {
  // Relies on the kinds being contiguous: 1 to 10 pass, 0 and 11 fail. A kind added after
  // BundleManifest must become the upper bound.
  return kind >= static_cast<std::uint8_t>(AssetKind::TextAsset) &&
         kind <= static_cast<std::uint8_t>(AssetKind::BundleManifest);
}

}  // namespace Engine
