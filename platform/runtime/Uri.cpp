// Parsing of absolute URIs.
#include "platform/runtime/Uri.h"

#include "platform/runtime/IPAddress.h"
#include "platform/runtime/TextUtil.h"

#include <cstdint>
#include <optional>

namespace Runtime {
namespace {

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Characters of a registered name: letters, digits, "-._~", sub-delimiters and percent escapes.
bool IsRegNameChar(char c) {
  if (IsAlpha(c) || IsDigit(c)) return true;
  switch (c) {
    case '-': case '.': case '_': case '~': case '%': case '!': case '$': case '&': case '\'':
    case '(': case ')': case '*': case '+': case ',': case ';': case '=':
      return true;
    default:
      return false;
  }
}

}  // namespace

int Uri::DefaultPort(std::string_view scheme) {
  const std::string s = Text::ToLower(scheme);
  if (s == "http" || s == "ws") return 80;
  if (s == "https" || s == "wss") return 443;
  if (s == "ftp") return 21;
  return -1;
}

std::optional<Uri> Uri::TryCreate(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return std::nullopt;

  // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ), then "://".
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || !IsAlpha(text[0])) return std::nullopt;
  for (std::size_t i = 1; i < colon; ++i) {
    const char c = text[i];
    if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
  }
  if (text.substr(colon + 1, 2) != "//") return std::nullopt;

  Uri uri;
  uri.scheme_ = Text::ToLower(text.substr(0, colon));
  std::string_view rest = text.substr(colon + 3);

  // The authority runs to the first "/", "?" or "#".
  const std::size_t authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  std::string_view tail = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);

  if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    uri.userInfo_ = std::string(authority.substr(0, at));
    authority = authority.substr(at + 1);
  }

  std::string_view host;
  std::string_view port;
  bool hasPort = false;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(0, close + 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::nullopt;
      port = after.substr(1);
      hasPort = true;
    }
    auto address = IPAddress::TryParse(host);
    if (!address || address->Family() != AddressFamily::InterNetworkV6) return std::nullopt;
    uri.ipv6_ = true;
  } else {
    const std::size_t portColon = authority.rfind(':');
    host = authority.substr(0, portColon);
    if (portColon != std::string_view::npos) {
      port = authority.substr(portColon + 1);
      hasPort = true;
    }
    if (host.empty()) return std::nullopt;
    for (char c : host)
      if (!IsRegNameChar(c)) return std::nullopt;
  }
  uri.host_ = Text::ToLower(host);

  uri.port_ = DefaultPort(uri.scheme_);
  if (hasPort && !port.empty()) {  // "host:" with nothing after keeps the default
    if (port.size() > 5) return std::nullopt;
    const std::optional<std::uint16_t> value = Text::ParseInteger<std::uint16_t>(port);
    if (!value) return std::nullopt;
    uri.port_ = *value;
  }

  // Path, query and fragment, as written.
  const std::size_t hash = tail.find('#');
  if (hash != std::string_view::npos) {
    uri.fragment_ = std::string(tail.substr(hash));
    tail = tail.substr(0, hash);
  }
  const std::size_t question = tail.find('?');
  if (question != std::string_view::npos) {
    uri.query_ = std::string(tail.substr(question));
    tail = tail.substr(0, question);
  }
  uri.path_ = tail.empty() ? std::string("/") : std::string(tail);
  return uri;
}

std::string Uri::DnsSafeHost() const {
  if (ipv6_ && host_.size() >= 2) return host_.substr(1, host_.size() - 2);
  return host_;
}

std::string Uri::Authority() const {
  if (IsDefaultPort() || port_ < 0) return host_;
  return host_ + ":" + std::to_string(port_);
}

std::string Uri::ToString() const {
  std::string result = scheme_ + "://";
  if (!userInfo_.empty()) result += userInfo_ + "@";
  result += Authority() + path_ + query_ + fragment_;
  return result;
}

}  // namespace Runtime
