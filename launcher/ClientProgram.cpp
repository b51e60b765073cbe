// Setting up the device stand-ins and the first scene, then the frame loop.
#include "launcher/ClientProgram.h"

#include "launcher/LauncherLoader.h"
#include "platform/android/AndroidLooper.h"
#include "platform/android/DeviceFacts.h"
#include "platform/android/GameActivity.h"
#include "platform/android/JavaRegistry.h"
#include "platform/android/LaunchReporter.h"
#include "platform/android/PlayerActivity.h"
#include "platform/android/QnSdkBridge.h"
#include "platform/engine/Application.h"
#include "platform/engine/ComponentTypes.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SplashScreen.h"
#include "platform/runtime/ExceptionText.h"
#include "platform/runtime/FileStream.h"
#include "platform/runtime/ThreadPool.h"
#include "platform/runtime/TlsClient.h"
#include "platform/ui/TerminalView.h"
#include "sdk/SDKManager.h"

#include <nlohmann/json.hpp>

#include <csignal>
#include <fstream>
#include <limits>
#include <ostream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

using nlohmann::json;

// Set by SIGINT or SIGTERM: the frame loop ends after its current frame and the program shuts down as after
// its last frame (a signal during the shutdown changes nothing).
volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

// Catches SIGINT and SIGTERM while it lives; the handlers before it come back afterwards.
class StopSignals {
 public:
  StopSignals() {
    stopRequested = 0;
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &previousInt_);
    ::sigaction(SIGTERM, &action, &previousTerm_);
  }
  ~StopSignals() {
    ::sigaction(SIGINT, &previousInt_, nullptr);
    ::sigaction(SIGTERM, &previousTerm_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  struct sigaction previousInt_ {};
  struct sigaction previousTerm_ {};
};

bool Fail(std::ostream& out, const std::string& reason) {
  out << "client: " << reason << "\n";
  return false;
}

// The Android side's stand-ins; they answer only while these are held.
struct AndroidSide {
  std::shared_ptr<Android::GameActivity> activity;
  std::shared_ptr<Android::LaunchReporter> reporter;
  std::shared_ptr<Android::QnSdkBridge> sdk;
};

// The PEM file of "trustedCertificates", added to the TLS roots before anything connects.
bool TrustCertificates(const json& settings, std::ostream& out) {
  auto member = settings.find("trustedCertificates");
  if (member == settings.end()) return true;
  if (!member->is_string()) return Fail(out, "\"trustedCertificates\" is not a file path");
  const std::string path = member->get<std::string>();
  std::ifstream file(path, std::ios::binary);
  std::stringstream pem;
  pem << file.rdbuf();
  if (!file) return Fail(out, "cannot read the trusted certificates " + path);
  try {
    Runtime::TlsClient::AddTrustedCertificates(pem.str());
  } catch (...) {
    return Fail(out, "no certificate in the trusted certificates " + path);
  }
  return true;
}

// Everything of the settings but Application's own facts, which ApplyDeviceSettings applied.
bool ApplyDevice(const json& settings, std::ostream& out, AndroidSide& android) {
  if (!TrustCertificates(settings, out)) return false;
  if (auto device = settings.find("device"); device != settings.end()) {
    Android::DeviceFacts::Set(Android::DeviceFacts::FromJson(*device));
    Engine::Screen::SetSize(Android::DeviceFacts::Current().screenWidth, Android::DeviceFacts::Current().screenHeight);
  }
  if (auto area = settings.find("safeArea"); area != settings.end()) {
    if (!area->is_array() || area->size() != 4) return Fail(out, "\"safeArea\" is not [x, y, width, height]");
    Engine::Screen::SetSafeArea({(*area)[0].get<float>(), (*area)[1].get<float>(), (*area)[2].get<float>(),
                                 (*area)[3].get<float>()});
  }
  Engine::SplashScreen::SetLengthFrames(settings.value("splashFrames", 0));

  Android::PackageFacts package;
  if (auto facts = settings.find("package"); facts != settings.end()) {
    package.packageResourcePath = facts->value("path", std::string());
    package.packageName = facts->value("name", std::string("com.example.game"));
    package.versionCode = facts->value("versionCode", 1);
    if (!settings.contains("streamingAssetsPath") && !package.packageResourcePath.empty())
      Engine::Application::SetStreamingAssetsPath("jar:file://" + package.packageResourcePath + "!/assets");
  }
  Android::PlayerActivity::Install(package);
  android.activity = Android::GameActivity::Install();
  android.reporter = Android::LaunchReporter::Install();
  android.sdk = Android::QnSdkBridge::Install(settings.contains("sdk") ? Android::SdkScript::FromJson(settings.at("sdk"))
                                                                        : Android::SdkScript{});

  if (auto resources = settings.find("builtinResources"); resources != settings.end()) {
    const std::string path = resources->get<std::string>();
    try {
      if (!Engine::Resources::Mount(
              std::make_unique<Runtime::FileStream>(path, Runtime::FileMode::Open, Runtime::FileAccess::Read)))
        return Fail(out, "no built-in resources in " + path);
    } catch (...) {
      return Fail(out, "cannot open the built-in resources " + path + ": " + Runtime::CurrentExceptionText());
    }
  }
  return true;
}

}  // namespace

int ClientProgram::Run(const ClientOptions& options, std::ostream& out) {
  std::ifstream file(options.deviceSettings);
  json settings = json::parse(file, nullptr, false);
  if (!file || settings.is_discarded() || !settings.is_object()) {
    Fail(out, "cannot read the device settings " + options.deviceSettings);
    return 2;
  }
  // The screen is redrawn in place: log lines on the same terminal would tear it.
  if (options.interactive && ::isatty(STDERR_FILENO)) Engine::LogConsole::SetEcho(false);
  AndroidSide android;
  try {
    if (!Engine::Application::ApplyDeviceSettings(settings) || !ApplyDevice(settings, out, android)) return 2;
  } catch (...) {
    Fail(out, "invalid device settings: " + Runtime::CurrentExceptionText());
    return 2;
  }
  if (options.manualClock) Engine::FrameDriver::UseManualClock();
  else Engine::FrameDriver::UseRealClock();

  // The first scene: the SDK's result receiver and the launcher.
  Engine::SceneObject::Create(SDKModule::SDKManager::ObjectName)->AddComponent<SDKModule::SDKManager>();
  auto launcher = Engine::SceneObject::Create("Launcher");
  launcher->SetActive(false);
  LauncherLoader::RegisterType();
  const json fields = settings.value("launcher", json::object());
  Engine::Component* added =
      Engine::ComponentTypes::Add(*launcher, LauncherLoader::TypeName, Engine::SerializedFields(&fields, nullptr));
  if (auto* loader = dynamic_cast<LauncherLoader*>(added); loader != nullptr && options.onLauncherAdded)
    options.onLauncherAdded(*loader);
  launcher->SetActive(true);

  UI::TerminalViewOptions view;
  view.redrawInPlace = options.interactive;
  view.keyboard = options.interactive;
  view.answers = options.answers;
  UI::TerminalView terminal(out, std::move(view));
  terminal.Update();
  const int frames = options.maxFrames > 0 ? options.maxFrames : std::numeric_limits<int>::max();
  bool quit = false;
  // Held through the shutdown too: a signal then changes nothing, the shutdown is under way.
  const StopSignals signals;
  Engine::FrameDriver::RunUntil(
      [&] {
        Android::AndroidLooper::RunOnce();
        terminal.Update();
        quit = android.activity->ExitCount() > 0;
        return quit || stopRequested != 0;
      },
      frames);
  if (quit) out << "client: the application quit\n";
  else if (stopRequested != 0) out << "client: stopped by a signal\n";

  // Shutdown is component destruction: the launcher lets go of its screen and bundles.
  std::vector<Engine::Handle<Engine::SceneObject>> roots;
  for (Engine::SceneObject* object : Engine::SceneObject::All())
    if (object->Parent() == nullptr) roots.emplace_back(object);
  for (auto& root : roots) Engine::SceneObject::DestroyNow(root.Get());
  Runtime::ThreadPool::WaitForIdle();
  Android::JavaRegistry::Reset();
  Engine::Resources::Unmount();
  Engine::PreferenceStore::Close();
  return 0;
}
