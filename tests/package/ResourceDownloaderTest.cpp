// On-demand downloads against nginx on loopback: fail-over in order, joined callers, refused paths, the queue,
// completions inside the call, the check against the list line, teardown.
#include "package/ResourceDownloader.h"

#include "core/Logger.h"
#include "net/HTTPConnections.h"
#include "net/HttpDNSCache.h"
#include "package/UApplication.h"
#include "platform/engine/Application.h"
#include "platform/engine/SceneObject.h"
#include "platform/runtime/Environment.h"
#include "platform/runtime/Md5.h"
#include "platform/runtime/TextUtil.h"
#include "tests/net/NetFixture.h"
#include "tests/package/ResourceDownloaderTestAccess.h"
#include "tests/platform/runtime/NginxProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Core::ResourceDownloader;
using Core::ResourceDownloaderTestAccess;
using TestSupport::NginxProcess;
using TestSupport::TempFolder;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Three servers answering 404 to everything, one serving www/ (slowly under slow/) and one serving bad/ (the
// wrong copies of files); each request is logged as "<port> <request uri>" in one file, in arrival order.
struct Servers {
  TempFolder folder{"downloader"};
  std::unique_ptr<NginxProcess> nginx;

  static Servers& Get() {
    static Servers servers;
    return servers;
  }
  std::string Base(int index) const { return "http://127.0.0.1:" + std::to_string(nginx->Port(index)); }
  std::string OrderLog() const { return nginx->Folder() + "/order.log"; }
  std::vector<std::string> Requests() const {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(OrderLog()));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::string Line(int index, const std::string& uri) const { return std::to_string(nginx->Port(index)) + " " + uri; }
  void Serve(const std::string& path, const std::string& content, const std::string& tree = "www") const {
    const std::filesystem::path file = nginx->Folder() + "/" + tree + "/" + path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
  }
  // The server of bad/.
  static constexpr int kBad = 4;

 private:
  Servers() {
    if (folder.Path().empty()) return;
    nginx = std::make_unique<NginxProcess>(
        5,
        [](const std::vector<int>& ports, const std::string& root) {
          std::string text = "  log_format order '$server_port $request_uri';\n";
          for (int i = 0; i < 5; ++i) {
            text += "  server {\n    listen 127.0.0.1:" + std::to_string(ports[i]) + ";\n    access_log " + root +
                    "/order.log order;\n";
            // slow/: a body of 400,000 bytes takes about two seconds, so a download is surely still in flight.
            if (i < 3) text += "    location / { return 404; }\n";
            else if (i == 3) text += "    root " + root + "/www;\n    location /slow/ { limit_rate 200k; }\n";
            else text += "    root " + root + "/bad;\n";
            text += "  }\n";
          }
          return text;
        },
        folder.Path() + "/nginx");
  }
};

class ResourceDownloaderTest : public TestSupport::NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    ASSERT_TRUE(Servers::Get().nginx && Servers::Get().nginx->Running())
        << (Servers::Get().nginx ? Servers::Get().nginx->ErrorLog() : "no folder");
    Runtime::Environment::SetProcessorCount(4);
    Core::HTTPConnections::ResetForTests();
    std::ofstream(Servers::Get().OrderLog(), std::ios::trunc);
    Core::Logger::SetOnLogError(Core::CallBack<std::string>([this](std::string text) { errors.push_back(text); }));
  }
  void TearDown() override {
    Core::HTTPConnections::FreeAllConnections();
    PumpFrames(3);
    Runtime::ThreadPool::WaitForIdle();
    PumpFrames(2);
    NetFixture::TearDown();
  }

  static Servers& Web() { return Servers::Get(); }
  // A callback appending `id` to `calls`.
  Core::CallBack<bool> Caller(int id) {
    return Core::CallBack<bool>([this, id](bool ok) { calls.emplace_back(id, ok); });
  }
  // Pumps until nothing is being downloaded, then a few frames more to catch late answers.
  void Settle() {
    EXPECT_TRUE(PumpUntil([] { return ResourceDownloaderTestAccess::InFlight() == 0; }, 10));
    PumpFrames(3);
  }

  TempFolder local{"downloaded"};
  std::vector<std::pair<int, bool>> calls;  // (caller id, result) in the order the callbacks ran
  std::vector<std::string> errors;          // error log lines
};

TEST_F(ResourceDownloaderTest, FailsOverInOrderPastNotFoundAndClosedPortToTheServerThatHasTheFile) {
  Web().Serve("dir/a b#1.bin", "payload");
  const int closed = RefusedPort();
  ResourceDownloader::UrlAddress = std::vector<std::string>{Web().Base(0), Web().Base(1), Web().Base(2),
                                                            "http://127.0.0.1:" + std::to_string(closed), Web().Base(3)};
  const std::string target = local.Path() + "/got/a b#1.bin";
  ResourceDownloader::Download("dir/a b#1.bin", target, Caller(1));
  Settle();

  EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{1, true}}));
  EXPECT_EQ(ReadFile(target), "payload");
  const std::string uri = "/dir/a%20b%231.bin";  // segments percent-encoded, "/" kept
  EXPECT_TRUE(PumpUntil([&] { return Web().Requests().size() >= 4; }, 10));  // logged after the last byte left
  EXPECT_EQ(Web().Requests(), (std::vector<std::string>{Web().Line(0, uri), Web().Line(1, uri), Web().Line(2, uri), Web().Line(3, uri)}));
}

TEST_F(ResourceDownloaderTest, InvalidBaseUrlCountsAsAFailedServerAndAllFailingAnswersFalseOnce) {
  ResourceDownloader::UrlAddress = std::vector<std::string>{Web().Base(0), "not a url", Web().Base(1)};
  ResourceDownloader::Download("missing.bin", local.Path() + "/missing.bin", Caller(1));
  ResourceDownloader::Download("missing.bin", local.Path() + "/missing.bin", Caller(2));
  Settle();
  EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{1, false}, {2, false}}));
  EXPECT_TRUE(PumpUntil([&] { return Web().Requests().size() >= 2; }, 10));
  EXPECT_EQ(Web().Requests(), (std::vector<std::string>{Web().Line(0, "/missing.bin"), Web().Line(1, "/missing.bin")}));
  EXPECT_FALSE(std::filesystem::exists(local.Path() + "/missing.bin"));
}

TEST_F(ResourceDownloaderTest, CallersJoiningADownloadInFlightShareOneRequestAndAreAnsweredOnceInCallOrder) {
  const std::string path = "slow/shared.bin";
  Web().Serve(path, std::string(400000, 'x'));
  ResourceDownloader::UrlAddress = std::vector<std::string>{Web().Base(0), Web().Base(3)};
  const std::string target = local.Path() + "/shared.bin";
  ResourceDownloader::Download(path, target, Caller(1));
  ResourceDownloader::Download(path, local.Path() + "/elsewhere.bin", Caller(2));  // the first target is used
  // Callers joining once the first server has failed and the slow second one is under way.
  EXPECT_TRUE(PumpUntil([&] { return Web().Requests().size() == 1; }, 10));
  PumpFrames(3);
  ASSERT_TRUE(calls.empty());
  ResourceDownloader::Download(path, target, {});
  ResourceDownloader::Download(path, target, Caller(3));
  Settle();

  EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{1, true}, {2, true}, {3, true}}));
  // nginx writes its log line after the last byte left, so the client can be done a moment before it.
  EXPECT_TRUE(PumpUntil([&] { return Web().Requests().size() >= 2; }, 10));
  EXPECT_EQ(Web().Requests(), (std::vector<std::string>{Web().Line(0, "/" + path), Web().Line(3, "/" + path)}));
  EXPECT_EQ(ReadFile(target), std::string(400000, 'x'));
  EXPECT_FALSE(std::filesystem::exists(local.Path() + "/elsewhere.bin"));

  // A finished download is forgotten: asking again downloads again, from the first server.
  ResourceDownloader::Download(path, target, Caller(4));
  Settle();
  EXPECT_EQ(calls.back(), std::make_pair(4, true));
  EXPECT_EQ(calls.size(), 4u);
  EXPECT_TRUE(PumpUntil([&] { return Web().Requests().size() >= 4; }, 10));
  EXPECT_EQ(Web().Requests().size(), 4u);
}

TEST_F(ResourceDownloaderTest, NoServersAnswersFalseAtOnceAndRecordsNothing) {
  ResourceDownloader::Download("a.bin", local.Path() + "/a.bin", Caller(1));
  EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{1, false}}));
  EXPECT_EQ(ResourceDownloaderTestAccess::InFlight(), 0u);
}

TEST_F(ResourceDownloaderTest, UnsafePathIsRefusedWithFalseAndNoRequest) {
  ResourceDownloader::UrlAddress = std::vector<std::string>{Web().Base(3)};
  const std::vector<std::string> unsafe = {"../escape.bin", "a/../../escape.bin", "/etc/passwd", "a//b", "a/./b",
                                           "a\\b",          "c:x",                "",            "a/",   std::string("a\0b", 3)};
  int id = 0;
  for (const auto& path : unsafe) ResourceDownloader::Download(path, local.Path() + "/x", Caller(++id));
  ASSERT_EQ(calls.size(), unsafe.size());  // answered synchronously
  for (std::size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i], std::make_pair(static_cast<int>(i) + 1, false));
  EXPECT_EQ(errors.size(), unsafe.size());
  EXPECT_EQ(ResourceDownloaderTestAccess::InFlight(), 0u);
  PumpFrames(5);
  Runtime::ThreadPool::WaitForIdle();
  EXPECT_TRUE(Web().Requests().empty());
}

TEST_F(ResourceDownloaderTest, HandlerQueueDownloadsWaitingIntoTheHotUpdateFolderAndReleasesTheList) {
  Web().Serve("q/one.bin", "one");
  Web().Serve("q/two.bin", "two");
  Engine::Application::SetPersistentDataPath(local.Path());
  ResourceDownloader::UrlAddress = std::vector<std::string>{Web().Base(3)};
  ResourceDownloader::Waiting = {"q/one.bin", "../outside.bin", "q/two.bin"};
  ResourceDownloader::HandlerQueue();
  EXPECT_TRUE(ResourceDownloader::Waiting.empty());
  EXPECT_EQ(ResourceDownloader::Waiting.capacity(), 0u);
  EXPECT_EQ(errors.size(), 1u);  // the unsafe entry
  Settle();

  EXPECT_EQ(ReadFile(local.Path() + "/GameRes/q/one.bin"), "one");
  EXPECT_EQ(ReadFile(local.Path() + "/GameRes/q/two.bin"), "two");
  EXPECT_FALSE(std::filesystem::exists(local.Path() + "/outside.bin"));
  EXPECT_TRUE(PumpUntil([&] { return Web().Requests().size() >= 2; }, 10));  // logged after the last byte left
  const auto requests = Web().Requests();
  ASSERT_EQ(requests.size(), 2u);  // the second connection may overtake the first on the wire
  EXPECT_TRUE((requests == std::vector<std::string>{Web().Line(3, "/q/two.bin"), Web().Line(3, "/q/one.bin")}) ||
              (requests == std::vector<std::string>{Web().Line(3, "/q/one.bin"), Web().Line(3, "/q/two.bin")}));
}

TEST_F(ResourceDownloaderTest, HandlerQueueWithoutPersistentDataPathWritesNothingAtTheRoot) {
  Engine::Application::SetPersistentDataPath("");
  ResourceDownloader::UrlAddress = std::vector<std::string>{Web().Base(3)};
  ResourceDownloader::Waiting = {"q/one.bin"};
  ResourceDownloader::HandlerQueue();
  EXPECT_TRUE(ResourceDownloader::Waiting.empty());
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(ResourceDownloaderTestAccess::InFlight(), 0u);
}

// A base URL whose host has an empty cached resolution: a request to it fails before any I/O, so on the main
// thread its completion runs inside the call that started it. The cache's clock is held still.
std::string FailsAtOnce() {
  Core::HttpDNSCache::SetClockForTests([] { return std::int64_t{0}; });
  Core::HttpDNSCache::Set("nowhere.test", std::make_shared<const std::vector<Runtime::IPAddress>>());
  return "http://nowhere.test:9";
}

TEST_F(ResourceDownloaderTest, TriesThatFailInsideTheCallMoveOnAndTheLiveTryKeepsTheEntry) {
  const std::string fails = FailsAtOnce();
  // Every server fails inside the call: the caller is answered before Download returns.
  ResourceDownloader::UrlAddress = std::vector<std::string>{fails, fails};
  ResourceDownloader::Download("a.bin", local.Path() + "/a.bin", Caller(1));
  EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{1, false}}));
  EXPECT_EQ(ResourceDownloaderTestAccess::InFlight(), 0u);

  // The first server fails inside the call and the second is under way when Download returns: the entry
  // holds that live request, so a caller joining now shares it and both are answered.
  const std::string path = "slow/b.bin";
  Web().Serve(path, std::string(400000, 'b'));
  ResourceDownloader::UrlAddress = std::vector<std::string>{fails, Web().Base(3)};
  const std::string target = local.Path() + "/b.bin";
  ResourceDownloader::Download(path, target, Caller(2));
  const auto request = ResourceDownloaderTestAccess::Request(path);
  ASSERT_NE(request, nullptr);
  EXPECT_FALSE(request->Disposed());
  ResourceDownloader::Download(path, target, Caller(3));
  Settle();
  EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{1, false}, {2, true}, {3, true}}));
  EXPECT_EQ(ReadFile(target), std::string(400000, 'b'));
  EXPECT_TRUE(PumpUntil([&] { return !Web().Requests().empty(); }, 10));
  EXPECT_EQ(Web().Requests(), (std::vector<std::string>{Web().Line(3, "/" + path)}));
}

TEST_F(ResourceDownloaderTest, ArrivedFileThatDiffersFromItsListLineIsDeletedAndTheNextServerTried) {
  const std::string good = "the bytes the list line describes";
  const std::string path = "c/c.bin";
  Web().Serve(path, good);
  ResourceDownloader::SetExpected(path, static_cast<std::int64_t>(good.size()),
                                  Runtime::Text::ToUpper(Runtime::Md5::HexOf(good)));  // the list's spelling
  struct Case {
    const char* what;
    std::string bad;     // what the first server sends
    std::string reason;  // in the error line
  };
  const Case cases[] = {
      {"corrupt bytes of the right size", std::string(good.size(), 'x'), "MD5 " + Runtime::Md5::HexOf(std::string(good.size(), 'x'))},
      {"a short body", good.substr(0, 5), "5 bytes, expected " + std::to_string(good.size())},
      {"a longer body", good + "and more", "Download Failed ("},  // ended as soon as it ran past the size
  };
  int id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Web().Serve(path, c.bad, "bad");
    calls.clear();
    const int failedBefore = CountLogged(Engine::LogLevel::Log, "Download Failed (");
    const int reasonBefore = CountLogged(Engine::LogLevel::Log, c.reason);
    const std::string target = local.Path() + "/c" + std::to_string(++id) + ".bin";
    ResourceDownloader::UrlAddress = std::vector<std::string>{Web().Base(Servers::kBad), Web().Base(3)};
    ResourceDownloader::Download(path, target, Caller(id));
    Settle();
    EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{id, true}}));
    EXPECT_EQ(ReadFile(target), good);
    EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "Download Failed (") - failedBefore, 1);
    EXPECT_EQ(CountLogged(Engine::LogLevel::Log, c.reason) - reasonBefore, 1);
    EXPECT_FALSE(std::filesystem::exists(target + ".fetched.part~"));
  }

  // Bad on every server: false, and nothing at the target or beside it.
  calls.clear();
  const std::string target = local.Path() + "/never.bin";
  ResourceDownloader::UrlAddress = std::vector<std::string>{Web().Base(Servers::kBad)};
  ResourceDownloader::Download(path, target, Caller(9));
  Settle();
  EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{9, false}}));
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_FALSE(std::filesystem::exists(target + ".fetched.part~"));
}

TEST_F(ResourceDownloaderTest, ListLinesAreKeptByPathUntilCleared) {
  EXPECT_FALSE(ResourceDownloader::Expected("a.bin"));
  ResourceDownloader::SetExpected("a.bin", 3, "abc");
  ResourceDownloader::SetExpected("a.bin", 4, "def");
  const auto line = ResourceDownloader::Expected("a.bin");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->size, 4);
  EXPECT_EQ(line->md5, "def");
  ResourceDownloader::ClearExpected();
  EXPECT_FALSE(ResourceDownloader::Expected("a.bin"));
}

TEST_F(ResourceDownloaderTest, DestroyingTheApplicationRootAbortsDownloadsInFlightWithoutAnsweringOrFailingOver) {
  const std::string path = "slow/abort.bin";
  Web().Serve(path, std::string(400000, 'a'));
  ResourceDownloader::UrlAddress = std::vector<std::string>{Web().Base(3), Web().Base(0)};
  auto* app = Engine::SceneObject::Create("Game")->AddComponent<Core::UApplication>();
  const std::string target = local.Path() + "/abort.bin";
  ResourceDownloader::Download(path, target, Caller(1));
  std::weak_ptr<Core::HTTPRequest> request = ResourceDownloaderTestAccess::Request(path);
  ASSERT_FALSE(request.expired());
  Engine::SceneObject::DestroyNow(app->Owner());
  EXPECT_EQ(ResourceDownloaderTestAccess::InFlight(), 0u);
  // Nothing holds the request any more: it cannot outlive the client.
  EXPECT_TRUE(PumpUntil([&] { return request.expired(); }, 10));
  PumpFrames(3);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(std::filesystem::exists(target));
  for (const auto& line : Web().Requests()) EXPECT_EQ(line.rfind(std::to_string(Web().nginx->Port(0)) + " ", 0), std::string::npos) << line;
  Core::Logger::SetOnLog(nullptr);
  Core::Logger::SetOnLogWarn(nullptr);
  Core::Logger::SetOnLogException(nullptr);
}

}  // namespace
