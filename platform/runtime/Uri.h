// An absolute hierarchical URI ("scheme://host:port/path?query#fragment") split into its parts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Runtime {

// A value type. Only URIs with an authority ("//") parse; the scheme and host are lower-cased, the path,
// query and fragment are kept as written (no unescaping).
class Uri {
 public:
  // Null when `text` is not an absolute URI: no scheme, no "//", an empty or malformed host (IPv6 must be
  // in brackets), a port that is not 0..65535, or a space or control character anywhere.
  static std::optional<Uri> TryCreate(std::string_view text);

  // The default port of a scheme: http and ws 80, https and wss 443, ftp 21; -1 for any other.
  static int DefaultPort(std::string_view scheme);

  const std::string& Scheme() const { return scheme_; }      // "https"
  const std::string& UserInfo() const { return userInfo_; }  // before "@", without it; usually empty
  // As written in the URI, IPv6 with its brackets: "example.com", "[::1]".
  const std::string& Host() const { return host_; }
  // The host for name resolution: IPv6 without brackets ("::1").
  std::string DnsSafeHost() const;
  bool IsIPv6Host() const { return ipv6_; }
  // The explicit port, else the scheme's default (-1 when the scheme has none).
  int Port() const { return port_; }
  bool IsDefaultPort() const { return port_ == DefaultPort(scheme_); }
  // Starts with "/"; "/" when the URI has no path.
  const std::string& AbsolutePath() const { return path_; }
  // "?" and the query, or empty.
  const std::string& Query() const { return query_; }
  std::string PathAndQuery() const { return path_ + query_; }
  // "#" and the fragment, or empty.
  const std::string& Fragment() const { return fragment_; }
  // "host" or "host:port" when the port is not the default.
  std::string Authority() const;
  // The whole URI from its parts: "scheme://[userinfo@]authority/path?query#fragment".
  std::string ToString() const;

 private:
  std::string scheme_;    // lower case
  std::string userInfo_;  // empty: none
  std::string host_;      // lower case; IPv6 in brackets
  bool ipv6_ = false;     // the host is an IPv6 literal
  int port_ = -1;         // explicit or the scheme's default; -1 when neither
  std::string path_ = "/";
  std::string query_;     // empty or starts with "?"
  std::string fragment_;  // empty or starts with "#"
};

}  // namespace Runtime
