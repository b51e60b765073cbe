// Test support: a child program (a peer server, nginx, openssl, curl) started by a test and ended with it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace TestSupport {

// Runs argv[0] (looked up on PATH) with the arguments. Its standard output is a pipe that ReadLine and
// ReadAll read; its standard error goes to the test's own unless `quietErrors`. No gtest here: benchmarks
// use it too. The destructor ends a child still running (SIGKILL) and reaps it.
class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& argv, bool quietErrors = false) {
    int pipeFds[2];
    if (argv.empty() || ::pipe2(pipeFds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    if (quietErrors) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> all = argv;
    std::vector<char*> args;
    for (auto& arg : all) args.push_back(arg.data());
    args.push_back(nullptr);
    if (posix_spawnp(&pid_, all[0].c_str(), &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    out_ = pipeFds[0];
  }
  ~ChildProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Reap(true);
    }
    if (out_ >= 0) ::close(out_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0 || exited_; }
  pid_t Pid() const { return pid_; }

  // The next line of its output without the line end; empty when none came within `ms` (or it ended).
  std::string ReadLine(int ms = 10000) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      const std::size_t newline = pending_.find('\n');
      if (newline != std::string::npos) {
        line = pending_.substr(0, newline);
        pending_.erase(0, newline + 1);
        return line;
      }
      if (!Fill(100)) break;
    }
    return line;
  }

  // Everything it writes until it closes its output (at most `ms` of waiting).
  std::string ReadAll(int ms = 30000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline && Fill(100)) {
    }
    return std::exchange(pending_, std::string());
  }

  // Sends `signal` while it runs.
  void Signal(int signal) {
    if (pid_ > 0) ::kill(pid_, signal);
  }

  // Waits up to `ms` for it to end; its exit code (128 + signal when a signal ended it), or -1 when it
  // still runs. The resources it used are in Usage() afterwards.
  int Wait(int ms = 30000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (pid_ > 0) {
      if (Reap(false)) break;
      if (std::chrono::steady_clock::now() > deadline) return -1;
      ::usleep(1000);  // polling a child's exit; no frame waits on this
    }
    return exitCode_;
  }

  // CPU time and peak memory of the ended child.
  const rusage& Usage() const { return usage_; }

  // Runs a program to its end; its exit code, and its output in `output`.
  static int Run(const std::vector<std::string>& argv, std::string* output = nullptr, bool quietErrors = true) {
    ChildProcess child(argv, quietErrors);
    if (!child.Started()) return -1;
    std::string text = child.ReadAll();
    if (output) *output = text;
    return child.Wait();
  }

 private:
  // Reads what is there within `ms`; false once the output is closed.
  bool Fill(int ms) {
    if (out_ < 0) return false;
    pollfd wait{out_, POLLIN, 0};
    const int ready = ::poll(&wait, 1, ms);
    if (ready <= 0) return ready == 0;
    char buffer[4096];
    const ssize_t n = ::read(out_, buffer, sizeof buffer);
    if (n <= 0) return false;
    pending_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  bool Reap(bool block) {
    int status = 0;
    const pid_t done = ::wait4(pid_, &status, block ? 0 : WNOHANG, &usage_);
    if (done != pid_) return false;
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    pid_ = -1;
    exited_ = true;
    return true;
  }

  pid_t pid_ = -1;        // the running child; -1 before the start and after it ended
  int out_ = -1;          // read end of its standard output
  std::string pending_;   // output read and not yet returned
  int exitCode_ = -1;     // -1 until it ended
  bool exited_ = false;   // it ran and ended
  rusage usage_{};        // what it used, once ended
};

}  // namespace TestSupport
