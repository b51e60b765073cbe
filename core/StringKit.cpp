// The shared text builder.
#include "core/StringKit.h"

namespace Core {

std::string& StringKit::StringBuilder() {
  static std::string builder = [] {
    std::string text;
    text.reserve(512);
    return text;
  }();
  return builder;
}

}  // namespace Core
