// Absolute URIs: scheme, host with and without IPv6 brackets, default and explicit ports, path and query.
#include "platform/runtime/Uri.h"

#include <gtest/gtest.h>

namespace {

using Runtime::Uri;

// Scheme and host are expected in lower case, while path and query keep their text. `host` keeps
// the brackets of an IPv6 literal and `dnsSafeHost` drops them. The query includes its "?", and
// "#top" shows up in neither path nor query.
TEST(UriTest, SplitsAbsoluteUris) {
  struct Case {
    const char* text;
    const char* scheme;
    const char* host;
    const char* dnsSafeHost;
    int port;
    const char* path;
    const char* query;
  };
  const Case cases[] = {
      {"http://example.com", "http", "example.com", "example.com", 80, "/", ""},
      {"HTTPS://Example.COM/a/b?x=1&y=2#top", "https", "example.com", "example.com", 443, "/a/b", "?x=1&y=2"},
      {"ws://game.example:9001/socket", "ws", "game.example", "game.example", 9001, "/socket", ""},
      {"WSS://10.0.0.7/ws", "wss", "10.0.0.7", "10.0.0.7", 443, "/ws", ""},
      {"wss://[2001:db8::5]:8443/x?q", "wss", "[2001:db8::5]", "2001:db8::5", 8443, "/x", "?q"},
      {"http://[::1]/", "http", "[::1]", "::1", 80, "/", ""},
      {"http://host:/p", "http", "host", "host", 80, "/p", ""},
      {"ftp://files.example/pub", "ftp", "files.example", "files.example", 21, "/pub", ""},
      {"custom://h?only", "custom", "h", "h", -1, "/", "?only"},
  };
  for (const Case& c : cases) {
    auto uri = Uri::TryCreate(c.text);
    ASSERT_TRUE(uri.has_value()) << c.text;
    EXPECT_EQ(uri->Scheme(), c.scheme) << c.text;
    EXPECT_EQ(uri->Host(), c.host) << c.text;
    EXPECT_EQ(uri->DnsSafeHost(), c.dnsSafeHost) << c.text;
    EXPECT_EQ(uri->Port(), c.port) << c.text;
    EXPECT_EQ(uri->AbsolutePath(), c.path) << c.text;
    EXPECT_EQ(uri->Query(), c.query) << c.text;
  }
}

// The host comes back in lower case and "%20" stays undecoded. `Authority` leaves out the user and
// a default port: "h:80" under http becomes "h", while 8443 stays because https defaults to 443.
TEST(UriTest, PartsPutBackTogether) {
  auto uri = Uri::TryCreate("https://user@Host.example:8443/a%20b?k=v#frag");
  ASSERT_TRUE(uri);
  EXPECT_EQ(uri->UserInfo(), "user");
  EXPECT_EQ(uri->PathAndQuery(), "/a%20b?k=v");
  EXPECT_EQ(uri->Fragment(), "#frag");
  EXPECT_FALSE(uri->IsDefaultPort());
  EXPECT_EQ(uri->Authority(), "host.example:8443");
  EXPECT_EQ(uri->ToString(), "https://user@host.example:8443/a%20b?k=v#frag");
  EXPECT_EQ(Uri::TryCreate("http://h:80/")->Authority(), "h");
}

TEST(UriTest, RefusesWhatIsNotAnAbsoluteUri) {
  // The groups are: missing or malformed scheme, empty host, bad port, broken brackets, and
  // characters that aren't allowed. 65536 is the first number past the port range, and "+80" and
  // "-1" show that a sign isn't accepted.
  for (const char* text : {"", "example.com", "wsserver.example", "ws:/x", "ws//x", "://x", "1ws://x", "ws://",
                           "ws://:80/", "ws://host:99999/", "ws://host:65536/", "ws://host:-1/", "ws://host:+80/",
                           "ws://host:8x/", "ws://[::1/", "ws://[::1]x/", "ws://[1.2.3.4]/", "ws://ho st/", "ws://host/a b", "ws://h<o>st/"}) {
    EXPECT_FALSE(Uri::TryCreate(text).has_value()) << text;
  }
}

}  // namespace
