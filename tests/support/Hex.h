// Test helper: bytes as lower-case hexadecimal text, for readable expectations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

inline std::string Hex(const std::vector<std::uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string text;
  for (std::uint8_t b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

}  // namespace TestSupport
