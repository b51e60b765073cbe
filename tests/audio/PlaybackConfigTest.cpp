// Playback configurations read from stored fields: containers with their references, limiters, switches, parameters, voice events.
#include "audio/engine/SoundContainer.h"

#include "audio/engine/AudioParameter.h"
#include "audio/engine/AudioSwitch.h"
#include "audio/engine/SoundRandomContainer.h"
#include "audio/engine/SoundSwitchContainer.h"
#include "audio/engine/TnAssetLoader.h"
#include "audio/engine/VoiceEvent.h"
#include "audio/engine/VoiceLimiter.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/SettingsAsset.h"
#include "tests/support/EngineFixture.h"

#include <nlohmann/json.hpp>

namespace {

using namespace Tonalis;
using nlohmann::json;

// Fills playback configurations from JSON in the shape of stored assets and checks the typed
// fields that come out. Made creates an asset by its type name and assigns the fields together
// with a list of references; a "$ref" in the JSON is an index into that list. Assets made first
// are passed as references to later ones, so a clip and a limiter end up inside containers as the
// same shared objects. Reading and validating are separate steps: some tests go on to call
// OnValidate or CleanUp, which derive further fields or log errors about bad values.
class PlaybackConfigTest : public TestSupport::EngineFixture {
 protected:
  // The types are registered before Create so that it can find them by name, and this happens on
  // each call, so registering again has to be harmless. The cast gives null if the asset is not a
  // T, which is why callers assert the result before using it.
  template <class T>
  std::shared_ptr<T> Made(const std::string& type, json fields, std::vector<std::shared_ptr<Engine::Asset>> references = {}) {
    TnAssetLoader::RegisterConfigTypes();
    auto made = Engine::SettingsAsset::Create(type);
    made->Assign(type, std::move(fields), std::move(references));
    return std::dynamic_pointer_cast<T>(made);
  }
};

TEST_F(PlaybackConfigTest, ContainersReadTheirChildrenLimiterAndChoiceFields) {
  // The limit of 0 is raised to 1 on reading, while the rule is matched by its name as text.
  auto limiter = Made<Configs::VoiceLimiter>("VoiceLimiter", {{"VoiceRemovalRule", "LowestPriority"}, {"MaxVoicesLimit", 0},
                                                              {"FadeOutTime", 0.25}});
  ASSERT_NE(limiter, nullptr);
  EXPECT_EQ(limiter->VoiceRemovalRule, Configs::VoiceRemovalRule::LowestPriority);
  EXPECT_EQ(limiter->MaxVoicesLimit, 1);  // at least one
  EXPECT_FLOAT_EQ(limiter->FadeOutTime, 0.25f);

  // Ten silent samples are enough, since the clip is only compared by identity and never played.
  auto audio = std::make_shared<Engine::AudioClip>("hit", 1, 48000, 10, std::vector<std::int16_t>(10, 0));
  auto clip = Made<Configs::SoundClip>("SoundClip", {{"Clip", {{"$ref", 0}}}, {"Loop", true}, {"Priority", 300}}, {audio});
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Clip, audio);
  EXPECT_TRUE(clip->Loop);
  EXPECT_EQ(clip->Priority, 255);  // saturated to the byte

  auto random = Made<Configs::SoundRandomContainer>(
      "SoundRandomContainer",
      {{"ChildEvents", {{{"$ref", 0}}, {{"$ref", 9}}}}, {"VoiceLimiter", {{"$ref", 1}}}, {"EnableVoiceLimit", true},
       {"random", false}, {"loop", true}, {"CrossFadeTime", 0.066}, {"RollOffMode", "Linear"},
       {"Mappings", {{{"AudioParameterReference", {{"Name", "Speed"}}}, {"Target", "Pitch"}, {"CurveExponent", 2}}}}},
      {clip, limiter});
  ASSERT_NE(random, nullptr);
  ASSERT_EQ(random->ChildEvents.size(), 2u);
  EXPECT_EQ(random->ChildEvents[0], clip);
  EXPECT_EQ(random->ChildEvents[1], nullptr);  // a missing reference stays visible
  EXPECT_EQ(random->VoiceLimiter, limiter);
  EXPECT_FALSE(random->random);
  EXPECT_TRUE(random->loop);
  EXPECT_FLOAT_EQ(random->CrossFadeTime, 0.066f);
  EXPECT_EQ(random->RollOffMode, Engine::AudioRolloffMode::Linear);
  ASSERT_EQ(random->Mappings.size(), 1u);
  // The parameter is stored by name here, not as a reference to an asset, so no parameter called
  // Speed has to exist for the mapping to load.
  EXPECT_EQ(random->Mappings[0]->AudioParameterReference.Name, "Speed");
  EXPECT_EQ(random->Mappings[0]->Target, Configs::TargetType::Pitch);
  EXPECT_FLOAT_EQ(random->Mappings[0]->CurveExponent, 2);

  auto switched = Made<Configs::SoundSwitchContainer>(
      "SoundSwitchContainer",
      {{"AudioSwitchReference", {{"Name", "Surface"}}}, {"SwitchImmediately", true},
       {"SwitchEventMappings", {{{"SwitchName", "Wood"}, {"AudioEvent", {{"$ref", 0}}}}}}},
      {clip});
  ASSERT_NE(switched, nullptr);
  EXPECT_EQ(switched->AudioSwitchReference.Name, "Surface");
  ASSERT_EQ(switched->SwitchEventMappings.size(), 1u);
  EXPECT_EQ(switched->SwitchEventMappings[0].SwitchName, "Wood");
  EXPECT_EQ(switched->SwitchEventMappings[0].AudioEvent, clip);
  switched->OnValidate();  // children rebuilt from the mappings and given the container's settings
  ASSERT_EQ(switched->ChildEvents.size(), 1u);
  // The clip is also a child of the random container, but only the switch container has been
  // validated, so that is the parent it names. The parent is reached through lock(), which gives
  // null once the container is gone.
  EXPECT_EQ(clip->ParentContainer.lock(), switched);
  EXPECT_FALSE(clip->IndependentEvent);
}

TEST_F(PlaybackConfigTest, ControllersAndVoiceEventsReadTheirFields) {
  auto group = Made<Configs::AudioSwitch>("AudioSwitch", {{"SwitchNames", {"Grass", ""}}, {"DefaultSwitch", "Grass"},
                                                         {"CooldownTime", 1.5}});
  ASSERT_NE(group, nullptr);
  // Reading keeps the empty switch name as it stands; it is CleanUp that reports it.
  EXPECT_EQ(group->SwitchNames, (std::vector<std::string>{"Grass", ""}));
  EXPECT_FLOAT_EQ(group->CooldownTime, 1.5f);
  // The name goes into the logged message, so it has to be set before CleanUp runs.
  group->SetName("Surface");
  group->CleanUp();
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "SwitchName of AudioSwitch Surface is empty!"), 1);

  // The minimum of 10 lies above the maximum of 5 and the default of 20 above both, so one CleanUp
  // has to log two separate errors, each once.
  auto parameter = Made<Configs::AudioParameter>("AudioParameter", {{"MinValue", 10}, {"MaxValue", 5}, {"DefaultValue", 20},
                                                                   {"Slew", true}, {"SlewRate", 4}});
  ASSERT_NE(parameter, nullptr);
  EXPECT_TRUE(parameter->Slew);
  EXPECT_FLOAT_EQ(parameter->SlewRate, 4);
  parameter->SetName("Speed");
  parameter->CleanUp();
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "Min Value in AudioParameter Speed >= Max Value!"), 1);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "Default Value in AudioParameter Speed out of range!"), 1);

  auto line = std::make_shared<Engine::AudioClip>("line", 1, 48000, 10, std::vector<std::int16_t>(10, 0));
  auto voice = Made<Configs::VoiceEvent>(
      "VoiceEvent",
      {{"PlayLogic", "Switch"}, {"Probability", 40}, {"SpatialBlend", 0},
       {"SwitchClipMappings", {{{"SwitchName", "Wood"}, {"Clip", {{"$ref", 0}}}}}}},
      {line});
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(voice->GetEventType(), Configs::AudioEventType::Voice);
  EXPECT_EQ(voice->PlayLogic, Configs::VoicePlayLogic::Switch);
  EXPECT_EQ(voice->Probability, 40);
  ASSERT_EQ(voice->SwitchClipMappings.size(), 1u);
  EXPECT_EQ(voice->SwitchClipMappings[0].Clip, line);
  // The one mapped clip must be gathered into Clips by this call, which the JSON does not fill
  // itself, and the event then counts as valid.
  voice->OnValidate();
  EXPECT_EQ(voice->Clips, (std::vector<std::shared_ptr<Engine::AudioClip>>{line}));
  EXPECT_TRUE(voice->IsValid());
}

}  // namespace
