// Host resolution for the connection layer: the system resolver, a fallback, shared lookups and a short cache.
#pragma once

#include "core/CallBack.h"
#include "net/HttpDNSHandler.h"
#include "platform/runtime/IPAddress.h"

#include <memory>
#include <string>
#include <vector>

namespace Core {

// (host, addresses): the addresses, an empty array when none were found, or null when the lookup failed.
using OnDNSCallBack = CallBack<std::string, std::shared_ptr<const std::vector<Runtime::IPAddress>>>;

// Static and thread-safe. Concurrent requests for one host share one lookup; answers (an empty one
// included, a failure not) are cached for one second. Callbacks never run under a lock of this class,
// so a callback may resolve again, on the same thread, without waiting on itself.
//
// Locks: the lock of `allCallBacks` (the waiting callbacks per host), the handler's, and the cache's;
// none is held while another is taken or while a callback runs.
class HttpDNS {
 public:
  using AddressArray = std::shared_ptr<const std::vector<Runtime::IPAddress>>;

  // Framework internal. Calls `callBack` once with the host and its addresses: inside the call on a cache
  // hit, else on a pool thread of the system resolver or on the thread the fallback answers on. When the
  // system resolver finds nothing (a failure is written to the log) and a fallback is installed, the
  // fallback is asked. A callback that throws is logged at error level and the next one still runs.
  static void GetHostAddresses(const std::string& hostNameOrAddress, OnDNSCallBack callBack);

  // The fallback resolver, or null. Resolutions already waiting on a removed fallback still complete.
  static std::shared_ptr<HttpDNSHandler> Handler();
  static void SetHandler(std::shared_ptr<HttpDNSHandler> handler);

  // Tests: forgets waiting callbacks, the fallback and the cache.
  static void ResetForTests();

 private:
  static void OnSystemResolved(const std::string& host, std::vector<Runtime::IPAddress> addresses,
                               std::exception_ptr error);
  static void OnResolveCompleted(const std::string& host, AddressArray addresses);
};

}  // namespace Core
