// Configuration objects: order by name, stored values and member names of the enumerations, fields read from stored text.
#include "audio/engine/AudioConfig.h"

#include "audio/engine/AudioEnums.h"
#include "audio/engine/AudioEvent.h"
#include "audio/engine/SoundContainer.h"
#include "platform/engine/SettingsAsset.h"
#include "platform/engine/TextAsset.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace {

using namespace Tonalis;

std::shared_ptr<Configs::SoundContainer> Named(const std::string& name) {
  auto config = std::make_shared<Configs::SoundContainer>();
  config->SetName(name);
  return config;
}

TEST(AudioConfigTest, ComparesNamesOrdinallyIgnoringCase) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"Sfx_Hit", "sfx_hit", 0}, {"A", "B", -1}, {"b", "A", 1}, {"Ab", "A", 1}, {"", "A", -1},
      {"_x", "Ax", 1},  // '_' (0x5F) sorts after upper-case letters
      {"[", "a", 1},    // upper-casing: 'A' (0x41) < '[' (0x5B)
  };
  for (const auto& c : cases) EXPECT_EQ(Named(c.a)->CompareTo(Named(c.b).get()), c.expected) << c.a << " vs " << c.b;
  auto text = std::make_shared<Engine::TextAsset>("A", std::vector<std::uint8_t>{});
  EXPECT_EQ(Named("A")->CompareTo(text.get()), 0);
  EXPECT_EQ(Named("A")->CompareTo(nullptr), 0);
}

// Stored values and member names, a few members of each kind of table.
TEST(AudioConfigTest, EnumerationsKeepTheirValuesAndNames) {
  static_assert(static_cast<int>(Tools::Severity::None) == 3);
  static_assert(static_cast<int>(Tools::AudioAction::Deactivate) == 22);
  static_assert(static_cast<int>(Tools::AudioTriggerSource::AudioTimelineClip) == 19);
  static_assert(static_cast<int>(AudioTags::AllTags) == -1 && static_cast<int>(AudioTags::Water) == 16);
  static_assert(static_cast<int>(Configs::MusicKey::B) == 2048 && static_cast<int>(Configs::MusicKey::All) == -1);
  static_assert(static_cast<int>(BankLoadStatus::NotFound) == 4);
  EXPECT_EQ(NameOf(BeatDuration::_16), "_16");
  EXPECT_EQ(NameOf(Configs::ParamType::HightPass), "HightPass");
  EXPECT_EQ(NameOf(Tools::AudioObjectType::AudioMixer), "AudioMixer");
  EXPECT_EQ(ParseEnum<Configs::VoiceRemovalRule>("DiscardNew"), Configs::VoiceRemovalRule::DiscardNew);
  EXPECT_EQ(ParseEnum<Configs::ParamType>("HighPass"), std::nullopt);  // only the stored spelling
  EXPECT_EQ(ParseEnum<Configs::ParamType>("1"), std::nullopt);         // never by number
  EXPECT_EQ(NameOf(static_cast<AudioTags>(3)), "");                     // a combination has no member name
}

TEST(AudioConfigTest, EventFieldsAreReadByNameWithDefaultsForTheRest) {
  Engine::SettingsAsset::RegisterType<Configs::SoundContainer>("SoundContainer");
  auto made = Engine::SettingsAsset::Create("SoundContainer");
  made->Assign("SoundContainer",
               nlohmann::json{{"Volume", 0.5}, {"AudioMixer", "Ambience"}, {"LowPassFilter", true},
                              {"LowPassCurve", {{"keys", {{{"time", 0}, {"value", 22000}}, {{"time", 1}, {"value", 500}}}}}},
                              {"ControlData", {{{"paramName", "MusicCutoff"}, {"paramType", "LowPass"}, {"value", 500}},
                                               {{"paramName", "X"}, {"paramType", "Bogus"}}}}},
               {});
  auto event = std::dynamic_pointer_cast<Configs::SoundContainer>(made);
  ASSERT_NE(event, nullptr);
  EXPECT_FLOAT_EQ(event->Volume, 0.5f);
  EXPECT_EQ(event->AudioMixer, "Ambience");
  EXPECT_TRUE(event->LowPassFilter);
  EXPECT_TRUE(event->IndependentEvent);
  EXPECT_FLOAT_EQ(event->LowPassCutoff, 22000);
  ASSERT_EQ(event->LowPassCurve.Length(), 2);
  EXPECT_FLOAT_EQ(event->LowPassCurve.Keys()[1].value, 500);
  EXPECT_FLOAT_EQ(event->HighPassCutoff, 10);
  ASSERT_EQ(event->ControlData.size(), 2u);
  EXPECT_EQ(event->ControlData[0].paramType, Configs::ParamType::LowPass);
  EXPECT_FLOAT_EQ(event->ControlData[0].value, 500);
  EXPECT_FLOAT_EQ(event->ControlData[0].fadeTime, 3);
  EXPECT_EQ(event->ControlData[1].paramType, Configs::ParamType::Volume);  // an unknown member keeps the default
  Engine::SettingsAsset::UnregisterType("SoundContainer");
}

}  // namespace
