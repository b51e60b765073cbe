// The DNS-over-HTTPS fallback against nginx answering fixed JSON over TLS, with IP addresses in its certificate.
#include "net/HttpDNSHander_GOOGLE.h"

#include "net/HTTPConnections.h"
#include "net/HTTPRequest.h"
#include "net/HttpDNS.h"
#include "platform/runtime/TlsClient.h"
#include "tests/net/NetFixture.h"
#include "tests/platform/runtime/ChildProcess.h"
#include "tests/platform/runtime/NginxProcess.h"
#include "tests/platform/runtime/TestCertificates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Core::HttpDNSHander_GOOGLE;
using AddressList = Core::HttpDNSHandler::AddressList;

// A null list and an empty list both come out as an empty vector, so tests that care about the
// difference check the pointer as well.
std::vector<std::string> Texts(const AddressList& list) {
  std::vector<std::string> out;
  if (list)
    for (const auto& ip : *list) out.push_back(ip.ToString());
  return out;
}

TEST(HttpDNSHander_GOOGLEDecodeTest, KeepsOnlyAddressRecordsOfASuccessfulAnswer) {
  struct Case {
    const char* text;
    // Separates a null result from an empty list. An answer holding only an alias decodes to an
    // empty list, while an empty "Answer" array, a non-zero status or malformed text decodes to
    // null.
    bool hasList;
    std::vector<std::string> addresses;
  };
  // The second case shows two tolerances at once: status and type may be quoted numbers, and a
  // record whose data does not parse as an address is dropped without spoiling the rest. So "::7"
  // is kept, "not an ip" is skipped, and the list is {"::7"}.
  const Case cases[] = {
      {R"({"Status":0,"Answer":[{"type":5,"data":"alias.test."},{"type":1,"data":"10.0.0.7"}]})", true, {"10.0.0.7"}},
      {R"({"Status":"0","Answer":[{"type":"28","data":"::7"},{"type":1,"data":"not an ip"}]})", true, {"::7"}},
      {R"({"Status":0,"Answer":[{"type":5,"data":"alias.test."}]})", true, {}},
      {R"({"Status":3,"Answer":[{"type":1,"data":"10.0.0.7"}]})", false, {}},
      {R"({"Status":0,"Answer":[]})", false, {}},
      {R"({"Status":0})", false, {}},
      {R"([1,2])", false, {}},
      {"not json", false, {}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.text);
    const AddressList list = HttpDNSHander_GOOGLE::TryDecodeGoogleDNSRecord(each.text);
    EXPECT_EQ(list != nullptr, each.hasList);
    EXPECT_EQ(Texts(list), each.addresses);
  }
}

TEST(HttpDNSHander_GOOGLEDecodeTest, QueryNameIsPercentEncoded) {
  EXPECT_EQ(HttpDNSHander_GOOGLE::QueryUrl("8.8.8.8", "game.example.com", "A"),
            "https://8.8.8.8/resolve?name=game.example.com&type=A");
  // The endpoint goes in verbatim, brackets and port included, but the name is escaped: space
  // becomes %20, & becomes %26, = becomes %3D and # becomes %23. Left raw, the & would begin a
  // second type argument and the # would cut the query off as a fragment.
  EXPECT_EQ(HttpDNSHander_GOOGLE::QueryUrl("[::1]:9", "a b&type=AAAA#x", "AAAA"),
            "https://[::1]:9/resolve?name=a%20b%26type%3DAAAA%23x&type=AAAA");
}

// Four TLS servers, each on 127.0.0.1 and ::1 at its own port, under a certificate naming both addresses.
// Each answers "/resolve" by the raw name argument, only for the Host "dns.test":
//   one.test            A servers: an alias and 10.0.0.7        AAAA servers: 404
//   late.test           server 0: only an alias; server 2: ::7   others: 404
//   empty.test          every server: only an alias
//   odd%26name.test     server 1: 10.0.0.9 (the encoded form of "odd&name.test")
//   anything else       404
class HttpDNSHander_GOOGLETest : public TestSupport::NetFixture {
 protected:
  // Runs once for the suite, so the certificates and the nginx process are made a single time and
  // shared. A failed start is not reported here; each test asserts Ok() itself.
  static void SetUpTestSuite() {
    auto* made = new Servers();
    servers = made;
  }
  static void TearDownTestSuite() {
    delete servers;
    servers = nullptr;
  }
  void SetUp() override {
    NetFixture::SetUp();
    // WarmUp dereferences nginx, which stays null when the certificates could not be made, so it
    // is skipped then and the test's own assertion reports the failure.
    if (servers->Ok()) WarmUp();
  }
  // The handler is process-wide: left installed, it would be asked by lookups in later tests. It
  // is removed before the connections are freed and the base fixture is torn down.
  void TearDown() override {
    Core::HttpDNS::SetHandler(nullptr);
    Core::HTTPConnections::FreeAllConnections();
    NetFixture::TearDown();
  }

  struct Servers {
    // Members are destroyed in reverse order, so nginx goes first, then the certificates, and the
    // folder that holds the files of both goes last.
    TestSupport::TempFolder folder{"doh"};
    std::unique_ptr<TestSupport::TestCertificates> certificates;
    std::unique_ptr<TestSupport::NginxProcess> nginx;
    // Each early return leaves nginx null, which Ok() reports as false.
    Servers() {
      std::filesystem::create_directories(folder.Path() + "/certs");
      certificates = std::make_unique<TestSupport::TestCertificates>(folder.Path() + "/certs");
      if (!certificates->Ok()) return;
      auto* c = certificates.get();
      // The handler connects by IP address, so the certificate has to carry both addresses as IP
      // entries in subjectAltName; a host name entry would not match them. It is signed by the
      // test CA, which is added to the trusted certificates below.
      const int made = TestSupport::ChildProcess::Run(
          {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
           "-CA", c->Path("ca.pem"), "-CAkey", c->Path("ca.key"), "-keyout", c->Path("ips.key"), "-out",
           c->Path("ips.pem"), "-subj", "/CN=dns", "-addext", "subjectAltName=IP:127.0.0.1,IP:::1", "-addext",
           "basicConstraints=CA:FALSE", "-addext", "extendedKeyUsage=serverAuth"});
      if (made != 0) return;
      Runtime::TlsClient::AddTrustedCertificates(c->CaPem());
      // The configuration callback holds a raw pointer to the certificates. They are owned by a
      // member declared before nginx and therefore outlive it.
      nginx = std::make_unique<TestSupport::NginxProcess>(
          4,
          [c](const std::vector<int>& ports, const std::string&) {
            const std::string alias = R"({"type":5,"data":"alias.test."})";
            auto answer = [](const std::string& records) { return "{\"Status\":0,\"Answer\":[" + records + "]}"; };
            std::string text;
            for (std::size_t i = 0; i < 4; ++i) {
              std::vector<std::pair<std::string, std::string>> names;
              // Servers 0 and 1 are the pair asked for A records, and both know this name, so one
              // resolution gets two usable answers. That makes a handler that forwards every
              // answer visible as a call count of 2.
              if (i < 2) names.push_back({"one.test", answer(alias + R"(,{"type":1,"data":"10.0.0.7"})")});
              if (i == 0) names.push_back({"late.test", answer(alias)});
              if (i == 2) names.push_back({"late.test", answer(R"({"type":28,"data":"::7"})")});
              if (i == 1) names.push_back({"odd%26name.test", answer(R"({"type":1,"data":"10.0.0.9"})")});
              names.push_back({"empty.test", answer(alias)});
              const std::string port = std::to_string(ports[i]);
              text += "  server {\n    listen 127.0.0.1:" + port + " ssl;\n    listen [::1]:" + port +
                      " ssl;\n    ssl_certificate " + c->Path("ips.pem") + ";\n    ssl_certificate_key " +
                      c->Path("ips.key") + ";\n    default_type application/json;\n    location = /resolve {\n" +
                      "      if ($http_host != \"dns.test\") { return 404; }\n";
              // $arg_name is the argument as sent, not decoded, so "odd%26name.test" matches only
              // if the client escaped the &. The body is in single quotes because the JSON is full
              // of double quotes.
              for (const auto& [name, body] : names)
                text += "      if ($arg_name = \"" + name + "\") { return 200 '" + body + "'; }\n";
              text += "      return 404;\n    }\n  }\n";
            }
            return text;
          },
          folder.Path() + "/nginx");
    }
    bool Ok() const { return nginx && nginx->Running(); }
  };

  // One query to completion before the concurrent ones: OpenSSL fills its lazy caches of the trusted
  // certificate during the first verification, which then happens before every later one.
  void WarmUp() {
    // The URL names the address while the Host header is set to "dns.test", since the servers
    // answer 404 to any other Host.
    auto uri = Runtime::Uri::TryCreate("https://127.0.0.1:" + std::to_string(servers->nginx->Port(0)) + "/resolve?name=one.test");
    auto request = std::make_shared<Core::HTTPRequest>(*uri);
    request->SetRequestHeader("Host", "dns.test");
    bool done = false;
    request->SetOnComplete(Core::HTTPRequest::RequestCallBack([&done](std::shared_ptr<Core::HTTPRequest>) { done = true; }));
    request->Send();
    PumpUntil([&] { return done; });
  }

  // The first two endpoints are reached over IPv4 and the last two over IPv6, so both addresses in
  // the certificate get verified.
  std::shared_ptr<HttpDNSHander_GOOGLE> Handler() {
    const auto& ports = servers->nginx;
    return std::make_shared<HttpDNSHander_GOOGLE>(
        HttpDNSHander_GOOGLE::Endpoints{"127.0.0.1:" + std::to_string(ports->Port(0)),
                                        "127.0.0.1:" + std::to_string(ports->Port(1)),
                                        "[::1]:" + std::to_string(ports->Port(2)),
                                        "[::1]:" + std::to_string(ports->Port(3))},
        "dns.test");
  }

  // Static because gtest builds a new fixture object for each test, while the servers must last
  // for the whole suite.
  static Servers* servers;
};

HttpDNSHander_GOOGLETest::Servers* HttpDNSHander_GOOGLETest::servers = nullptr;

TEST_F(HttpDNSHander_GOOGLETest, AnswersOnceWithTheFirstUsableListOrTheLastOutcome) {
  ASSERT_TRUE(servers->Ok());
  struct Case {
    const char* name;
    bool hasList;
    std::vector<std::string> addresses;
  };
  // For "late.test" server 0 yields an empty list and server 2 yields ::7, so an empty list must
  // not end the resolution while other queries are open. For "empty.test" nothing better ever
  // comes and the empty list is delivered; for "missing.test" all four servers answer 404 and the
  // result is null.
  const Case cases[] = {
      {"one.test", true, {"10.0.0.7"}},
      {"late.test", true, {"::7"}},
      {"odd&name.test", true, {"10.0.0.9"}},
      {"empty.test", true, {}},
      {"missing.test", false, {}},
  };
  auto handler = Handler();
  // Calls per case, kept to the end: the later cases give the earlier ones' late answers time to arrive.
  std::vector<std::shared_ptr<int>> calls;
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    // The counter and the result are shared with the callback by value, so an answer that arrives
    // after this iteration has ended still writes to live storage.
    auto count = std::make_shared<int>(0);
    calls.push_back(count);
    auto result = std::make_shared<AddressList>();
    handler->ResolveIPAddress(each.name, Core::CallBack<AddressList>([count, result](AddressList list) {
                                ++*count;
                                *result = std::move(list);
                              }));
    ASSERT_TRUE(PumpUntil([&] { return *count > 0; }));
    EXPECT_EQ(*result != nullptr, each.hasList);
    EXPECT_EQ(Texts(*result), each.addresses);
  }
  // The last case has no later case to give its surplus answers time, so a few more frames are
  // pumped before the counts are compared.
  PumpFrames(3);
  for (std::size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(*calls[i], 1) << cases[i].name;
}

TEST_F(HttpDNSHander_GOOGLETest, InstalledFallbackAnswersWhenTheSystemResolverFindsNothing) {
  ASSERT_TRUE(servers->Ok());
  Core::HttpDNS::SetHandler(Handler());
  // An optional tells "not answered yet" from an answer without addresses, which Texts turns into
  // an empty vector.
  std::optional<std::vector<std::string>> answer;
  Core::HttpDNS::GetHostAddresses("one.test", Core::OnDNSCallBack([&](std::string, Core::HttpDNS::AddressArray list) {
                                    answer = Texts(list);
                                  }));
  ASSERT_TRUE(PumpUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, std::vector<std::string>{"10.0.0.7"});
}

}  // namespace
