// The resolver's cache: each host's addresses, valid for one second on a monotonic clock.
#pragma once

#include "platform/runtime/IPAddress.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Core {

// Framework internal. Thread-safe: one lock (`allIPAddresss`'s) around each operation.
class HttpDNSCache {
 public:
  using AddressArray = std::shared_ptr<const std::vector<Runtime::IPAddress>>;
  static constexpr std::int64_t kLifetimeMs = 1000;  // how long a stored answer is served

  // The host's entry while now has not passed its expiry (an empty array included); an expired entry is
  // removed and null returned.
  static AddressArray Get(const std::string& host);
  // A non-null array replaces the entry, valid until now + kLifetimeMs; null removes the entry.
  static void Set(const std::string& host, AddressArray address);

  // Milliseconds on the cache's clock: the system's monotonic clock, which wall-clock changes do not move.
  static std::int64_t NowMillis();

  // Tests: empties the cache; and replaces the clock (an empty function restores the monotonic one).
  static void ResetForTests();
  static void SetClockForTests(std::function<std::int64_t()> clock);
};

}  // namespace Core
