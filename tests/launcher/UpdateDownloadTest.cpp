// One try of a hot-update file: body bytes written and counted, a body longer than its line refused, the length and MD5 check.
#include "launcher/UpdateDownload.h"

#include "platform/runtime/Md5.h"
#include "platform/runtime/TextUtil.h"
#include "tests/platform/runtime/NginxProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TryCase {
  const char* name;
  std::vector<std::string> bodies;  // body deliveries, in order
  bool received;                    // the request succeeded
  bool upperCaseMd5;                // the line's digest in capitals
  const char* failure;              // a part of the failure, or "" for a usable try
  std::int64_t written;             // bytes in the file and the counter
};

void PrintTo(const TryCase& c, std::ostream* out) { *out << c.name; }

class UpdateDownloadTest : public ::testing::TestWithParam<TryCase> {};

TEST_P(UpdateDownloadTest, WritesCountsAndChecksTheBodyAgainstItsLine) {
  const TryCase& c = GetParam();
  TestSupport::TempFolder folder("try");
  ASSERT_FALSE(folder.Path().empty());
  const std::string content = "the right bytes";
  std::string md5 = Runtime::Md5::HexOf(content);
  if (c.upperCaseMd5) md5 = Runtime::Text::ToUpper(md5);
  UpdateDownload download;
  download.info = AssetFileInfo("sub/f.bin", "sub/f.bin|" + md5 + "|" + std::to_string(content.size()));
  download.target = folder.Path() + "/sub/f.bin";
  download.partial = download.target + ".part";
  download.OpenPartial();
  std::atomic<std::int64_t> counter{0};
  download.counter = &counter;
  for (const std::string& body : c.bodies) {
    const std::string framed = "<" + body + ">";  // the delivery's bytes sit at an offset in its buffer
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(framed.data());
    download.OnThreadBody(std::span<const std::uint8_t>(bytes, framed.size()), 1, static_cast<int>(body.size()));
  }
  const UpdateDownload::Result result = download.Finish(c.received);
  EXPECT_EQ(result.written, c.written);
  EXPECT_EQ(counter.load(), c.written);
  if (std::string(c.failure).empty()) EXPECT_EQ(result.failure, "");
  else EXPECT_NE(result.failure.find(c.failure), std::string::npos) << result.failure;
  EXPECT_EQ(download.file, nullptr);
  EXPECT_EQ(download.counter, nullptr);
  std::ifstream in(download.partial, std::ios::binary);
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_EQ(static_cast<std::int64_t>(written.str().size()), c.written);
  download.Discard();
  EXPECT_FALSE(std::filesystem::exists(download.partial));
}

INSTANTIATE_TEST_SUITE_P(
    Tries, UpdateDownloadTest,
    ::testing::Values(TryCase{"RightInPieces", {"the ", "", "right bytes"}, true, false, "", 15},
                      TryCase{"DigestComparedWithoutCase", {"the right bytes"}, true, true, "", 15},
                      TryCase{"LongerThanItsLineStopsAtTheLastBytesThatFit",
                              {"the right ", "bytes", "!", "more"}, true, false, "more than the 15 bytes", 15},
                      TryCase{"Short", {"short"}, true, false, "5 bytes where its list line says 15", 5},
                      TryCase{"WrongBytes", {"the wrong bytes"}, true, false, "MD5 ", 15},
                      TryCase{"NotReceivedIsNotChecked", {"short"}, false, false, "", 5}),
    [](const ::testing::TestParamInfo<TryCase>& info) { return std::string(info.param.name); });

}  // namespace
