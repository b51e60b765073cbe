// Test support: a loopback peer process (tools/net_peer.py) started for one test and ended with it.
#pragma once

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace TestSupport {

// The repository root, found from this header's own path (<root>/tests/platform/runtime/PeerProcess.h).
inline std::string RepoRoot() {
  std::string path = __FILE__;
  for (int i = 0; i < 4; ++i) path = path.substr(0, path.find_last_of('/'));
  return path;
}

// A child process running tools/net_peer.py. Its first output line "PORT <n>" gives the port it listens
// on; everything after is read by Output. The peer ends itself after its own deadline; the destructor
// ends it sooner and reaps it.
class PeerProcess {
 public:
  explicit PeerProcess(const std::vector<std::string>& args, bool waitForPort = true) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    const std::string python = ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    std::vector<std::string> all = {python, RepoRoot() + "/tools/net_peer.py"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, python.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    out_ = pipeFds[0];
    if (pid_ > 0 && waitForPort) {
      const std::string line = ReadLine(10000);
      if (line.rfind("PORT ", 0) == 0) port_ = std::stoi(line.substr(5));
    }
  }
  ~PeerProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  // The listening port; 0 when the peer did not start.
  int Port() const { return port_; }

  // Everything the peer writes until it exits (at most `ms` milliseconds of waiting).
  std::string Output(int ms = 10000) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd wait{out_, POLLIN, 0};
      if (::poll(&wait, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(out_, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
  }

  // Runs the peer with `args` to its end and returns what it wrote.
  static std::string Run(const std::vector<std::string>& args) {
    PeerProcess peer(args, false);
    return peer.Output();
  }

 private:
  std::string ReadLine(int ms) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd wait{out_, POLLIN, 0};
      if (::poll(&wait, 1, 100) <= 0) continue;
      char c;
      if (::read(out_, &c, 1) != 1) break;
      if (c == '\n') return line;
      line += c;
    }
    return line;
  }

  pid_t pid_ = -1;  // the child; -1 when it could not start
  int out_ = -1;    // read end of its stdout
  int port_ = 0;    // from its "PORT" line
};

}  // namespace TestSupport
