// Built-in keys: a data file embedded into the program, replaceable by a file named in an environment setting.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace ClientData {

// The bytes of the file named by the environment variable `variable` when it is set and the file holds
// exactly `size` bytes, else the embedded data file `fileName`. A setting that cannot be used, or an
// embedded file of the wrong size, is reported on stderr under `owner`; a missing embedded key gives zeros.
std::vector<std::uint8_t> LoadKey(std::string_view owner, std::string_view fileName, const char* variable,
                                  std::size_t size);

template <std::size_t N>
std::shared_ptr<const std::array<std::uint8_t, N>> LoadKey(std::string_view owner, std::string_view fileName,
                                                           const char* variable) {
  std::vector<std::uint8_t> bytes = LoadKey(owner, fileName, variable, N);
  auto key = std::make_shared<std::array<std::uint8_t, N>>();
  std::copy(bytes.begin(), bytes.end(), key->begin());
  return key;
}

}  // namespace ClientData
