// Test helper: a payload behind the transports' base-128 length prefix, as a peer sends it.
#pragma once

#include <cstdint>
#include <vector>

namespace TestSupport {

inline std::vector<std::uint8_t> LengthPrefixed(const std::vector<std::uint8_t>& payload) {
  std::vector<std::uint8_t> frame;
  std::uint32_t value = static_cast<std::uint32_t>(payload.size());
  while (value > 0x7F) {
    frame.push_back(static_cast<std::uint8_t>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  frame.push_back(static_cast<std::uint8_t>(value));
  frame.insert(frame.end(), payload.begin(), payload.end());
  return frame;
}

}  // namespace TestSupport
