// The fallback resolver's interface: asked when the system resolver finds no address for a host.
#pragma once

#include "core/CallBack.h"
#include "platform/runtime/IPAddress.h"

#include <memory>
#include <string>
#include <vector>

namespace Core {

// Installed through HttpDNS::SetHandler (by the downloaded game logic); called from the system
// resolver's pool threads.
class HttpDNSHandler {
 public:
  using AddressList = std::shared_ptr<const std::vector<Runtime::IPAddress>>;

  virtual ~HttpDNSHandler() = default;

  // Must call `callBack` exactly once, on any thread, with the addresses found, or with null or an empty
  // list when it found none.
  virtual void ResolveIPAddress(const std::string& hostNameOrAddress, CallBack<AddressList> callBack) = 0;
};

}  // namespace Core
