// The client program: a device settings file to the loading screen drawn as text, and a quit that ends the loop.
#include "launcher/ClientProgram.h"

#include "platform/engine/AudioWavOutput.h"
#include "tests/launcher/LauncherFixture.h"
#include "tests/platform/runtime/TestCertificates.h"

#include <csignal>
#include <deque>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
  // The test package has no game code: the run is followed up to the full bar only. Keys the client does
  // not know are reported and left out.
  ClientOptions options;
  options.onLauncherAdded = [](LauncherLoader& loader) { loader.steps.LoadAssemblyDll = [](LauncherLoader&) {}; };
  options.deviceSettings = WriteSettings({{"colour", "blue"}, {"device", {{"screenWidth", 2340}, {"screenWdith", 1}}}});
  options.maxFrames = 90;
  options.manualClock = true;
  std::ostringstream out;
  EXPECT_EQ(ClientProgram::Run(options, out), 0);
  const std::string screen = out.str();
  const std::string file = "client: warning: device settings " + options.deviceSettings + ": ";
  EXPECT_EQ(screen.find(file + "unknown key \"colour\" (left out)\n" + file +
                        "unknown key \"device.screenWdith\" (left out)\n"),
            0u)
      << screen;
  EXPECT_NE(screen.find("[##############################] 100%  Loading the game\n"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("the application quit"), std::string::npos);
  EXPECT_EQ(Engine::Screen::Width(), 2340);
  EXPECT_EQ(Engine::Application::CurrentPlatform(), Engine::Platform::AndroidDevice);
  EXPECT_EQ(Engine::Application::Version(), "1.2.0");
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

// A settings file the client cannot use stops it before anything starts, with one line that names the file and
// says why: where a file stops being JSON, which key holds a value of the wrong type and what it must be.
TEST_F(ClientProgramTest, ABadSettingsFileStopsTheProgramWithOneLineSayingWhy) {
  std::filesystem::create_directories(persistent / "folder.json");
  struct Case {
    const char* file;     // in the persistent folder
    const char* content;  // null: the file is not written
    std::string says;     // after "client: device settings <path>: "
  };
  const Case cases[] = {
      {"missing.json", nullptr, "no such file"},
      {"folder.json", nullptr, "cannot be read (Is a directory)"},
      {"empty.json", "", "not JSON (it ends early) at line 1, column 1"},
      {"cut.json", "{\"version\": \"1.2.0\",\n", "not JSON (it ends early) at line 2, column 1"},
      {"colon.json", "{\n  \"version\": \"1.2.0\",\n  \"platform\" \"android\"\n}", "not JSON at line 3, column 14"},
      {"list.json", "[1, 2]", "must be a JSON object, not a list"},
      {"path.json", R"({"persistentDataPath": 5})", R"("persistentDataPath" must be a text, not 5)"},
      {"platform.json", R"({"platform": 7})", R"("platform" must be android, editor or desktop, not 7)"},
      {"ios.json", R"({"platform": "ios"})", R"("platform" must be android, editor or desktop, not "ios")"},
      {"device.json", R"({"device": 3})", R"("device" must be an object, not 3)"},
      {"width.json", R"({"device": {"screenWidth": "wide"}})",
       R"("device.screenWidth" must be an integer from -2147483648 to 2147483647, not "wide")"},
      {"big.json", R"({"splashFrames": 3000000000})",
       R"("splashFrames" must be an integer from -2147483648 to 2147483647, not 3000000000)"},
      {"switch.json", R"({"launcher": {"IsUseSDK": "yes"}})", R"("launcher.IsUseSDK" must be true or false, not "yes")"},
      {"level.json", R"({"launcher": {"LogType": "Loud"}})",
       R"("launcher.LogType" must be an integer from 0 to 4 or Error, Assert, Warning, Log or Exception, not "Loud")"},
      {"answer.json", R"({"sdk": {"answers": [{"module": "m", "function": "f"}]}})",
       R"("sdk.answers[0].value" is missing: it must be a text, an integer, a number or a boolean)"},
      {"init.json", R"({"sdk": {"init": "later"}})",
       R"("sdk.init" must be success, failure, notJson or never, not "later")"},
      {"area.json", R"({"safeArea": [1, 2]})",
       R"("safeArea" must be a list of four numbers [x, y, width, height], not a list)"},
      {"first.json", R"({"version": 1, "platform": 2})", R"("version" must be a text, not 1)"},
  };
  for (const Case& c : cases) {
    const auto path = persistent / c.file;
    if (c.content != nullptr) std::ofstream(path) << c.content;
    ClientOptions options;
    options.deviceSettings = path.string();
    options.maxFrames = 1;
    options.manualClock = true;
    std::ostringstream out;
    EXPECT_EQ(ClientProgram::Run(options, out), 2) << c.file;
    EXPECT_EQ(out.str(), "client: device settings " + path.string() + ": " + c.says + "\n") << c.file;
    EXPECT_TRUE(Engine::SceneObject::All().empty()) << c.file;
  }
}

// The program's arguments: a bad value is named with its option.
TEST_F(ClientProgramTest, BadArgumentsNameTheOptionAndTheValue) {
  using Args = std::vector<std::string>;
  struct Case {
    Args arguments;
    std::string says;  // empty: accepted
  };
  const Case cases[] = {
      {{"device.json", "--frames", "abc"}, "--frames takes a whole number of frames above 0, not \"abc\""},
      {{"device.json", "--frames", "0"}, "--frames takes a whole number of frames above 0, not \"0\""},
      {{"device.json", "--frames", "99999999999"}, "--frames takes a whole number of frames above 0, not \"99999999999\""},
      {{"device.json", "--frames"}, "--frames needs a value"},
      {{"device.json", "--answer"}, "--answer needs a value"},
      {{"device.json", "--audio-out"}, "--audio-out needs a value"},
      {{"device.json", "--colour"}, "unknown option --colour"},
      {{"a.json", "b.json"}, "one device settings file only, not a.json and b.json"},
      {{"--script"}, "no device settings file"},
      {{"device.json", "--frames", "30", "--answer", "Download", "--script"}, ""},
  };
  for (const Case& c : cases) {
    ClientOptions options;
    options.interactive = true;
    const std::optional<std::string> problem = ClientProgram::ReadArguments(c.arguments, options);
    EXPECT_EQ(problem.value_or(""), c.says) << c.arguments.back();
  }
  ClientOptions options;
  ASSERT_FALSE(ClientProgram::ReadArguments({"device.json", "--frames", "30", "--answer", "2", "--interactive"}, options));
  EXPECT_EQ(options.maxFrames, 30);
  EXPECT_EQ(options.answers, std::deque<std::string>{"2"});
  EXPECT_TRUE(options.interactive);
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
      {42, 2, "\"trustedCertificates\" must be a text, not 42"},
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

// The mix goes to the WAV file of the option, else of the setting; one that cannot be written stops the program.
TEST_F(ClientProgramTest, TheAudioMixGoesToTheWavFileOfTheOptionOrTheSetting) {
  struct Case {
    std::string setting, option;
    int code;
    std::filesystem::path written;  // empty: none
  };
  const auto fromSetting = persistent / "setting.wav", fromOption = persistent / "option.wav";
  const Case cases[] = {
      {fromSetting.string(), "", 0, fromSetting},
      {fromSetting.string(), fromOption.string(), 0, fromOption},
      {(persistent / "no-such-dir" / "x.wav").string(), "", 2, {}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(fromSetting);
    std::filesystem::remove(fromOption);
    ClientOptions options;
    options.deviceSettings = WriteSettings({{"audioOutput", c.setting}});
    options.audioOutput = c.option;
    options.maxFrames = 3;
    options.manualClock = true;
    std::ostringstream out;
    EXPECT_EQ(ClientProgram::Run(options, out), c.code) << c.setting << " " << c.option;
    if (c.written.empty()) {
      EXPECT_NE(out.str().find("cannot write the audio output"), std::string::npos) << out.str();
      continue;
    }
    // Three frames of 1/30 s: at least 4800 stereo float frames after the header.
    EXPECT_FALSE(Engine::AudioWavOutput::IsOpen());
    ASSERT_TRUE(std::filesystem::exists(c.written)) << c.written;
    EXPECT_GE(std::filesystem::file_size(c.written), 3u * 1600 * 2 * 4);
    EXPECT_FALSE(std::filesystem::exists(c.written == fromOption ? fromSetting : fromOption));
  }
}

// SIGTERM (here raised once the bar is full, where the launcher would load the game's code) ends the frame loop
// after that frame; the shutdown runs as after the last frame, the terminal is given back as it was, and the
// handler the program found is back afterwards.
TEST_F(ClientProgramTest, ASignalEndsTheFrameLoopAndTheShutdownStillRuns) {
  bool raised = false;
  ClientOptions options;
  options.deviceSettings = WriteSettings(json::object());
  options.maxFrames = 1000;
  options.manualClock = true;
  options.interactive = true;
  options.onLauncherAdded = [&](LauncherLoader& loader) {
    loader.steps.LoadAssemblyDll = [&](LauncherLoader&) {
      raised = true;
      std::raise(SIGTERM);
    };
  };
  std::ostringstream out;
  EXPECT_EQ(ClientProgram::Run(options, out), 0);
  EXPECT_TRUE(raised);
  // The terminal as it was (the cursor shown, the alternate screen left), then the last screen once.
  const std::string screen = out.str();
  const std::string clear = "\x1b[H\x1b[J";
  const std::string restore = "\x1b[?25h\x1b[?1049l";
  EXPECT_EQ(screen.find("\x1b[?1049h\x1b[?25l" + clear), 0u) << screen;
  const auto restored = screen.rfind(restore);
  ASSERT_NE(restored, std::string::npos) << screen;
  const auto lastDrawn = screen.rfind(clear, restored) + clear.size();
  EXPECT_EQ(screen.substr(restored + restore.size()),
            screen.substr(lastDrawn, restored - lastDrawn) + "client: stopped by a signal\n");
  EXPECT_LT(Engine::Time::FrameCount(), 100);
  EXPECT_TRUE(Engine::SceneObject::All().empty());
  struct sigaction now {};
  ::sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

}  // namespace
