// Test fixture for the SDK bridge: a headless engine presenting itself as an Android device, with the
// scripted SDK, the launch reporter and the player's activity installed, and every SDK singleton fresh.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/ThreadHelper.h"
#include "core/TimerManager.h"
#include "net/HttpDNS.h"
#include "platform/android/AndroidLooper.h"
#include "platform/android/DeviceFacts.h"
#include "platform/android/GameActivity.h"
#include "platform/android/JavaRegistry.h"
#include "platform/android/LaunchReporter.h"
#include "platform/android/NativeLibrary.h"
#include "platform/android/PlayerActivity.h"
#include "platform/android/QnSdkBridge.h"
#include "platform/android/SceneMessenger.h"
#include "platform/crashreport/CrashReportClient.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/runtime/ThreadPool.h"
#include "sdk/AndroidCallVantrel.h"
#include "sdk/ICallBackManager.h"
#include "sdk/ReportSDK.h"
#include "sdk/SDKManager.h"
#include "sdk/SDKTools.h"
#include "sdk/Vantrel.h"
#include "sdk/VantrelCallAndroid.h"
#include "tests/support/AndroidDevice.h"
#include "tests/support/EngineFixture.h"

namespace TestSupport {

// A receiver that records what reaches it (any thread).
class RecordingReceiver : public VantrelV4::ICallBackManager {
 public:
  struct Result {
    std::string moduleName, funcName, result;
  };
  struct Failure {
    int code;
    std::string msg;
  };

  void OnCallBack(const std::string& moduleName, const std::string& funcName, const std::string& result) override {
    std::lock_guard guard(lock_);
    results_.push_back({moduleName, funcName, result});
  }
  void OnException(int code, const std::string& msg) override {
    std::lock_guard guard(lock_);
    failures_.push_back({code, msg});
  }
  std::vector<Result> Results() {
    std::lock_guard guard(lock_);
    return results_;
  }
  std::vector<Failure> Failures() {
    std::lock_guard guard(lock_);
    return failures_;
  }

 private:
  std::mutex lock_;
  std::vector<Result> results_;
  std::vector<Failure> failures_;
};

class SdkFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Core::ThreadHelper::Init();
    Android::PackageFacts package;
    package.packageName = "com.example.game";
    package.versionCode = 42;
    const AndroidDevice device = AndroidDevice::Install(package, Script(), "OpenGL ES 3.2 V@415.0");
    activity = device.activity;
    sdk = device.sdk;
    reporter = device.reporter;
  }
  void TearDown() override {
    Runtime::ThreadPool::WaitForIdle();
    EngineFixture::TearDown();
  }

  // The scripted SDK each test starts with.
  virtual Android::SdkScript Script() { return {}; }

  // One frame as the program runs it: the engine frame, the Android looper, then timers and the queue.
  static void Frame() {
    Engine::FrameDriver::Step();
    Android::AndroidLooper::RunOnce();
    Core::TimerManager::Update();
    Core::ThreadHelper::Update();
  }
  static void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }

  // The SDK gate opened as after a successful start, with `receiver` as the primary receiver.
  void OpenGate(std::shared_ptr<VantrelV4::ICallBackManager> receiver = nullptr) {
    SDKModule::SDKManager::InitSDK(true, std::move(receiver));
    SDKModule::SDKManager::SetIsSDKInitialized(true);
  }

  // The scene object the Java side sends results to.
  static SDKModule::SDKManager* AddManager() {
    auto object = Engine::SceneObject::Create(SDKModule::SDKManager::ObjectName);
    return object->AddComponent<SDKModule::SDKManager>();
  }

  // Invoke calls the SDK received for one module and function, in order.
  std::vector<Android::SdkCall> InvokesOf(const std::string& moduleName, const std::string& funcName) {
    std::vector<Android::SdkCall> found;
    for (auto& call : sdk->Calls())
      if (call.method.rfind("invoke", 0) == 0 && call.module == moduleName && call.function == funcName)
        found.push_back(call);
    return found;
  }

 protected:
  std::shared_ptr<Android::QnSdkBridge> sdk;
  std::shared_ptr<Android::LaunchReporter> reporter;
  std::shared_ptr<Android::GameActivity> activity;
};

}  // namespace TestSupport
