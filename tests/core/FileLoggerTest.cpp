// The log file mirror and its chunked LZ4 export, decoded with liblz4's own decoder.
#include "core/FileLogger.h"

#include <lz4.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Varint.h"
#include "platform/engine/Application.h"
#include "platform/engine/SceneObject.h"
#include "platform/runtime/MemoryStream.h"
#include "tests/support/EngineFixture.h"

namespace {

using Core::FileLogger;
using Engine::LogConsole;

std::uint64_t ReadVarint(const std::vector<std::uint8_t>& bytes, std::size_t& at) {
  std::uint64_t value = 0;
  for (int shift = 0;; shift += 7) {
    std::uint8_t b = bytes.at(at++);
    value |= static_cast<std::uint64_t>(b & 0x7F) << shift;
    if ((b & 0x80) == 0) return value;
  }
}

struct Chunk {
  std::uint64_t flags, length;
  std::string data;
};

std::vector<Chunk> DecodeExport(const std::vector<std::uint8_t>& bytes) {
  std::vector<Chunk> chunks;
  std::size_t at = 0;
  while (at < bytes.size()) {
    Chunk chunk{ReadVarint(bytes, at), ReadVarint(bytes, at), {}};
    chunk.data.resize(chunk.length);
    if (chunk.flags & 1) {
      std::uint64_t stored = ReadVarint(bytes, at);
      int n = LZ4_decompress_safe(reinterpret_cast<const char*>(bytes.data() + at), chunk.data.data(),
                                  static_cast<int>(stored), static_cast<int>(chunk.length));
      EXPECT_EQ(n, static_cast<int>(chunk.length));
      at += stored;
    } else {
      std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                bytes.begin() + static_cast<std::ptrdiff_t>(at + chunk.length), chunk.data.begin());
      at += chunk.length;
    }
    chunks.push_back(std::move(chunk));
  }
  return chunks;
}

class FileLoggerTest : public TestSupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    folder_ = std::filesystem::temp_directory_path() / ("filelogger-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    Engine::Application::SetPersistentDataPath(folder_.string());
  }
  void TearDown() override {
    EngineFixture::TearDown();
    std::filesystem::remove_all(folder_);
  }
  std::string FileText() {
    std::ifstream in(folder_ / "log.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::filesystem::path folder_;
};

TEST_F(FileLoggerTest, EntryHasTimeLevelMessageAndStackLines) {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 2;
  t.tm_hour = 3;
  t.tm_min = 4;
  t.tm_sec = 5;
  std::string entry;
  FileLogger::AppendEntry(entry, t, 6, Engine::LogLevel::Error, "x", "");
  EXPECT_EQ(entry, "2024-01-02 03:04:05.006 Error:\nx\n\n");
}

TEST_F(FileLoggerTest, ExportOfTwoAndAHalfMebibytesGivesThreeChunks) {
  auto object = Engine::SceneObject::Create("FileLogger");
  auto* logger = object->AddComponent<FileLogger>();
  Runtime::MemoryStream empty;
  EXPECT_FALSE(logger->CompressToLZ4Stream(empty));
  EXPECT_EQ(empty.ToArray().size(), 0u);

  std::string line(1000, 'a');
  while (true) {
    LogConsole::Log(line);
    if (std::filesystem::file_size(folder_ / "log.txt") >= 2621440 - 70000) break;
  }
  // Top up to exactly 2,621,440 bytes: flush by exporting, then measure.
  Runtime::MemoryStream probe;
  ASSERT_TRUE(logger->CompressToLZ4Stream(probe));
  std::size_t size = FileText().size();
  ASSERT_LT(size, 2621440u);
  std::size_t entryOverhead = std::string("2024-01-02 03:04:05.006 Log:\n\n\n").size();
  std::size_t rest = 2621440 - size;
  if (rest > entryOverhead) LogConsole::Log(std::string(rest - entryOverhead, 'b'));
  Runtime::MemoryStream out;
  ASSERT_TRUE(logger->CompressToLZ4Stream(out));
  std::string whole = FileText();
  ASSERT_EQ(whole.size(), 2621440u);

  auto chunks = DecodeExport(out.ToArray());
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].length, 1048576u);
  EXPECT_EQ(chunks[1].length, 1048576u);
  EXPECT_EQ(chunks[2].length, 524288u);
  for (auto& chunk : chunks) EXPECT_EQ(chunk.flags, 1u);  // log text compresses
  EXPECT_EQ(chunks[0].data + chunks[1].data + chunks[2].data, whole);

  // Writing goes on where the log ended, without a gap.
  LogConsole::LogWarning("after export");
  Runtime::MemoryStream again;
  ASSERT_TRUE(logger->CompressToLZ4Stream(again));
  std::string after = FileText();
  EXPECT_EQ(after.substr(0, whole.size()), whole);
  EXPECT_NE(after.find(" Warning:\nafter export\n\n", whole.size()), std::string::npos);
}

TEST_F(FileLoggerTest, UnopenableFileLeavesTheComponentInert) {
  Engine::Application::SetPersistentDataPath((folder_ / "missing" / "deeper").string());
  auto object = Engine::SceneObject::Create("FileLogger");
  auto* logger = object->AddComponent<FileLogger>();
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "Unable to open file:"), 1);
  LogConsole::Log("not written");
  Runtime::MemoryStream out;
  EXPECT_FALSE(logger->CompressToLZ4Stream(out));
}

TEST_F(FileLoggerTest, EachRunStartsAnEmptyLogAndDestroyStopsWriting) {
  std::ofstream(folder_ / "log.txt") << "old run";
  auto object = Engine::SceneObject::Create("FileLogger");
  object->AddComponent<FileLogger>();
  LogConsole::LogError("first");
  Engine::SceneObject::DestroyNow(object.Get());
  LogConsole::LogError("after destroy");
  std::string text = FileText();
  EXPECT_EQ(text.find("old run"), std::string::npos);
  EXPECT_NE(text.find(" Error:\nfirst\n\n"), std::string::npos);
  EXPECT_EQ(text.find("after destroy"), std::string::npos);
}

// Makes writes of this process fail past `bytes` of file size (EFBIG), as a full disk would fail them;
// the previous limit comes back at the end of the scope.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousSignal_);
  }

 private:
  rlimit saved_{};
  void (*previousSignal_)(int) = SIG_DFL;
};

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST_F(FileLoggerTest, AFailedFlushKeepsTheEntriesNotYetWrittenAndCountsOnlyThoseLeftOut) {
  auto object = Engine::SceneObject::Create("FileLogger");
  auto* logger = object->AddComponent<FileLogger>();
  const std::string early(1000, 'e'), during(1000, 'd');
  for (int i = 0; i < 30; ++i) LogConsole::Log(early);  // about 30 KB, all still buffered
  {
    FileSizeLimit full(0);
    for (int i = 0; i < 60; ++i) LogConsole::Log(during);  // the buffer fills up; the rest is left out
    Runtime::MemoryStream failed;
    EXPECT_THROW(logger->CompressToLZ4Stream(failed), std::exception);
  }
  LogConsole::Log("after");
  Runtime::MemoryStream out;
  ASSERT_TRUE(logger->CompressToLZ4Stream(out));
  const std::string text = FileText();
  EXPECT_EQ(Count(text, early), 30u);
  const std::size_t kept = Count(text, during);
  EXPECT_GE(kept, 30u);
  EXPECT_LT(kept, 60u);
  // The gap is told once, after the last kept entry and before the next one.
  const std::string note = "FileLogger: " + std::to_string(60 - kept) + " log entries were left out";
  ASSERT_EQ(Count(text, "log entries were left out"), 1u);
  EXPECT_GT(text.find(note), text.rfind(during));
  EXPECT_LT(text.find(note), text.find("Log:\nafter\n"));
}

TEST_F(FileLoggerTest, AnEntryTooLargeForTheBufferThatFailsLeavesNoTornPartInTheFile) {
  auto object = Engine::SceneObject::Create("FileLogger");
  auto* logger = object->AddComponent<FileLogger>();
  LogConsole::Log("first");
  Runtime::MemoryStream probe;
  ASSERT_TRUE(logger->CompressToLZ4Stream(probe));
  const std::size_t size = FileText().size();
  {
    FileSizeLimit full(size + 1000);  // the large entry is cut off after 1000 bytes
    LogConsole::Log(std::string(FileLogger::kWriteBufferSize * 2, 'z'));
  }
  LogConsole::Log("next");
  Runtime::MemoryStream out;
  ASSERT_TRUE(logger->CompressToLZ4Stream(out));
  const std::string text = FileText();
  EXPECT_EQ(text.find('z'), std::string::npos);
  EXPECT_NE(text.find("Warning:\nFileLogger: 1 log entries were left out"), std::string::npos);
  EXPECT_NE(text.find("Log:\nnext\n"), std::string::npos);
  EXPECT_NE(text.find("Log:\nfirst\n"), std::string::npos);
}

}  // namespace
