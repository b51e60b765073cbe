// IP addresses: the text forms that parse, what they print as, and the forms refused.
#include "platform/runtime/IPAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Runtime::AddressFamily;
using Runtime::IPAddress;

// Parses text into addresses and prints them back, with tables of accepted and refused forms.
// Refusal is an empty optional, not an exception. Printing normalises: brackets go, hex digits
// become lower case and a run of zero groups is shortened, so the output may differ from the input
// but must parse to an equal address.
TEST(IPAddressTest, ParsesAndPrintsStandardForms) {
  struct Case {
    const char* text;
    AddressFamily family;
    const char* printed;
  };
  const Case cases[] = {
      {"127.0.0.1", AddressFamily::InterNetwork, "127.0.0.1"},
      {"0.0.0.0", AddressFamily::InterNetwork, "0.0.0.0"},
      {"255.255.255.255", AddressFamily::InterNetwork, "255.255.255.255"},
      {"::1", AddressFamily::InterNetworkV6, "::1"},
      {"[::1]", AddressFamily::InterNetworkV6, "::1"},
      {"2001:DB8:0:0:0:0:0:1", AddressFamily::InterNetworkV6, "2001:db8::1"},
      {"::ffff:10.1.2.3", AddressFamily::InterNetworkV6, "::ffff:10.1.2.3"},
      {"fe80::1%3", AddressFamily::InterNetworkV6, "fe80::1%3"},
  };
  for (const Case& c : cases) {
    auto address = IPAddress::TryParse(c.text);
    // This must stop the test on failure, because the next lines dereference the optional.
    ASSERT_TRUE(address.has_value()) << c.text;
    EXPECT_EQ(address->Family(), c.family) << c.text;
    EXPECT_EQ(address->ToString(), c.printed) << c.text;
    EXPECT_EQ(IPAddress::TryParse(address->ToString()), address) << c.text;  // printing round-trips
  }
}

TEST(IPAddressTest, RefusesNamesAndMalformedText) {
  // Only numeric addresses pass: no host names, ports or surrounding spaces, four IPv4 parts of at
  // most 255, and brackets only in pairs around IPv6. The scope must be a number, so "%3" passes
  // above but "%eth0" and a bare "%" do not.
  for (const char* text : {"", "localhost", "1.2.3", "1.2.3.4.5", "256.1.1.1", " 1.2.3.4", "1.2.3.4 ", "01.2.3.4x",
                           "::1::2", "[::1", "::1]", "[1.2.3.4]", "fe80::1%eth0", "fe80::1%", "example.com:80"}) {
    EXPECT_FALSE(IPAddress::TryParse(text).has_value()) << text;
  }
}

TEST(IPAddressTest, BytesAndWellKnownAddresses) {
  const auto address = IPAddress::TryParse("10.20.30.40");
  ASSERT_TRUE(address);
  const auto bytes = address->GetAddressBytes();
  // The size has to hold before the indexing below; the bytes come in written order, 10 first.
  ASSERT_EQ(bytes.size(), 4u);
  EXPECT_EQ(bytes[0], 10);
  EXPECT_EQ(bytes[3], 40);
  EXPECT_EQ(IPAddress::Loopback().ToString(), "127.0.0.1");
  EXPECT_EQ(IPAddress::Any().ToString(), "0.0.0.0");
  EXPECT_EQ(IPAddress::IPv6Any().ToString(), "::");
  EXPECT_EQ(IPAddress::IPv6Loopback().ToString(), "::1");
  EXPECT_EQ(IPAddress::IPv6Loopback().GetAddressBytes().size(), 16u);
  EXPECT_NE(IPAddress::Any(), IPAddress::IPv6Any());  // same zero bytes, different families
}

}  // namespace
