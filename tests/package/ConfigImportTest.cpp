// Tables and language files through the resource manager: both modes, the importing count, missing assets,
// imports that raise, and the bundle released after use.
#include "package/ConfigImport.h"

#include "core/ByteBuffer.h"
#include "core/ConfigManager.h"
#include "core/Lang.h"
#include "core/Logger.h"
#include "package/BundleStreamFile.h"
#include "package/LZ4Util.h"
#include "package/ResourceDownloader.h"
#include "package/ResourceManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextAsset.h"
#include "platform/runtime/FileStream.h"
#include "platform/runtime/ThreadPool.h"
#include "tests/core/ConfigRows.h"
#include "tests/package/PackageFixtures.h"
#include "tests/support/EngineFixture.h"
#include "tools/content/ContentBuilder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Core::ConfigImport;
using Core::ConfigManager;
using TestRows::PairRow;
using nlohmann::json;

// Three heading rows, then two rows that each cover a shape: row 1 has the list 1#2, which is read
// as {1, 2}, and row 2 has a language key in b and an empty list cell. PairsImage must hold the
// same rows, because one set of expectations serves both modes.
const char* kPairsText = "h\th\th\th\nt\tt\tt\tt\nid\ta\tb\tlist\n1\t10\tone\t1#2\n2\t20\t@greet\t\n";

// Each lambda returns a writer for one cell, so a row is a list of writers run against the image's
// buffer. The row key is passed apart from the cells, which is why four columns go with three
// writers.
std::vector<std::uint8_t> PairsImage() {
  auto text = [](const char* value) { return [value](Core::ByteBuffer& b) { b.WriteCachedString(value); }; };
  auto number = [](int value) { return [value](Core::ByteBuffer& b) { b.WriteInt(value); }; };
  // A length of zero is the binary form of the empty list cell in row 2 of the text.
  auto none = [](Core::ByteBuffer& b) { b.WriteLength(0); };
  auto oneTwo = [](Core::ByteBuffer& b) {
    b.WriteLength(2);
    b.WriteInt(1);
    b.WriteInt(2);
  };
  return TestRows::WriteImage({{"id", "Int64"}, {"a", "Int32"}, {"b", "String"}, {"list", "Int32"}},
                              {{1, {number(10), text("one"), oneTwo}}, {2, {number(20), text("@greet"), none}}});
}

// Binary counterpart of lang.txt: the number 1, then a single key and value. The value differs
// from the text file's on purpose, so a lookup shows which of the two files was loaded.
std::vector<std::uint8_t> LanguageImage() {
  Core::ByteBuffer file;
  file.WriteInt(1);
  file.WriteString("@greet");
  file.WriteCachedString("Hello from the bundle");
  return file.ToArray();
}

class ConfigImportTest : public TestSupport::EngineFixture {
 protected:
  // Builds real content for each test: the same two asset names are packed once as compressed
  // images and once as plain text, so switching the mode alone decides which form arrives.
  void SetUp() override {
    EngineFixture::SetUp();
    // With the manual clock, frames pass when a test calls Step, which Settle relies on.
    Engine::FrameDriver::UseManualClock();
    ConfigManager::Reset();
    // The count is static and outlives a test; a leftover would break the checks for exactly 1 and
    // 0.
    ConfigImport::ImportingNum = 0;
    folder_ = PackageFixtures::TestFolder();
    PackageFixtures::WriteText(folder_ / "content/pairs.tsv", kPairsText);
    PackageFixtures::WriteFile(folder_ / "content/pairs.lz4", Core::LZ4Util::Compress(PairsImage()));
    PackageFixtures::WriteText(folder_ / "content/lang.txt", "@greet=Hello from the text\n");
    PackageFixtures::WriteFile(folder_ / "content/lang.lz4", Core::LZ4Util::Compress(LanguageImage()));
    // Both lists use the names Config/Pairs and Config/Lang: "texts" points them at the .lz4
    // images, "resources" at the readable files.
    const json description = {
        {"texts", json::array({{{"path", "Config/Pairs"}, {"file", "pairs.lz4"}}, {{"path", "Config/Lang"}, {"file", "lang.lz4"}}})},
        {"resources", json::array({{{"type", "text"}, {"name", "Config/Pairs"}, {"file", "pairs.tsv"}},
                                   {{"type", "text"}, {"name", "Config/Lang"}, {"file", "lang.txt"}}})}};
    PackageFixtures::WriteText(folder_ / "description.json", description.dump());
    Tools::ContentOptions options;
    options.contentFolder = (folder_ / "content").string();
    options.descriptionFile = (folder_ / "description.json").string();
    options.packageOutput = (folder_ / "out").string();
    built_ = Tools::BuildContent(options);
    Engine::Application::SetPlatform(Engine::Platform::DesktopPlayer);
    Engine::Application::SetStreamingAssetsPath(built_.gameFolder);
    Engine::Application::SetPersistentDataPath((folder_ / "persist").string());
    fs::create_directories(folder_ / "persist/GameRes");
    // Without server addresses a download answers false at once, so a missing asset cannot turn
    // into a network request.
    Core::ResourceDownloader::UrlAddress.reset();
    // A failed assertion here skips the test body, but TearDown still runs, so it has to cope with
    // a half-finished setup.
    ASSERT_TRUE(Engine::Resources::Mount(std::make_unique<Runtime::FileStream>(
        built_.builtinResources, Runtime::FileMode::Open, Runtime::FileAccess::Read)));
    // The hooks capture this fixture, so TearDown must remove them before it is destroyed.
    Core::Logger::SetOnLogError(Core::CallBack<std::string>([this](std::string text) { errors_.push_back(text); }));
    Core::Logger::SetOnLogException(Core::CallBack<std::string>([this](std::string text) { exceptions_.push_back(text); }));
    // Row 2's "@greet" is looked up here, so its b column reads "Hello" in the table tests.
    Core::Lang::InitLanguage(std::string("@greet=Hello"));
  }
  // Order matters: the log hooks go first, pool work ends before the engine is torn down, and
  // bundles are unloaded before the stream files are closed.
  void TearDown() override {
    ConfigManager::Reset();
    Core::Logger::SetOnLogError(nullptr);
    Core::Logger::SetOnLogException(nullptr);
    Runtime::ThreadPool::WaitForIdle();
    EngineFixture::TearDown();
    for (auto& bundle : Engine::AssetBundle::GetAllLoadedAssetBundles()) bundle->Unload(true);
    Core::BundleStreamFile::CloseAll();
    Engine::Resources::Unmount();
  }

  // The caller destroys the returned manager's owner before starting another one, so that each
  // pass runs against a single manager in a single mode.
  Core::ResourceManager& Start(bool bundles) {
    auto* manager = Engine::SceneObject::Create("Root")->AddComponent<Core::ResourceManager>();
    if (bundles) manager->SetIsUseAssetBundle(true);
    return *manager;
  }
  // Frames until every import is delivered (each lets the pool finish first).
  static void Settle() {
    // The limit of 20 frames turns an import that never finishes into a failed count check instead
    // of a hang.
    for (int i = 0; i < 20 && ConfigImport::ImportingNum > 0; ++i) {
      Runtime::ThreadPool::WaitForIdle();
      Engine::FrameDriver::Step();
    }
  }
  static ConfigManager& Registry() { return ConfigManager::Instance(); }

  fs::path folder_;
  Tools::BuiltContent built_;
  std::vector<std::string> errors_;
  std::vector<std::string> exceptions_;
};

TEST_F(ConfigImportTest, TablesArriveInEitherModeAndTheBundleIsReleased) {
  for (bool bundles : {false, true}) {
    // The registry refuses a second table for the same class, so the text pass's table must go
    // before the bundle pass imports its own.
    ConfigManager::Reset();
    Core::ResourceManager& manager = Start(bundles);
    int calls = 0;
    ConfigImport::ImportConfig<PairRow>("Config/Pairs", Core::CallBack0([&calls] { ++calls; }));
    // Counted inside the call, while delivery waits for a later frame; Settle depends on this to
    // know there is something to wait for.
    EXPECT_EQ(ConfigImport::ImportingNum, 1);
    Settle();
    EXPECT_EQ(ConfigImport::ImportingNum, 0) << bundles;
    EXPECT_EQ(calls, 1) << bundles;
    ASSERT_NE(Registry().GetData(PairRow::Class()), nullptr) << bundles;
    // The table's form proves which route was taken: text from resources, binary from the bundle.
    EXPECT_EQ(Registry().GetData(PairRow::Class())->IsBinary(), bundles);
    EXPECT_EQ(Registry().TryGetConfig<PairRow>(1)->list, (std::vector<std::int32_t>{1, 2})) << bundles;
    EXPECT_EQ(Registry().TryGetConfig<PairRow>(2)->b, "Hello") << bundles;
    EXPECT_EQ(manager.GetBundleUnsafe("Config/Pairs"), nullptr) << bundles;
    Engine::SceneObject::DestroyNow(manager.Owner());
  }
  // The streamed part is evaluated only when the check fails, so front() is not reached on an
  // empty list.
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(ConfigImportTest, AMissingTableStillCountsDownLogsAndCompletes) {
  struct Case {
    bool bundles;
    const char* url;
  };
  // Absent from the resources, absent as a bundle, and a bundle that exists but lacks the asset
  // named after the "$".
  for (const Case& c : {Case{false, "Config/Nothing"}, Case{true, "Config/Nothing"}, Case{true, "Config/Pairs$Other"}}) {
    // The first two cases share a URL and therefore a message; without clearing, the second would
    // count 2.
    errors_.clear();
    Core::ResourceManager& manager = Start(c.bundles);
    int calls = 0;
    ConfigImport::ImportConfig<PairRow>(c.url, Core::CallBack0([&calls] { ++calls; }));
    Settle();
    EXPECT_EQ(ConfigImport::ImportingNum, 0) << c.url;
    EXPECT_EQ(calls, 1) << c.url;
    EXPECT_EQ(Registry().GetData(PairRow::Class()), nullptr) << c.url;
    EXPECT_EQ(std::count(errors_.begin(), errors_.end(), std::string("ImportConfig: no table at ") + c.url + " for Tests.PairRow"), 1)
        << c.url;
    EXPECT_EQ(manager.GetBundleUnsafe(c.url), nullptr) << c.url;  // a bundle loaded without the asset is released too
    Engine::SceneObject::DestroyNow(manager.Owner());
  }
}

TEST_F(ConfigImportTest, AnImportThatRaisesStillReleasesTheBundle) {
  // Registering the text table first makes the bundle's import fail on a duplicate key, after the
  // bundle has already been loaded.
  Registry().ImportStrInfo(PairRow::Class(), kPairsText);
  Core::ResourceManager& manager = Start(true);
  int calls = 0;
  ConfigImport::ImportConfig<PairRow>("Config/Pairs", Core::CallBack0([&calls] { ++calls; }));
  Settle();
  // The count drops although the callback is skipped; otherwise anything waiting for zero would
  // wait forever.
  EXPECT_EQ(ConfigImport::ImportingNum, 0);
  EXPECT_EQ(calls, 0);  // the failure went to the resource manager, which logged it
  ASSERT_EQ(exceptions_.size(), 1u);
  EXPECT_NE(exceptions_[0].find("An item with the same key has already been added"), std::string::npos) << exceptions_[0];
  EXPECT_EQ(manager.GetBundleUnsafe("Config/Pairs"), nullptr);
  EXPECT_FALSE(Registry().GetData(PairRow::Class())->IsBinary());  // the first table stays
}

// Start is not called, so there is no manager and no frame to wait for: the error, the callback
// and the count are all settled before ImportConfig returns.
TEST_F(ConfigImportTest, WithoutAResourceManagerTheImportCompletesAtOnce) {
  int calls = 0;
  ConfigImport::ImportConfig<PairRow>("Config/Pairs", Core::CallBack0([&calls] { ++calls; }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ConfigImport::ImportingNum, 0);
  EXPECT_EQ(errors_, std::vector<std::string>{"ImportConfig: no table at Config/Pairs for Tests.PairRow"});
}

TEST_F(ConfigImportTest, LanguageFilesAreHandedOverAsTextOrAsAnUnwrappedBuffer) {
  for (bool bundles : {false, true}) {
    Core::ResourceManager& manager = Start(bundles);
    std::shared_ptr<Engine::TextAsset> asset;
    manager.Load<Engine::TextAsset>("Config/Lang", Core::CallBack<std::shared_ptr<Engine::TextAsset>>([&](auto got) { asset = got; }));
    // A plain Load is not tracked by ImportingNum, so this waits on the asset itself, with the
    // same frame limit as Settle.
    for (int i = 0; i < 20 && asset == nullptr; ++i) {
      Runtime::ThreadPool::WaitForIdle();
      Engine::FrameDriver::Step();
    }
    ASSERT_NE(asset, nullptr) << bundles;
    // The hand-over happens inside the call, so the language can be checked on the next line
    // without stepping a frame.
    ConfigImport::ImportDirectText("Config/Lang", asset, Core::CallBack<Core::Object>([](Core::Object data) { Core::Lang::InitLanguage(data); }));
    EXPECT_EQ(Core::Lang::GetLang("@greet"), bundles ? "Hello from the bundle" : "Hello from the text");
    EXPECT_EQ(manager.GetBundleUnsafe("Config/Lang"), nullptr) << bundles;
    Engine::SceneObject::DestroyNow(manager.Owner());
  }
  // A null asset hands over nothing, which the language loader refuses.
  Core::ResourceManager& manager = Start(false);
  errors_.clear();
  // The callback still runs for a null asset, which gives two errors in this order: one from the
  // import, then one from the language loader.
  ConfigImport::ImportDirectText("Config/Lang", nullptr, Core::CallBack<Core::Object>([](Core::Object data) { Core::Lang::InitLanguage(data); }));
  EXPECT_EQ(errors_, (std::vector<std::string>{"ImportDirectText: no asset for Config/Lang", "Unknown"}));
  Engine::SceneObject::DestroyNow(manager.Owner());
}

}  // namespace
