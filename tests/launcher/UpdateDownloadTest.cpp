// One try of a hot-update file: body bytes written and counted, a partial file continued or rewritten by the answer's range, a body longer than its line refused, the length and MD5 check, and the write-behind buffer.
#include "launcher/UpdateDownload.h"

#include "platform/runtime/Md5.h"
#include "platform/runtime/TextUtil.h"
#include "tests/platform/runtime/NginxProcess.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kContent = "the right bytes";  // the file of the list line, 15 bytes

struct TryCase {
  const char* name;
  const char* partial;              // the partial file left by an earlier try; null: none
  int status;                       // the answer's status
  const char* range;                // its Content-Range
  std::vector<std::string> bodies;  // body deliveries, in order
  bool received;                    // the request succeeded
  const char* failure;              // a part of the failure, or "" for a usable try
  std::int64_t written;             // bytes in the file
  bool resumable;                   // a later try may continue the partial
  bool upperCaseMd5 = false;        // the line's digest in capitals
};

void PrintTo(const TryCase& c, std::ostream* out) { *out << c.name; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A try of "sub/f.bin" (kContent's line) in `folder`.
void Prepare(UpdateDownload& download, const std::string& folder, bool upperCaseMd5 = false) {
  std::string md5 = Runtime::Md5::HexOf(kContent);
  if (upperCaseMd5) md5 = Runtime::Text::ToUpper(md5);
  download.info = AssetFileInfo("sub/f.bin", "sub/f.bin|" + md5 + "|" + std::to_string(kContent.size()));
  download.target = folder + "/sub/f.bin";
  download.partial = download.target + ".part~";
}

class UpdateDownloadTest : public ::testing::TestWithParam<TryCase> {};

TEST_P(UpdateDownloadTest, WritesCountsAndChecksTheBodyAgainstItsLine) {
  const TryCase& c = GetParam();
  TestSupport::TempFolder folder("try");
  ASSERT_FALSE(folder.Path().empty());
  UpdateDownload download;
  Prepare(download, folder.Path(), c.upperCaseMd5);
  if (c.partial != nullptr) {
    std::filesystem::create_directories(folder.Path() + "/sub");
    std::ofstream(download.partial, std::ios::binary) << c.partial;
  }
  download.OpenPartial();
  const std::int64_t resumed = c.partial != nullptr && std::string(c.partial).size() < kContent.size()
                                   ? static_cast<std::int64_t>(std::string(c.partial).size())
                                   : 0;
  EXPECT_EQ(download.resumeFrom, resumed);
  // The updater counts a continued partial's bytes as received when it starts the try.
  std::atomic<std::int64_t> counter{resumed};
  download.counter = &counter;
  int asked = 0;
  for (const std::string& body : c.bodies) {
    const std::string framed = "<" + body + ">";  // the delivery's bytes sit at an offset in its buffer
    download.OnThreadBody(c.status, [&] { ++asked; return std::string(c.range); }, Bytes(framed).subspan(1, body.size()));
  }
  EXPECT_LE(asked, 1);
  const UpdateDownload::Result result = download.Finish(c.received);
  EXPECT_EQ(result.written, c.written);
  EXPECT_EQ(counter.load(), c.written);
  if (std::string(c.failure).empty()) EXPECT_EQ(result.failure, "");
  else EXPECT_NE(result.failure.find(c.failure), std::string::npos) << result.failure;
  EXPECT_EQ(result.resumable, c.resumable);
  EXPECT_EQ(download.file, nullptr);
  EXPECT_EQ(download.counter, nullptr);
  EXPECT_EQ(static_cast<std::int64_t>(ReadFile(download.partial).size()), c.written);
  EXPECT_FALSE(std::filesystem::exists(download.target));
  download.Abandon();
  EXPECT_EQ(std::filesystem::exists(download.partial), c.resumable);
}

INSTANTIATE_TEST_SUITE_P(
    Tries, UpdateDownloadTest,
    ::testing::Values(
        TryCase{"RightInPieces", nullptr, 200, "", {"the ", "", "right bytes"}, true, "", 15, false},
        TryCase{"DigestComparedWithoutCase", nullptr, 200, "", {"the right bytes"}, true, "", 15, false, true},
        TryCase{"LongerThanItsLineStopsAtTheLastBytesThatFit", nullptr, 200, "", {"the right ", "bytes", "!", "more"},
                true, "more than the 15 bytes", 15, false},
        TryCase{"Short", nullptr, 200, "", {"short"}, true, "5 bytes where its list line says 15", 5, false},
        TryCase{"WrongBytes", nullptr, 200, "", {"the wrong bytes"}, true, "MD5 ", 15, false},
        TryCase{"NotReceivedIsNotCheckedAndMayBeContinued", nullptr, 200, "", {"short"}, false, "", 5, true},
        TryCase{"TheBodyOfAnAnswerThatIsNotASuccessIsDropped", "the ", 404, "", {"not found"}, false, "", 4, true},
        TryCase{"APartialIsContinuedWhereItsRangeStarts", "the ", 206, "bytes 4-14/15", {"right ", "bytes"}, true, "",
                15, false},
        TryCase{"TheDigestCoversThePartialsBytes", "thx ", 206, "bytes 4-14/15", {"right bytes"}, true, "MD5 ", 15,
                false},
        TryCase{"AnAnswerWithoutARangeRewritesThePartial", "the ", 200, "", {"the right bytes"}, true, "", 15, false},
        TryCase{"ARangeFromZeroRewritesThePartial", "xxxx", 206, "bytes 0-14/15", {"the right bytes"}, true, "", 15,
                false},
        TryCase{"ARangeFromElsewhereIsRefused", "the ", 206, "bytes 5-14/15", {"ight bytes"}, false,
                "an answer for the bytes bytes 5-14/15 where the partial file holds 4", 4, false},
        TryCase{"APartialAsLongAsTheFileIsNotContinued", "the right bytes", 200, "", {"the right bytes"}, true, "", 15,
                false}),
    [](const ::testing::TestParamInfo<TryCase>& info) { return std::string(info.param.name); });

TEST(UpdateDownloadWriteBehind, ADownloadKilledMidWayLeavesItsWrittenPartialAndNoTarget) {
  TestSupport::TempFolder folder("behind");
  ASSERT_FALSE(folder.Path().empty());
  UpdateDownload download;
  Prepare(download, folder.Path());
  download.info.Size = 1 << 20;
  // A forked child receives 300 KiB in 1 KiB deliveries, then dies as a killed process does: nothing of
  // it runs after the signal. It uses no thread, so the fork is safe.
  EXPECT_EXIT(
      {
        download.OpenPartial();
        const std::string piece(1024, 'k');
        for (int i = 0; i < 300; ++i) download.OnThreadBody(200, {}, Bytes(piece));
        ::raise(SIGKILL);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  EXPECT_FALSE(std::filesystem::exists(download.target));
  // One write of the buffer's size reached the file; the rest was still in memory.
  EXPECT_EQ(std::filesystem::file_size(download.partial), UpdateDownload::kWriteBehindBytes);
  EXPECT_EQ(ReadFile(download.partial), std::string(UpdateDownload::kWriteBehindBytes, 'k'));
}

}  // namespace
