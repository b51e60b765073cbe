// Resumable downloads against nginx's static files (206, 200, 404, 416) and a peer with unusable ranges.
#include "net/WebHelper.h"

#include "platform/runtime/Exceptions.h"
#include "tests/net/HttpFixture.h"

#include <gtest/gtest.h>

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

class WebHelperTest : public HttpFixture {
 protected:
  // Downloads and pumps until the callback ran; the callback's results in order.
  std::vector<bool> Download(const std::string& url, const std::string& fileName) {
    auto results = std::make_shared<std::vector<bool>>();
    WebHelper::DownloadBinrary(url, fileName, Core::CallBack<bool>([results](bool ok) { results->push_back(ok); }));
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

TEST_F(WebHelperTest, InvalidUrlIsRefusedAtOnce) {
  EXPECT_THROW(WebHelper::DownloadBinrary("not a url", Local("x"), Core::CallBack<bool>([](bool) {})),
               Runtime::ArgumentException);
  EXPECT_THROW(WebHelper::DownloadBinrary("ftp://127.0.0.1/x", Local("x"), Core::CallBack<bool>([](bool) {})),
               Runtime::ArgumentException);
}

}  // namespace
