// Test fixture of the launcher: a headless Android device with the built test package installed, the scripted SDK,
// the launch reporter, a fresh persistent data folder, and every launcher, UI and SDK singleton reset.
#pragma once

#include "core/ThreadHelper.h"
#include "core/TimerManager.h"
#include "launcher/HotfixTip.h"
#include "launcher/LauncherLoader.h"
#include "package/BundleSystem.h"
#include "package/Shaders.h"
#include "platform/android/AndroidLooper.h"
#include "platform/android/DeviceFacts.h"
#include "platform/android/GameActivity.h"
#include "platform/android/JavaRegistry.h"
#include "platform/android/LaunchReporter.h"
#include "platform/android/PlayerActivity.h"
#include "platform/android/QnSdkBridge.h"
#include "platform/android/SceneMessenger.h"
#include "platform/crashreport/CrashReportClient.h"
#include "platform/engine/Application.h"
#include "platform/engine/Caching.h"
#include "platform/engine/ComponentTypes.h"
#include "platform/engine/EngineSettings.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SplashScreen.h"
#include "platform/engine/Time.h"
#include "platform/runtime/FileStream.h"
#include "platform/runtime/ThreadPool.h"
#include "platform/ui/GRoot.h"
#include "platform/ui/GTween.h"
#include "tests/sdk/SdkFixture.h"
#include "platform/ui/UIObjectFactory.h"
#include "platform/ui/UIPackage.h"
#include "sdk/AndroidCallVantrel.h"
#include "sdk/ReportSDK.h"
#include "sdk/SDKManager.h"
#include "sdk/SDKTools.h"
#include "sdk/Vantrel.h"
#include "sdk/VantrelCallAndroid.h"
#include "tests/launcher/LauncherContent.h"
#include "tests/support/AndroidDevice.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace LauncherTest {

class LauncherFixture : public TestSupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    const Tools::BuiltContent& content = Content();
    steps = LauncherLoader::RealSteps();
    static int counter = 0;
    persistent = TestRoot() / ("data-" + std::to_string(++counter));
    std::filesystem::create_directories(persistent);
    Engine::Application::SetPersistentDataPath(persistent.string());
    Engine::Application::SetStreamingAssetsPath(content.package.streamingAssetsPath);
    Engine::Application::SetVersion("1.2.0");
    Engine::Application::SetBuildGuid("build-a");
    // An unchanged build: the hot-update folder stays unless a test says otherwise.
    Engine::PreferenceStore::SetString("APP_BUILD_GUID", "1.2.0_build-a");
    Android::PackageFacts package;
    package.packageResourcePath = content.package.packagePath;
    package.packageName = "com.example.game";
    package.versionCode = 1;
    const TestSupport::AndroidDevice device = TestSupport::AndroidDevice::Install(package, Script());
    activity = device.activity;
    sdk = device.sdk;
    reporter = device.reporter;
    // The package index, as the launcher builds it when it wakes (the first time in the program).
    Core::BundleSystem::Initialize();
  }

  // The scripted SDK each test starts with.
  virtual Android::SdkScript Script() { return {}; }

  // One frame as the client program runs it: the engine frame, then the Android looper.
  static void Frame() {
    Engine::FrameDriver::Step();
    Android::AndroidLooper::RunOnce();
  }
  static void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }

  // The first scene: the object "SDKManager" and the launcher object with a LauncherLoader whose
  // serialized fields are `fields` and whose steps are `steps`; the loader wakes inside the call.
  LauncherLoader* StartLauncher(const nlohmann::json& fields = nlohmann::json::object()) {
    auto manager = Engine::SceneObject::Create(SDKModule::SDKManager::ObjectName);
    manager->AddComponent<SDKModule::SDKManager>();
    auto object = Engine::SceneObject::Create("Launcher");
    object->SetActive(false);
    LauncherLoader::RegisterType();
    auto* loader = dynamic_cast<LauncherLoader*>(
        Engine::ComponentTypes::Add(*object, LauncherLoader::TypeName, Engine::SerializedFields(&fields, nullptr)));
    loader->steps = steps;
    object->SetActive(true);
    return loader;
  }

  // The names of the launch-step reports sent so far, in order.
  std::vector<std::string> Reports() const {
    std::vector<std::string> names;
    for (const auto& text : reporter->Submitted()) names.push_back(text.substr(0, text.find('&')));
    return names;
  }

  // Copies a bundle of the content-server tree into the hot-update folder.
  void PutInHotUpdateFolder(const std::string& file) {
    const auto target = persistent / "GameRes" / file;
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(std::filesystem::path(Content().serverFolder) / file, target,
                               std::filesystem::copy_options::overwrite_existing);
  }

  // Mounts the built-in resources, for resource mode.
  static void MountResources() {
    ASSERT_TRUE(Engine::Resources::Mount(std::make_unique<Runtime::FileStream>(
        Content().builtinResources, Runtime::FileMode::Open, Runtime::FileAccess::Read)));
  }

  LauncherSteps steps;                // the real steps; a test replaces some before StartLauncher
  std::filesystem::path persistent;  // this test's persistent data folder
  std::shared_ptr<Android::QnSdkBridge> sdk;
  std::shared_ptr<Android::LaunchReporter> reporter;
  std::shared_ptr<Android::GameActivity> activity;
};

}  // namespace LauncherTest
