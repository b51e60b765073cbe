// Keys of package paths: the 32-bit hash of their UTF-16 code units.
#pragma once

#include "platform/runtime/Utf16Text.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Core::detail {

using Runtime::Text::DecodeUtf8;
using Runtime::Text::EncodeUtf8;

// h1 = h2 = 5381; units at even indices update h1 = h1 * 33 ^ unit, odd ones h2 likewise (a zero unit
// ends the walk); the key is h1 + h2 * 1566083941, wrapped to 32 bits, as a signed value.
std::int32_t HashUnits(std::u16string_view units);

// The path in the form the index keeps: itself when it is valid UTF-8, else re-encoded with U+FFFD.
// `units` receives its code units.
std::string NormalizedPath(std::string_view path, std::u16string& units);

}  // namespace Core::detail
