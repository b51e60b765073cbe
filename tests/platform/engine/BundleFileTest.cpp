// The bundle file's index reader: every length is checked against the file before it is trusted.
#include "platform/engine/BundleFile.h"

#include "platform/engine/AssetBundle.h"
#include "tests/platform/engine/ContentFixture.h"

namespace {

using namespace ContentFixture;
using Engine::BundleFile::ReadIndex;

// Writes a small two-entry bundle, damages chosen bytes of it and checks how the index reader and
// the bundle loader respond. Sample builds the good bytes, the offset constants locate fields in
// them, and Put32 overwrites a 32-bit field, low byte first. The reader reports damage by throwing
// an IOException, while the loader logs an error and returns null, so the malformed cases go
// through both.
void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

Bytes Sample() {
  Tools::BundleWriter writer("sample.bytes");
  writer.Add(Engine::AssetKind::TextAsset, "A", {}, Bytes{'a'});
  writer.Add(Engine::AssetKind::Texture, "B", {}, Bytes(12, 0));
  return writer.Finish();
}

// Offsets in Sample(): magic 0, version 4, name length 8, name 12..23, count 24, first entry 28.
constexpr std::size_t kCount = 24;
constexpr std::size_t kFirstEntry = 28;

class BundleFileTest : public TestSupport::EngineFixture {};

TEST_F(BundleFileTest, ReadsTheIndexWrittenByTheBuilder) {
  const Bytes bytes = Sample();
  Runtime::MemoryStream stream(bytes);
  auto index = ReadIndex(stream, 5);  // small reads: the reader must stitch values across them
  EXPECT_EQ(index.bundleName, "sample.bytes");
  ASSERT_EQ(index.entries.size(), 2u);
  EXPECT_EQ(index.entries[1].kind, Engine::AssetKind::Texture);
  EXPECT_EQ(index.entries[1].name, "B");
  // The stored size is 4 bytes more than the 12 handed to the writer, and as the last entry it
  // must end exactly where the file does.
  EXPECT_EQ(index.entries[1].size, 4u + 12u);
  EXPECT_EQ(index.entries[1].offset + index.entries[1].size, bytes.size());
}

TEST_F(BundleFileTest, MalformedIndexesAreRefusedWithoutTrustingTheirLengths) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    const char* message;
  };
  // The payload case writes at offset 42: entry start 28, then one kind byte, four name-length
  // bytes, the one-letter name and eight more bytes.
  const std::vector<Case> cases = {
      {"empty file", [](Bytes& b) { b.clear(); }, "Not an asset bundle"},
      {"wrong magic", [](Bytes& b) { b[0] = 'X'; }, "Not an asset bundle"},
      {"newer version", [](Bytes& b) { Put32(b, 4, 2); }, "Not an asset bundle"},
      {"name longer than the file", [](Bytes& b) { Put32(b, 8, 0xFFFFFFF0u); }, "Corrupt asset bundle index"},
      {"four billion entries", [](Bytes& b) { Put32(b, kCount, 0xFFFFFFFFu); }, "Corrupt asset bundle index"},
      {"unknown kind", [](Bytes& b) { b[kFirstEntry] = 99; }, "Corrupt asset bundle index"},
      {"payload past the end", [](Bytes& b) { Put32(b, kFirstEntry + 1 + 4 + 1 + 8, 0x7FFFFFFF); }, "Corrupt asset bundle index"},
      {"index cut short", [](Bytes& b) { b.resize(kFirstEntry + 3); }, "Corrupt asset bundle index"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case keeps one damage from hiding another.
    Bytes bytes = Sample();
    c.damage(bytes);
    Runtime::MemoryStream stream(bytes);
    try {
      ReadIndex(stream, 0);
      ADD_FAILURE() << "accepted";
    } catch (const Runtime::IOException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    // Loading the same bytes as a bundle logs the reason and gives null.
    EXPECT_EQ(Engine::AssetBundle::LoadFromStream(StreamOf(bytes)), nullptr);
  }
  // The total must equal the number of cases, so each failed load logs once and the direct
  // ReadIndex calls add nothing.
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "Failed to load an asset bundle"), static_cast<int>(cases.size()));
}

TEST_F(BundleFileTest, AStreamThatCannotSeekIsRefused) {
  // Differs from the probe stream in CanSeek alone, so the refusal can be put down to that answer.
  struct Forward : ProbeStream {
    using ProbeStream::ProbeStream;
    bool CanSeek() const override { return false; }
  };
  EXPECT_EQ(Engine::AssetBundle::LoadFromStream(std::make_unique<Forward>(Sample(), std::make_shared<Probe>())), nullptr);
  // Counted before the null stream is tried, so this one error belongs to the forward-only stream.
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "cannot be read and sought"), 1);
  EXPECT_EQ(Engine::AssetBundle::LoadFromStream(nullptr), nullptr);
}

}  // namespace
