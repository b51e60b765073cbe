// The device settings file: the README's table is the code's, and every kind of key reaches its place.
#include "launcher/DeviceSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The README's table of the device settings: from its header row to the first line that is not a row.
std::string ReadmeTable() {
  // Three steps up from this source file lead to the folder above tests. The path is fixed at
  // compile time, so the source tree must still be reachable from there when the test runs.
  const auto readme = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "README.md";
  std::ifstream file(readme);
  std::string line;
  std::string table;
  bool inTable = false;
  while (std::getline(file, line)) {
    // The header must match to the character; if it is reworded in the README, no row is collected
    // and the table comes back empty.
    if (line == "| key | type | default | meaning |") inTable = true;
    else if (inTable && line.rfind("|", 0) != 0) break;
    // getline drops the line end, so it is put back for the exact text comparison.
    if (inTable) table += line + "\n";
  }
  return table;
}

TEST(DeviceSettingsTest, TheReadmeTableIsTheCodesTable) {
  EXPECT_EQ(ReadmeTable(), DeviceSettingsFile::MarkdownTable())
      << "README.md's device settings table differs from the code's; the code's is:\n"
      << DeviceSettingsFile::MarkdownTable();
}

TEST(DeviceSettingsTest, EveryKindOfKeyReachesItsPlace) {
  const DeviceSettingsFile::Result read = DeviceSettingsFile::Parse("device.json", R"({
    "platform": "editor", "version": "2.3.4",
    "package": {"path": "/apps/base.apk", "versionCode": 7},
    "device": {"screenWidth": 2340, "batteryLevel": 0.5, "supportsGyroscope": false},
    "safeArea": [0, 10, 2340, 1000],
    "sdk": {"init": "never", "answers": [{"module": "m", "function": "f", "value": 3}],
            "failing": [{"module": "m", "function": "g"}]},
    "splashFrames": 4,
    "launcher": {"IsUseSDK": true, "LogType": "Warning"}
  })");
  // This check must end the test on failure, since the next lines read through the optional.
  ASSERT_TRUE(read.settings) << read.error;
  EXPECT_TRUE(read.warnings.empty());
  const DeviceSettings& settings = *read.settings;
  EXPECT_EQ(settings.application.platform, Engine::Platform::Editor);
  EXPECT_EQ(settings.application.version, "2.3.4");
  // The JSON leaves this key out, so the default must remain; screenHeight below checks the same
  // inside an object that is only partly given.
  EXPECT_EQ(settings.application.identifier, Engine::ApplicationFacts{}.identifier);
  // Nobody set this path: it is built from package.path, /apps/base.apk, as the assets folder
  // inside that archive.
  EXPECT_EQ(settings.application.streamingAssetsPath, "jar:file:///apps/base.apk!/assets");
  EXPECT_EQ(settings.package.versionCode, 7);
  EXPECT_EQ(settings.device.screenWidth, 2340);
  EXPECT_EQ(settings.device.screenHeight, Android::DeviceFacts{}.screenHeight);
  EXPECT_FLOAT_EQ(settings.device.batteryLevel, 0.5f);
  EXPECT_FALSE(settings.device.supportsGyroscope);
  ASSERT_TRUE(settings.safeArea);
  EXPECT_FLOAT_EQ(settings.safeArea->height, 1000);
  EXPECT_EQ(settings.sdk.initOutcome, Android::SdkInitOutcome::Never);
  // Answers are keyed by module and function together, and a whole JSON number arrives as a 32-bit
  // integer.
  EXPECT_EQ(settings.sdk.answers.at({"m", "f"}), Android::JavaValue(std::int32_t{3}));
  EXPECT_EQ(settings.sdk.failing.count({"m", "g"}), 1u);
  EXPECT_EQ(settings.splashFrames, 4);
  // The launcher's switches are handed on as JSON, unconverted: LogType is still the text Warning
  // here, not a number.
  EXPECT_EQ(settings.launcher, (nlohmann::json{{"IsUseSDK", true}, {"LogType", "Warning"}}));

  // A streaming assets path of its own wins over the package's.
  const auto own = DeviceSettingsFile::Parse("device.json", R"({"streamingAssetsPath": "/assets",
                                                                 "package": {"path": "/apps/base.apk"}})");
  // Without a package path of its own to compete with, this case would not show which of the two
  // wins.
  ASSERT_TRUE(own.settings) << own.error;
  EXPECT_EQ(own.settings->application.streamingAssetsPath, "/assets");
}

}  // namespace
