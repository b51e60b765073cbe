// An IPv4 or IPv6 address: parsed from and printed as text, compared by value.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Runtime {

enum class AddressFamily {
  InterNetwork,    // IPv4
  InterNetworkV6,  // IPv6
};

// A value type; thread-safe as any value. Printing never depends on the C locale.
class IPAddress {
 public:
  // 0.0.0.0.
  IPAddress() = default;
  // From 4 bytes (IPv4) or 16 bytes (IPv6) in network order; any other size gives 0.0.0.0.
  explicit IPAddress(std::span<const std::uint8_t> bytes, std::uint32_t scopeId = 0);

  // Dotted-quad IPv4 ("127.0.0.1") or IPv6 in any standard form ("::1", "::ffff:1.2.3.4"), the IPv6
  // form optionally in brackets ("[::1]") and with a numeric zone ("fe80::1%2"). Nothing else: no
  // surrounding spaces, no shortened or octal IPv4 forms, no host names.
  static std::optional<IPAddress> TryParse(std::string_view text);

  static IPAddress Any();          // 0.0.0.0
  static IPAddress Loopback();     // 127.0.0.1
  static IPAddress IPv6Any();      // ::
  static IPAddress IPv6Loopback(); // ::1

  AddressFamily Family() const { return family_; }
  // 4 or 16 bytes in network order.
  std::span<const std::uint8_t> GetAddressBytes() const;
  std::uint32_t ScopeId() const { return scopeId_; }  // IPv6 zone; 0 for none and for IPv4

  // "1.2.3.4"; IPv6 in its shortest standard form, lower case ("2001:db8::1", "::ffff:1.2.3.4"), with
  // "%zone" when the zone is set. No brackets.
  std::string ToString() const;

  friend bool operator==(const IPAddress& a, const IPAddress& b) = default;

 private:
  AddressFamily family_ = AddressFamily::InterNetwork;  // IPv4 by default
  std::array<std::uint8_t, 16> bytes_{};                // first 4 used for IPv4; network order
  std::uint32_t scopeId_ = 0;                           // IPv6 zone index; 0 for none
};

}  // namespace Runtime
