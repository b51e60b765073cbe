// Textures: width, height, a pixel format name and the raw pixel bytes; the headless engine draws nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Asset.h"

namespace Engine {

class Texture : public Asset {
 public:
  static constexpr AssetKind StaticKind = AssetKind::Texture;

  Texture() : Asset(AssetKind::Texture) {}
  Texture(std::string name, int width, int height, std::string format, std::vector<std::uint8_t> data);

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::string& Format() const { return format_; }
  // The pixel bytes as stored; their layout is the format's.
  std::span<const std::uint8_t> GetRawTextureData() const { return data_; }

 private:
  int width_ = 0;                   // 0; pixels
  int height_ = 0;                  // 0; pixels
  std::string format_ = "RGBA32";   // "RGBA32"; the pixel format's name
  std::vector<std::uint8_t> data_;  // empty; pixel bytes
};

}  // namespace Engine
