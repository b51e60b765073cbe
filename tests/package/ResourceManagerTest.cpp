// The resource manager against bundles built by the content builder: addressing, counting, release, asset, sprite and scene loads, damaged hot-update files, the download record.
#include "package/ResourceManager.h"

#include "core/Logger.h"
#include "package/BundleStreamFile.h"
#include "package/BundleSystem.h"
#include "package/ResourceDownloader.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/Texture.h"
#include "platform/engine/Time.h"
#include "platform/runtime/FileStream.h"
#include "platform/runtime/Md5.h"
#include "platform/runtime/TextUtil.h"
#include "platform/runtime/ThreadPool.h"
#include "net/HTTPConnections.h"
#include "tests/net/NetFixture.h"
#include "tests/package/PackageFixtures.h"
#include "tests/platform/runtime/NginxProcess.h"
#include "tests/support/EngineFixture.h"
#include "tools/content/ContentBuilder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Core {
// Opens the manager's release pass, hot-update set, load counter and request table to the tests,
// so they can check bookkeeping that the callbacks do not show.
struct ResourceManagerTestAccess {
  // Runs one release pass now, without waiting for the clock. The returned float is compared with
  // GCInterval by the caller: a smaller value is taken to mean that another pass is wanted soon.
  static float Pass(ResourceManager& manager) { return manager.UnLoadUnusedAssets(); }
  // Drops the name from the manager's memory alone. The file on disk and its line in list.settings
  // stay, so a test that wants a fresh start removes those itself.
  static void ForgetHotUpdate(ResourceManager& manager, const std::string& name) { manager.bundles.hotfixs.erase(name); }
  // Counts callers still waiting rather than requests: two loads of one address in a frame make it
  // 2 although they share a request. Zero is what Settle waits for.
  static int Progress(const ResourceManager& manager) { return manager.progress; }
  // Finished asset requests stay in this table until their bundle is released, while a finished
  // scene load leaves it, so the size is not a measure of work in progress.
  static std::size_t Requests(const ResourceManager& manager) { return manager.requests.size(); }
};
}  // namespace Core

namespace {

namespace fs = std::filesystem;
using Core::ResourceHolder;
using Core::ResourceManager;
using Holder = std::shared_ptr<ResourceHolder>;
using nlohmann::json;

TEST(ResourceManagerAddressing, NamesBundlesAssetsAndBufferSizes) {
  // When the last two path segments are equal they fold into one, so Role/Hero_01/Hero_01 becomes
  // role/hero_01.bytes. UI/Login has two different segments and keeps both. The result is lower
  // case.
  EXPECT_EQ(ResourceManager::GetPhysicalBundleUrl("Role/Hero_01/Hero_01"), "role/hero_01.bytes");
  EXPECT_EQ(ResourceManager::GetPhysicalBundleUrl("UI/Login"), "ui/login.bytes");
  EXPECT_EQ(ResourceManager::GetBundleAssetName("Role/Hero_01/Hero_01$Attack"), "Attack");
  // With no '$' in the address the last path segment serves as the asset name.
  EXPECT_EQ(ResourceManager::GetBundleAssetName("Effect/fire"), "fire");

  // Preset to true, so the first call has to write false for its check to pass.
  std::string path, name;
  bool hasName = true;
  EXPECT_TRUE(ResourceManager::TryGetBundleUrl("Effect/fire", path, name, hasName));
  EXPECT_EQ(path, "Effect/fire");
  EXPECT_FALSE(hasName);
  EXPECT_TRUE(ResourceManager::TryGetBundleUrl("Role/Hero_01/Hero_01$Attack", path, name, hasName));
  EXPECT_EQ(path, "Role/Hero_01/Hero_01");
  EXPECT_EQ(name, "Attack");
  // A second '$' makes the address invalid. Both outputs are then emptied, so the values left in
  // them by the call before do not survive.
  EXPECT_FALSE(ResourceManager::TryGetBundleUrl("a$b$c", path, name, hasName));
  EXPECT_TRUE(path.empty() && name.empty());

  struct Case {
    std::int64_t size;
    std::int32_t buffer;
  };
  // Small files get a buffer of their own size, up to 32768. It stays there until 2 MiB, and one
  // byte more moves it to 49152. From there the listed values fit one more step of 16384 per
  // doubling: 2^21 gives 2 steps, 2^22 gives 3, 2^23 gives 4 and 2^30 gives 11.
  const Case cases[] = {{0, 0},           {100, 100},          {32768, 32768},       {32769, 32768},
                        {2 << 20, 32768}, {(2 << 20) + 1, 49152}, {4 << 20, 49152}, {8 << 20, 65536},
                        {std::int64_t{1} << 30, 16384 * 11}};
  for (const auto& c : cases) EXPECT_EQ(ResourceManager::CalculateBufferSize(c.size), c.buffer) << c.size;
}

// A built package with A -> {B, C}, E -> {B}, sprites, a scene-object template, scenes, an audio bundle and
// built-in resources; the manager woken on a scene object, on the manual clock.
template <class Base>
class ManagerFixture : public Base {
 protected:
  // Builds the content first and then points the engine at it, all before a test calls Start, so
  // the manager wakes with its platform and folders settled. A derived fixture adds its own setup
  // after this one, because the server addresses are cleared here.
  void SetUp() override {
    Base::SetUp();
    Engine::FrameDriver::UseManualClock();
    folder_ = PackageFixtures::TestFolder();
    PackageFixtures::WriteText(folder_ / "content/x.txt", "x");
    // The asset's name and its text are both the given name, so reading the text back tells which
    // bundle answered.
    auto text = [](const std::string& name) { return json::array({{{"type", "text"}, {"name", name}, {"text", name}}}); };
    // UI/Far is marked to stay out of the package, so it can come from the content server alone.
    // Icons/Items holds a texture and a sprite that are both called Sword, which lets tests check
    // that an address is told apart by asset type; the two sprites differ in their rectangles.
    json description = {{"bundles", json::array({
                                         {{"path", "UI/A"}, {"assets", text("A")}, {"dependencies", {"UI/B", "UI/C"}}},
                                         {{"path", "UI/B"}, {"assets", text("B")}},
                                         {{"path", "UI/C"}, {"assets", text("C")}},
                                         {{"path", "UI/E"}, {"assets", text("E")}, {"dependencies", {"UI/B"}}},
                                         {{"path", "UI/Far"}, {"assets", text("Far")}, {"package", "none"}},
                                         {{"path", "Icons/Items"}, {"assets", json::array({
                                             {{"type", "texture"}, {"name", "Sword"}, {"width", 4}, {"height", 4}},
                                             {{"type", "sprite"}, {"name", "Axe"}, {"texture", {{"asset", "Sword"}, {"type", "texture"}}},
                                              {"rect", {0, 0, 2, 2}}},
                                             {{"type", "sprite"}, {"name", "Sword"}, {"texture", {{"asset", "Sword"}, {"type", "texture"}}},
                                              {"rect", {2, 2, 2, 2}}},
                                         })}},
                                         {{"path", "Role/Hero"}, {"assets", json::array({
                                             {{"type", "object"}, {"name", "Hero"}, {"root", {{"name", "Hero"}, {"children", {{{"name", "Weapon"}}}}}}},
                                         })}},
                                         {{"path", "Scenes/Battle"}, {"assets", json::array({
                                             {{"type", "scene"}, {"name", "Battle"}, {"roots", {{{"name", "Arena"}}}}},
                                         })}},
                                         {{"path", "UScenes/Empty"}, {"assets", json::array({
                                             {{"type", "scene"}, {"name", "Empty"}, {"roots", json::array()}},
                                         })}},
                                         {{"path", "Audio/Bank"}, {"assets", text("Bank")}},
                                     })},
                        {"resources", json::array({{{"type", "text"}, {"name", "Effect/fire/Big"}, {"text", "big fire"}}})}};
    PackageFixtures::WriteText(folder_ / "description.json", description.dump());
    Tools::ContentOptions options;
    options.contentFolder = (folder_ / "content").string();
    options.descriptionFile = (folder_ / "description.json").string();
    options.packageOutput = (folder_ / "out").string();
    options.serverOutput = (folder_ / "server").string();
    // Kept in a member because tests later need the game folder and the built-in resources file
    // that the builder reports.
    built_ = Tools::BuildContent(options);
    const auto& built = built_;
    // The desktop player is the default here; tests of editor behaviour switch the platform
    // themselves.
    Engine::Application::SetPlatform(Engine::Platform::DesktopPlayer);
    Engine::Application::SetStreamingAssetsPath(built.gameFolder);
    Engine::Application::SetPersistentDataPath((folder_ / "persist").string());
    // Tests write list.settings with a plain ofstream, which creates no folders, so the folder has
    // to exist beforehand.
    fs::create_directories(folder_ / "persist/GameRes");
    // Without server addresses a bundle missing from the package fails locally instead of going to
    // the network.
    Core::ResourceDownloader::UrlAddress.reset();
    // Both hooks capture the fixture, so TearDown has to take them off before the fixture is
    // destroyed.
    Core::Logger::SetOnLogError(Core::CallBack<std::string>([this](std::string text) { errors_.push_back(text); }));
    Core::Logger::SetOnLogWarn(Core::CallBack<std::string>([this](std::string text) { warnings_.push_back(text); }));
  }
  // The order matters. The log hooks go first because they point into this object, then the pool
  // finishes its work before the engine is taken down. Bundles are unloaded next, and the pooled
  // file handles are closed after the bundles that were opened through them.
  void TearDown() override {
    Core::Logger::SetOnLogError(nullptr);
    Core::Logger::SetOnLogWarn(nullptr);
    Runtime::ThreadPool::WaitForIdle();
    Base::TearDown();
    for (auto& bundle : Engine::AssetBundle::GetAllLoadedAssetBundles()) bundle->Unload(true);
    Core::BundleStreamFile::CloseAll();
  }

  // On an object kept across scene loads, as the application root keeps it.
  ResourceManager& Start() {
    auto root = Engine::SceneObject::Create("Root");
    root->KeepAcrossLoads();
    auto* manager = root->AddComponent<ResourceManager>();
    // A new manager is in resources mode, as the tests that add the component without this call
    // show. In this mode the bundle counts include one pinned shader bundle, so an otherwise idle
    // manager reports 1.
    manager->SetIsUseAssetBundle(true);
    return *manager;
  }
  // Frames until `done` holds (each lets the pool finish first).
  static void Pump(const std::function<bool()>& done) {
    // The limit of 20 frames turns a load that never ends into a failed check after the loop
    // instead of a hang. The caller has to test the condition again, since the loop does not
    // report which way it ended.
    for (int i = 0; i < 20 && !done(); ++i) {
      // Background work queued by the previous frame is finished before the next one looks for it,
      // so the number of frames needed does not depend on thread timing.
      Runtime::ThreadPool::WaitForIdle();
      Engine::FrameDriver::Step();
    }
  }
  // Both references must outlive the load, since the callback writes to them frames later. The
  // counter is what separates an answer of null from no answer at all.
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

  // Frames until the manager's loads are all done.
  static void Settle(ResourceManager& manager) {
    // Returns at once if nothing is pending, and gives up after Pump's 20 frames, so tests that
    // care check the counter again afterwards.
    Pump([&] { return Core::ResourceManagerTestAccess::Progress(manager) == 0; });
  }
  // Late frames until real time is `seconds` past start-up (each frame 1/30 s).
  static void RunUntilTime(double seconds) {
    while (Engine::Time::RealtimeSinceStartupAsDouble() + 1.0 / 30 <= seconds) Engine::FrameDriver::Step();
  }
  static int Progress(const ResourceManager& manager) { return Core::ResourceManagerTestAccess::Progress(manager); }

  fs::path folder_;
  Tools::BuiltContent built_;
  // Collected over the whole test; a test that runs several cases clears it between them, or an
  // earlier message could satisfy a later check.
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
  // The bundle is not loaded yet, so neither caller is answered inside its own call.
  EXPECT_EQ(calls1 + calls2, 0);
  Pump([&] { return calls1 == 1 && calls2 == 1; });
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(Engine::AssetBundle::GetAllLoadedAssetBundles().size(), 3u);  // A, B, C loaded once each
  manager.LoadBundle("UI/A", Into(third, calls3));
  EXPECT_EQ(calls3, 1);  // answered inside the call
  EXPECT_EQ(third, first);

  // E needs B, which A has already brought in, so this adds one bundle and one more count on B.
  manager.LoadBundle("UI/E", Into(other, calls4));
  Pump([&] { return calls4 == 1; });
  ASSERT_NE(other, nullptr);
  auto b = manager.GetBundleUnsafe("UI/B");
  auto c = manager.GetBundleUnsafe("UI/C");
  ASSERT_NE(b, nullptr);
  // Nobody asked for B or C directly, so these counts come from dependents alone: A and E for B, A
  // for C.
  EXPECT_EQ(b->RefCount(), 2);  // shared by A and E
  EXPECT_EQ(c->RefCount(), 1);
  EXPECT_EQ(manager.GetBundleCount(), 5);  // shaders, A, B, C, E

  // Repeats the pass by hand until it asks for a full rest. B and C can go only after the bundles
  // that use them, so one call may not be enough. The clock plays no part: the Pump calls above
  // ran at most 40 frames of 1/30 s, far short of GCInterval.
  auto passes = [&] {
    while (Core::ResourceManagerTestAccess::Pass(manager) < ResourceManager::GCInterval) {
    }
  };
  other->SetExpirationTime(-1);  // E pinned: B stays while E uses it, after A and C are gone
  passes();
  // Of the five bundles A and C are gone. Releasing A took one count off B, leaving the one held
  // by E.
  EXPECT_EQ(manager.GetBundleCount(), 3);  // shaders, B, E
  EXPECT_EQ(b->RefCount(), 1);
  ASSERT_NE(b->Bundle, nullptr);
  // Unloading here lifts the pin and leaves the release itself to the next pass.
  manager.UnLoadBundle("UI/E");  // unpinning changes no count
  EXPECT_EQ(b->RefCount(), 1);
  passes();
  EXPECT_EQ(manager.GetBundleCount(), 1);  // only the pinned shader bundle
  // E's release gives back its count on B, so B reaches 0 and is unloaded in the same run of
  // passes.
  EXPECT_EQ(b->RefCount(), 0);
  EXPECT_EQ(b->Bundle, nullptr);
  // Owning the holder does not keep the bundle loaded. The manager clears the pointer inside the
  // shared holder, so code that keeps a holder must check Bundle before using it.
  EXPECT_EQ(first->Bundle, nullptr);
}

// Pins down the boundary: the pass has to be past the expiry time, and reaching it is not enough.
TEST_F(ResourceManagerTest, LateFramePassWaitsUntilBeyondTheExpiryTime) {
  auto& manager = Start();
  Holder holder;
  int calls = 0;
  manager.LoadBundle("UI/B", Into(holder, calls));
  Pump([&] { return calls == 1; });
  ASSERT_NE(holder, nullptr);
  const double now = Engine::Time::RealtimeSinceStartupAsDouble();
  // With the clock at 0.1, for example, it moves on by 30 - 0.1 - 0.033, to about 29.967, and the
  // step adds the missing 1/30.
  Engine::FrameDriver::AdvanceClock(ResourceManager::GCInterval - now - 1.0 / 30);  // the next step lands on 30
  Engine::FrameDriver::Step();
  // At 30 the shader bundle and B are both still held. The following frame stands at about 30.033
  // and lets B go.
  EXPECT_EQ(manager.GetBundleCount(), 2) << Engine::Time::RealtimeSinceStartupAsDouble();
  Engine::FrameDriver::Step();
  EXPECT_EQ(manager.GetBundleCount(), 1);
}

TEST_F(ResourceManagerTest, MissingBundleWithoutServersFailsWithNull) {
  auto& manager = Start();
  // Starts out non-null, so the null found later must have been delivered by the callback.
  Holder holder = std::make_shared<ResourceHolder>(nullptr);
  int calls = 0;
  manager.LoadBundle("UI/Far", Into(holder, calls));
  Pump([&] { return calls == 1; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(holder, nullptr);
  // The message carries the physical file name, in lower case with its extension, not the address
  // the caller used.
  EXPECT_TRUE(Logged(errors_, "File Download failed:ui/far.bytes"));
}

TEST_F(ResourceManagerTest, EmptyCallbackIsNotCalled) {
  std::vector<std::string> exceptions;
  Core::Logger::SetOnLogException(Core::CallBack<std::string>([&](std::string text) { exceptions.push_back(text); }));
  auto& manager = Start();
  manager.LoadBundle("UI/B", {});  // starts the load
  manager.LoadBundle("UI/B", {});  // waits on it
  manager.LoadBundle("UI/Far", {});  // fails
  // With no callback to count, the holders are watched instead. A failed load leaves a holder too,
  // one without a bundle, so UI/Far can be waited for in the same way.
  Pump([&] { return manager.GetBundleUnsafe("UI/B") != nullptr && manager.GetBundleUnsafe("UI/Far") != nullptr; });
  manager.LoadBundle("UI/B", {});  // answered at once
  // The hook captures a local vector and TearDown resets just the error and warning hooks, so it
  // has to be removed before the test returns.
  Core::Logger::SetOnLogException(nullptr);
  // The streamed part is evaluated only when the check fails, so front() is not reached on an
  // empty vector.
  EXPECT_TRUE(exceptions.empty()) << exceptions.front();
  EXPECT_NE(manager.GetBundleUnsafe("UI/B")->Bundle, nullptr);
}

// A waiter is answered with what the manager holds when its turn comes, so an earlier callback can
// change the result for a later one. It still gets its one call, with null.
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
  // A record line is path, hash and size, split by '|'. The first names a file that is not on
  // disk, the second climbs out of the folder, and the last is blank. The temporary stream is
  // closed at the end of the statement, so the text is on disk before Start.
  std::ofstream(folder_ / "persist/GameRes/list.settings") << "ui/b.bytes|0123|5\n../escape.bytes|0|1\n\n";
  auto& manager = Start();
  // The record alone decides this path; the absence of the file is not noticed until the load.
  EXPECT_EQ(manager.GetFullUrl("ui/b.bytes"), Engine::Application::PersistentDataPath() + "/GameRes/ui/b.bytes");
  // The entry that leaves the folder was refused with an error, so the name is treated like one
  // that has no hot update.
  EXPECT_EQ(manager.GetFullUrl("../escape.bytes"), Engine::Application::StreamingAssetsPath() + "/../escape.bytes");
  EXPECT_TRUE(Logged(errors_, "../escape.bytes"));
  Holder holder;
  int calls = 0;
  manager.LoadBundle("UI/B", Into(holder, calls));
  Pump([&] { return calls == 1; });
  ASSERT_NE(holder, nullptr);
  EXPECT_TRUE(holder->Bundle->Contains("B"));
}

// A hot-update copy the engine cannot load is deleted, so the next load reads the package's copy (and the
// update fetches the recorded file again at the next start); a copy refused because a bundle of that name is
// already loaded is not damaged and stays.
TEST_F(ResourceManagerTest, HotUpdateBundleThatFailsToLoadIsDeletedAndThePackageServesTheNextLoad) {
  const fs::path copy = folder_ / "persist/GameRes/ui/b.bytes";
  PackageFixtures::WriteText(copy, "not a bundle at all");
  // The size 19 is the length of the text written above, so the record and the file agree on it
  // and the failure comes from loading the content.
  std::ofstream(folder_ / "persist/GameRes/list.settings") << "ui/b.bytes|0123|19\n";
  auto& manager = Start();
  Holder holder = std::make_shared<ResourceHolder>(nullptr);
  int calls = 0;
  manager.LoadBundle("UI/B", Into(holder, calls));
  Pump([&] { return calls == 1; });
  // The load that meets the damaged file fails; it does not turn to the package by itself.
  EXPECT_EQ(holder, nullptr);
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_TRUE(Logged(errors_, "Damaged hot-update file deleted:ui/b.bytes"));
  // Deleting the file also takes the name out of the hot-update set, which is why the path now
  // leads to the package.
  EXPECT_EQ(manager.GetFullUrl("ui/b.bytes"), Engine::Application::StreamingAssetsPath() + "/ui/b.bytes");

  Core::ResourceManagerTestAccess::Pass(manager);  // the failed holder goes, so the next load tries again
  // Left at 1, the counter would end the next Pump before its first frame.
  calls = 0;
  manager.LoadBundle("UI/B", Into(holder, calls));
  Pump([&] { return calls == 1; });
  ASSERT_NE(holder, nullptr);
  EXPECT_TRUE(holder->Bundle->Contains("B"));

  // A sound copy refused because the engine holds a bundle of that name already.
  fs::copy_file(fs::path(built_.gameFolder) / "ui/c.bytes", folder_ / "persist/GameRes/ui/c.bytes");
  // The manager is already running when this copy appears, so it has to be told about the file.
  manager.AddDownloadedHotfixFile("ui/c.bytes");
  // Loaded past the manager, which therefore has no holder for UI/C and tries a load of its own,
  // and the engine refuses that one.
  auto elsewhere =
      Engine::AssetBundle::LoadFromStream(Core::BundleSystem::Open((fs::path(built_.gameFolder) / "ui/c.bytes").string(), true));
  ASSERT_NE(elsewhere, nullptr);
  calls = 0;
  manager.LoadBundle("UI/C", Into(holder, calls));
  Pump([&] { return calls == 1; });
  EXPECT_EQ(holder, nullptr);
  EXPECT_TRUE(fs::exists(folder_ / "persist/GameRes/ui/c.bytes"));
  elsewhere->Unload(true);
}

TEST_F(ResourceManagerTest, ResourcesModeRefusesBundleLoads) {
  // Bundle mode is not switched on here, so the manager stays in resources mode.
  auto* manager = Engine::SceneObject::Create("Root")->AddComponent<ResourceManager>();
  Holder holder = std::make_shared<ResourceHolder>(nullptr);
  int calls = 0;
  manager->LoadBundle("UI/B", Into(holder, calls));
  // No frame has run since the call: the refusal is answered inside it, and no holder is left
  // behind.
  EXPECT_EQ(holder, nullptr);
  EXPECT_TRUE(Logged(errors_, "LoadBundle Only use for under AssetBundle Model"));
  EXPECT_EQ(manager->GetBundleUnsafe("UI/B"), nullptr);
}

TEST_F(ResourceManagerTest, TwoLoadsInOneFrameShareOneBundleLoadAndOneRequest) {
  auto& manager = Start();
  std::shared_ptr<Engine::TextAsset> first, second;
  manager.Load<Engine::TextAsset>("UI/A$A", Core::CallBack<std::shared_ptr<Engine::TextAsset>>([&](auto asset) { first = asset; }));
  manager.Load<Engine::TextAsset>("UI/A$A", Core::CallBack<std::shared_ptr<Engine::TextAsset>>([&](auto asset) { second = asset; }));
  // Two callers are pending, although the checks below find a single request behind them.
  EXPECT_EQ(Progress(manager), 2);
  Settle(manager);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->Text(), "A");
  EXPECT_EQ(Engine::AssetBundle::GetAllLoadedAssetBundles().size(), 3u);  // A, B, C once each
  EXPECT_EQ(Core::ResourceManagerTestAccess::Requests(manager), 1u);
  // Done requests stay: a later load is answered inside the call, without counting the bundle.
  std::shared_ptr<Engine::TextAsset> third;
  manager.Load<Engine::TextAsset>("UI/A$A", Core::CallBack<std::shared_ptr<Engine::TextAsset>>([&](auto asset) { third = asset; }));
  EXPECT_EQ(third, first);
  EXPECT_EQ(Progress(manager), 0);
  EXPECT_EQ(manager.GetBundleUnsafe("UI/A")->RefCount(), 0);
}

// Releasing a bundle forgets every request made from it, by the release pass as by a forced unload: a
// later load asks the reloaded bundle instead of being answered from a request of the unloaded one.
TEST_F(ResourceManagerTest, ReleasedBundleForgetsTheRequestsMadeFromIt) {
  for (bool forced : {true, false}) {
    SCOPED_TRACE(forced ? "forced unload" : "release pass");
    // Each round starts from a reset driver and gets a manager of its own.
    Engine::FrameDriver::Reset();
    auto& manager = Start();
    using Texture = std::shared_ptr<Engine::Texture>;
    Texture first, second;
    std::size_t sprites = 0;
    manager.Load<Engine::Texture>("Icons/Items$Sword", Core::CallBack<Texture>([&](Texture got) { first = got; }));
    manager.LoadAllSprite("Icons/Items", Core::CallBack<std::vector<std::shared_ptr<Engine::Asset>>>(
                                             [&](auto all) { sprites = all.size(); }));
    Settle(manager);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(sprites, 2u);
    // One request is for the Sword texture and one for the set of sprites.
    EXPECT_EQ(Core::ResourceManagerTestAccess::Requests(manager), 2u);
    if (forced)
      manager.UnLoadBundleForce("Icons/Items");
    else
      RunUntilTime(Engine::Time::RealtimeSinceStartupAsDouble() + ResourceManager::GCInterval + 1);
    // Holder and requests have to go together: a request left behind would answer the next load
    // with an asset of an unloaded bundle.
    ASSERT_EQ(manager.GetBundleUnsafe("Icons/Items"), nullptr);
    EXPECT_EQ(Core::ResourceManagerTestAccess::Requests(manager), 0u);

    manager.Load<Engine::Texture>("Icons/Items$Sword", Core::CallBack<Texture>([&](Texture got) { second = got; }));
    EXPECT_EQ(second, nullptr);  // not answered inside the call: the bundle loads again
    Settle(manager);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Width(), 4);
    EXPECT_NE(manager.GetBundleUnsafe("Icons/Items"), nullptr);
  }
}

// The loaded template is shared through one request, but what a caller receives is a clone made
// for it, which it may change without touching the others.
TEST_F(ResourceManagerTest, SceneObjectLoadsGiveEveryCallerItsOwnCopy) {
  auto& manager = Start();
  using Object = Engine::Handle<Engine::SceneObject>;
  std::vector<Object> copies;
  auto into = Core::CallBack<Object>([&](Object copy) { copies.push_back(copy); });
  manager.Load<Engine::SceneObject>("Role/Hero", into);
  manager.Load<Engine::SceneObject>("Role/Hero", into);
  Settle(manager);
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(Core::ResourceManagerTestAccess::Requests(manager), 1u);
  manager.Load<Engine::SceneObject>("Role/Hero", into);  // answered inside the call with a third copy
  ASSERT_EQ(copies.size(), 3u);
  for (std::size_t i = 0; i < copies.size(); ++i) {
    ASSERT_TRUE(copies[i]) << i;
    EXPECT_EQ(copies[i]->Name(), "Hero(Clone)");
    EXPECT_NE(copies[i]->FindChild("Weapon"), nullptr);
    // Compares each copy with those before it: for three copies the pairs are 1-0, 2-0 and 2-1.
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(copies[i].Get(), copies[j].Get());
  }
  EXPECT_EQ(Progress(manager), 0);
}

TEST_F(ResourceManagerTest, FailedLoadsCallBackWithNullAndRestoreProgress) {
  auto& manager = Start();
  struct Case {
    const char* url;
    const char* error;
  };
  // The cases fail at three stages: looking up the asset in a loaded bundle, getting the bundle,
  // and parsing the address. The last message says that the address holds more than one '$'.
  const Case cases[] = {
      {"UI/A$Nope", "NotFound: UI/A$Nope"},           // not in the bundle
      {"UI/Far", "File Download failed:ui/far.bytes"},  // bundle nowhere, no servers
      {"UI/A$x$y", "包含多个 '$' 符"},                  // invalid address: answered at once
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    errors_.clear();
    int calls = 0;
    // A real asset to begin with, so the null seen afterwards must come from the callback.
    auto asset = std::make_shared<Engine::TextAsset>();
    manager.Load<Engine::TextAsset>(c.url, Core::CallBack<std::shared_ptr<Engine::TextAsset>>([&](auto loaded) {
      asset = loaded;
      ++calls;
    }));
    Settle(manager);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(asset, nullptr);
    EXPECT_TRUE(Logged(errors_, c.error));
    EXPECT_EQ(Progress(manager), 0);
  }
  // The editor refuses effect prefabs without calling back.
  Engine::Application::SetPlatform(Engine::Platform::Editor);
  int calls = 0;
  // The refusal matches the folder in lower case as well. A caller that waits for its callback
  // would wait for good here, but the counter is not left raised.
  manager.Load<Engine::TextAsset>("effect/prefabs/Fire", Core::CallBack<std::shared_ptr<Engine::TextAsset>>([&](auto) { ++calls; }));
  Settle(manager);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(Logged(errors_, "Load Effect from Effect/Prefabs/ NOT Support! :effect/prefabs/Fire"));
  EXPECT_EQ(Progress(manager), 0);
}

TEST_F(ResourceManagerTest, LoadAllSpriteReturnsEverySpriteOfTheBundle) {
  auto& manager = Start();
  std::vector<std::shared_ptr<Engine::Asset>> sprites;
  int calls = 0;
  auto into = Core::CallBack<std::vector<std::shared_ptr<Engine::Asset>>>([&](auto all) {
    sprites = all;
    ++calls;
  });
  // The part after '$' names one sprite, yet it does not narrow the result.
  manager.LoadAllSprite("Icons/Items$Sword", into);
  Settle(manager);
  ASSERT_EQ(calls, 1);
  std::vector<std::string> names;
  for (auto& sprite : sprites) {
    EXPECT_NE(std::dynamic_pointer_cast<Engine::Sprite>(sprite), nullptr);
    names.push_back(sprite->Name());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Axe", "Sword"}));  // not the texture, not only Sword
  manager.LoadAllSprite("Icons/Items$Sword", into);
  EXPECT_EQ(calls, 2);  // the done request answers inside the call
  EXPECT_EQ(sprites.size(), 2u);
  EXPECT_EQ(Progress(manager), 0);
}

// One address asks for three things here, so requests have to be told apart by type as well as by
// address. Otherwise the texture and the sprite would be answered from the same request.
TEST_F(ResourceManagerTest, SameAddressLoadedWithTwoTypesGivesEachItsOwnAsset) {
  auto& manager = Start();
  std::shared_ptr<Engine::Texture> texture;
  std::shared_ptr<Engine::Sprite> sprite;
  std::vector<std::shared_ptr<Engine::Asset>> all;
  manager.LoadAllSprite("Icons/Items$Sword", Core::CallBack<std::vector<std::shared_ptr<Engine::Asset>>>([&](auto got) { all = got; }));
  manager.Load<Engine::Texture>("Icons/Items$Sword", Core::CallBack<std::shared_ptr<Engine::Texture>>([&](auto got) { texture = got; }));
  manager.Load<Engine::Sprite>("Icons/Items$Sword", Core::CallBack<std::shared_ptr<Engine::Sprite>>([&](auto got) { sprite = got; }));
  Settle(manager);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Width(), 4);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->Name(), "Sword");  // the named sprite, not the first of the bundle
  // The rectangle identifies the sprite: Sword was described with 2, 2, 2, 2 and Axe with 0, 0, 2,
  // 2.
  EXPECT_EQ(sprite->GetRect(), (Engine::Rect{2, 2, 2, 2}));
  EXPECT_EQ(all.size(), 2u);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(ResourceManagerTest, UnLoadSceneLoadsTheEmptySceneAndRestsTheReleasePass) {
  auto& manager = Start();
  // Beyond GCInterval the start-up wait no longer holds anything back, so what keeps the empty
  // scene's bundle alive below is the rest begun by the scene load.
  RunUntilTime(31);  // the release pass is due from now on
  int battle = 0, empty = 0;
  manager.LoadScene("Scenes/Battle", Core::CallBack0([&] { ++battle; }));
  Settle(manager);
  ASSERT_EQ(battle, 1);
  ASSERT_NE(Engine::SceneObject::Find("Arena"), nullptr);

  // Leaving a scene means loading UScenes/Empty in its place, so that bundle has to be available
  // to the manager.
  manager.UnLoadScene(Core::CallBack0([&] { ++empty; }));
  Settle(manager);
  ASSERT_EQ(empty, 1);
  EXPECT_EQ(Engine::SceneManager::GetActiveScene().Name(), "Empty");
  EXPECT_EQ(Engine::SceneObject::Find("Arena"), nullptr);
  EXPECT_NE(manager.GetBundleUnsafe("UScenes/Empty"), nullptr);
  // Read after Settle, possibly some frames later than the moment the rest began. The half second
  // on either side, 15 frames, covers that gap.
  const double loaded = Engine::Time::RealtimeSinceStartupAsDouble();
  RunUntilTime(loaded + ResourceManager::GCInterval - 0.5);
  EXPECT_NE(manager.GetBundleUnsafe("UScenes/Empty"), nullptr);  // unused, but the pass rests
  RunUntilTime(loaded + ResourceManager::GCInterval + 0.5);
  EXPECT_EQ(manager.GetBundleCount(), 1);  // only the pinned shader bundle
}

TEST_F(ResourceManagerTest, LoadSceneTwiceInOneFrameLoadsOnceAndDropsTheSecond) {
  auto& manager = Start();
  int first = 0, second = 0;
  manager.LoadScene("Scenes/Battle", Core::CallBack0([&] { ++first; }));
  manager.LoadScene("Scenes/Battle", Core::CallBack0([&] { ++second; }));
  Settle(manager);
  // Three more frames give a second load, had one been queued, time to show itself.
  Engine::FrameDriver::StepFrames(3);
  EXPECT_EQ(first, 1);
  // The dropped caller gets a warning in the log and no callback, so code must not wait on a
  // repeated request for the same scene.
  EXPECT_EQ(second, 0);
  EXPECT_TRUE(Logged(warnings_, "LoadScene:Scenes/Battle is already progress loading ."));
  int arenas = 0;
  // Counts the scene's root objects, since a scene loaded twice would bring two of them.
  for (auto* object : Engine::SceneObject::All()) arenas += object->Name() == "Arena" ? 1 : 0;
  EXPECT_EQ(arenas, 1);
  EXPECT_EQ(Progress(manager), 0);
  EXPECT_EQ(Core::ResourceManagerTestAccess::Requests(manager), 0u);  // a done scene load is forgotten
}

// The engine finds no such scene: the load ends there, instead of leaving the load counter raised (which
// would hold back the release pass for the rest of the run) and the caller waiting.
TEST_F(ResourceManagerTest, UnknownSceneEndsTheLoadWithTheCallbackAndRestoresProgress) {
  for (bool bundles : {true, false}) {
    SCOPED_TRACE(bundles ? "bundle mode" : "resources mode");
    Engine::FrameDriver::Reset();
    auto& manager = Start();
    // Start has switched bundle mode on, so the second round turns it off again here.
    manager.IsUseAssetBundle = bundles;
    const char* unknown = "is not in a loaded asset bundle nor built in";
    // The count runs on across both rounds, so the check below uses the difference and expects one
    // new line per round.
    const int before = CountLogged(Engine::LogLevel::Error, unknown);
    int calls = 0;
    manager.LoadScene("UI/B", Core::CallBack0([&] { ++calls; }));  // a bundle without scenes / no built-in scene
    Settle(manager);
    // The callback takes no argument, so it tells the caller that the load ended, not that the
    // scene is there.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Progress(manager), 0);
    EXPECT_EQ(CountLogged(Engine::LogLevel::Error, unknown) - before, 1);
  }
}

TEST_F(ResourceManagerTest, ResourcesModeLoadsThePathWithDollarAsSlash) {
  // Makes the built-in resources available to the engine; they hold one text named
  // Effect/fire/Big.
  ASSERT_TRUE(Engine::Resources::Mount(std::make_unique<Runtime::FileStream>(
      built_.builtinResources, Runtime::FileMode::Open, Runtime::FileAccess::Read)));
  auto* manager = Engine::SceneObject::Create("Root")->AddComponent<ResourceManager>();
  std::shared_ptr<Engine::TextAsset> asset;
  // In resources mode '$' is turned into '/', so this address becomes Effect/fire/Big. The same
  // address can thus serve both modes.
  manager->Load<Engine::TextAsset>("Effect/fire$Big", Core::CallBack<std::shared_ptr<Engine::TextAsset>>([&](auto got) { asset = got; }));
  Settle(*manager);
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->Text(), "big fire");
  std::shared_ptr<Engine::TextAsset> again;
  manager->Load<Engine::TextAsset>("Effect/fire$Big", Core::CallBack<std::shared_ptr<Engine::TextAsset>>([&](auto got) { again = got; }));
  EXPECT_EQ(again, asset);  // resources requests stay and answer inside the call
}

TEST_F(ResourceManagerTest, EmptyCallbackMakesNoCopyAndFailingCallbackDestroysIt) {
  std::vector<std::string> exceptions;
  Core::Logger::SetOnLogException(Core::CallBack<std::string>([&](std::string text) { exceptions.push_back(text); }));
  auto& manager = Start();
  manager.Load<Engine::SceneObject>("Role/Hero", {});
  manager.LoadAllSprite("Icons/Items", {});
  manager.LoadScene("Scenes/Battle", {});
  Settle(manager);
  manager.Load<Engine::SceneObject>("Role/Hero", {});  // answered at once
  // A copy without a receiver would stay in the scene with no owner, so none is made, whether the
  // load had to wait or was answered at once.
  EXPECT_EQ(Engine::SceneObject::Find("Hero(Clone)"), nullptr);
  EXPECT_TRUE(exceptions.empty()) << exceptions.front();

  Engine::Handle<Engine::SceneObject> copy;
  // The handle is stored before the throw, so the test can follow what becomes of the copy.
  manager.Load<Engine::SceneObject>("Role/Hero", Core::CallBack<Engine::Handle<Engine::SceneObject>>([&](auto made) {
    copy = made;
    throw std::runtime_error("caller failed");
  }));
  // Removed before the checks because it refers to a vector of this test.
  Core::Logger::SetOnLogException(nullptr);
  ASSERT_EQ(exceptions.size(), 1u);
  EXPECT_NE(exceptions[0].find("caller failed"), std::string::npos);
  // The copy is destroyed at the end of a frame rather than on the spot, so one frame has to run
  // first.
  Engine::FrameDriver::Step();
  EXPECT_FALSE(copy);  // destroyed at the end of the frame
  EXPECT_EQ(Progress(manager), 0);
}

TEST_F(ResourceManagerTest, AudioBundleStaysPinnedUntilUnloaded) {
  auto& manager = Start();
  std::shared_ptr<Engine::TextAsset> bank, text;
  manager.Load<Engine::TextAsset>("Audio/Bank", Core::CallBack<std::shared_ptr<Engine::TextAsset>>([&](auto got) { bank = got; }));
  manager.Load<Engine::TextAsset>("UI/B", Core::CallBack<std::shared_ptr<Engine::TextAsset>>([&](auto got) { text = got; }));
  Settle(manager);
  ASSERT_NE(bank, nullptr);
  ASSERT_NE(text, nullptr);
  RunUntilTime(ResourceManager::GCInterval + 1);
  ASSERT_NE(manager.GetBundleUnsafe("Audio/Bank"), nullptr);
  // Nothing in this test sets the expiry; the manager pins this bundle itself, whereas UI/B,
  // loaded alongside, has expired.
  EXPECT_EQ(manager.GetBundleUnsafe("Audio/Bank")->ExpirationTime(), -1);
  EXPECT_EQ(manager.GetBundleCount(), 2);  // shaders and the bank; UI/B is gone
  manager.UnLoadBundle("Audio/Bank");
  // Released once the 30-second rest after the sweep that followed UI/B's release is over.
  RunUntilTime(Engine::Time::RealtimeSinceStartupAsDouble() + ResourceManager::GCInterval + 1);
  EXPECT_EQ(manager.GetBundleCount(), 1);
}

// After the release pass let go of a bundle, the engine-wide sweep destroys its unused assets: not while
// PauseGC is set, and never on the desktop players.
TEST_F(ResourceManagerTest, EngineWideSweepWaitsForPauseGCAndNeverRunsOnDesktop) {
  for (auto platform : {Engine::Platform::Editor, Engine::Platform::DesktopPlayer}) {
    SCOPED_TRACE(platform == Engine::Platform::Editor ? "editor" : "desktop");
    Engine::FrameDriver::Reset();
    Engine::Application::SetPlatform(platform);
    auto& manager = Start();
    // A weak pointer, since a strong one would itself keep the asset alive and hide the sweep.
    std::weak_ptr<Engine::TextAsset> asset;
    manager.Load<Engine::TextAsset>("UI/B", Core::CallBack<std::shared_ptr<Engine::TextAsset>>([&](auto got) { asset = got; }));
    Settle(manager);
    ASSERT_FALSE(asset.expired());
    manager.PauseGC = true;
    RunUntilTime(ResourceManager::GCInterval + 1);
    // PauseGC holds back the sweep but not the release of the bundle. The text asset therefore
    // outlives its bundle for now.
    EXPECT_EQ(manager.GetBundleCount(), 1);  // released all the same
    Engine::FrameDriver::StepFrames(3);
    EXPECT_FALSE(asset.expired());
    manager.PauseGC = false;
    Engine::FrameDriver::StepFrames(3);
    // With the pause lifted the sweep destroys the asset in the editor. On the desktop player the
    // same three frames leave it alive.
    EXPECT_EQ(asset.expired(), platform == Engine::Platform::Editor);
  }
}

// Open descriptors of this process on `file`.
int OpenHandlesOn(const fs::path& file) {
  int count = 0;
  // Resolves links in the path so that it can equal the targets the system reports. It throws if
  // the file does not exist.
  const fs::path target = fs::canonical(file);
  // On Linux this folder holds one link per open descriptor of the process.
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    // An entry that can no longer be read gives an error and an empty path, which matches nothing,
    // instead of an exception.
    std::error_code error;
    if (fs::read_symlink(entry.path(), error) == target) ++count;
  }
  return count;
}

TEST_F(ResourceManagerTest, OnlyTheEditorClosesPooledFileHandlesOnDestroy) {
  for (auto platform : {Engine::Platform::Editor, Engine::Platform::DesktopPlayer}) {
    const bool editor = platform == Engine::Platform::Editor;
    SCOPED_TRACE(editor ? "editor" : "desktop");
    Engine::FrameDriver::Reset();
    // Closes handles left from before this round, so those counted below belong to this round's
    // load.
    Core::BundleStreamFile::CloseAll();
    Engine::Application::SetPlatform(platform);
    auto& manager = Start();
    Holder holder;
    int calls = 0;
    manager.LoadBundle("UI/B", Into(holder, calls));
    Pump([&] { return calls == 1; });
    ASSERT_NE(holder, nullptr);
    const fs::path file = fs::path(built_.gameFolder) / "ui/b.bytes";
    ASSERT_GT(OpenHandlesOn(file), 0);
    // Destroys the object within the call, so the manager reference must not be used after this.
    // The next check goes through Instance() for that reason.
    Engine::SceneObject::DestroyNow(manager.Owner());
    EXPECT_EQ(ResourceManager::Instance(), nullptr);
    // In the editor no handle on the file may remain, while on the desktop player the pool keeps
    // it open until TearDown closes it.
    EXPECT_EQ(OpenHandlesOn(file) > 0, !editor);
  }
}

// One nginx on loopback serving the built content-server tree.
class ResourceManagerDownloadTest : public ManagerFixture<TestSupport::NetFixture> {
 protected:
  // The base setup comes first: it builds the server folder that nginx serves, and it clears the
  // server address that is set at the end here.
  void SetUp() override {
    ManagerFixture::SetUp();
    const std::string root = (folder_ / "server").string();
    nginx_ = std::make_unique<TestSupport::NginxProcess>(
        1,
        [root](const std::vector<int>& ports, const std::string&) {
          return "  server {\n    listen 127.0.0.1:" + std::to_string(ports[0]) + ";\n    root " + root + ";\n  }\n";
        },
        (folder_ / "nginx").string());
    // A fatal failure in SetUp skips the test body, so no download test runs without its server.
    ASSERT_TRUE(nginx_->Running());
    Core::HTTPConnections::ResetForTests();
    Core::ResourceDownloader::UrlAddress = std::vector<std::string>{"http://127.0.0.1:" + std::to_string(nginx_->Port(0))};
  }
  // Connections are freed and given three frames to finish while the server is still up. nginx
  // stops after the manager and the engine are gone, and the connection state is reset last.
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

// The record takes the list line's MD5 as the list spells it, never one computed from what arrived; a file
// no list line describes is used in this run but not recorded.
TEST_F(ResourceManagerDownloadTest, MissingBundleIsFetchedAndEntersTheDownloadRecordWithItsListLine) {
  const fs::path served = folder_ / "server/ui/far.bytes";
  const auto size = static_cast<std::int64_t>(fs::file_size(served));
  Runtime::FileStream file(served.string(), Runtime::FileMode::Open, Runtime::FileAccess::Read);
  // Hashed from the served file and put in upper case, so the record line compared below also
  // shows that the list's spelling was kept.
  const std::string md5 = Runtime::Text::ToUpper(Runtime::Md5::HexOf(file));
  // Plays the part of the server's file list by giving the size and hash expected for this path.
  Core::ResourceDownloader::SetExpected("ui/far.bytes", size, md5);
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
  EXPECT_EQ(line, "ui/far.bytes|" + md5 + "|" + std::to_string(size));

  // Without a list line.
  Core::ResourceDownloader::ClearExpected();
  // Clears what the first fetch left: the loaded bundle, the record, the file and the manager's
  // memory of it. The second load then has to download again, this time with no expected size or
  // hash.
  manager.UnLoadBundleForce("UI/Far");
  fs::remove(folder_ / "persist/GameRes/list.settings");
  fs::remove(folder_ / "persist/GameRes/ui/far.bytes");
  Core::ResourceManagerTestAccess::ForgetHotUpdate(manager, "ui/far.bytes");
  calls = 0;
  manager.LoadBundle("UI/Far", Into(holder, calls));
  ASSERT_TRUE(PumpUntil([&] { return calls == 1; }));
  ASSERT_NE(holder, nullptr);
  // The record was removed above, so finding it here would mean that the second download had
  // written it again.
  EXPECT_FALSE(fs::exists(folder_ / "persist/GameRes/list.settings"));
  EXPECT_TRUE(Logged(warnings_, "Download record not written, the file list has no line for it:ui/far.bytes"));
}

TEST_F(ResourceManagerDownloadTest, DownloadThatLeavesNoFileFailsInsteadOfRepeating) {
  auto& manager = Start();
  // Another caller's download of the same file is joined, and it writes elsewhere.
  bool joined = false;
  // Started before the manager's load, so the manager joins this transfer and its own target path
  // receives nothing.
  Core::ResourceDownloader::Download("ui/far.bytes", (folder_ / "elsewhere.bytes").string(),
                                     Core::CallBack<bool>([&](bool ok) { joined = ok; }));
  Holder holder = std::make_shared<ResourceHolder>(nullptr);
  int calls = 0;
  manager.LoadBundle("UI/Far", Into(holder, calls));
  ASSERT_TRUE(PumpUntil([&] { return calls == 1; }));
  // The transfer itself succeeded. The load still ends with null because the file is not where the
  // manager looks for it, and it does not start another download.
  EXPECT_TRUE(joined);
  EXPECT_EQ(holder, nullptr);
  EXPECT_TRUE(Logged(errors_, "File Download failed:ui/far.bytes"));
}

TEST_F(ResourceManagerDownloadTest, AssetOfABundleOnlyTheServersHaveIsLoadedAfterTheFetch) {
  auto& manager = Start();
  std::shared_ptr<Engine::TextAsset> asset;
  manager.Load<Engine::TextAsset>("UI/Far", Core::CallBack<std::shared_ptr<Engine::TextAsset>>([&](auto got) { asset = got; }));
  // The counter stays raised through download, bundle load and asset load, so zero means that the
  // whole chain has ended.
  ASSERT_TRUE(PumpUntil([&] { return Core::ResourceManagerTestAccess::Progress(manager) == 0; }));
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->Text(), "Far");
  // The fetched bundle is kept in the hot-update folder under its physical name.
  EXPECT_TRUE(fs::exists(folder_ / "persist/GameRes/ui/far.bytes"));
}

}  // namespace
