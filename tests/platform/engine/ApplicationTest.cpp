// Application facts from a device settings file.
#include "platform/engine/Application.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/EngineFixture.h"

namespace {

using Engine::Application;
using ApplicationTest = TestSupport::EngineFixture;

TEST_F(ApplicationTest, DeviceSettingsFileSetsTheFacts) {
  auto folder = std::filesystem::temp_directory_path() / ("app-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto file = folder / "device.json";
  std::ofstream(file) << R"({"platform":"android","persistentDataPath":")" << (folder / "data").string()
                      << R"(","version":"2.3.4","buildGuid":"abc","systemLanguage":"French"})";
  ASSERT_TRUE(Application::LoadDeviceSettings(file.string()));
  EXPECT_EQ(Application::CurrentPlatform(), Engine::Platform::AndroidDevice);
  EXPECT_EQ(Application::Version(), "2.3.4");
  EXPECT_EQ(Application::BuildGuid(), "abc");
  EXPECT_EQ(Application::SystemLanguage(), "French");
  EXPECT_TRUE(std::filesystem::is_directory(folder / "data"));

  std::ofstream(file) << "not json";
  EXPECT_FALSE(Application::LoadDeviceSettings(file.string()));
  EXPECT_FALSE(Application::LoadDeviceSettings((folder / "missing.json").string()));
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "Device settings"), 2);
  std::filesystem::remove_all(folder);
}

}  // namespace
