// The client program: a device settings file to the loading screen drawn as text, and a quit that ends the loop.
#include "launcher/ClientProgram.h"

#include "tests/launcher/LauncherFixture.h"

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
  ClientOptions options;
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

}  // namespace
