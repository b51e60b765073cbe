// Test support for the HTTP client: one nginx per test program (plain and TLS servers on free loopback
// ports, certificates made at start), a scripted Python peer, and a recorder of request completions.
#pragma once

#include "net/HTTPConnections.h"
#include "net/HTTPRequest.h"
#include "platform/runtime/Environment.h"
#include "platform/runtime/TlsClient.h"
#include "tests/net/NetFixture.h"
#include "tests/platform/runtime/ChildProcess.h"
#include "tests/platform/runtime/NginxProcess.h"
#include "tests/platform/runtime/PeerProcess.h"
#include "tests/platform/runtime/TestCertificates.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

// The servers, by port index.
enum NginxPort : std::size_t {
  kPlain = 0,      // static files under /files/, redirects, echo locations, $connection in X-Connection
  kTlsRight = 1,   // TLS, certificate of the test CA for localhost and 127.0.0.1
  kTlsWrong = 2,   // TLS, certificate of the test CA for wrong.example.net
  kTlsUntrusted = 3,  // TLS, self-signed certificate for localhost and 127.0.0.1
  kOther = 4,      // another origin: answers /host with the Host header it got
  kShortKeepAlive = 5,  // closes idle connections after 100 ms
  kPortCount = 6,
};

// Shared by every test of the program; started on first use, stopped at exit.
struct HttpServers {
  TempFolder folder{"http"};
  std::unique_ptr<TestCertificates> certificates;
  std::unique_ptr<NginxProcess> nginx;

  static HttpServers& Get() {
    static HttpServers servers;
    return servers;
  }

 private:
  HttpServers() {
    if (folder.Path().empty()) return;
    std::filesystem::create_directories(folder.Path() + "/certs");
    certificates = std::make_unique<TestCertificates>(folder.Path() + "/certs");
    if (!certificates->Ok()) return;
    Runtime::TlsClient::AddTrustedCertificates(certificates->CaPem());
    const TestCertificates* certs = certificates.get();
    nginx = std::make_unique<NginxProcess>(
        kPortCount,
        [certs](const std::vector<int>& ports, const std::string& root) {
          const std::string plain = "http://127.0.0.1:" + std::to_string(ports[kPlain]);
          const std::string common =
              "    add_header X-Connection $connection always;\n"
              "    add_header X-Range $http_range always;\n"
              "    add_header X-Referer $http_referer always;\n"
              "    add_header X-Content-Length $http_content_length always;\n"
              "    add_header X-Transfer-Encoding $http_transfer_encoding always;\n";
          std::string text;
          text += "  server {\n    listen 127.0.0.1:" + std::to_string(ports[kPlain]) + ";\n    root " + root + "/www;\n" + common +
                  "    client_body_buffer_size 1m;\n    client_max_body_size 16m;\n"
                  "    location /files/ { }\n"
                  "    location /norange/ { max_ranges 0; alias " + root + "/www/files/; }\n"
                  "    location = /r0 { return 200 \"end\"; }\n"
                  "    location = /r1 { return 302 " + plain + "/r0; }\n"
                  "    location = /r2 { return 302 " + plain + "/r1; }\n"
                  "    location = /r3 { return 302 " + plain + "/r2; }\n"
                  "    location = /r4 { return 302 " + plain + "/r3; }\n"
                  "    location = /moved { return 301 " + plain + "/r0; }\n"
                  "    location = /see-other { return 303 " + plain + "/r0; }\n"
                  "    location = /temporary { return 307 " + plain + "/echo-body; }\n"
                  "    location = /cross { return 302 http://127.0.0.1:" + std::to_string(ports[kOther]) + "/host; }\n"
                  "    location = /close { keepalive_timeout 0; return 200 \"closed\"; }\n"
                  "    location = /empty { return 200 \"\"; }\n"
                  "    location = /echo-body { echo_read_request_body; echo_request_body; }\n"
                  "    location = /chunked { echo -n \"abc\"; echo_flush; echo_sleep 0.01; echo -n \"defgh\"; }\n"
                  "    location = /status { stub_status; }\n"
                  "  }\n";
          const auto tls = [&](std::size_t port, const std::string& name) {
            return "  server {\n    listen 127.0.0.1:" + std::to_string(ports[port]) + " ssl;\n    ssl_certificate " +
                   certs->Path(name + ".pem") + ";\n    ssl_certificate_key " + certs->Path(name + ".key") + ";\n" +
                   common + "    add_header X-SNI $ssl_server_name always;\n    root " + root +
                   "/www;\n    location /files/ { }\n"
                   "    location = /to-http { return 302 " + plain + "/r0; }\n"
                   "    location = /echo-body { echo_read_request_body; echo_request_body; }\n"
                   "    location / { return 200 \"secure\"; }\n  }\n";
          };
          text += tls(kTlsRight, "right") + tls(kTlsWrong, "wrong") + tls(kTlsUntrusted, "untrusted");
          text += "  server {\n    listen 127.0.0.1:" + std::to_string(ports[kOther]) +
                  ";\n    location = /host { return 200 \"$http_host\"; }\n  }\n";
          text += "  server {\n    listen 127.0.0.1:" + std::to_string(ports[kShortKeepAlive]) +
                  ";\n    keepalive_timeout 100ms;\n" + common + "    location = /status { stub_status; }\n" +
                  "    location / { return 200 \"short\"; }\n  }\n";
          return text;
        },
        folder.Path() + "/nginx");
  }
};

// What a request's completion delivered, copied on the main thread.
struct Completion {
  int calls = 0;
  Core::HTTPRequest::HTTPRequestState state = Core::HTTPRequest::HTTPRequestState::NOTSTARTED;
  int status = 0;
  bool success = false;
  std::string text;
  std::string error;       // the request's Error()
  int capacity = -1;       // capacity of the body kept in memory, -1 when none was kept
  Core::HTTPHeaderTable headers;
  std::string Header(const std::string& name) const {
    const std::string* value = headers.FindIgnoreCase(name);
    return value ? *value : std::string();
  }
};

class HttpFixture : public NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    HttpServers& servers = HttpServers::Get();
    ASSERT_TRUE(servers.certificates && servers.certificates->Ok()) << "openssl could not make the test certificates";
    ASSERT_TRUE(servers.nginx && servers.nginx->Running()) << "nginx did not start: " << (servers.nginx ? servers.nginx->ErrorLog() : "");
    AddHost("localhost", {"127.0.0.1"});
    // Four slots per origin, whatever the machine (the connection pool sizes its slots from the count).
    Runtime::Environment::SetProcessorCount(4);
    Core::HTTPConnections::ResetForTests();
    idleTimeoutSeconds = Core::HTTPRequest::DefaultIdleTimeoutSeconds;
    maxBodyBytes = Core::HTTPRequest::DefaultMaxBodyBytes;
  }

  void TearDown() override {
    Core::HTTPConnections::FreeAllConnections();
    PumpFrames(3);
    Runtime::ThreadPool::WaitForIdle();
    PumpFrames(2);
    Core::HTTPRequest::DefaultIdleTimeoutSeconds = idleTimeoutSeconds;
    Core::HTTPRequest::DefaultMaxBodyBytes = maxBodyBytes;
    NetFixture::TearDown();
  }

  static NginxProcess& Nginx() { return *HttpServers::Get().nginx; }
  static std::string Url(NginxPort port, const std::string& path, const std::string& host = "127.0.0.1") {
    const bool secure = port == kTlsRight || port == kTlsWrong || port == kTlsUntrusted;
    return std::string(secure ? "https://" : "http://") + host + ":" + std::to_string(Nginx().Port(port)) + path;
  }
  static Runtime::Uri Uri(const std::string& text) { return *Runtime::Uri::TryCreate(text); }

  // A file under nginx's /files/ location.
  static void WriteFile(const std::string& name, const std::string& content) {
    std::filesystem::create_directories(Nginx().Www() + "/files");
    std::ofstream(Nginx().Www() + "/files/" + name, std::ios::binary) << content;
  }

  // A request whose completion is copied into `done`.
  static std::shared_ptr<Core::HTTPRequest> Make(const std::string& url, std::shared_ptr<Completion>& done) {
    auto request = std::make_shared<Core::HTTPRequest>(Uri(url));
    Watch(request, done);
    return request;
  }
  static void Watch(const std::shared_ptr<Core::HTTPRequest>& request, std::shared_ptr<Completion>& done) {
    done = std::make_shared<Completion>();
    auto record = done;
    request->SetOnComplete(Core::HTTPRequest::RequestCallBack([record](std::shared_ptr<Core::HTTPRequest> req) {
      ++record->calls;
      record->state = req->State();
      record->status = req->StatusCode();
      record->success = req->IsSuccess();
      record->text = req->GetDownloadedText("<none>");
      record->error = req->Error();
      if (auto stream = req->GetDownloadedStream()) record->capacity = stream->Capacity();
      record->headers = req->ResponseHeaders();
    }));
  }
  // Sends and pumps frames until the completion ran.
  static std::shared_ptr<Completion> Run(const std::shared_ptr<Core::HTTPRequest>& request,
                                         std::shared_ptr<Completion> done) {
    request->Send();
    EXPECT_TRUE(PumpUntil([&] { return done->calls > 0; })) << request->Uri().ToString();
    return done;
  }
  static std::shared_ptr<Completion> Get(const std::string& url) {
    std::shared_ptr<Completion> done;
    auto request = Make(url, done);
    return Run(request, done);
  }

 private:
  double idleTimeoutSeconds = 0;  // the request defaults as the test found them, restored after it
  std::int64_t maxBodyBytes = 0;
};

// tests/net/http_peer.py with its scripts; reads the lines it prints.
class HttpPeer {
 public:
  explicit HttpPeer(const std::vector<std::string>& scripts) {
    std::vector<std::string> argv = {"python3", RepoRoot() + "/tests/net/http_peer.py"};
    argv.insert(argv.end(), scripts.begin(), scripts.end());
    child_ = std::make_unique<ChildProcess>(argv);
    const std::string line = child_->ReadLine();
    if (line.rfind("PORT ", 0) == 0) port_ = std::stoi(line.substr(5));
  }
  int Port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // The raw bytes of the next request it read (its "REQUEST" line), skipping the "ACCEPT" lines; empty
  // when none came in time.
  std::string NextRequest() {
    for (;;) {
      const std::string line = child_->ReadLine();
      if (line.empty()) return {};
      if (line.rfind("REQUEST ", 0) != 0) {
        if (line.rfind("ACCEPT ", 0) == 0) ++accepted_;
        continue;
      }
      const std::string hex = line.substr(line.find(' ', 8) + 1);
      std::string bytes;
      for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
      return bytes;
    }
  }
  int Accepted() const { return accepted_; }
  // Reads lines until one begins with `prefix`; false when none came in time.
  bool WaitFor(const std::string& prefix) {
    for (;;) {
      const std::string line = child_->ReadLine();
      if (line.empty()) return false;
      if (line.rfind(prefix, 0) == 0) return true;
    }
  }

  // Hex of a text, for send: and bytes: steps.
  static std::string Hex(const std::string& text) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
      out += digits[c >> 4];
      out += digits[c & 15];
    }
    return out;
  }

 private:
  std::unique_ptr<ChildProcess> child_;
  int port_ = 0;
  int accepted_ = 0;  // "ACCEPT" lines seen while looking for requests
};

}  // namespace TestSupport
