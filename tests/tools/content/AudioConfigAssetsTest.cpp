// Audio configuration assets at build time: the editor validation runs before the asset is written, fails the build on an error it reports, and never runs when the asset loads.
#include "tools/content/AudioConfigAssets.h"

#include "audio/engine/SoundContainer.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/SettingsAsset.h"
#include "tests/package/PackageFixtures.h"
#include "tests/support/EngineFixture.h"
#include "tools/content/ContentBuilder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace {

using nlohmann::json;

int validations = 0;  // OnValidate calls of the probe below

// A sound node whose validation refuses a negative volume, as an editor reports it: an error line.
class CheckedSound : public Tonalis::Configs::SoundContainer {
 public:
  void OnValidate() override {
    ++validations;
    if (Volume < 0) Engine::LogConsole::LogError("Volume of " + Name() + " is below 0");
  }
};

class AudioConfigAssetsTest : public TestSupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    validations = 0;
    Engine::SettingsAsset::RegisterType<CheckedSound>("CheckedSound");
  }
  void TearDown() override {
    Engine::SettingsAsset::UnregisterType("CheckedSound");
    EngineFixture::TearDown();
  }
  Tools::BuiltContent Build(float volume) {
    const auto folder = PackageFixtures::TestFolder();
    PackageFixtures::WriteText(folder / "content/x.txt", "x");
    const json sound = {{"type", "settings"}, {"class", "CheckedSound"}, {"name", "Sfx_Hit"}, {"fields", {{"Volume", volume}}}};
    const json bank = {{"type", "settings"}, {"class", "SoundBank"}, {"name", "Battle"},
                       {"fields", {{"AudioEvents", {{{"$asset", "Sfx_Hit"}}}}}}};
    PackageFixtures::WriteText(folder / "description.json",
                               json{{"bundles", {{{"path", "Audio/SoundBanks/Battle"}, {"assets", {sound, bank}}}}}}.dump());
    Tools::ContentOptions options;
    options.contentFolder = (folder / "content").string();
    options.descriptionFile = (folder / "description.json").string();
    return Tools::BuildContent(options);
  }
};

TEST_F(AudioConfigAssetsTest, ValidationRunsBeforeWritingAndAnErrorFailsTheBuild) {
  EXPECT_NO_THROW(Build(0.5f));
  EXPECT_EQ(validations, 1);
  try {
    Build(-1);
    FAIL() << "built an asset its validation refused";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("\"Sfx_Hit\" (CheckedSound) is not valid: Volume of Sfx_Hit is below 0"),
              std::string::npos)
        << error.what();
  }
}

TEST_F(AudioConfigAssetsTest, OtherSettingsClassesPassUnchecked) {
  EXPECT_NO_THROW(Tools::ValidateAudioConfig("SomeGameSettings", "Game", json{{"x", 1}}));
  EXPECT_NO_THROW(Tools::ValidateAudioConfig("SoundBank", "Battle", json::array()));
  EXPECT_EQ(validations, 0);
}

// The loader makes a settings asset the way the decoder does (Create, then Assign): no validation.
TEST_F(AudioConfigAssetsTest, MakingTheAssetAsTheLoaderDoesDoesNotValidateIt) {
  auto made = Engine::SettingsAsset::Create("CheckedSound");
  made->Assign("CheckedSound", json{{"Volume", -1}}, {});
  ASSERT_NE(dynamic_cast<CheckedSound*>(made.get()), nullptr);
  EXPECT_EQ(validations, 0);
}

}  // namespace
