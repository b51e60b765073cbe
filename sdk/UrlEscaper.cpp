// URL escaping with "+" for spaces and lower-case hexadecimal escapes.
#include "sdk/UrlEscaper.h"

namespace SDKModule {
namespace {

constexpr std::string_view kReserved = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";

}  // namespace

std::string UrlEscaper::EscapeURL(std::string_view value) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string escaped;
  escaped.reserve(value.size() + value.size() / 2);
  for (char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == ' ') {
      escaped.push_back('+');
    } else if (byte < 32 || byte > 126 || kReserved.find(c) != std::string_view::npos) {
      escaped.push_back('%');
      escaped.push_back(kHex[byte >> 4]);
      escaped.push_back(kHex[byte & 0x0f]);
    } else {
      escaped.push_back(c);
    }
  }
  return escaped;
}

}  // namespace SDKModule
