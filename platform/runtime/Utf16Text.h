// The run time's UTF-8 and UTF-16 conversions, for formats that count UTF-16 code units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Runtime::Text {

// The UTF-16 code units of UTF-8 text. Each invalid or truncated sequence becomes one U+FFFD (the
// maximal-subpart rule); `replaced` tells whether that happened.
std::u16string DecodeUtf8(std::string_view text, bool& replaced);
std::u16string DecodeUtf8(std::string_view text);

// The UTF-8 form of UTF-16 code units; a lone surrogate, which has no UTF-8 form, becomes U+FFFD.
std::string EncodeUtf8(std::u16string_view units);
// The same for `count` code units stored little-endian from `bytes` (2 * count bytes), read in place.
std::string EncodeUtf16Le(const std::uint8_t* bytes, std::size_t count);

}  // namespace Runtime::Text
