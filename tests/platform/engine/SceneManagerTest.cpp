// Scene loading: found in bundles or built in, completed in a later frame, single mode keeping only objects kept across loads.
#include "platform/engine/SceneManager.h"

#include "platform/engine/AssetBundle.h"
#include "platform/engine/ComponentTypes.h"
#include "platform/engine/Resources.h"
#include "tests/platform/engine/ContentFixture.h"

namespace {

using namespace ContentFixture;
using Engine::LoadSceneMode;
using Engine::SceneManager;
using Engine::SceneObject;

// Loads scenes from a test bundle and reads the order of events from this journal, which the
// Marker components and the scene listener share. LoadSceneAsync starts work on the thread pool,
// but the scene takes effect only in a later FrameDriver step, so the tests finish the work and
// step before they look. SetUp empties the journal; a test that wants only the events of its next
// load must empty it again.
std::vector<std::string> journal;

class Marker : public Engine::Component {
 public:
  std::string tag;

 protected:
  // Objects from a scene have their tag before they wake, so this line already carries it, as in
  // "wake Stage".
  void OnWake() override { journal.push_back("wake " + tag); }
  void OnStart() override { journal.push_back("start " + tag); }
  void OnDestroy() override { journal.push_back("destroy " + tag); }
};

// The Marker's tag equals the object's name, so a journal line tells which root it came from.
json Root(const std::string& name) {
  return {{"name", name}, {"components", {{{"type", "Marker"}, {"fields", {{"tag", name}}}}}}};
}

class SceneManagerTest : public TestSupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    journal.clear();
    Engine::ComponentTypes::Register<Marker>("Marker", [](Marker& m, const Engine::SerializedFields& f) { m.tag = f.GetString("tag"); });
    listener_ = SceneManager::AddSceneLoaded([](const Engine::Scene& scene, LoadSceneMode mode) {
      // The mode is written too, so that "loaded overlay additive" can be told from a single load
      // of the same scene.
      journal.push_back("loaded " + scene.Name() + (mode == LoadSceneMode::Single ? " single" : " additive"));
    });
    // One scene has a path and the other a bare name, so lookups by last segment and by whole name
    // can both be tried.
    bundle_ = Engine::AssetBundle::LoadFromStream(StreamOf(BuildBundle(
        "scenes/login.bytes",
        json::array({{{"type", "scene"}, {"name", "Scenes/login/vru_login"}, {"roots", {Root("Stage"), Root("Camera")}}},
                     {{"type", "scene"}, {"name", "overlay"}, {"roots", {Root("Overlay")}}}}))));
    ASSERT_NE(bundle_, nullptr);
  }
  void TearDown() override {
    // Types are registered in a static registry, so Marker is taken out again and not left for the
    // tests that follow.
    Engine::ComponentTypes::Unregister("Marker");
    EngineFixture::TearDown();
  }
  std::shared_ptr<Engine::AssetBundle> bundle_;
  int listener_ = 0;
};

TEST_F(SceneManagerTest, SingleModeKeepsOnlyObjectsKeptAcrossLoads) {
  auto kept = SceneObject::Create("Kept");
  kept->KeepAcrossLoads();
  kept->AddComponent<Marker>()->tag = "kept";
  auto child = SceneObject::Create("KeptChild");
  // The child is not marked itself; it must survive only because its parent is kept.
  child->SetParent(kept.Get());
  auto doomed = SceneObject::Create("Doomed");
  doomed->AddComponent<Marker>()->tag = "doomed";
  Engine::FrameDriver::Step();  // both start
  // Drops the lines of the objects made above, so the comparison after the load starts with the
  // first destruction.
  journal.clear();

  auto operation = SceneManager::LoadSceneAsync("VRU_LOGIN");  // the last segment, any case
  ASSERT_NE(operation, nullptr);
  EXPECT_FALSE(operation->IsDone());
  // The background work is over but no frame has been stepped. Nothing may have woken and the old
  // object must still exist: scenes change only inside a step.
  Runtime::ThreadPool::WaitForIdle();
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(doomed);
  bool completed = false;
  // The callback writes to the same journal, which fixes its place after the scene listener.
  operation->OnCompleted([&](Engine::AsyncOperation&) {
    journal.push_back("completed");
    completed = true;
  });
  Engine::FrameDriver::Step();
  ASSERT_TRUE(completed);
  // Old objects go first, then the new ones wake, the listeners hear of it, the operation completes;
  // the new objects start in the next frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"destroy doomed", "wake Stage", "wake Camera", "loaded vru_login single",
                                               "completed"}));
  EXPECT_FALSE(doomed);
  EXPECT_TRUE(kept);
  EXPECT_TRUE(child);
  Engine::FrameDriver::Step();
  // Roots start in the order of the scene, so the last line belongs to the second of the two.
  EXPECT_EQ(journal.back(), "start Camera");

  auto active = SceneManager::GetActiveScene();
  EXPECT_EQ(active.Name(), "vru_login");
  EXPECT_EQ(active.Path(), "Scenes/login/vru_login");
  EXPECT_EQ(SceneManager::SceneCount(), 1);
  auto roots = active.GetRootObjects();
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0]->Name(), "Stage");
  EXPECT_EQ(SceneObject::Find("Stage")->GetComponent<Marker>()->tag, "Stage");

  // Additive: the overlay joins; nothing is destroyed; the active scene stays.
  journal.clear();
  auto overlay = SceneManager::LoadSceneAsync("overlay", LoadSceneMode::Additive);
  FinishWorkAndStep();
  EXPECT_TRUE(overlay->IsDone());
  EXPECT_EQ(journal, (std::vector<std::string>{"wake Overlay", "loaded overlay additive"}));
  EXPECT_EQ(SceneManager::SceneCount(), 2);
  EXPECT_EQ(SceneManager::GetActiveScene(), active);
  // Scenes are indexed in the order they were loaded, so 1 is the overlay.
  EXPECT_TRUE(SceneManager::SetActiveScene(SceneManager::GetSceneAt(1)));
  EXPECT_EQ(SceneManager::GetActiveScene().Name(), "overlay");

  // Single again: both scenes go, with every object not kept.
  SceneManager::LoadSceneAsync("overlay");
  // The overlay was loaded already, yet a single load replaces that copy too, so the count falls
  // from two to one.
  FinishWorkAndStep();
  EXPECT_EQ(SceneManager::SceneCount(), 1);
  // The copy taken earlier still names the unloaded scene and must report itself as no longer
  // valid.
  EXPECT_FALSE(active.IsValid());
  EXPECT_EQ(SceneObject::Find("Stage"), nullptr);
  EXPECT_NE(SceneObject::Find("Kept"), nullptr);
}

TEST_F(SceneManagerTest, UnknownScenesAndUnloadedBundlesLoadNothing) {
  // An unknown scene gives null and not a failed operation, so a caller has to check the result
  // before using it.
  EXPECT_EQ(SceneManager::LoadSceneAsync("nowhere"), nullptr);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "Scene \"nowhere\" is not in a loaded asset bundle nor built in"), 1);

  auto operation = SceneManager::LoadSceneAsync("vru_login");
  // The bundle goes while the load is under way. The operation still completes, but no object
  // wakes and the listener hears nothing, so being done does not prove that a scene was loaded.
  bundle_->Unload(false);
  FinishWorkAndStep();
  EXPECT_TRUE(operation->IsDone());
  EXPECT_EQ(SceneObject::Find("Stage"), nullptr);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "its asset bundle was unloaded"), 1);
  EXPECT_EQ(journal, std::vector<std::string>{});
}

TEST_F(SceneManagerTest, BuiltInScenesAreFoundByPathAndResourcesPath) {
  ASSERT_TRUE(Engine::Resources::Mount(StreamOf(BuildBundle(
      "builtin", json::array({{{"type", "scene"}, {"name", "UScenes/Empty"}, {"roots", json::array()}}})))));
  auto object = SceneObject::Create("Old");
  // Three spellings of one scene: with the resources prefix, by its full path and by its last
  // segment. Each pass is a single load, so the first already removes the old object.
  for (const char* name : {"Resources/UScenes/Empty", "UScenes/Empty", "Empty"}) {
    SCOPED_TRACE(name);
    auto operation = SceneManager::LoadSceneAsync(name);
    ASSERT_NE(operation, nullptr);
    FinishWorkAndStep();
    EXPECT_EQ(SceneManager::GetActiveScene().Path(), "UScenes/Empty");
  }
  EXPECT_FALSE(object);
  // Only built-in scenes answer to the "Resources/" path.
  EXPECT_EQ(SceneManager::LoadSceneAsync("Resources/overlay"), nullptr);
}

TEST_F(SceneManagerTest, ResetDropsListenersAndPendingLoads) {
  auto operation = SceneManager::LoadSceneAsync("overlay");
  Runtime::ThreadPool::WaitForIdle();
  // The background work has ended but has not taken effect. The reset drops it, so the next step
  // neither wakes objects nor completes the operation.
  Engine::FrameDriver::Reset();
  Engine::FrameDriver::Step();
  EXPECT_FALSE(operation->IsDone());
  // A reset leaves one scene without a name, not zero scenes.
  EXPECT_EQ(SceneManager::SceneCount(), 1);
  EXPECT_EQ(SceneManager::GetActiveScene().Name(), "");
  EXPECT_TRUE(journal.empty());
}

}  // namespace
