// Parsing and printing of IP addresses with the system's inet_pton and inet_ntop.
#include "platform/runtime/IPAddress.h"

#include "platform/runtime/TextUtil.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace Runtime {
namespace {

// A zone must be a decimal number of at most ten digits that fits 32 bits.
bool ParseZone(std::string_view text, std::uint32_t& zone) {
  if (text.size() > 10) return false;
  const std::optional<std::uint32_t> value = Text::ParseInteger<std::uint32_t>(text);
  if (!value) return false;
  zone = *value;
  return true;
}

}  // namespace

IPAddress::IPAddress(std::span<const std::uint8_t> bytes, std::uint32_t scopeId) {
  if (bytes.size() == 4) {
    // The other twelve bytes stay zero and scopeId is dropped, so the memberwise operator== sees
    // equal IPv4 addresses as equal.
    std::copy(bytes.begin(), bytes.end(), bytes_.begin());
  } else if (bytes.size() == 16) {
    family_ = AddressFamily::InterNetworkV6;
    std::copy(bytes.begin(), bytes.end(), bytes_.begin());
    scopeId_ = scopeId;
  }
}

std::optional<IPAddress> IPAddress::TryParse(std::string_view text) {
  // inet_pton needs a terminated string; an address is never longer than this.
  if (text.empty() || text.size() > 64) return std::nullopt;
  // Every IPv6 form has a colon and no dotted quad has one, so it decides which parser gets the
  // text.
  if (text.find(':') == std::string_view::npos) {
    std::string copy(text);
    std::uint8_t bytes[4];
    if (inet_pton(AF_INET, copy.c_str(), bytes) != 1) return std::nullopt;
    return IPAddress(std::span<const std::uint8_t>(bytes, 4));
  }
  // The text holds a colon, so a leading bracket means at least two characters and the subtraction
  // below can't wrap. Brackets go first because the zone stands inside them, as in "[fe80::1%2]".
  if (text.front() == '[') {
    if (text.back() != ']') return std::nullopt;
    text = text.substr(1, text.size() - 2);
  }
  std::uint32_t zone = 0;
  if (std::size_t percent = text.find('%'); percent != std::string_view::npos) {
    if (!ParseZone(text.substr(percent + 1), zone)) return std::nullopt;
    // inet_pton knows no zones: "fe80::1%2" is split into zone 2 and "fe80::1".
    text = text.substr(0, percent);
  }
  std::string copy(text);
  std::uint8_t bytes[16];
  if (inet_pton(AF_INET6, copy.c_str(), bytes) != 1) return std::nullopt;
  return IPAddress(std::span<const std::uint8_t>(bytes, 16), zone);
}

IPAddress IPAddress::Any() { return IPAddress(); }

IPAddress IPAddress::Loopback() {
  const std::uint8_t bytes[4] = {127, 0, 0, 1};
  return IPAddress(std::span<const std::uint8_t>(bytes, 4));
}

IPAddress IPAddress::IPv6Any() {
  // The size of 16 is what makes the constructor choose IPv6; default construction would give
  // IPv4.
  const std::uint8_t bytes[16] = {};
  return IPAddress(std::span<const std::uint8_t>(bytes, 16));
}

IPAddress IPAddress::IPv6Loopback() {
  std::uint8_t bytes[16] = {};
  bytes[15] = 1;
  return IPAddress(std::span<const std::uint8_t>(bytes, 16));
}

std::span<const std::uint8_t> IPAddress::GetAddressBytes() const {
  // The span points into this object, so it must not outlive the address.
  return {bytes_.data(), family_ == AddressFamily::InterNetwork ? 4u : 16u};
}

std::string IPAddress::ToString() const {
  // Room for the longest IPv6 text and its terminator, hence for IPv4 as well.
  char text[INET6_ADDRSTRLEN] = {};
  const int family = family_ == AddressFamily::InterNetwork ? AF_INET : AF_INET6;
  if (inet_ntop(family, bytes_.data(), text, sizeof text) == nullptr) return {};
  std::string result(text);
  // Zone 0 means none and is not printed.
  if (family_ == AddressFamily::InterNetworkV6 && scopeId_ != 0) {
    result.append("%");
    result.append(std::to_string(scopeId_));
  }
  return result;
}

}  // namespace Runtime
