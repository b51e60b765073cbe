// Asset bundles: typed loads of every kind, lazy chunked reads, asynchronous loads, unloading, references across bundles.
#include "platform/engine/AssetBundle.h"

#include <cmath>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Material.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObjectTemplate.h"
#include "platform/engine/SettingsAsset.h"
#include "platform/engine/Shader.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/Texture.h"
#include "tests/platform/engine/ContentFixture.h"

namespace {

using namespace ContentFixture;
using Engine::AssetBundle;
using Engine::LogLevel;

// Builds bundles in memory, opens them through streams and checks what each load returns, logs and
// reads. A Probe shared with a stream counts its reads and can make one fail, so a test sees when
// bytes are fetched and not just the result. Asynchronous requests need two things in order: the
// pool must finish the work, then a frame step must deliver the completion. kKinds is the shared
// content. Its sprite and material refer to other entries by name, and "Hero" names both an object
// and a texture.
const json kKinds = json::array({
    {{"type", "text"}, {"name", "Readme"}, {"text", "hello"}},
    {{"type", "texture"}, {"name", "Atlas"}, {"width", 2}, {"height", 1}, {"format", "RGBA32"}},
    {{"type", "sprite"}, {"name", "Sword"}, {"texture", "Atlas"}, {"rect", {0, 0, 1, 1}}, {"pivot", {0, 1}}},
    {{"type", "audio"}, {"name", "Hit"}, {"channels", 2}, {"frequency", 22050}, {"frames", 441}},
    {{"type", "shader"}, {"name", "Custom/Water"}, {"properties", {"_MainTex", "_Color"}}, {"passes", {"Base"}}},
    {{"type", "material"}, {"name", "Water"}, {"shader", "Custom/Water"}, {"keywords", {"WAVES"}},
     {"floats", {{"_Speed", 1.5}}}, {"colors", {{"_Color", {1, 0, 0, 1}}}}, {"textures", {{"_MainTex", "Atlas"}}}},
    {{"type", "object"}, {"name", "Hero"}, {"root", {{"children", {{{"name", "Weapon"}}}}}}},
    {{"type", "settings"}, {"name", "Tuning"}, {"class", "TuningSettings"}, {"fields", {{"speed", 3}}}},
    {{"type", "texture"}, {"name", "Hero"}, {"width", 1}, {"height", 1}},
    {{"type", "scene"}, {"name", "Arena"}, {"roots", json::array()}},
});

class AssetBundleTest : public TestSupport::EngineFixture {};

TEST_F(AssetBundleTest, LoadsEveryKindByNameAndType) {
  auto bundle = AssetBundle::LoadFromStream(StreamOf(BuildBundle("kinds.bytes", kKinds)));
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->Name(), "kinds.bytes");
  EXPECT_EQ(bundle->GetAllScenePaths(), std::vector<std::string>{"Arena"});
  // The ten specs give nine names: the scene is listed apart, and "Hero" counts twice because it
  // is two assets.
  EXPECT_EQ(bundle->GetAllAssetNames().size(), kKinds.size() - 1);

  // The lookup ignores case, while Name() keeps the spelling the bundle was built with.
  auto text = bundle->LoadAsset<Engine::TextAsset>("readme");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Text(), "hello");
  EXPECT_EQ(text->Name(), "Readme");

  auto sprite = bundle->LoadAsset<Engine::Sprite>("Sword");
  ASSERT_NE(sprite, nullptr);
  // Compares pointers, not contents: the texture reached through the sprite's reference and the
  // one loaded by name must be one object, or edits to one would not show in the other.
  EXPECT_EQ(sprite->GetTexture(), bundle->LoadAsset<Engine::Texture>("Atlas"));
  EXPECT_EQ(sprite->GetTexture()->Width(), 2);
  EXPECT_EQ(sprite->GetRect(), (Engine::Rect{0, 0, 1, 1}));
  EXPECT_EQ(sprite->PivotY(), 1.0f);

  auto clip = bundle->LoadAsset<Engine::AudioClip>("Hit");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Channels(), 2);
  EXPECT_EQ(clip->Samples(), 441);
  // 441 frames / 22050 Hz = 0.02 seconds. The length counts frames, not the 882 single samples of
  // two channels.
  EXPECT_FLOAT_EQ(clip->Length(), 0.02f);
  // Room for two stereo frames, filled with 7 so that the zeros expected below can only come from
  // GetData.
  std::vector<float> samples(4, 7.0f);
  EXPECT_TRUE(clip->GetData(samples, 0));
  EXPECT_EQ(samples, std::vector<float>(4, 0.0f));  // silent

  auto material = bundle->LoadAsset<Engine::Material>("Water");
  ASSERT_NE(material, nullptr);
  ASSERT_NE(material->GetShader(), nullptr);
  EXPECT_EQ(material->GetShader()->Name(), "Custom/Water");
  EXPECT_TRUE(material->GetShader()->HasProperty("_Color"));
  EXPECT_TRUE(material->IsKeywordEnabled("WAVES"));
  EXPECT_EQ(material->GetFloat("_Speed"), 1.5f);
  EXPECT_EQ(material->GetColor("_Color"), (Engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(material->GetTexture("_MainTex"), sprite->GetTexture());

  auto settings = bundle->LoadAsset<Engine::SettingsAsset>("Tuning");
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->TypeName(), "TuningSettings");
  EXPECT_EQ(settings->Fields().GetInt("speed"), 3);

  // One name, two kinds: the type decides; a kind the name does not have gives null.
  auto heroTemplate = bundle->LoadAsset<Engine::SceneObjectTemplate>("HERO");
  ASSERT_NE(heroTemplate, nullptr);
  EXPECT_EQ(heroTemplate->Root().children.at(0).name, "Weapon");
  // Atlas is 2 wide and this texture 1, so the width shows which one was picked.
  EXPECT_EQ(bundle->LoadAsset<Engine::Texture>("Hero")->Width(), 1);
  EXPECT_EQ(bundle->LoadAsset<Engine::Shader>("Hero"), nullptr);
  EXPECT_EQ(bundle->LoadAsset("Arena"), nullptr);  // scenes load through the scene manager only
  // Loading again gives the same object.
  EXPECT_EQ(bundle->LoadAsset<Engine::SceneObjectTemplate>("Hero"), heroTemplate);
  // Atlas and Hero. The object also called "Hero" is not counted, since the filter is the type.
  EXPECT_EQ(bundle->LoadAllAssets<Engine::Texture>().size(), 2u);
  EXPECT_EQ(bundle->LoadAllAssets<Engine::Sprite>().size(), 1u);
}

TEST_F(AssetBundleTest, ReadsOnlyTheIndexUntilAnAssetIsLoadedAndNeverMoreThanTheBufferAtOnce) {
  // Far longer than the 64-byte buffer given below, so the text cannot arrive in one read.
  const std::string longText(1000, 'x');
  auto probe = std::make_shared<Probe>();
  auto bytes = BuildBundle("lazy.bytes", json::array({{{"type", "text"}, {"name", "A"}, {"text", longText}},
                                                      {{"type", "text"}, {"name", "B"}, {"text", "b"}}}));
  // The second argument limits the size of a single read, for the index as well as for payloads.
  auto bundle = AssetBundle::LoadFromStream(StreamOf(bytes, probe), 64);
  ASSERT_NE(bundle, nullptr);
  // Taken after opening, so that later differences count payload reads alone.
  const int indexReads = probe->reads;
  EXPECT_GT(indexReads, 0);
  EXPECT_LE(probe->largestRead, 64);
  auto a = bundle->LoadAsset<Engine::TextAsset>("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Text(), longText);
  // 1000 / 64 is 15 in whole numbers, while 1000 bytes in pieces of at most 64 need 16 reads, so
  // the bound holds however the pieces fall.
  EXPECT_GE(probe->reads - indexReads, 1000 / 64);  // the payload came through the stream, in pieces
  EXPECT_LE(probe->largestRead, 64);
  const int afterA = probe->reads;
  bundle->LoadAsset<Engine::TextAsset>("A");
  EXPECT_EQ(probe->reads, afterA);  // loaded objects are not read again
  bundle->Unload(true);
  // Unloading lets go of the stream too. The test can still ask because it shares ownership of the
  // probe.
  EXPECT_TRUE(probe->closed);
}

TEST_F(AssetBundleTest, AsynchronousLoadsReadOnThePoolAndCompleteInALaterFrame) {
  auto probe = std::make_shared<Probe>();
  // The request is returned at once. The bundle can be fetched from it only after completion.
  auto request = AssetBundle::LoadFromStreamAsync(StreamOf(BuildBundle("async.bytes", kKinds), probe));
  std::vector<std::string> calls;
  // The callbacks capture locals by reference, so they must run before the test returns; the step
  // below sees to that.
  request->OnCompleted([&](Engine::AsyncOperation& done) {
    calls.push_back("first");
    EXPECT_TRUE(done.IsDone());
  });
  request->OnCompleted([&](Engine::AsyncOperation&) { calls.push_back("second"); });
  // Waits for the pool without running a frame, which separates finished work from delivered
  // completion. Stepping here as well would hide the difference the next two checks look for.
  Runtime::ThreadPool::WaitForIdle();
  EXPECT_FALSE(request->IsDone());  // the work is over, but completion waits for a frame
  EXPECT_TRUE(calls.empty());
  Engine::FrameDriver::Step();
  ASSERT_TRUE(request->IsDone());
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  // Shows that the stream was read away from the main thread.
  EXPECT_GT(probe->offMainReads, 0);
  auto bundle = request->GetAssetBundle();
  ASSERT_NE(bundle, nullptr);
  // The list is shared by the whole process, so this holds only if no earlier test left a bundle
  // loaded.
  EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles(), std::vector<std::shared_ptr<AssetBundle>>{bundle});
  // A callback added after completion runs inside the call.
  bool late = false;
  request->OnCompleted([&](Engine::AsyncOperation&) { late = true; });
  EXPECT_TRUE(late);

  const int readsBefore = probe->offMainReads;
  auto asset = bundle->LoadAssetAsync<Engine::Material>("water");
  FinishWorkAndStep();
  ASSERT_TRUE(asset->IsDone());
  // Loading the material also brings in the shader and texture it refers to, within the one
  // request.
  ASSERT_NE(asset->GetAsset<Engine::Material>(), nullptr);
  EXPECT_GT(probe->offMainReads, readsBefore);
  // The asynchronous and the direct load share the same loaded object.
  EXPECT_EQ(asset->GetAsset(), bundle->LoadAsset<Engine::Material>("Water"));

  // Already loaded, nothing to read: still not inside the call, nor in the frame it started in.
  std::shared_ptr<Engine::AssetRequest> again;
  // Runs a given function once from inside the update phase, so that a load can be started in the
  // middle of a frame.
  struct Starter : Engine::Component {
    std::function<void()> start;
    void OnUpdate() override {
      // std::exchange empties the member before the call, so the function runs in one frame only.
      // If it stayed set, the step in FinishWorkAndStep would start a new request, and the IsDone
      // check would look at that one.
      if (start) std::exchange(start, nullptr)();
    }
  };
  auto starter = Engine::SceneObject::Create("Starter")->AddComponent<Starter>();
  starter->start = [&] { again = bundle->LoadAssetAsync<Engine::Material>("Water"); };
  Engine::FrameDriver::Step();  // starts it in this frame's update phase
  ASSERT_NE(again, nullptr);
  // The step that started the request has ended, yet the request is still open: callers may rely
  // on having time to add callbacks, whether or not the asset was cached.
  EXPECT_FALSE(again->IsDone());
  FinishWorkAndStep();
  EXPECT_TRUE(again->IsDone());
  EXPECT_EQ(again->GetAsset(), asset->GetAsset());

  auto all = bundle->LoadAllAssetsAsync<Engine::Texture>();
  auto missing = bundle->LoadAssetAsync<Engine::Texture>("nothing");
  FinishWorkAndStep();
  EXPECT_EQ(all->AllAssets().size(), 2u);
  // An unknown name still completes, with null, so code waiting on the request does not hang.
  EXPECT_TRUE(missing->IsDone());
  EXPECT_EQ(missing->GetAsset(), nullptr);
}

TEST_F(AssetBundleTest, ABundleNameIsLoadedOnceAtATime) {
  auto bytes = BuildBundle("once.bytes", kKinds);
  auto first = AssetBundle::LoadFromStream(StreamOf(bytes));
  ASSERT_NE(first, nullptr);
  // The clash is found by the bundle's name, not by the stream, which is a new one here.
  EXPECT_EQ(AssetBundle::LoadFromStream(StreamOf(bytes)), nullptr);
  EXPECT_EQ(CountLogged(LogLevel::Error, "\"once.bytes\" is already loaded"), 1);
  // The asynchronous way refuses the same clash, but reports it as a completed request without a
  // bundle.
  auto request = AssetBundle::LoadFromStreamAsync(StreamOf(bytes));
  FinishWorkAndStep();
  EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(request->GetAssetBundle(), nullptr);
  // Even Unload(false), which keeps the loaded objects, frees the name for the next load.
  first->Unload(false);
  EXPECT_EQ(AssetBundle::FindLoaded("once.bytes"), nullptr);
  EXPECT_NE(AssetBundle::LoadFromStream(StreamOf(bytes)), nullptr);
}

TEST_F(AssetBundleTest, UnloadKeepsOrDestroysTheLoadedObjects) {
  auto bytes = BuildBundle("unload.bytes", kKinds);
  auto bundle = AssetBundle::LoadFromStream(StreamOf(bytes));
  auto held = bundle->LoadAsset<Engine::TextAsset>("Readme");
  // Made from a weak pointer, so the test does not own the shader. The text in `held` is owned,
  // and that is the one difference the sweep below acts on.
  Engine::Handle<Engine::Asset> dropped(std::weak_ptr<Engine::Asset>(bundle->LoadAsset<Engine::Shader>("Custom/Water")));
  bundle->Unload(false);
  EXPECT_TRUE(bundle->IsDestroyed());
  EXPECT_FALSE(held->IsDestroyed());
  EXPECT_TRUE(dropped);  // kept until the unused-asset sweep
  // A load on an unloaded bundle gives null and an error naming the bundle; the kept text is not
  // handed out again.
  EXPECT_EQ(bundle->LoadAsset("Readme"), nullptr);
  EXPECT_EQ(CountLogged(LogLevel::Error, "LoadAsset on the unloaded asset bundle \"unload.bytes\""), 1);
  Engine::Resources::UnloadUnusedAssets();
  EXPECT_TRUE(dropped);  // the sweep completes in a later frame
  Engine::FrameDriver::Step();
  EXPECT_FALSE(dropped);
  EXPECT_FALSE(held->IsDestroyed());

  // The same bytes can be loaded again because the unload above freed the name.
  auto again = AssetBundle::LoadFromStream(StreamOf(bytes));
  auto material = again->LoadAsset<Engine::Material>("Water");
  // The shared pointer is a temporary that ends with this statement; from here on the test only
  // watches the object and does not keep it.
  Engine::Handle<Engine::SceneObjectTemplate> handle(again->LoadAsset<Engine::SceneObjectTemplate>("Hero").get());
  again->Unload(true);
  // Unload(true) destroys objects even while they are held. The pointer stays valid to ask, but
  // the object reports itself destroyed.
  EXPECT_TRUE(material->IsDestroyed());
  EXPECT_EQ(material->GetShader(), nullptr);  // destroyed objects let go of what they held
  EXPECT_FALSE(handle);
}

TEST_F(AssetBundleTest, LoadsInFlightEndWithNothingWhenTheirBundleIsUnloaded) {
  auto bundle = AssetBundle::LoadFromStream(StreamOf(BuildBundle("flight.bytes", kKinds)));
  auto request = bundle->LoadAssetAsync<Engine::TextAsset>("Readme");
  // No frame is stepped between the request and the unload, so the request is still open here even
  // if the pool has already read the bytes.
  bundle->Unload(true);
  FinishWorkAndStep();
  // The request must complete all the same; dropping it would leave its callbacks waiting for
  // ever.
  EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(request->GetAsset(), nullptr);
}

TEST_F(AssetBundleTest, ReadFailuresAndCorruptPayloadsGiveNullAndLeaveTheRestLoadable) {
  auto probe = std::make_shared<Probe>();
  Tools::BundleWriter writer("faults.bytes");
  writer.Add(Engine::AssetKind::TextAsset, "Good", {}, Bytes{'o', 'k'});
  writer.Add(Engine::AssetKind::TextAsset, "Flaky", {}, Bytes{'f'});
  writer.Add(Engine::AssetKind::TextAsset, "Later", {}, Bytes{'l'});
  // AddRaw takes the payload as it is, including the reference count that Add writes from its
  // arguments.
  writer.AddRaw(Engine::AssetKind::Texture, "Broken", Bytes{0, 0, 0, 0, 9});  // no references, then a cut body
  writer.AddRaw(Engine::AssetKind::SceneObjectTemplate, "BadFields",
                [] {
                  Tools::PayloadWriter payload;
                  // Zero references, the same four bytes that open "Broken".
                  payload.U32(0);
                  payload.Text("Root");
                  payload.U8(1);
                  payload.I32(0);
                  payload.U32(1);
                  payload.Text("Type");
                  payload.U8(1);
                  // The fault: the component's fields are text that does not parse as JSON. The
                  // load must turn the parse error into a null result.
                  payload.Text("{not json");
                  payload.U32(0);
                  return payload.Take();
                }());
  auto bundle = AssetBundle::LoadFromStream(StreamOf(writer.Finish(), probe));
  ASSERT_NE(bundle, nullptr);
  // Makes the very next read fail. If opening took 3 reads, the 4th fails and the 5th works again,
  // which is why the retry below succeeds. Set after opening, so the index is read whole.
  probe->failAtRead = probe->reads + 1;
  EXPECT_EQ(bundle->LoadAsset("Flaky"), nullptr);
  EXPECT_EQ(CountLogged(LogLevel::Error, "injected read failure"), 1);
  EXPECT_NE(bundle->LoadAsset("Flaky"), nullptr);  // a failed load is not remembered
  EXPECT_EQ(bundle->LoadAsset("Broken"), nullptr);
  EXPECT_EQ(bundle->LoadAsset("BadFields"), nullptr);
  // One each for "Broken" and "BadFields". The read failure above is logged under its own text.
  EXPECT_EQ(CountLogged(LogLevel::Error, "Corrupt asset payload"), 2);
  EXPECT_EQ(bundle->LoadAsset<Engine::TextAsset>("Good")->Text(), "ok");

  // The same on the pool: the request ends with nothing and the error is logged when it completes.
  probe->failAtRead = probe->reads + 1;
  auto request = bundle->LoadAssetAsync("Later");
  FinishWorkAndStep();
  EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(request->GetAsset(), nullptr);
  // The count runs over the whole test: one from "Flaky" and one from here.
  EXPECT_EQ(CountLogged(LogLevel::Error, "injected read failure"), 2);
  EXPECT_NE(bundle->LoadAsset("Later"), nullptr);
}

TEST_F(AssetBundleTest, ReferencesAcrossBundlesResolveOnlyWhileTheOtherBundleIsLoaded) {
  const json shaders = json::array({{{"type", "shader"}, {"name", "Custom/Glass"}}});
  // Glass needs a shader from the other bundle, while Loop and Other refer to each other within
  // this one.
  const json materials = json::array({
      {{"type", "material"}, {"name", "Glass"}, {"shader", "Custom/Glass"}},
      {{"type", "object"}, {"name", "Loop"}, {"root", {{"components", {{{"type", "Holder"}, {"fields", {{"next", {{"$asset", "Other"}}}}}}}}}}},
      {{"type", "object"}, {"name", "Other"}, {"root", {{"components", {{{"type", "Holder"}, {"fields", {{"next", {{"$asset", "Loop"}}}}}}}}}}},
  });
  const auto shaderBytes = BuildBundle("shaders.bytes", shaders);
  // The last argument tells the builder what shaders.bytes contains, so that the reference is
  // stored with that bundle's name, as the warning below shows.
  const auto materialBytes = BuildBundle("materials.bytes", materials, {{"shaders.bytes", shaders}});

  auto withoutShaders = AssetBundle::LoadFromStream(StreamOf(materialBytes));
  // A reference that cannot be resolved does not fail the load: the material arrives without a
  // shader, and a warning says what was missing.
  auto lonely = withoutShaders->LoadAsset<Engine::Material>("Glass");
  ASSERT_NE(lonely, nullptr);
  EXPECT_EQ(lonely->GetShader(), nullptr);
  EXPECT_EQ(CountLogged(LogLevel::Warning, "refers to \"Custom/Glass\" of \"shaders.bytes\", which is not loaded"), 1);
  // A cycle of references ends where it closes instead of recursing.
  auto loop = withoutShaders->LoadAsset<Engine::SceneObjectTemplate>("Loop");
  ASSERT_NE(loop, nullptr);
  auto other = std::dynamic_pointer_cast<Engine::SceneObjectTemplate>(loop->References().at(0));
  ASSERT_NE(other, nullptr);
  // Loading Loop loads Other, whose reference leads back to Loop while that is still loading, so
  // it becomes null. Code that follows references must expect such a gap.
  EXPECT_EQ(other->References().at(0), nullptr);
  // Needed before the same bytes are loaded again, since a name can be loaded only once at a time.
  withoutShaders->Unload(true);

  // Must be loaded before Glass is, because the reference is looked up when the material loads.
  auto shaderBundle = AssetBundle::LoadFromStream(StreamOf(shaderBytes));
  auto materialBundle = AssetBundle::LoadFromStream(StreamOf(materialBytes));
  auto glass = materialBundle->LoadAsset<Engine::Material>("Glass");
  ASSERT_NE(glass->GetShader(), nullptr);
  EXPECT_EQ(glass->GetShader(), shaderBundle->LoadAsset<Engine::Shader>("custom/glass"));
}

}  // namespace
