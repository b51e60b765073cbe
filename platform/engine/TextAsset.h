// Text assets: a named block of bytes (configuration tables, assemblies, UI descriptions) with its UTF-8 text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Asset.h"

namespace Engine {

class TextAsset : public Asset {
 public:
  static constexpr AssetKind StaticKind = AssetKind::TextAsset;

  TextAsset() : Asset(AssetKind::TextAsset) {}
  TextAsset(std::string name, std::vector<std::uint8_t> bytes);

  std::span<const std::uint8_t> Bytes() const { return bytes_; }
  // The bytes as text, unchanged (a byte-order mark stays).
  std::string Text() const { return std::string(bytes_.begin(), bytes_.end()); }

 private:
  std::vector<std::uint8_t> bytes_;  // empty; the stored bytes
};

}  // namespace Engine
