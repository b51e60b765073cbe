// Resumable downloads against nginx's static files (206, 200, 404, 416) and a peer with unusable ranges.
#include "net/WebHelper.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Md5.h"
#include "platform/runtime/TextUtil.h"
#include "tests/net/HttpFixture.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Core::WebHelper;
using Engine::LogLevel;
using TestSupport::HttpFixture;
using TestSupport::HttpPeer;
using TestSupport::kPlain;
using TestSupport::kTlsRight;
using TestSupport::TempFolder;

std::string RandomText(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string text(size, '\0');
  for (auto& c : text) c = static_cast<char>(random() & 0xFF);
  return text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteLocal(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Set in the child of the kill test: "<url>\n<target>" of the download it runs until it is killed.
constexpr const char* kKilledChildVariable = "WEB_HELPER_KILLED_CHILD";

class WebHelperTest : public HttpFixture {
 protected:
  // Downloads and pumps until the callback ran; the callback's results in order.
  std::vector<bool> Download(const std::string& url, const std::string& fileName,
                             const WebHelper::DownloadOptions& options = {}) {
    auto results = std::make_shared<std::vector<bool>>();
    WebHelper::DownloadBinrary(url, fileName, Core::CallBack<bool>([results](bool ok) { results->push_back(ok); }), options);
    EXPECT_TRUE(PumpUntil([&] { return !results->empty(); })) << url;
    PumpFrames(3);
    return *results;
  }
  std::string Local(const std::string& name) const { return folder.Path() + "/" + name; }
  static std::string Partial(const std::string& target) { return target + WebHelper::PartialSuffix; }

  TempFolder folder{"download"};
  const std::string content = RandomText(200000, 7);
};

TEST_F(WebHelperTest, FreshDownloadMakesTheFolderAndMovesTheFileIntoPlace) {
  WriteFile("fresh.bin", content);
  const std::string target = Local("a/b/fresh.bin");
  EXPECT_EQ(Download(Url(kPlain, "/files/fresh.bin"), target), std::vector<bool>{true});
  EXPECT_EQ(ReadFile(target), content);
  EXPECT_FALSE(std::filesystem::exists(Partial(target)));

  // Again over TLS, replacing the file that is there now.
  WriteLocal(target, "old");
  EXPECT_EQ(Download(Url(kTlsRight, "/files/fresh.bin", "localhost"), target), std::vector<bool>{true});
  EXPECT_EQ(ReadFile(target), content);
}

// Two targets where one's name is the other's with an old partial suffix: each download keeps to its own
// files, whose names no target shares.
TEST_F(WebHelperTest, TargetNamedLikeAnotherTargetsPartialFileDoesNotMix) {
  // The long one is still under way when the short one is done.
  const std::string whole = RandomText(8 << 20, 8);
  const std::string other = RandomText(1000, 9);
  WriteFile("pair", whole);
  WriteFile("pair.tmp", other);
  auto results = std::make_shared<std::vector<bool>>();
  for (const std::string name : {"pair", "pair.tmp"})
    WebHelper::DownloadBinrary(Url(kPlain, "/files/" + name), Local(name),
                               Core::CallBack<bool>([results](bool ok) { results->push_back(ok); }));
  ASSERT_TRUE(PumpUntil([&] { return results->size() == 2; }));
  EXPECT_EQ(*results, (std::vector<bool>{true, true}));
  // Compared whole, without printing 8 MiB on a failure.
  EXPECT_TRUE(ReadFile(Local("pair")) == whole);
  EXPECT_TRUE(ReadFile(Local("pair.tmp")) == other);
}

TEST_F(WebHelperTest, PartialAnswerIsAppendedToThePartialFile) {
  WriteFile("resume.bin", content);
  const std::string target = Local("resume.bin");
  // 1,000 bytes of a former try, deliberately not the server's: kept as they are, the rest appended.
  const std::string kept(1000, 'K');
  WriteLocal(Partial(target), kept);
  EXPECT_EQ(Download(Url(kPlain, "/files/resume.bin"), target), std::vector<bool>{true});
  EXPECT_EQ(ReadFile(target), kept + content.substr(1000));
}

TEST_F(WebHelperTest, WholeAnswerRewritesThePartialFileFromTheStart) {
  // nginx ignores the range there and answers 200 with the whole file.
  WriteFile("whole.bin", content);
  const std::string target = Local("whole.bin");
  WriteLocal(Partial(target), std::string(5000, 'K'));
  EXPECT_EQ(Download(Url(kPlain, "/norange/whole.bin"), target), std::vector<bool>{true});
  EXPECT_EQ(ReadFile(target), content);
}

TEST_F(WebHelperTest, NotFoundKeepsThePartialFileAndReportsFalse) {
  const std::string target = Local("missing.bin");
  WriteLocal(Partial(target), "partial");
  const std::string url = Url(kPlain, "/files/missing.bin");
  EXPECT_EQ(Download(url, target), std::vector<bool>{false});
  EXPECT_EQ(ReadFile(Partial(target)), "partial");
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_EQ(CountLogged(LogLevel::Log, "Download Failed (COMPLETED) \n" + url), 1);
}

// A partial file as long as the file (or longer) is answered 416 for ever: it must go, and the file be
// fetched again from 0, once.
TEST_F(WebHelperTest, RangeNotSatisfiableDeletesThePartialFileAndRetriesOnce) {
  WriteFile("done.bin", content);
  for (const std::size_t length : {content.size(), content.size() + 10}) {
    SCOPED_TRACE(length);
    const std::string target = Local("done-" + std::to_string(length) + ".bin");
    WriteLocal(Partial(target), std::string(length, 'K'));
    EXPECT_EQ(Download(Url(kPlain, "/files/done.bin"), target), std::vector<bool>{true});
    EXPECT_EQ(ReadFile(target), content);
    EXPECT_FALSE(std::filesystem::exists(Partial(target)));
  }
}

// A 206 answer that does not continue where the partial file ends: appending it would corrupt the file.
// From 0 it is the whole file again; from anywhere else the file is fetched anew, once.
TEST_F(WebHelperTest, PartialAnswerResumesOnlyWhereThePartialFileEnds) {
  const std::string body = "0123456789";
  const auto partial = [&](int first) {
    const std::string part = body.substr(static_cast<std::size_t>(first));
    return "read send:" + HttpPeer::Hex("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(first) + "-9/10\r\n"
                                        "Content-Length: " + std::to_string(part.size()) + "\r\nConnection: close\r\n\r\n" + part);
  };
  const std::string whole =
      "read send:" + HttpPeer::Hex("HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\n" + body);

  {
    HttpPeer fromZero({partial(0)});
    const std::string target = Local("zero.bin");
    WriteLocal(Partial(target), "KKKKK");
    EXPECT_EQ(Download(fromZero.Url("/"), target), std::vector<bool>{true});
    EXPECT_EQ(ReadFile(target), body);
  }
  {
    HttpPeer elsewhere({partial(3), whole});
    const std::string target = Local("elsewhere.bin");
    WriteLocal(Partial(target), "KKKKK");
    EXPECT_EQ(Download(elsewhere.Url("/"), target), std::vector<bool>{true});
    EXPECT_EQ(ReadFile(target), body);
    EXPECT_NE(elsewhere.NextRequest().find("Range: bytes=5-\r\n"), std::string::npos);
    EXPECT_NE(elsewhere.NextRequest().find("Range: bytes=0-\r\n"), std::string::npos);
  }
  {
    HttpPeer exact({partial(5)});
    const std::string target = Local("exact.bin");
    WriteLocal(Partial(target), "KKKKK");
    EXPECT_EQ(Download(exact.Url("/"), target), std::vector<bool>{true});
    EXPECT_EQ(ReadFile(target), "KKKKK56789");
  }
}

TEST_F(WebHelperTest, EmptyFileReplacesAnOldPartialFile) {
  WriteFile("empty.bin", "");
  const std::string target = Local("empty.bin");
  WriteLocal(Partial(target), "stale");
  EXPECT_EQ(Download(Url(kPlain, "/norange/empty.bin"), target), std::vector<bool>{true});
  EXPECT_EQ(ReadFile(target), "");
}

// Aborted from the main thread while the receiving thread writes the file: the file is closed only once
// the write under way is over, and the callback runs once with false.
TEST_F(WebHelperTest, AbortDuringTheBodyClosesTheFileAfterTheWriteUnderWay) {
  const std::string big = RandomText(32 << 20, 9);
  WriteFile("big.bin", big);
  const std::string target = Local("big.bin");
  auto results = std::make_shared<std::vector<bool>>();
  auto request = WebHelper::DownloadBinrary(Url(kPlain, "/files/big.bin"), target,
                                            Core::CallBack<bool>([results](bool ok) { results->push_back(ok); }));
  ASSERT_TRUE(PumpUntil([&] {
    std::error_code error;
    return std::filesystem::file_size(Partial(target), error) > 0 && !error;
  }));
  request->Abort();
  ASSERT_TRUE(PumpUntil([&] { return !results->empty(); }));
  PumpFrames(3);
  EXPECT_EQ(*results, std::vector<bool>{false});
  const std::string kept = ReadFile(Partial(target));
  EXPECT_LT(kept.size(), big.size());
  EXPECT_EQ(kept, big.substr(0, kept.size()));
  EXPECT_FALSE(std::filesystem::exists(target));
}

// The finished file is checked against the size and MD5 it must have, the kept bytes of a resumed one
// included; a file that fails goes, partial and all, and never reaches the target.
TEST_F(WebHelperTest, SizeAndMd5OfTheWholeFileAreChecked) {
  WriteFile("checked.bin", content);
  const std::string md5 = Runtime::Md5::HexOf(content);
  const std::string size = std::to_string(content.size());
  struct Case {
    std::string name;
    std::int64_t size;
    std::string md5;
    std::string kept;     // in the partial file before the download
    std::string failure;  // in the failure line; empty: the download succeeds
  };
  const std::vector<Case> cases = {
      {"right", static_cast<std::int64_t>(content.size()), Runtime::Text::ToUpper(md5), "", ""},
      {"resumed", -1, md5, content.substr(0, 1000), ""},
      {"wrong md5", -1, std::string(32, '0'), "", "MD5 " + md5 + ", expected " + std::string(32, '0')},
      {"wrong kept bytes", -1, md5, std::string(1000, 'K'), ", expected " + md5},
      {"shorter", static_cast<std::int64_t>(content.size()) + 1, "", "", size + " bytes, expected " + std::to_string(content.size() + 1)},
      {"longer", 1000, "", "", "longer than 1000 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = Local(c.name);
    if (!c.kept.empty()) WriteLocal(Partial(target), c.kept);
    WebHelper::DownloadOptions options;
    options.size = c.size;
    options.md5 = c.md5;
    const bool ok = c.failure.empty();
    EXPECT_EQ(Download(Url(kPlain, "/files/checked.bin"), target, options), std::vector<bool>{ok});
    EXPECT_EQ(std::filesystem::exists(target), ok);
    if (ok) EXPECT_TRUE(ReadFile(target) == content);
    EXPECT_FALSE(std::filesystem::exists(Partial(target)));
    if (!ok) EXPECT_EQ(CountLogged(LogLevel::Log, c.failure), 1);
  }
}

// A body that never ends but for which the size is known is aborted as soon as it passes that size; the
// file never grows past it.
TEST_F(WebHelperTest, EndlessBodyPastTheExpectedSizeIsAbortedAtOnce) {
  HttpPeer peer({"read send:" + HttpPeer::Hex("HTTP/1.1 200 OK\r\nContent-Length: 2000000000\r\n\r\n") + " flood:" +
                 HttpPeer::Hex(std::string(1000, 'e'))});
  const std::string target = Local("endless.bin");
  WebHelper::DownloadOptions options;
  options.size = 100000;
  EXPECT_EQ(Download(peer.Url("/"), target, options), std::vector<bool>{false});
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_FALSE(std::filesystem::exists(Partial(target)));
  EXPECT_EQ(CountLogged(LogLevel::Log, "Download Failed (longer than 100000 bytes)"), 1);
}

// A server silent before its answer fails the try after the idle time-out; one that stops in the middle
// of the body, after the stall guard's shorter time. What came is kept for the next try.
TEST_F(WebHelperTest, SilentServerFailsAfterTheIdleTimeOutAndAStalledBodyAfterTheStallGuard) {
  struct Case {
    std::string script;
    double idle;
    double stall;
    std::string kept;
  };
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n";
  const std::vector<Case> cases = {
      {"read hold", 0.25, 60, ""},
      {"read send:" + HttpPeer::Hex(head + "0123456789") + " hold", 60, 0.25, "0123456789"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    HttpPeer peer({c.script});
    const int before = CountLogged(LogLevel::Warning, "HTTPRequest no byte for 0.25 s");
    const std::string target = Local("silent.bin");
    WebHelper::DownloadOptions options;
    options.idleTimeoutSeconds = c.idle;
    options.stallSeconds = c.stall;
    EXPECT_EQ(Download(peer.Url("/"), target, options), std::vector<bool>{false});
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(ReadFile(Partial(target)), c.kept);
    EXPECT_EQ(CountLogged(LogLevel::Warning, "HTTPRequest no byte for 0.25 s") - before, 1);
    std::filesystem::remove(Partial(target));
  }
}

// A download that fails before any I/O (the empty answer for the name is cached) reports inside the call
// that started it: once, with false, and with the request already returned to nobody yet.
TEST_F(WebHelperTest, FailureInsideTheCallReportsOnceAndLeavesNoFile) {
  AddHost("cached-miss.test", {});
  const std::string target = Local("inside.bin");
  for (int i = 0; i < 2; ++i) {
    std::vector<bool> results;
    bool returned = false;
    bool inside = false;
    auto request = WebHelper::DownloadBinrary("http://cached-miss.test/x", target, Core::CallBack<bool>([&](bool ok) {
                                                results.push_back(ok);
                                                inside = !returned;
                                              }));
    returned = true;
    ASSERT_TRUE(PumpUntil([&] { return !results.empty(); }));
    PumpFrames(3);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_NE(request, nullptr);
    // The first lookup is answered on a pool thread; the second comes from the cache, inside the call.
    EXPECT_EQ(inside, i == 1);
  }
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_FALSE(std::filesystem::exists(Partial(target)));
}

// The body goes to the partial file a whole write-behind buffer at a time: a process killed in the middle
// of a download leaves that partial file, holding a whole number of buffers of the right bytes, and never
// a target. The test program runs the download in a child of its own and kills it; the child starts no
// server of its own (it would outlive the kill).
using WebHelperKillTest = TestSupport::NetFixture;

TEST_F(WebHelperKillTest, DownloadKilledMidWayLeavesOnlyThePartialFile) {
  if (const char* job = std::getenv(kKilledChildVariable)) {
    // The child: download until killed.
    const std::string text = job;
    const std::size_t newline = text.find('\n');
    WebHelper::DownloadBinrary(text.substr(0, newline), text.substr(newline + 1), Core::CallBack<bool>([](bool) {}));
    PumpUntil([] { return false; }, 60);
    std::_Exit(1);
  }
  TempFolder folder{"killed"};
  const std::string body = RandomText(1 << 20, 11);
  const std::string answer = folder.Path() + "/answer";
  // The head and 300 KiB of the body, then nothing.
  WriteLocal(answer, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body.substr(0, 300 * 1024));
  HttpPeer peer({"read file:" + answer + " hold"});
  const std::string target = folder.Path() + "/killed.bin";
  const std::string partial = target + WebHelper::PartialSuffix;
  ::setenv(kKilledChildVariable, (peer.Url("/killed.bin") + "\n" + target).c_str(), 1);
  TestSupport::ChildProcess child({"/proc/self/exe", "--gtest_filter=WebHelperKillTest.DownloadKilledMidWayLeavesOnlyThePartialFile"});
  ::unsetenv(kKilledChildVariable);
  ASSERT_TRUE(child.Started());
  const auto written = [&] {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(partial, error);
    return !error && size >= static_cast<std::uintmax_t>(WebHelper::kWriteBehindBytes);
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!written() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // polling another process's file
  child.Signal(SIGKILL);
  EXPECT_EQ(child.Wait(), 128 + SIGKILL);
  EXPECT_FALSE(std::filesystem::exists(target));
  const std::string kept = ReadFile(partial);
  EXPECT_EQ(kept.size(), static_cast<std::size_t>(WebHelper::kWriteBehindBytes));
  EXPECT_TRUE(kept == body.substr(0, kept.size()));
}

TEST_F(WebHelperTest, InvalidUrlIsRefusedAtOnce) {
  EXPECT_THROW(WebHelper::DownloadBinrary("not a url", Local("x"), Core::CallBack<bool>([](bool) {})),
               Runtime::ArgumentException);
  EXPECT_THROW(WebHelper::DownloadBinrary("ftp://127.0.0.1/x", Local("x"), Core::CallBack<bool>([](bool) {})),
               Runtime::ArgumentException);
}

}  // namespace
