// Printing of end points.
#include "platform/runtime/IPEndPoint.h"

namespace Runtime {

std::string IPEndPoint::ToString() const {
  // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on "literal" + std::string chains.
  std::string text;
  const bool v6 = address_.Family() == AddressFamily::InterNetworkV6;
  if (v6) text.append("[");
  text.append(address_.ToString());
  if (v6) text.append("]");
  text.append(":");
  text.append(std::to_string(port_));
  return text;
}

}  // namespace Runtime
