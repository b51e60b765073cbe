// Test support: a loopback WebSocket peer (tools/ws_peer.py on Python's websockets) started for one test.
#pragma once

#include "tests/platform/runtime/ChildProcess.h"
#include "tests/platform/runtime/PeerProcess.h"

#include <memory>
#include <string>
#include <vector>

namespace TestSupport {

// Runs `ws_peer.py <args>` with /usr/bin/python3 (Debian's websockets lives there). Its first line gives
// the port; Line reads the lines it prints after that. The peer ends itself after its own deadline; the
// destructor ends it sooner.
class WebSocketPeer {
 public:
  explicit WebSocketPeer(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/python3", RepoRoot() + "/tools/ws_peer.py"};
    argv.insert(argv.end(), args.begin(), args.end());
    child_ = std::make_unique<ChildProcess>(argv);
    const std::string line = child_->ReadLine(15000);
    if (line.rfind("PORT ", 0) == 0) port_ = std::stoi(line.substr(5));
  }

  int Port() const { return port_; }  // 0 when the peer did not start
  // The next line the peer prints (empty after `ms` milliseconds without one).
  std::string Line(int ms = 20000) { return child_->ReadLine(ms); }
  // Every line until one starting with `prefix`, which is returned (empty when none came).
  std::string LineStartingWith(const std::string& prefix, int ms = 20000) {
    for (std::string line = Line(ms); !line.empty(); line = Line(ms))
      if (line.rfind(prefix, 0) == 0) return line;
    return {};
  }

 private:
  std::unique_ptr<ChildProcess> child_;  // the python process
  int port_ = 0;                         // from its "PORT" line
};

}  // namespace TestSupport
