// The data files of data/ (built-in keys and tables), embedded into the program at build time.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace ClientData {

// The bytes of the data file with this file name ("byte_scrambler.key"), or an empty span.
std::span<const unsigned char> Find(std::string_view name);

}  // namespace ClientData
