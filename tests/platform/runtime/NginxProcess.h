// Test support: an nginx started on free loopback ports with a generated configuration in a temporary folder.
#pragma once

#include "tests/platform/runtime/ChildProcess.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

// A fresh temporary folder under $CLIENT_TEST_TMP (else the system's), removed with everything in it when
// this object goes.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix) {
    const char* base = std::getenv("CLIENT_TEST_TMP");
    std::filesystem::path root = base != nullptr && *base != '\0' ? base : std::filesystem::temp_directory_path();
    std::error_code ignored;
    std::filesystem::create_directories(root, ignored);
    std::string pattern = (root / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }  // empty when it could not be made

 private:
  std::string path_;
};

// nginx from the system's package, run in the foreground as one process (`master_process off`, so it never
// switches to another user and reads the test's files as whoever runs the test, root included), with its
// pid file, logs and temporary files in its own folder. The caller writes the `http` block's server
// blocks; this adds the rest. Ports are picked free on 127.0.0.1; a start that loses a port to another
// process is tried again with new ports. The destructor stops nginx and removes the folder.
class NginxProcess {
 public:
  // (ports, folder) -> the server blocks of the http block. `folder` holds "www/" for static files.
  using ServersText = std::function<std::string(const std::vector<int>& ports, const std::string& folder)>;

  static constexpr const char* kBinary = "/usr/sbin/nginx";
  static constexpr const char* kEchoModule = "/usr/lib/nginx/modules/ngx_http_echo_module.so";

  NginxProcess(int portCount, const ServersText& servers, const std::string& folder) : folder_(folder) {
    std::error_code ignored;
    std::filesystem::create_directories(folder_ + "/www", ignored);
    std::filesystem::create_directories(folder_ + "/temp", ignored);
    for (int attempt = 0; attempt < 3 && !running_; ++attempt) {
      ports_ = FreePorts(portCount);
      WriteConfig(servers(ports_, folder_));
      child_ = std::make_unique<ChildProcess>(
          std::vector<std::string>{kBinary, "-p", folder_, "-c", folder_ + "/nginx.conf", "-e", folder_ + "/error.log"}, true);
      running_ = WaitUntilListening();
      if (!running_) child_.reset();
    }
  }
  ~NginxProcess() {
    if (child_) {
      child_->Signal(SIGTERM);
      if (child_->Wait(5000) < 0) child_->Signal(SIGKILL);
    }
  }
  NginxProcess(const NginxProcess&) = delete;
  NginxProcess& operator=(const NginxProcess&) = delete;

  bool Running() const { return running_; }
  int Port(std::size_t index) const { return ports_.at(index); }
  const std::string& Folder() const { return folder_; }
  std::string Www() const { return folder_ + "/www"; }
  // The error log, to explain a failed start.
  std::string ErrorLog() const {
    std::ifstream in(folder_ + "/error.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static bool HasEchoModule() { return ::access(kEchoModule, R_OK) == 0; }

 private:
  static std::vector<int> FreePorts(int count) {
    std::vector<int> fds;
    std::vector<int> ports;
    for (int i = 0; i < count; ++i) {
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      socklen_t size = sizeof address;
      ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
      ports.push_back(ntohs(address.sin_port));
      fds.push_back(fd);
    }
    for (int fd : fds) ::close(fd);
    return ports;
  }

  void WriteConfig(const std::string& servers) {
    std::ofstream out(folder_ + "/nginx.conf");
    if (HasEchoModule()) out << "load_module " << kEchoModule << ";\n";
    const std::string temp = folder_ + "/temp";
    out << "daemon off;\n"
           "master_process off;\n"
           "pid "
        << folder_ << "/nginx.pid;\n"
        << "error_log " << folder_ << "/error.log warn;\n"
        << "events { worker_connections 1024; }\n"
           "http {\n"
           "  access_log off;\n"
           "  default_type application/octet-stream;\n"
           "  client_body_temp_path "
        << temp << "/body;\n  proxy_temp_path " << temp << "/proxy;\n  fastcgi_temp_path " << temp
        << "/fastcgi;\n  uwsgi_temp_path " << temp << "/uwsgi;\n  scgi_temp_path " << temp << "/scgi;\n"
        << servers << "}\n";
  }

  // Every port accepts a connection, or nginx ended (a port was taken, a bad configuration).
  bool WaitUntilListening() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int port : ports_) {
      for (;;) {
        if (child_->Wait(0) >= 0) return false;
        if (Accepts(port)) break;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // bounded wait for the server's start
      }
    }
    return true;
  }

  static bool Accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
  }

  std::string folder_;                  // the configuration, logs, temporary files and www/
  std::vector<int> ports_;              // the ports the servers listen on, in the caller's order
  std::unique_ptr<ChildProcess> child_; // the running nginx
  bool running_ = false;                // every port accepted a connection
};

}  // namespace TestSupport
