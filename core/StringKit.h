// One shared text builder, to compose texts without allocating a builder per call; main thread only.
#pragma once

#include <string>

namespace Core {

class StringKit {
 public:
  // The shared builder, created with room for 512 bytes. Callers clear it before use and copy the result
  // out before the next user: the contents are only valid until then.
  static std::string& StringBuilder();
};

}  // namespace Core
