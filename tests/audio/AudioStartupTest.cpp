// Start-up: the settings installed, the global emitter with the only listener, the persisted settings re-applied, the load list; disabled audio.
#include "audio/engine/AudioInitSettings.h"

#include "audio/components/AudioInit.h"
#include "audio/components/GlobalAudioEmitter.h"
#include "audio/engine/AudioInitLoadData.h"
#include "audio/engine/AudioManager.h"
#include "audio/engine/AudioPathSettings.h"
#include "audio/engine/BankManager.h"
#include "audio/engine/TnEngineHelper.h"
#include "platform/engine/AudioListener.h"
#include "platform/engine/AudioMixer.h"
#include "platform/engine/Camera.h"
#include "platform/engine/PreferenceStore.h"
#include "tests/audio/AudioFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace AudioFixtures;
using Tonalis::AudioInitSettings;
using Tonalis::AudioManager;
using Tonalis::Components::AudioInit;
using Tonalis::Components::GlobalAudioEmitter;

// An object with a start-up component carrying `settings` (none: the installed ones), woken at once.
AudioInit* Wake(std::shared_ptr<AudioInitSettings> settings, bool loadData = true) {
  auto object = Engine::SceneObject::Create("Boot");
  // The object stays inactive until both fields are filled, because adding the component to an
  // active object would wake it before it had its settings. The last SetActive is what runs the
  // start-up.
  object->SetActive(false);
  auto* init = object->AddComponent<AudioInit>();
  init->AudioInitSettings = std::move(settings);
  init->LoadAudioData = loadData;
  object->SetActive(true);
  return init;
}

using AudioStartupTest = BankFixture;

TEST_F(AudioStartupTest, OnlyTheFirstStartUpStartsTheMiddleware) {
  auto first = std::make_shared<AudioInitSettings>();
  // The two settings carry different log levels, so the level in force at the end tells which of
  // them the start-up used: Warning from the first, not None from the second.
  first->DebugLogLevel = Tonalis::Tools::Severity::Warning;
  Wake(first);
  ASSERT_TRUE(AudioInitSettings::Initialized);
  auto* emitter = GlobalAudioEmitter::SceneObject();
  ASSERT_NE(emitter, nullptr);
  EXPECT_EQ(emitter->Name(), "Global Audio Emitter");
  EXPECT_TRUE(emitter->KeptAcrossLoads());
  EXPECT_EQ(Tonalis::Tools::TnEngineHelper::DebugLogLevel, Tonalis::Tools::Severity::Warning);
  auto second = std::make_shared<AudioInitSettings>();
  second->DebugLogLevel = Tonalis::Tools::Severity::None;
  Wake(second);
  EXPECT_EQ(AudioInitSettings::Instance(), second);  // installed, but start-up ran already
  EXPECT_EQ(GlobalAudioEmitter::SceneObject(), emitter);
  EXPECT_EQ(Tonalis::Tools::TnEngineHelper::DebugLogLevel, Tonalis::Tools::Severity::Warning);
  // Counted by name over all objects, because the static accessor returns a single emitter and
  // would hide a duplicate.
  int emitters = 0;
  for (auto* object : Engine::SceneObject::All()) emitters += object->Name() == "Global Audio Emitter" ? 1 : 0;
  EXPECT_EQ(emitters, 1);
}

TEST_F(AudioStartupTest, GlobalEmitterCarriesTheOnlyListener) {
  auto camera = Engine::SceneObject::Create("Main Camera");
  camera->AddComponent<Engine::Camera>();
  camera->AddComponent<Engine::AudioListener>();
  // Without settings the start-up still runs: it warns once, goes on with an empty config, removes
  // the camera's listener and puts one on the global emitter, which becomes the active one.
  Wake(nullptr);
  EXPECT_EQ(camera->GetComponent<Engine::AudioListener>(), nullptr);
  auto* emitter = GlobalAudioEmitter::SceneObject();
  ASSERT_NE(emitter, nullptr);
  ASSERT_NE(emitter->GetComponent<Engine::AudioListener>(), nullptr);
  EXPECT_EQ(Engine::AudioListener::Active(), emitter->GetComponent<Engine::AudioListener>());
  EXPECT_EQ(CountLogged(Engine::LogLevel::Warning, "AudioInitSettings config not found, creating an empty one instead"), 1);
}

TEST_F(AudioStartupTest, SecondGlobalEmitterReplacesTheFirst) {
  Wake(nullptr);
  // A handle turns false once its object is destroyed, whereas a raw pointer to the first emitter
  // would dangle by the time it is checked.
  Engine::Handle<Engine::SceneObject> first(GlobalAudioEmitter::SceneObject());
  ASSERT_TRUE(first);
  auto other = Engine::SceneObject::Create("Global Audio Emitter");
  // Adding the component to an active object is enough to take over; no second start-up is
  // involved.
  other->AddComponent<GlobalAudioEmitter>();
  EXPECT_EQ(GlobalAudioEmitter::SceneObject(), other.Get());
  EXPECT_FALSE(first);  // destroyed at once
}

TEST_F(AudioStartupTest, PersistedSettingsAreReappliedAndTheLanguageDefaults) {
  // Volumes are stored as percentages and reach the mixer in decibels: 50 becomes 20 * log10(0.5),
  // about -6.02 dB. The voice kind is switched off below and stores no level of its own.
  Engine::PreferenceStore::SetFloat("MUSIC_VOLUME", 50);
  Engine::PreferenceStore::SetInt("AUDIO_VOICE", 0);
  auto settings = std::make_shared<AudioInitSettings>();
  // The parameter names have to match those the start-up writes to; the mixer itself reaches
  // AudioManager through these settings.
  settings->AudioMixer = Engine::AudioMixer::FromJson("Main", R"({"groups": [{"path": "Master"}, {"path": "Master/Music"},
      {"path": "Master/Voice"}], "parameters": [{"name": "MusicVolume", "group": "Master/Music", "property": "Volume"},
      {"name": "VoiceVolume", "group": "Master/Voice", "property": "Volume"}]})");
  // Set to true beforehand, so that finding it false at the end shows the start-up changed it.
  AudioManager::_musicSwitch = true;
  Wake(settings);
  float music = 0, voice = 0;
  ASSERT_TRUE(AudioManager::AudioMixer->GetFloat("MusicVolume", music));
  // The call has to succeed for the level check below to mean something, since the local variable
  // starts at 0 as well.
  ASSERT_TRUE(AudioManager::AudioMixer->GetFloat("VoiceVolume", voice));
  EXPECT_NEAR(music, -6.0206f, 1e-3);
  EXPECT_FLOAT_EQ(voice, 0);  // a disabled kind's level is not re-applied
  // No language was stored or configured in this test, so this is the default.
  EXPECT_EQ(AudioManager::VoiceLanguage(), "English");
  EXPECT_FALSE(AudioManager::_musicSwitch);
}

TEST_F(AudioStartupTest, DisabledAudioStopsTheStartUp) {
  auto settings = std::make_shared<AudioInitSettings>();
  settings->DisableAudio = true;
  Wake(settings);
  // The start-up leaves early: the flag is passed on to AudioManager, but no emitter is made, no
  // language is chosen, and Initialized stays false.
  EXPECT_FALSE(AudioInitSettings::Initialized);
  EXPECT_TRUE(AudioManager::DisableAudio);
  EXPECT_EQ(GlobalAudioEmitter::SceneObject(), nullptr);
  EXPECT_EQ(AudioManager::VoiceLanguage(), "");
}

TEST_F(AudioStartupTest, OptionalInputObjectsAreChildrenOfTheEmitter) {
  auto settings = std::make_shared<AudioInitSettings>();
  settings->UseMicrophone = true;
  settings->UseMidi = true;
  Wake(settings);
  auto* emitter = GlobalAudioEmitter::SceneObject();
  ASSERT_NE(emitter, nullptr);
  EXPECT_NE(emitter->FindChild("Microphone Input"), nullptr);
  // Both sides would be equal if both were null, hence the separate null check that follows.
  EXPECT_EQ(GlobalAudioEmitter::InstrumentRack(), emitter->FindChild("Midi Input"));
  EXPECT_NE(GlobalAudioEmitter::InstrumentRack(), nullptr);
  EXPECT_EQ(GlobalAudioEmitter::_audioUpdate.size(), 1u);  // the MIDI update, run first in every pass
}

// Start-up settings, path settings and the load list stored in a bundle; banks loaded, then events posted.
TEST_F(AudioStartupTest, LoadListFromABundleLoadsBanksAndPlaysMusicThatArrivesLater) {
  // Assets point at each other by name through Ref and Refs. The load list asks for two banks but
  // only Battle has a bundle; Missing is there to take the not-found path. Both events live in the
  // Battle bank, so neither can be played until that has loaded.
  const json bundles = json::array({
      {{"path", "Audio/Configs/AudioInit"},
       {"assets", {Settings("AudioInitSettings", "AudioInit",
                            {{"DebugLogLevel", "Notification"}, {"MultiLanguages", true}, {"PathSettings", Ref("Paths")},
                             {"audioInitLoadData", Ref("AudioInitLoadData")},
                             {"AudioMixer", {{"groups", json::array({{{"path", "Master"}}})}}}}),
                   Settings("AudioPathSettings", "Paths", {{"BuildAssetsPath", "Assets/Game/Audio"}}),
                   Settings("AudioInitLoadData", "AudioInitLoadData",
                            {{"Banks", json::array({{{"Name", "Battle"}}, {{"Name", "Missing"}}})},
                             {"PostEvents", true},
                             {"AudioEvents", json::array({{{"Name", "Music_Battle"}, {"Type", "Music"}},
                                                          {{"Name", "Sfx_Hit"}, {"Type", "SFX"}}})}})}}},
      {{"path", "Audio/SoundBanks/Battle"},
       {"assets", {Settings("SoundBank", "Battle", {{"AudioEvents", Refs({"Sfx_Hit", "Music_Battle"})}}),
                   Settings("ProbeSound", "Sfx_Hit"), Settings("ProbeMusic", "Music_Battle")}}},
  });
  auto& manager = Build(bundles);
  std::shared_ptr<AudioInitSettings> settings;
  // Loading is asynchronous. The callback stores the result in the local variable, and Pump keeps
  // things running until it is set, so nothing below may read the settings before that.
  manager.Load<AudioInitSettings>("Audio/Configs/AudioInit",
                                  Core::CallBack<std::shared_ptr<AudioInitSettings>>([&](auto got) { settings = got; }));
  Pump([&] { return settings != nullptr; });
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->MultiLanguages);
  EXPECT_EQ(settings->DebugLogLevel, Tonalis::Tools::Severity::Notification);
  ASSERT_NE(settings->PathSettings, nullptr);
  ASSERT_NE(settings->audioInitLoadData, nullptr);
  ASSERT_NE(settings->AudioMixer, nullptr);
  // The list keeps both names as written, whether or not a bank of that name exists; that is found
  // out only on loading.
  EXPECT_EQ(settings->audioInitLoadData->Banks.size(), 2u);

  // This starts the bank loads and posts the events from the list; the results come in while
  // pumping below.
  Wake(settings);
  EXPECT_EQ(Tonalis::AudioPathSettings::Instance(), settings->PathSettings);
  // The wait is for Battle alone. By the time it is loaded, Missing must have been settled as
  // NotFound too.
  Pump([] { return Tonalis::BankManager::GetLoadData("Battle").LoadStatus == Tonalis::BankLoadStatus::Loaded; });
  EXPECT_EQ(Tonalis::BankManager::GetLoadData("Missing").LoadStatus, Tonalis::BankLoadStatus::NotFound);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "SoundBank_Load\tName: Battle\tTrigger: Initialization"), 1);
  // The music posted before its bank arrived plays then; the sound, recorded without an object, too,
  // but on no object at all.
  EXPECT_EQ(CountCalls("Play Music_Battle -"), 1);
  EXPECT_EQ(CountCalls("Play Sfx_Hit -"), 1);
}

}  // namespace
