// The resource manager against bundles built by the content builder: addressing, shared loads, counting, release.
#include "package/ResourceManager.h"

#include "core/Logger.h"
#include "package/BundleStreamFile.h"
#include "package/ResourceDownloader.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/runtime/ThreadPool.h"
#include "net/HTTPConnections.h"
#include "tests/net/NetFixture.h"
#include "tests/package/PackageFixtures.h"
#include "tests/platform/runtime/NginxProcess.h"
#include "tests/support/EngineFixture.h"
#include "tools/content/ContentBuilder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Core {
struct ResourceManagerTestAccess {
  static float Pass(ResourceManager& manager) { return manager.UnLoadUnusedAssets(); }
};
}  // namespace Core

namespace {

namespace fs = std::filesystem;
using Core::ResourceHolder;
using Core::ResourceManager;
using Holder = std::shared_ptr<ResourceHolder>;
using nlohmann::json;

TEST(ResourceManagerAddressing, NamesBundlesAssetsAndBufferSizes) {
  EXPECT_EQ(ResourceManager::GetPhysicalBundleUrl("Role/Hero_01/Hero_01"), "role/hero_01.bytes");
  EXPECT_EQ(ResourceManager::GetPhysicalBundleUrl("UI/Login"), "ui/login.bytes");
  EXPECT_EQ(ResourceManager::GetBundleAssetName("Role/Hero_01/Hero_01$Attack"), "Attack");
  EXPECT_EQ(ResourceManager::GetBundleAssetName("Effect/fire"), "fire");

  std::string path, name;
  bool hasName = true;
  EXPECT_TRUE(ResourceManager::TryGetBundleUrl("Effect/fire", path, name, hasName));
  EXPECT_EQ(path, "Effect/fire");
  EXPECT_FALSE(hasName);
  EXPECT_TRUE(ResourceManager::TryGetBundleUrl("Role/Hero_01/Hero_01$Attack", path, name, hasName));
  EXPECT_EQ(path, "Role/Hero_01/Hero_01");
  EXPECT_EQ(name, "Attack");
  EXPECT_FALSE(ResourceManager::TryGetBundleUrl("a$b$c", path, name, hasName));
  EXPECT_TRUE(path.empty() && name.empty());

  struct Case {
    std::int64_t size;
    std::int32_t buffer;
  };
  const Case cases[] = {{0, 0},           {100, 100},          {32768, 32768},       {32769, 32768},
                        {2 << 20, 32768}, {(2 << 20) + 1, 49152}, {4 << 20, 49152}, {8 << 20, 65536},
                        {std::int64_t{1} << 30, 16384 * 11}};
  for (const auto& c : cases) EXPECT_EQ(ResourceManager::CalculateBufferSize(c.size), c.buffer) << c.size;
}

// A built package with A -> {B, C}, E -> {B}; the manager woken on a scene object, on the manual clock.
template <class Base>
class ManagerFixture : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    Engine::FrameDriver::UseManualClock();
    folder_ = PackageFixtures::TestFolder();
    PackageFixtures::WriteText(folder_ / "content/x.txt", "x");
    auto text = [](const std::string& name) { return json::array({{{"type", "text"}, {"name", name}, {"text", name}}}); };
    json description = {{"bundles", json::array({
                                         {{"path", "UI/A"}, {"assets", text("A")}, {"dependencies", {"UI/B", "UI/C"}}},
                                         {{"path", "UI/B"}, {"assets", text("B")}},
                                         {{"path", "UI/C"}, {"assets", text("C")}},
                                         {{"path", "UI/E"}, {"assets", text("E")}, {"dependencies", {"UI/B"}}},
                                         {{"path", "UI/Far"}, {"assets", text("Far")}, {"package", "none"}},
                                     })}};
    PackageFixtures::WriteText(folder_ / "description.json", description.dump());
    Tools::ContentOptions options;
    options.contentFolder = (folder_ / "content").string();
    options.descriptionFile = (folder_ / "description.json").string();
    options.packageOutput = (folder_ / "out").string();
    options.serverOutput = (folder_ / "server").string();
    const auto built = Tools::BuildContent(options);
    Engine::Application::SetPlatform(Engine::Platform::DesktopPlayer);
    Engine::Application::SetStreamingAssetsPath(built.gameFolder);
    Engine::Application::SetPersistentDataPath((folder_ / "persist").string());
    fs::create_directories(folder_ / "persist/GameRes");
    Core::ResourceDownloader::UrlAddress.reset();
    Core::Logger::SetOnLogError(Core::CallBack<std::string>([this](std::string text) { errors_.push_back(text); }));
    Core::Logger::SetOnLogWarn(Core::CallBack<std::string>([this](std::string text) { warnings_.push_back(text); }));
  }
  void TearDown() override {
    Core::Logger::SetOnLogError(nullptr);
    Core::Logger::SetOnLogWarn(nullptr);
    Runtime::ThreadPool::WaitForIdle();
    Base::TearDown();
    for (auto& bundle : Engine::AssetBundle::GetAllLoadedAssetBundles()) bundle->Unload(true);
    Core::BundleStreamFile::CloseAll();
  }

  ResourceManager& Start() {
    auto* manager = Engine::SceneObject::Create("Root")->AddComponent<ResourceManager>();
    manager->SetIsUseAssetBundle(true);
    return *manager;
  }
  // Frames until `done` holds (each lets the pool finish first).
  static void Pump(const std::function<bool()>& done) {
    for (int i = 0; i < 20 && !done(); ++i) {
      Runtime::ThreadPool::WaitForIdle();
      Engine::FrameDriver::Step();
    }
  }
  static Core::CallBack<Holder> Into(Holder& slot, int& calls) {
    return Core::CallBack<Holder>([&slot, &calls](Holder holder) {
      slot = std::move(holder);
      ++calls;
    });
  }
  bool Logged(const std::vector<std::string>& lines, const std::string& text) {
    for (auto& line : lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  fs::path folder_;
  std::vector<std::string> errors_;
  std::vector<std::string> warnings_;
};

using ResourceManagerTest = ManagerFixture<TestSupport::EngineFixture>;

TEST_F(ResourceManagerTest, SharedLoadsCountDependenciesAndReleaseAfterBoth) {
  auto& manager = Start();
  Holder first, second, third, other;
  int calls1 = 0, calls2 = 0, calls3 = 0, calls4 = 0;
  manager.LoadBundle("UI/A", Into(first, calls1));
  manager.LoadBundle("UI/A", Into(second, calls2));
  EXPECT_EQ(calls1 + calls2, 0);
  Pump([&] { return calls1 == 1 && calls2 == 1; });
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(Engine::AssetBundle::GetAllLoadedAssetBundles().size(), 3u);  // A, B, C loaded once each
  manager.LoadBundle("UI/A", Into(third, calls3));
  EXPECT_EQ(calls3, 1);  // answered inside the call
  EXPECT_EQ(third, first);

  manager.LoadBundle("UI/E", Into(other, calls4));
  Pump([&] { return calls4 == 1; });
  ASSERT_NE(other, nullptr);
  auto b = manager.GetBundleUnsafe("UI/B");
  auto c = manager.GetBundleUnsafe("UI/C");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->RefCount(), 2);  // shared by A and E
  EXPECT_EQ(c->RefCount(), 1);
  EXPECT_EQ(manager.GetBundleCount(), 5);  // shaders, A, B, C, E

  auto passes = [&] {
    while (Core::ResourceManagerTestAccess::Pass(manager) < ResourceManager::GCInterval) {
    }
  };
  other->SetExpirationTime(-1);  // E pinned: B stays while E uses it, after A and C are gone
  passes();
  EXPECT_EQ(manager.GetBundleCount(), 3);  // shaders, B, E
  EXPECT_EQ(b->RefCount(), 1);
  ASSERT_NE(b->Bundle, nullptr);
  manager.UnLoadBundle("UI/E");  // unpinning changes no count
  EXPECT_EQ(b->RefCount(), 1);
  passes();
  EXPECT_EQ(manager.GetBundleCount(), 1);  // only the pinned shader bundle
  EXPECT_EQ(b->RefCount(), 0);
  EXPECT_EQ(b->Bundle, nullptr);
  EXPECT_EQ(first->Bundle, nullptr);
}

TEST_F(ResourceManagerTest, LateFramePassWaitsUntilBeyondTheExpiryTime) {
  auto& manager = Start();
  Holder holder;
  int calls = 0;
  manager.LoadBundle("UI/B", Into(holder, calls));
  Pump([&] { return calls == 1; });
  ASSERT_NE(holder, nullptr);
  const double now = Engine::Time::RealtimeSinceStartupAsDouble();
  Engine::FrameDriver::AdvanceClock(ResourceManager::GCInterval - now - 1.0 / 30);  // the next step lands on 30
  Engine::FrameDriver::Step();
  EXPECT_EQ(manager.GetBundleCount(), 2) << Engine::Time::RealtimeSinceStartupAsDouble();
  Engine::FrameDriver::Step();
  EXPECT_EQ(manager.GetBundleCount(), 1);
}

TEST_F(ResourceManagerTest, MissingBundleWithoutServersFailsWithNull) {
  auto& manager = Start();
  Holder holder = std::make_shared<ResourceHolder>(nullptr);
  int calls = 0;
  manager.LoadBundle("UI/Far", Into(holder, calls));
  Pump([&] { return calls == 1; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(holder, nullptr);
  EXPECT_TRUE(Logged(errors_, "File Download failed:ui/far.bytes"));
}

TEST_F(ResourceManagerTest, EmptyCallbackIsNotCalled) {
  std::vector<std::string> exceptions;
  Core::Logger::SetOnLogException(Core::CallBack<std::string>([&](std::string text) { exceptions.push_back(text); }));
  auto& manager = Start();
  manager.LoadBundle("UI/B", {});  // starts the load
  manager.LoadBundle("UI/B", {});  // waits on it
  manager.LoadBundle("UI/Far", {});  // fails
  Pump([&] { return manager.GetBundleUnsafe("UI/B") != nullptr && manager.GetBundleUnsafe("UI/Far") != nullptr; });
  manager.LoadBundle("UI/B", {});  // answered at once
  Core::Logger::SetOnLogException(nullptr);
  EXPECT_TRUE(exceptions.empty()) << exceptions.front();
  EXPECT_NE(manager.GetBundleUnsafe("UI/B")->Bundle, nullptr);
}

TEST_F(ResourceManagerTest, WaiterIsAnsweredWithNullWhenTheLoadLeftNoHolder) {
  auto& manager = Start();
  Holder second = std::make_shared<ResourceHolder>(nullptr);
  int calls = 0;
  // The first caller force-unloads the bundle inside its callback, so the second waiter finds nothing.
  manager.LoadBundle("UI/C", Core::CallBack<Holder>([&](Holder) { manager.UnLoadBundleForce("UI/C"); }));
  manager.LoadBundle("UI/C", Into(second, calls));
  Pump([&] { return calls == 1; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(second, nullptr);
  EXPECT_TRUE(Logged(warnings_, "ui/c.bytes Bundle Not found."));
}

TEST_F(ResourceManagerTest, ListedButAbsentHotUpdateFileIsReadFromThePackage) {
  std::ofstream(folder_ / "persist/GameRes/list.settings") << "ui/b.bytes|0123|5\n../escape.bytes|0|1\n\n";
  auto& manager = Start();
  EXPECT_EQ(manager.GetFullUrl("ui/b.bytes"), Engine::Application::PersistentDataPath() + "/GameRes/ui/b.bytes");
  EXPECT_EQ(manager.GetFullUrl("../escape.bytes"), Engine::Application::StreamingAssetsPath() + "/../escape.bytes");
  EXPECT_TRUE(Logged(errors_, "../escape.bytes"));
  Holder holder;
  int calls = 0;
  manager.LoadBundle("UI/B", Into(holder, calls));
  Pump([&] { return calls == 1; });
  ASSERT_NE(holder, nullptr);
  EXPECT_TRUE(holder->Bundle->Contains("B"));
}

TEST_F(ResourceManagerTest, ResourcesModeRefusesBundleLoads) {
  auto* manager = Engine::SceneObject::Create("Root")->AddComponent<ResourceManager>();
  Holder holder = std::make_shared<ResourceHolder>(nullptr);
  int calls = 0;
  manager->LoadBundle("UI/B", Into(holder, calls));
  EXPECT_EQ(holder, nullptr);
  EXPECT_TRUE(Logged(errors_, "LoadBundle Only use for under AssetBundle Model"));
  EXPECT_EQ(manager->GetBundleUnsafe("UI/B"), nullptr);
}

// One nginx on loopback serving the built content-server tree.
class ResourceManagerDownloadTest : public ManagerFixture<TestSupport::NetFixture> {
 protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    const std::string root = (folder_ / "server").string();
    nginx_ = std::make_unique<TestSupport::NginxProcess>(
        1,
        [root](const std::vector<int>& ports, const std::string&) {
          return "  server {\n    listen 127.0.0.1:" + std::to_string(ports[0]) + ";\n    root " + root + ";\n  }\n";
        },
        (folder_ / "nginx").string());
    ASSERT_TRUE(nginx_->Running());
    Core::HTTPConnections::ResetForTests();
    Core::ResourceDownloader::UrlAddress = std::vector<std::string>{"http://127.0.0.1:" + std::to_string(nginx_->Port(0))};
  }
  void TearDown() override {
    Core::HTTPConnections::FreeAllConnections();
    PumpFrames(3);
    Core::ResourceDownloader::UrlAddress.reset();
    ManagerFixture::TearDown();
    nginx_.reset();
    Core::HTTPConnections::ResetForTests();
  }
  std::unique_ptr<TestSupport::NginxProcess> nginx_;
};

TEST_F(ResourceManagerDownloadTest, MissingBundleIsFetchedAndEntersTheDownloadRecord) {
  auto& manager = Start();
  Holder holder;
  int calls = 0;
  manager.LoadBundle("UI/Far", Into(holder, calls));
  ASSERT_TRUE(PumpUntil([&] { return calls == 1; }));
  ASSERT_NE(holder, nullptr);
  EXPECT_TRUE(holder->Bundle->Contains("Far"));
  EXPECT_FALSE(Logged(errors_, "File Download failed"));
  std::ifstream record(folder_ / "persist/GameRes/list.settings");
  std::string line;
  std::getline(record, line);
  const auto size = fs::file_size(folder_ / "persist/GameRes/ui/far.bytes");
  EXPECT_EQ(line.rfind("ui/far.bytes|", 0), 0u) << line;
  EXPECT_EQ(line.substr(line.rfind('|') + 1), std::to_string(size));
  EXPECT_EQ(line.size(), std::string("ui/far.bytes|").size() + 32 + 1 + std::to_string(size).size());
}

TEST_F(ResourceManagerDownloadTest, DownloadThatLeavesNoFileFailsInsteadOfRepeating) {
  auto& manager = Start();
  // Another caller's download of the same file is joined, and it writes elsewhere.
  bool joined = false;
  Core::ResourceDownloader::Download("ui/far.bytes", (folder_ / "elsewhere.bytes").string(),
                                     Core::CallBack<bool>([&](bool ok) { joined = ok; }));
  Holder holder = std::make_shared<ResourceHolder>(nullptr);
  int calls = 0;
  manager.LoadBundle("UI/Far", Into(holder, calls));
  ASSERT_TRUE(PumpUntil([&] { return calls == 1; }));
  EXPECT_TRUE(joined);
  EXPECT_EQ(holder, nullptr);
  EXPECT_TRUE(Logged(errors_, "File Download failed:ui/far.bytes"));
}

}  // namespace
