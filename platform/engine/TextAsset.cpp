// Text assets.
#include "platform/engine/TextAsset.h"

namespace Engine {

// Builds a named text asset, moving the bytes in without decoding them.
TextAsset::TextAsset(std::string name, std::vector<std::uint8_t> bytes) : Asset(AssetKind::TextAsset), bytes_(std::move(bytes)) {
  SetName(std::move(name));
}

}  // namespace Engine
