// Test helpers of the audio tests: probe configurations that record their calls, banks built into a package and loaded through the resource manager.
#pragma once

#include "audio/engine/AudioParameter.h"
#include "audio/engine/AudioSwitch.h"
#include "audio/engine/MusicContainer.h"
#include "audio/engine/SoundContainer.h"
#include "audio/engine/TnAssetLoader.h"
#include "audio/engine/VoiceEvent.h"
#include "package/ResourceManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SettingsAsset.h"
#include "platform/runtime/ThreadPool.h"
#include "package/BundleStreamFile.h"
#include "tests/package/PackageFixtures.h"
#include "tests/support/EngineFixture.h"
#include "tools/content/ContentBuilder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace AudioFixtures {

using nlohmann::json;

// Every call a probe configuration received, as "<operation> <asset name> <object name or ->".
inline std::vector<std::string>& Calls() {
  // A local static of an inline function is one object for the whole test program, so every source
  // file including this header appends to the same list. It outlives a single test, which is why
  // the fixtures clear it.
  static std::vector<std::string> calls;
  return calls;
}

// A null object becomes "-", so the object field of an entry is not left blank.
inline std::string ObjectName(const Engine::SceneObject* object) {
  return object == nullptr ? std::string("-") : object->Name();
}

// Matches by prefix only: "Stop" also counts "StopAll Sfx_Hit". End the prefix with a space to
// pick out a single operation.
inline int CountCalls(const std::string& prefix) {
  int count = 0;
  for (const auto& call : Calls())
    if (call.rfind(prefix, 0) == 0) ++count;
  return count;
}

// Records its operations; a play answers the event's own name.
template <class Base>
class Probe : public Base {
 public:
  // The this-> is required: Name comes from a base that depends on the template parameter, and an
  // unqualified call would not be looked up there.
  void Init() override { Calls().push_back("Init " + this->Name()); }
  void Dispose() override { Calls().push_back("Dispose " + this->Name()); }
  // The end callback is dropped, so code waiting for a play to finish gets no signal from a probe.
  std::string Play(Engine::SceneObject* source, float fade, Tonalis::Configs::EndCallback) override {
    // Only whether there is a fade is kept, not its length: 0.5 gives "Play Sfx_Hit Hero fade", 0
    // gives "Play Sfx_Hit Hero".
    Calls().push_back("Play " + this->Name() + " " + ObjectName(source) + (fade > 0 ? " fade" : ""));
    return this->Name();
  }
  void Stop(Engine::SceneObject* source, float) override { Calls().push_back("Stop " + this->Name() + " " + ObjectName(source)); }
  void StopAll(float) override { Calls().push_back("StopAll " + this->Name()); }
  void Mute(Engine::SceneObject* source, float) override { Calls().push_back("Mute " + this->Name() + " " + ObjectName(source)); }
  void UnMute(Engine::SceneObject* source, float) override {
    Calls().push_back("UnMute " + this->Name() + " " + ObjectName(source));
  }
  void Pause(Engine::SceneObject* source, float) override { Calls().push_back("Pause " + this->Name() + " " + ObjectName(source)); }
  void Resume(Engine::SceneObject* source, float) override {
    Calls().push_back("Resume " + this->Name() + " " + ObjectName(source));
  }
};
using ProbeSound = Probe<Tonalis::Configs::SoundContainer>;
using ProbeMusic = Probe<Tonalis::Configs::MusicContainer>;
class ProbeVoice : public Probe<Tonalis::Configs::VoiceEvent> {
 public:
  float CurrentClipLength() const override { return 2.5f; }
};

class ProbeSwitch : public Tonalis::Configs::AudioSwitch {
 public:
  void Init() override { Calls().push_back("Init " + Name()); }
  void Dispose() override { Calls().push_back("Dispose " + Name()); }
  void SetSwitchGlobal(const std::string& value) override { Calls().push_back("SetSwitchGlobal " + Name() + " " + value); }
  void SetSwitch(Engine::SceneObject* affected, const std::string& value) override {
    Calls().push_back("SetSwitch " + Name() + " " + ObjectName(affected) + " " + value);
  }
  // A constant, whatever was set before, and the read is not recorded. A test that sees "Grass"
  // has shown that the call reached the probe, not that a value was stored.
  std::string GetSwitch(Engine::SceneObject*) override { return "Grass"; }
};

class ProbeParameter : public Tonalis::Configs::AudioParameter {
 public:
  void Init() override { Calls().push_back("Init " + Name()); }
  void Dispose() override { Calls().push_back("Dispose " + Name()); }
  // The cast drops the fraction, so 3 is recorded as "3" instead of "3.000000", but 3.9 would be
  // "3" as well. Use whole numbers in tests.
  void SetValueGlobal(float value) override { Calls().push_back("SetValueGlobal " + Name() + " " + std::to_string(int(value))); }
  void SetValue(float value, Engine::SceneObject* affected) override {
    Calls().push_back("SetValue " + Name() + " " + ObjectName(affected) + " " + std::to_string(int(value)));
  }
  float GetValue(Engine::SceneObject*) override { return 7; }
};

inline void RegisterProbes() {
  Engine::SettingsAsset::RegisterType<ProbeSound>("ProbeSound");
  Engine::SettingsAsset::RegisterType<ProbeMusic>("ProbeMusic");
  Engine::SettingsAsset::RegisterType<ProbeVoice>("ProbeVoice");
  Engine::SettingsAsset::RegisterType<ProbeSwitch>("ProbeSwitch");
  Engine::SettingsAsset::RegisterType<ProbeParameter>("ProbeParameter");
  Tonalis::TnAssetLoader::RegisterConfigTypes();
}

// A settings asset of the description.
inline json Settings(const std::string& type, const std::string& name, json fields = json::object()) {
  return {{"type", "settings"}, {"class", type}, {"name", name}, {"fields", std::move(fields)}};
}
// The double braces matter: a list holding one name and value pair becomes an object with the key
// $asset, while single braces would give an array of two strings.
inline json Ref(const std::string& name) { return {{"$asset", name}}; }
inline json Refs(const std::vector<std::string>& names) {
  // Starting from an explicit array keeps an empty list of names an empty array; a default json
  // value would stay null.
  json list = json::array();
  for (const auto& name : names) list.push_back(Ref(name));
  return list;
}

// The whole process fresh; the probe types registered; bundles built from `Bundles()` and served by a
// resource manager in bundle mode on the manual clock.
class BankFixture : public TestSupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Calls().clear();
    RegisterProbes();
    // From here time moves only when a test steps a frame, so results don't depend on how fast the
    // machine runs.
    Engine::FrameDriver::UseManualClock();
  }
  void TearDown() override {
    // Pool work must end before the engine is torn down, or a late task could run into state that
    // is already gone.
    Runtime::ThreadPool::WaitForIdle();
    EngineFixture::TearDown();
    for (auto& bundle : Engine::AssetBundle::GetAllLoadedAssetBundles()) bundle->Unload(true);
    Core::BundleStreamFile::CloseAll();
    // Cleared last, because the teardown above may itself make probes record calls, such as
    // Dispose.
    Calls().clear();
  }

  // Builds the package of `bundles` (each {"path", "assets"}) and starts the resource manager on it.
  Core::ResourceManager& Build(const json& bundles) {
    folder_ = PackageFixtures::TestFolder();
    PackageFixtures::WriteText(folder_ / "content/x.txt", "x");
    PackageFixtures::WriteText(folder_ / "description.json", json{{"bundles", bundles}}.dump());
    Tools::ContentOptions options;
    options.contentFolder = (folder_ / "content").string();
    options.descriptionFile = (folder_ / "description.json").string();
    options.packageOutput = (folder_ / "out").string();
    const auto built = Tools::BuildContent(options);
    // Platform and paths are set before the component is added, so the manager finds them in place
    // from its first moment.
    Engine::Application::SetPlatform(Engine::Platform::DesktopPlayer);
    Engine::Application::SetStreamingAssetsPath(built.gameFolder);
    Engine::Application::SetPersistentDataPath((folder_ / "persist").string());
    std::filesystem::create_directories(folder_ / "persist/GameRes");
    auto root = Engine::SceneObject::Create("Root");
    root->KeepAcrossLoads();
    auto* manager = root->AddComponent<Core::ResourceManager>();
    manager->SetIsUseAssetBundle(true);
    // The Root object owns the manager, so the reference holds only as long as that object lives.
    return *manager;
  }

  // Frames until `done` holds (each lets the pool finish first); at most 20.
  static void Pump(const std::function<bool()>& done) {
    // The condition is tested before each frame, so nothing runs when it already holds. After 20
    // frames the loop gives up silently; the caller must still assert the condition.
    for (int i = 0; i < 20 && !done(); ++i) {
      // Letting the pool finish first means a frame sees the completed background work, which
      // keeps the number of frames needed repeatable.
      Runtime::ThreadPool::WaitForIdle();
      Engine::FrameDriver::Step();
    }
  }
  // Runs exactly `count` frames without a condition, for checks tied to a frame number or to
  // something that must not happen.
  static void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      Runtime::ThreadPool::WaitForIdle();
      Engine::FrameDriver::Step();
    }
  }

  std::filesystem::path folder_;
};

}  // namespace AudioFixtures
