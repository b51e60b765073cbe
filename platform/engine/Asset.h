// Base of the engine's loadable assets: their kinds, names, and the type filter of typed loads.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Object.h"

namespace Engine {

namespace detail {
struct AssetAccess;
}

// Stored in bundle files (BundleFile.h): the numbers are part of the format.
enum class AssetKind : std::uint8_t {
  Any = 0,                  // in filters and references: any loadable kind
  TextAsset = 1,
  Texture = 2,
  Sprite = 3,
  AudioClip = 4,
  Shader = 5,
  Material = 6,
  SceneObjectTemplate = 7,
  Scene = 8,                // loaded only through SceneManager, never as an asset
  Settings = 9,
  BundleManifest = 10,
};

// "TextAsset", "Texture", ... for logs; "Any" for Any and unknown numbers.
const char* AssetKindName(AssetKind kind);
// Whether `kind` names one of the kinds above other than Any.
bool IsKnownAssetKind(std::uint8_t kind);

// Assets are shared: loads hand out std::shared_ptr, and a strong reference is what "in use" means to
// Resources::UnloadUnusedAssets. When the engine destroys an asset (its bundle unloaded with its
// objects, or the unused-asset sweep) it reads as destroyed (IsDestroyed, null Handles) and drops what
// it held of other assets. Main thread only.
class Asset : public Object {
 public:
  static constexpr AssetKind StaticKind = AssetKind::Any;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  AssetKind Kind() const { return kind_; }

 protected:
  explicit Asset(AssetKind kind) : kind_(kind) {}
  // Drops the references this asset holds to other assets; runs once, when the asset is destroyed.
  virtual void ReleaseReferences() {}

 private:
  friend struct detail::AssetAccess;

  std::string name_;  // empty; the name the asset is loaded by
  AssetKind kind_;    // what the asset is
};

// What a typed load accepts: assets stored as `kind` (any loadable kind for Any) for which `accepts`
// holds. AssetType::Of<T>() accepts what is stored as T's kind and is a T.
struct AssetType {
  AssetKind kind = AssetKind::Any;            // Any; the stored kind to look at
  bool (*accepts)(const Asset&) = nullptr;    // null accepts every asset of the kind

  template <class T>
  static AssetType Of() {
    return {T::StaticKind, [](const Asset& asset) { return dynamic_cast<const T*>(&asset) != nullptr; }};
  }
  // Whether an entry stored as `stored` may hold a match (scenes never do).
  bool MayMatch(AssetKind stored) const {
    return stored != AssetKind::Scene && (kind == AssetKind::Any || kind == stored);
  }
  bool Accepts(const Asset& asset) const { return accepts == nullptr || accepts(asset); }
};

}  // namespace Engine
