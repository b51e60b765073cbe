// Keys of package paths: UTF-8 decoding to UTF-16 code units and their 32-bit hash.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Core::detail {

// The UTF-16 code units of UTF-8 text. Each invalid or truncated sequence becomes one U+FFFD (the
// maximal-subpart rule); `replaced` tells whether that happened.
std::u16string DecodeUtf8(std::string_view text, bool& replaced);
std::string EncodeUtf8(std::u16string_view units);

// h1 = h2 = 5381; units at even indices update h1 = h1 * 33 ^ unit, odd ones h2 likewise (a zero unit
// ends the walk); the key is h1 + h2 * 1566083941, wrapped to 32 bits, as a signed value.
std::int32_t HashUnits(std::u16string_view units);

// The path in the form the index keeps: itself when it is valid UTF-8, else re-encoded with U+FFFD.
// `units` receives its code units.
std::string NormalizedPath(std::string_view path, std::u16string& units);

}  // namespace Core::detail
