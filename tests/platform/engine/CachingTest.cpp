// The engine's bundle cache switches: compression flag and clearing of the cache folder.
#include "platform/engine/Caching.h"

#include <filesystem>
#include <fstream>

#include "platform/engine/Application.h"
#include "tests/support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using Engine::Caching;

// Points the persistent data path at a scratch folder, fills the cache folder under it and checks
// that clearing empties that folder but spares its neighbour. The same test then turns the
// compression flag off and expects a frame driver reset to turn it back on.
class CachingTest : public TestSupport::EngineFixture {};

TEST_F(CachingTest, ClearCacheEmptiesTheCacheFolderOnly) {
  const char* root = std::getenv("CLIENT_TEST_TMP");
  const fs::path data = fs::path(root != nullptr ? root : fs::temp_directory_path().string()) / "engine" / "caching";
  // Leftovers of an earlier run would upset the checks on what remains.
  fs::remove_all(data);
  fs::create_directories(data / "EngineCache" / "bundle" / "deep");
  std::ofstream(data / "EngineCache" / "bundle" / "deep" / "x.bytes") << "x";
  std::ofstream(data / "EngineCache" / "top.bytes") << "y";
  std::ofstream(data / "keep.txt") << "z";
  // Has to come before the Caching calls, since the cache path is derived from this folder.
  Engine::Application::SetPersistentDataPath(data.string());
  EXPECT_EQ(Caching::CachePath(), (data / "EngineCache").string());
  EXPECT_TRUE(Caching::ClearCache());
  EXPECT_TRUE(fs::exists(data / "EngineCache"));
  EXPECT_TRUE(fs::is_empty(data / "EngineCache"));
  EXPECT_TRUE(fs::exists(data / "keep.txt"));
  fs::remove_all(data / "EngineCache");
  EXPECT_TRUE(Caching::ClearCache());  // nothing to clear

  EXPECT_TRUE(Caching::CompressionEnabled());
  Caching::SetCompressionEnabled(false);
  EXPECT_FALSE(Caching::CompressionEnabled());
  Engine::FrameDriver::Reset();
  EXPECT_TRUE(Caching::CompressionEnabled());
}

}  // namespace
