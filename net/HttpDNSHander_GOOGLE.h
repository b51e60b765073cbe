// The DNS-over-HTTPS fallback resolver: four JSON queries at once (A twice, AAAA twice), the first usable answer wins.
#pragma once

#include "net/HttpDNSHandler.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Core {

class HTTPRequest;

// Installed as HttpDNS's fallback by the downloaded game logic. Each resolution sends one GET per
// endpoint, "https://<endpoint>/resolve?name=<host, percent-encoded>&type=<A|AAAA>", the first two
// endpoints asking for A records and the last two for AAAA, each with the service's host name as the
// Host header. The first answer that decodes to at least one address is the result; when every query
// failed, the result is the last decoding's list: null when the last query failed outright, else empty.
// Completions run on the main thread (the HTTP client's rule), so the shared state of a resolution needs
// no lock.
class HttpDNSHander_GOOGLE : public HttpDNSHandler {
 public:
  static constexpr std::size_t kEndpointCount = 4;
  using Endpoints = std::array<std::string, kEndpointCount>;

  // The public service's endpoints (two IPv4, two IPv6 in brackets) and its host name.
  HttpDNSHander_GOOGLE();
  // Other endpoints (IP literals, optionally with a port; IPv6 in brackets) and host name.
  HttpDNSHander_GOOGLE(Endpoints endpoints, std::string hostName);

  void ResolveIPAddress(const std::string& hostNameOrAddress, CallBack<AddressList> callBack) override;

  // The query URL for one endpoint, host and record type ("A" or "AAAA").
  static std::string QueryUrl(const std::string& endpoint, const std::string& host, const std::string& type);
  // The addresses of a JSON answer: null unless Status is 0 and Answer a non-empty array; else the A and
  // AAAA records whose data parses as an IP address, possibly none.
  static AddressList TryDecodeGoogleDNSRecord(const std::string& text);

  const Endpoints& address() const { return address_; }
  const std::string& HostName() const { return hostName_; }

 private:
  Endpoints address_;     // the four endpoints, IPv4 first
  std::string hostName_;  // sent as the Host header
};

}  // namespace Core
