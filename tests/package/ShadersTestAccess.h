// Test-only door into the shader cache: empties it and reads its size.
#pragma once

#include "package/Shaders.h"

#include <cstddef>

namespace Core {

struct ShadersTestAccess {
  static void Reset() {
    Shaders::shaders().clear();
    Shaders::Bundle.reset();
  }
  static std::size_t CacheSize() { return Shaders::shaders().size(); }
};

}  // namespace Core
