// Setting up the device stand-ins and the first scene, then the frame loop.
#include "launcher/ClientProgram.h"

#include "launcher/DeviceSettings.h"
#include "launcher/LauncherLoader.h"
#include "platform/android/AndroidLooper.h"
#include "platform/android/DeviceFacts.h"
#include "platform/android/GameActivity.h"
#include "platform/android/JavaRegistry.h"
#include "platform/android/LaunchReporter.h"
#include "platform/android/PlayerActivity.h"
#include "platform/android/QnSdkBridge.h"
#include "platform/engine/Application.h"
#include "platform/engine/AudioWavOutput.h"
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
#include "platform/runtime/TextUtil.h"
#include "platform/runtime/ThreadPool.h"
#include "platform/runtime/TlsClient.h"
#include "platform/ui/TerminalView.h"
#include "sdk/SDKManager.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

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
bool TrustCertificates(const std::string& path, std::ostream& out) {
  if (path.empty()) return true;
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

// The device the settings describe: the application's facts and its persistent folder, the trusted
// certificates, the device's facts and screen, the Android side's stand-ins and the built-in resources.
bool ApplyDevice(const DeviceSettings& settings, std::ostream& out, AndroidSide& android) {
  Engine::Application::SetFacts(settings.application);
  if (const std::string& persistent = settings.application.persistentDataPath; !persistent.empty()) {
    std::error_code error;
    std::filesystem::create_directories(persistent, error);
    if (error) return Fail(out, "cannot make the persistent data folder " + persistent + " (" + error.message() + ")");
    Engine::PreferenceStore::Open(persistent + "/preferences.sqlite");
  }
  if (!TrustCertificates(settings.trustedCertificates, out)) return false;
  Android::DeviceFacts::Set(settings.device);
  Engine::Screen::SetSize(settings.device.screenWidth, settings.device.screenHeight);
  if (settings.safeArea) Engine::Screen::SetSafeArea(*settings.safeArea);
  Engine::SplashScreen::SetLengthFrames(settings.splashFrames);

  Android::PlayerActivity::Install(settings.package);
  android.activity = Android::GameActivity::Install();
  android.reporter = Android::LaunchReporter::Install();
  android.sdk = Android::QnSdkBridge::Install(settings.sdk);

  if (const std::string& path = settings.builtinResources; !path.empty()) {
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

std::optional<std::string> ClientProgram::ReadArguments(const std::vector<std::string>& arguments,
                                                      ClientOptions& options) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    const bool takesValue = arg == "--frames" || arg == "--answer" || arg == "--audio-out";
    if (takesValue && i + 1 >= arguments.size()) return arg + " needs a value";
    if (arg == "--frames") {
      const std::string& value = arguments[++i];
      const std::optional<int> frames = Runtime::Text::ParseInteger<int>(value);
      if (!frames || *frames < 1) return "--frames takes a whole number of frames above 0, not \"" + value + "\"";
      options.maxFrames = *frames;
    } else if (arg == "--answer") {
      options.answers.push_back(arguments[++i]);
    } else if (arg == "--audio-out") {
      options.audioOutput = arguments[++i];
    } else if (arg == "--interactive") {
      options.interactive = true;
    } else if (arg == "--script") {
      options.interactive = false;
    } else if (!arg.empty() && arg[0] == '-') {
      return "unknown option " + arg;
    } else if (!options.deviceSettings.empty()) {
      return "one device settings file only, not " + options.deviceSettings + " and " + arg;
    } else {
      options.deviceSettings = arg;
    }
  }
  if (options.deviceSettings.empty()) return std::string("no device settings file");
  return std::nullopt;
}

int ClientProgram::Run(const ClientOptions& options, std::ostream& out) {
  const DeviceSettingsFile::Result read = DeviceSettingsFile::Read(options.deviceSettings);
  for (const std::string& warning : read.warnings) out << "client: warning: " << warning << "\n";
  if (!read.settings) {
    Fail(out, read.error);
    return 2;
  }
  const DeviceSettings& settings = *read.settings;
  // The screen is redrawn in place: log lines on the same terminal would tear it.
  if (options.interactive && ::isatty(STDERR_FILENO)) Engine::LogConsole::SetEcho(false);
  AndroidSide android;
  try {
    if (!ApplyDevice(settings, out, android)) return 2;
  } catch (...) {
    Fail(out, "cannot set up the device: " + Runtime::CurrentExceptionText());
    return 2;
  }
  if (const std::string& wav = options.audioOutput.empty() ? settings.audioOutput : options.audioOutput;
      !wav.empty() && !Engine::AudioWavOutput::Start(wav)) {
    Fail(out, "cannot write the audio output " + wav);
    return 2;
  }
  if (options.manualClock) Engine::FrameDriver::UseManualClock();
  else Engine::FrameDriver::UseRealClock();

  // The first scene: the SDK's result receiver and the launcher.
  Engine::SceneObject::Create(SDKModule::SDKManager::ObjectName)->AddComponent<SDKModule::SDKManager>();
  auto launcher = Engine::SceneObject::Create("Launcher");
  launcher->SetActive(false);
  LauncherLoader::RegisterType();
  Engine::Component* added = Engine::ComponentTypes::Add(*launcher, LauncherLoader::TypeName,
                                                         Engine::SerializedFields(&settings.launcher, nullptr));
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
  terminal.Finish();  // the terminal as it was, the last screen in its history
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
  Engine::AudioWavOutput::Stop();  // the file's header counts every frame written
  return 0;
}
