// Test support: the Go KCP echo peer (tests/net/kcp_echo_peer.go over Debian's Go KCP library), built offline and run as a child.
#pragma once

#include "tests/platform/runtime/ChildProcess.h"
#include "tests/platform/runtime/PeerProcess.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport {

class GoKcpPeer {
 public:
  // Builds the peer in GOPATH mode over Debian's Go source tree, with no module proxy, into
  // $CLIENT_TEST_TMP (else the system's temporary folder). The program's path, or empty with the reason
  // in `error` (no Go, no library, a build failure).
  static std::string Build(std::string* error) {
    const char* base = std::getenv("CLIENT_TEST_TMP");
    const std::filesystem::path root = std::filesystem::path(base != nullptr ? base : "/tmp") / "go-kcp-peer";
    std::error_code ignored;
    std::filesystem::create_directories(root / "cache", ignored);
    const std::string out = (root / ("kcp_echo_peer." + std::to_string(::getpid()))).string();
    std::string output;
    const int code = ChildProcess::Run({"env", "GO111MODULE=off", "GOPATH=/usr/share/gocode", "GOPROXY=off", "GOFLAGS=",
                                        "GOTOOLCHAIN=local", "GOCACHE=" + (root / "cache").string(), "go", "build", "-o",
                                        out, RepoRoot() + "/tests/net/kcp_echo_peer.go"},
                                       &output, false);
    if (code != 0) {
      if (error) *error = "go build failed (" + std::to_string(code) + "): " + output;
      return {};
    }
    return out;
  }

  // Runs the peer's "serve" mode; Port() is 0 when it did not start.
  explicit GoKcpPeer(const std::string& program) : child(std::make_unique<ChildProcess>(std::vector<std::string>{program, "serve"})) {
    const std::string line = child->ReadLine(20000);
    if (line.rfind("PORT ", 0) == 0) port = std::stoi(line.substr(5));
  }

  int Port() const { return port; }

 private:
  std::unique_ptr<ChildProcess> child;  // ended (SIGKILL) with this object
  int port = 0;
};

}  // namespace TestSupport
