// Settings assets: registered subclasses read their fields, typed loads accept only their type, others stay plain.
#include "platform/engine/SettingsAsset.h"

#include "platform/engine/AssetBundle.h"
#include "platform/engine/TextAsset.h"
#include "tests/platform/engine/ContentFixture.h"

namespace {

using namespace ContentFixture;

// Registers a settings subclass under a class name, loads it from a bundle and checks that its
// members are filled by the time the load returns. An entry whose class is not registered still
// loads as a plain settings asset that keeps its raw fields.
class VolumeSettings : public Engine::SettingsAsset {
 public:
  float volume = 0;
  std::shared_ptr<Engine::TextAsset> notes;

 protected:
  void Deserialize(const Engine::SerializedFields& fields) override {
    volume = fields.GetFloat("volume");
    notes = fields.GetAsset<Engine::TextAsset>("notes");
  }
};

class SettingsAssetTest : public TestSupport::EngineFixture {
 protected:
  void TearDown() override {
    // Runs even when an assertion ends the test early, so the static registration does not outlive
    // it.
    Engine::SettingsAsset::UnregisterType("VolumeSettings");
    EngineFixture::TearDown();
  }
};

TEST_F(SettingsAssetTest, RegisteredTypesAreMadeAndReadTheirFields) {
  // Registered before the bundle is loaded, so the class name is known when the asset is made.
  Engine::SettingsAsset::RegisterType<VolumeSettings>("VolumeSettings");
  auto bundle = Engine::AssetBundle::LoadFromStream(StreamOf(BuildBundle(
      "settings.bytes",
      json::array({{{"type", "text"}, {"name", "Notes"}, {"text", "n"}},
                   {{"type", "settings"}, {"name", "Audio"}, {"class", "VolumeSettings"},
                    {"fields", {{"volume", 0.25}, {"notes", {{"$asset", "Notes"}}}}}},
                   {{"type", "settings"}, {"name", "Other"}, {"class", "Unregistered"}, {"fields", {{"a", 1}}}}}))));
  auto audio = bundle->LoadAsset<VolumeSettings>("Audio");
  ASSERT_NE(audio, nullptr);
  // 0.25 is exact in binary, so plain equality will do.
  EXPECT_EQ(audio->volume, 0.25f);
  ASSERT_NE(audio->notes, nullptr);
  EXPECT_EQ(audio->notes->Text(), "n");
  // A typed load gives null when the asset is not of that type, so callers must check for it.
  EXPECT_EQ(bundle->LoadAsset<VolumeSettings>("Other"), nullptr);
  auto other = bundle->LoadAsset<Engine::SettingsAsset>("Other");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->TypeName(), "Unregistered");
  EXPECT_EQ(other->Fields().GetInt("a"), 1);
}

}  // namespace
