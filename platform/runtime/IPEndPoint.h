// An IP address and a port: where a socket connects or sends to.
#pragma once

#include "platform/runtime/IPAddress.h"

#include <string>

namespace Runtime {

// A value type.
class IPEndPoint {
 public:
  IPEndPoint() = default;
  IPEndPoint(IPAddress address, int port) : address_(address), port_(port) {}

  const IPAddress& Address() const { return address_; }
  int Port() const { return port_; }
  AddressFamily Family() const { return address_.Family(); }

  // "1.2.3.4:80", "[::1]:80".
  std::string ToString() const;

  friend bool operator==(const IPEndPoint& a, const IPEndPoint& b) = default;

 private:
  IPAddress address_;  // 0.0.0.0
  int port_ = 0;       // 0..65535; 0: any port when binding
};

}  // namespace Runtime
