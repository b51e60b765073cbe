// Test support: nginx under the test CA's certificates in front of a websockets peer, for wss and redirects.
#pragma once

#include "platform/runtime/TlsClient.h"
#include "tests/platform/runtime/NginxProcess.h"
#include "tests/platform/runtime/TestCertificates.h"
#include "tests/platform/runtime/WebSocketPeer.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport {

// nginx with the test CA's certificate in front of one websockets peer: port 0 proxies wss to it and
// answers redirects; port 1 is the same server under the untrusted certificate.
struct SecureWebSocketFront {
  // Members are destroyed in reverse order: nginx stops first, then the peer it proxies to, and
  // the folder goes last, because the certificates and nginx's own files lie inside it.
  TempFolder folder{"wss"};
  std::unique_ptr<TestCertificates> certificates;
  std::unique_ptr<WebSocketPeer> peer;
  std::unique_ptr<NginxProcess> nginx;

  SecureWebSocketFront() {
    std::filesystem::create_directories(folder.Path() + "/certs");
    certificates = std::make_unique<TestCertificates>(folder.Path() + "/certs");
    // Leaving early here or below keeps `nginx` null, which Ok() reports as false.
    if (!certificates->Ok()) return;
    // Only the CA is added. The self-signed "untrusted" certificate has no chain to it, so port 1
    // stays a case for failed verification.
    Runtime::TlsClient::AddTrustedCertificates(certificates->CaPem());
    peer = std::make_unique<WebSocketPeer>(std::vector<std::string>{"serve", "send:03616263", "wait"});
    if (peer->Port() == 0) return;
    // The raw pointer is enough: NginxProcess calls the lambda only inside its constructor, once
    // per attempt, with new ports each time.
    auto* certs = certificates.get();
    const int peerPort = peer->Port();
    nginx = std::make_unique<NginxProcess>(
        2,
        [certs, peerPort](const std::vector<int>& ports, const std::string&) {
          const std::string upstream = "http://127.0.0.1:" + std::to_string(peerPort);
          std::string text;
          const char* names[] = {"right", "untrusted"};
          for (std::size_t i = 0; i < 2; ++i) {
            const std::string self = std::to_string(ports[i]);
            text += "  server {\n    listen 127.0.0.1:" + self + " ssl;\n    ssl_certificate " +
                    certs->Path(std::string(names[i]) + ".pem") + ";\n    ssl_certificate_key " +
                    certs->Path(std::string(names[i]) + ".key") +
                    ";\n"
                    "    location /moved { return 302 wss://localhost:" + self + "/live; }\n"
                    "    location /relative { return 301 /live; }\n"
                    "    location /down { return 302 ws://127.0.0.1:" + std::to_string(peerPort) + "/live; }\n"
                    "    location /loop { return 302 /loop; }\n"
                    "    location / {\n      proxy_pass " + upstream +
                    ";\n      proxy_http_version 1.1;\n      proxy_set_header Upgrade $http_upgrade;\n"
                    "      proxy_set_header Connection \"upgrade\";\n      proxy_set_header Host $http_host;\n    }\n"
                    "  }\n";
          }
          return text;
        },
        folder.Path() + "/nginx");
  }
  bool Ok() const { return nginx && nginx->Running(); }
  // Call only after Ok() returned true, as `nginx` may be null; an index above 1 throws
  // std::out_of_range.
  int Port(std::size_t i) const { return nginx->Port(i); }
};

}  // namespace TestSupport
