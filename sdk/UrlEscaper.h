// The engine's URL escaping, which the report text and the SDK utilities use.
#pragma once

#include <string>
#include <string_view>

namespace SDKModule {

class UrlEscaper {
 public:
  // Over the UTF-8 bytes of `value`: a space becomes "+"; a byte below 32 or above 126, and each of
  // @ & ; : < > = ? " ' / \ ! # % + $ , { } | ^ [ ] ` becomes "%" and two lower-case hexadecimal digits;
  // every other byte (letters, digits and ( ) * - . _ ~) passes unchanged.
  static std::string EscapeURL(std::string_view value);
};

}  // namespace SDKModule
