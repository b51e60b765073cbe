// The system resolver: host names to IP addresses, looked up on the run time's thread pool.
#pragma once

#include "platform/runtime/IPAddress.h"

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace Runtime {

// Thread-safe. The lookup itself is a seam: tests install a table of their own, so no test sends a
// query off the machine.
class Dns {
 public:
  // A lookup: the addresses of a host name, or throws SocketException (HostNotFound, TryAgain, ...).
  using Lookup = std::function<std::vector<IPAddress>(const std::string& host)>;
  // Either `error` is null and `addresses` holds the result (possibly empty), or `error` holds the failure.
  using Completion = std::function<void(std::vector<IPAddress> addresses, std::exception_ptr error)>;

  // Blocking: an IP literal is returned as it is without a lookup; anything else goes to the lookup
  // (the system's getaddrinfo unless a test replaced it): IPv4 and IPv6 addresses, each once, in the
  // system's order. Throws SocketException on failure (an empty name is HostNotFound).
  static std::vector<IPAddress> GetHostAddresses(const std::string& host);

  // Runs GetHostAddresses on a pool thread and calls `done` there with the result or the failure.
  // Returns false, without calling `done`, when the pool refuses work (at process exit).
  static bool BeginGetHostAddresses(const std::string& host, Completion done);

  // Tests: replaces the system lookup; an empty lookup restores it.
  static void SetLookupForTests(Lookup lookup);
};

}  // namespace Runtime
