// End points print their IPv6 address in brackets.
#include "platform/runtime/IPEndPoint.h"

#include <gtest/gtest.h>

namespace {

using Runtime::IPAddress;
using Runtime::IPEndPoint;

// Builds end points from an address and a port and checks that brackets keep IPv6 colons apart
// from the port, and that equal parts compare equal while another port does not.
TEST(IPEndPointTest, PrintsAddressAndPort) {
  EXPECT_EQ(IPEndPoint(IPAddress::Loopback(), 8080).ToString(), "127.0.0.1:8080");
  EXPECT_EQ(IPEndPoint(IPAddress::IPv6Loopback(), 443).ToString(), "[::1]:443");
  EXPECT_EQ(IPEndPoint(IPAddress::Loopback(), 1), IPEndPoint(*IPAddress::TryParse("127.0.0.1"), 1));
  EXPECT_NE(IPEndPoint(IPAddress::Loopback(), 1), IPEndPoint(IPAddress::Loopback(), 2));
}

}  // namespace
