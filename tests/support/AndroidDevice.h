// Test support: the headless engine presented as an Android device with a package installed, the player's activity, the scripted SDK and the launch reporter.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/android/GameActivity.h"
#include "platform/android/LaunchReporter.h"
#include "platform/android/PlayerActivity.h"
#include "platform/android/QnSdkBridge.h"
#include "platform/engine/Application.h"

namespace TestSupport {

// The Android side's stand-ins a test talks to; they answer while these are held.
struct AndroidDevice {
  std::shared_ptr<Android::GameActivity> activity;   // the game's activity: permissions, exits
  std::shared_ptr<Android::QnSdkBridge> sdk;         // the scripted publisher SDK
  std::shared_ptr<Android::LaunchReporter> reporter;  // the launch-step reporter

  // The engine's platform becomes an Android device; the player's activity gets `package`, then the game's
  // activity, the SDK answering by `script` and the reporter with `glesVersion` are installed.
  static AndroidDevice Install(const Android::PackageFacts& package, Android::SdkScript script,
                               std::string glesVersion = "OpenGL ES 3.2") {
    Engine::Application::SetPlatform(Engine::Platform::AndroidDevice);
    Android::PlayerActivity::Install(package);
    AndroidDevice device;
    device.activity = Android::GameActivity::Install();
    device.sdk = Android::QnSdkBridge::Install(std::move(script));
    device.reporter = Android::LaunchReporter::Install(std::move(glesVersion));
    return device;
  }
};

}  // namespace TestSupport
