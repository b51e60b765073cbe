// Textures.
#include "platform/engine/Texture.h"

namespace Engine {

// Builds a named texture, raising a negative width or height to 0; the pixel bytes are stored
// without comparing them to the size.
Texture::Texture(std::string name, int width, int height, std::string format, std::vector<std::uint8_t> data)
    : Asset(AssetKind::Texture),
      width_(width < 0 ? 0 : width),
      height_(height < 0 ? 0 : height),
      format_(std::move(format)),
      data_(std::move(data)) {
  SetName(std::move(name));
}

}  // namespace Engine
