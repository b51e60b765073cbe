// The client program: a device settings file to the loading screen drawn as text, and a quit that ends the loop.
#include "launcher/ClientProgram.h"

#include "tests/launcher/LauncherFixture.h"
#include "tests/platform/runtime/TestCertificates.h"

#include <csignal>
#include <fstream>
#include <sstream>

namespace {

using LauncherTest::LauncherFixture;
using nlohmann::json;

class ClientProgramTest : public LauncherFixture {
 protected:
  std::string WriteSettings(const json& extra) {
    json settings = {{"platform", "android"},
                     {"persistentDataPath", (persistent / "device").string()},
                     {"version", "1.2.0"},
                     {"buildGuid", "build-a"},
                     {"systemLanguage", "English"},
                     {"package", {{"path", LauncherTest::Content().package.packagePath}, {"name", "com.example.game"}}},
                     {"device", {{"screenWidth", 2340}, {"screenHeight", 1080}}},
                     {"splashFrames", 5},
                     {"launcher", {{"IsUseAssetBundle", true}, {"IsUseSDK", true}}},
                     {"sdk", {{"answers", {{{"module", "morvish"}, {"function", "getValue"}, {"value", "1001"}}}}}}};
    settings.update(extra);
    const auto path = persistent / "device.json";
    std::ofstream(path) << settings.dump();
    return path.string();
  }
};

TEST_F(ClientProgramTest, RunsFromTheDeviceSettingsToTheLoadingScreen) {
  // The test package has no game code: the run is followed up to the full bar only.
  ClientOptions options;
  options.onLauncherAdded = [](LauncherLoader& loader) { loader.steps.LoadAssemblyDll = [](LauncherLoader&) {}; };
  options.deviceSettings = WriteSettings(json::object());
  options.maxFrames = 90;
  options.manualClock = true;
  std::ostringstream out;
  EXPECT_EQ(ClientProgram::Run(options, out), 0);
  const std::string screen = out.str();
  EXPECT_NE(screen.find("Loading the game\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("[##############################] 100%\n100%\nLoading the game\n"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("the application quit"), std::string::npos);
  EXPECT_EQ(Engine::Screen::Width(), 2340);
  EXPECT_TRUE(std::filesystem::exists(persistent / "device" / "preferences.sqlite"));
}

TEST_F(ClientProgramTest, AnSdkThatFailsToStartEndsTheProgram) {
  ClientOptions options;
  options.deviceSettings = WriteSettings({{"sdk", {{"init", "failure"}}}});
  options.maxFrames = 1000;
  options.manualClock = true;
  std::ostringstream out;
  EXPECT_EQ(ClientProgram::Run(options, out), 0);
  EXPECT_NE(out.str().find("client: the application quit"), std::string::npos) << out.str();
  EXPECT_LT(Engine::Time::FrameCount(), 20);
  EXPECT_TRUE(CrashReport::CrashReportClient::CurrentSetup().closed);
}

TEST_F(ClientProgramTest, UnreadableSettingsAreRefused) {
  std::ofstream(persistent / "bad.json") << "{";
  std::ostringstream out;
  ClientOptions options;
  options.deviceSettings = (persistent / "bad.json").string();
  EXPECT_EQ(ClientProgram::Run(options, out), 2);
  options.deviceSettings = WriteSettings({{"safeArea", {1, 2}}});
  EXPECT_EQ(ClientProgram::Run(options, out), 2);
  EXPECT_NE(out.str().find("safeArea"), std::string::npos);
}

// The trusted certificates are read before anything starts: an unusable file stops the program with the
// reason, a CA's PEM lets it run (the failing cases stop before anything is installed, so one test runs all).
TEST_F(ClientProgramTest, TrustedCertificatesMustBeAReadablePemFile) {
  std::ofstream(persistent / "empty.pem") << "no certificate here\n";
  std::filesystem::create_directories(persistent / "certs");
  const TestSupport::TestCertificates made((persistent / "certs").string());
  ASSERT_TRUE(made.Ok());
  struct Case {
    json value;
    int code;
    std::string says;
  };
  const Case cases[] = {
      {(persistent / "missing.pem").string(), 2, "cannot read the trusted certificates"},
      {(persistent / "empty.pem").string(), 2, "no certificate in the trusted certificates"},
      {42, 2, "\"trustedCertificates\" is not a file path"},
      {made.Path("ca.pem"), 0, ""},
  };
  for (const Case& c : cases) {
    ClientOptions options;
    options.deviceSettings = WriteSettings({{"trustedCertificates", c.value}});
    options.maxFrames = 3;
    options.manualClock = true;
    std::ostringstream out;
    EXPECT_EQ(ClientProgram::Run(options, out), c.code) << c.value;
    if (!c.says.empty()) EXPECT_NE(out.str().find(c.says), std::string::npos) << out.str();
    else EXPECT_EQ(out.str().find("client: "), std::string::npos) << out.str();
  }
}

// SIGTERM (here raised from the first log line) ends the frame loop after that frame; the shutdown runs as after
// the last frame, and the handler the program found is back afterwards.
TEST_F(ClientProgramTest, ASignalEndsTheFrameLoopAndTheShutdownStillRuns) {
  bool raised = false;
  const int listener = Engine::LogConsole::AddListener([&](const std::string&, const std::string&, Engine::LogLevel) {
    if (!raised && Engine::FrameDriver::InFrame()) {
      raised = true;
      std::raise(SIGTERM);
    }
  });
  ClientOptions options;
  options.deviceSettings = WriteSettings(json::object());
  options.maxFrames = 1000;
  options.manualClock = true;
  std::ostringstream out;
  EXPECT_EQ(ClientProgram::Run(options, out), 0);
  Engine::LogConsole::RemoveListener(listener);
  EXPECT_TRUE(raised);
  EXPECT_NE(out.str().find("client: stopped by a signal"), std::string::npos) << out.str();
  EXPECT_LT(Engine::Time::FrameCount(), 100);
  EXPECT_TRUE(Engine::SceneObject::All().empty());
  struct sigaction now {};
  ::sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

}  // namespace
