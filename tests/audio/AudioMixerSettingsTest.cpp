// Persisted enables and volumes, their decibel levels in the mixer, mixer ramps and slews on the fixed step, ducking; checked on mixer values and on rendered audio.
#include "audio/engine/AudioManager.h"

#include "audio/components/GlobalAudioEmitter.h"
#include "audio/components/MixerController.h"
#include "audio/engine/AudioEventInstance.h"
#include "audio/engine/AudioInitSettings.h"
#include "audio/engine/EmitterManager.h"
#include "audio/engine/MusicTransport.h"
#include "audio/engine/SoundBank.h"
#include "audio/engine/TnAssetLoader.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioMixer.h"
#include "platform/engine/AudioRender.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/AudioWavOutput.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/Time.h"
#include "tests/audio/AudioFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace {

using namespace AudioFixtures;
using Tonalis::AudioManager;
using Tonalis::Components::GlobalAudioEmitter;

// Groups for every kind and the ducked sub-mixers, each volume exposed under the name the system uses.
constexpr const char* MixerDescription = R"({
  "groups": [
    {"path": "Master"}, {"path": "Master/SFX"}, {"path": "Master/SFX/Ambience"}, {"path": "Master/SFX/Ambience3D"},
    {"path": "Master/SFX/Battle", "lowPass": {"cutoff": 22000, "resonance": 1}},
    {"path": "Master/SFX/CommanderSkill"}, {"path": "Master/SFX/DragonSkill"},
    {"path": "Master/Music", "lowPass": {"cutoff": 22000, "resonance": 1}}, {"path": "Master/Voice"}
  ],
  "parameters": [
    {"name": "SoundVolume", "group": "Master/SFX", "property": "Volume"},
    {"name": "MusicVolume", "group": "Master/Music", "property": "Volume"},
    {"name": "VoiceVolume", "group": "Master/Voice", "property": "Volume"},
    {"name": "MusicCutoff", "group": "Master/Music", "property": "LowPassCutoff"},
    {"name": "MusicResonance", "group": "Master/Music", "property": "LowPassResonance"},
    {"name": "AmbienceVolume", "group": "Master/SFX/Ambience", "property": "Volume"},
    {"name": "Ambience3DVolume", "group": "Master/SFX/Ambience3D", "property": "Volume"},
    {"name": "BattleVolume", "group": "Master/SFX/Battle", "property": "Volume"},
    {"name": "BattleCutoff", "group": "Master/SFX/Battle", "property": "LowPassCutoff"},
    {"name": "CommanderSkillVolume", "group": "Master/SFX/CommanderSkill", "property": "Volume"},
    {"name": "DragonSkillVolume", "group": "Master/SFX/DragonSkill", "property": "Volume"}
  ],
  "snapshots": [{"name": "MusicResonance", "values": []}]
})";

// A sound play as the registry sees it; records the fade it is stopped with.
class ProbePlay : public Tonalis::SoundClipInstance {
 public:
  std::string ClipName() const override { return "Sfx_Loop"; }
  bool ClipIsLive() const override { return true; }
  void Stop(float fade) override { Calls().push_back("StopPlay " + std::to_string(static_cast<int>(std::lround(fade * 1000)))); }
};

class FakeTransport : public Tonalis::MusicTransport {
 public:
  std::string QueueMusic(Tonalis::Configs::MusicContainer& music, float) override {
    Calls().push_back("Queue " + music.Name());
    return music.Name();
  }
  void QueueStinger(Tonalis::Configs::MusicStinger&) override {}
  bool IsActive() const override { return true; }
  void Stop(float) override { Calls().push_back("TransportStop"); }
  void UpdateMusicPlayback() override {}
};

constexpr double Step = 0.02;  // one fixed step per frame

class AudioMixerSettingsTest : public TestSupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Calls().clear();
    Engine::FrameDriver::UseManualClock();
    Tonalis::MusicTransport::Install(&transport_);
  }
  void TearDown() override {
    Tonalis::MusicTransport::Install(nullptr);
    EngineFixture::TearDown();
    Calls().clear();
  }

  // Starts the middleware with the mixer above; the start-up's recovery ramps run out.
  std::shared_ptr<Engine::AudioMixer> Start(bool settle = true) {
    auto settings = std::make_shared<Tonalis::AudioInitSettings>();
    settings->AudioMixer = Engine::AudioMixer::FromJson("Main", MixerDescription);
    Tonalis::AudioInitSettings::SetInstance(settings);
    Tonalis::AudioInitSettings::Initialize(false);
    if (settle) Run(3.1);
    return settings->AudioMixer;
  }
  static float Value(const char* name) {
    float value = -1000;
    EXPECT_TRUE(AudioManager::AudioMixer->GetFloat(name, value)) << name;
    return value;
  }
  // Frames of one fixed step each for `seconds`.
  static void Run(double seconds) {
    const int frames = static_cast<int>(std::lround(seconds / Step));
    for (int i = 0; i < frames; ++i) Engine::FrameDriver::Step(Step);
  }

  FakeTransport transport_;
};

TEST(AudioDecibels, LinearToDecibelTable) {
  struct Case {
    float volume, decibels;
  } cases[] = {{100, 0}, {50, -6.0206f}, {25, -12.0412f}, {10, -20}, {1, -40}, {0.01f, -80}, {0.001f, -80}, {0, -80}, {-3, -80}};
  for (const auto& c : cases) EXPECT_NEAR(AudioManager::LinearToDecibel(c.volume), c.decibels, 1e-3) << c.volume;
}

TEST_F(AudioMixerSettingsTest, FirstRunIsEveryKindOnAtFullVolume) {
  EXPECT_TRUE(AudioManager::SoundEnabled());
  EXPECT_TRUE(AudioManager::MusicEnabled());
  EXPECT_TRUE(AudioManager::VoiceEnabled());
  EXPECT_FLOAT_EQ(AudioManager::SoundVolume(), 100);
  EXPECT_FLOAT_EQ(AudioManager::MusicVolume(), 100);
  EXPECT_FLOAT_EQ(AudioManager::VoiceVolume(), 100);
  Start();
  for (const char* name : {"SoundVolume", "MusicVolume", "VoiceVolume"}) EXPECT_FLOAT_EQ(Value(name), 0) << name;
  EXPECT_EQ(AudioManager::VoiceLanguage(), "English");
  // The start-up's recovery brought ambience and battle up to their undisturbed levels.
  EXPECT_FLOAT_EQ(Value("AmbienceVolume"), -3);
  EXPECT_FLOAT_EQ(Value("DragonSkillVolume"), 3);
  EXPECT_FLOAT_EQ(Value("BattleCutoff"), 22000);
}

// Preference keys: what each setter stores, and the parameter it moves.
TEST_F(AudioMixerSettingsTest, SettersStoreTheirKeysAndSetDecibels) {
  Start();
  struct Case {
    void (*set)(float);
    const char* key;
    const char* parameter;
    float given, stored, decibels;
  } cases[] = {
      {AudioManager::SetSoundVolume, "SOUND_VOLUME", "SoundVolume", 150, 100, 0},
      {AudioManager::SetSoundVolume, "SOUND_VOLUME", "SoundVolume", 0, 0, -80},
      {AudioManager::SetMusicVolume, "MUSIC_VOLUME", "MusicVolume", 50, 50, -6.0206f},
      {AudioManager::SetVoiceVolume, "VOICE_VOLUME", "VoiceVolume", -20, 0, -80},
  };
  for (const auto& c : cases) {
    c.set(c.given);
    EXPECT_FLOAT_EQ(Engine::PreferenceStore::GetFloat(c.key, -1), c.stored) << c.key;
    EXPECT_NEAR(Value(c.parameter), c.decibels, 1e-3) << c.key;
  }
  AudioManager::SetMusicEnabled(false);
  EXPECT_EQ(Engine::PreferenceStore::GetInt("AUDIO_MUSIC", -1), 0);
  AudioManager::SetMusicVolume(100);  // a disabled kind's volume is only stored
  EXPECT_FLOAT_EQ(Engine::PreferenceStore::GetFloat("MUSIC_VOLUME", -1), 100);
  EXPECT_NEAR(Value("MusicVolume"), -6.0206f, 1e-3);
}

TEST_F(AudioMixerSettingsTest, SoundOffTakesVoiceAlongAndFadesLiveSounds) {
  Start();
  auto object = Engine::SceneObject::Create("Speaker");
  auto* play = object->AddComponent<ProbePlay>();
  Tonalis::EmitterManager::AddSoundInstance(play);
  AudioManager::SetSoundEnabled(false);
  EXPECT_EQ(Engine::PreferenceStore::GetInt("AUDIO_SOUND", -1), 0);
  EXPECT_EQ(Engine::PreferenceStore::GetInt("AUDIO_VOICE", -1), 0);
  EXPECT_FLOAT_EQ(Value("VoiceVolume"), -80);
  EXPECT_FLOAT_EQ(Value("SoundVolume"), 0);  // the sound level itself is left alone
  EXPECT_EQ(Calls(), std::vector<std::string>{"StopPlay 200"});
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "SFX_Deactivate\tName: Sound Off"), 0);  // below the Error level
  AudioManager::SetSoundEnabled(true);
  EXPECT_TRUE(AudioManager::VoiceEnabled());
  EXPECT_FLOAT_EQ(Value("VoiceVolume"), 0);
}

TEST_F(AudioMixerSettingsTest, MusicOnAgainResumesTheCurrentOrElseTheLastMusic) {
  Start();
  auto bank = std::make_shared<Tonalis::Configs::SoundBank>();
  auto a = std::make_shared<ProbeMusic>();
  a->SetName("Music_A");
  bank->AudioEvents = {a};
  Tonalis::TnAssetLoader::DoLoadBank(bank);
  Calls().clear();
  AudioManager::PlayMusic("Music_A");
  AudioManager::SetMusicEnabled(false);
  AudioManager::SetMusicEnabled(true);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Queue Music_A", "TransportStop", "Queue Music_A"}));
  Calls().clear();
  AudioManager::SetMusicEnabled(false);  // stopping leaves no current music, only the last
  EXPECT_EQ(AudioManager::_currentPlayingMusic, "");
  AudioManager::SetMusicEnabled(true);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"TransportStop", "Queue Music_A"}));
}

TEST_F(AudioMixerSettingsTest, MuteAndUnmuteNeedTheStartAndTouchEnabledKindsOnly) {
  auto early = Engine::AudioMixer::FromJson("Early", MixerDescription);
  AudioManager::AudioMixer = early;
  AudioManager::MuteAudio();  // not started yet
  EXPECT_FLOAT_EQ(Value("SoundVolume"), 0);
  Start();
  AudioManager::SetVoiceEnabled(false);
  AudioManager::SetMusicVolume(50);
  AudioManager::MuteAudio();
  EXPECT_FLOAT_EQ(Value("SoundVolume"), -80);
  EXPECT_FLOAT_EQ(Value("MusicVolume"), -80);
  AudioManager::UnmuteAudio();
  EXPECT_FLOAT_EQ(Value("SoundVolume"), 0);
  EXPECT_NEAR(Value("MusicVolume"), -6.0206f, 1e-3);
  EXPECT_FLOAT_EQ(Value("VoiceVolume"), -80);
  EXPECT_FLOAT_EQ(Engine::PreferenceStore::GetFloat("MUSIC_VOLUME", -1), 50);
}

TEST_F(AudioMixerSettingsTest, GroupsAreFoundByKindAndSubGroup) {
  EXPECT_EQ(AudioManager::GetAudioMixer("SFX"), nullptr);  // no mixer yet
  Start();
  ASSERT_NE(AudioManager::GetAudioMixer("SFX"), nullptr);
  EXPECT_EQ(AudioManager::GetAudioMixer("SFX")->Path(), "Master/SFX");
  EXPECT_EQ(AudioManager::GetAudioMixer("SFX", "Battle")->Path(), "Master/SFX/Battle");
  EXPECT_EQ(AudioManager::GetAudioMixer("SFX", "Nothing"), nullptr);
  EXPECT_EQ(AudioManager::GetAudioMixer("Microphone"), nullptr);
}

// Two menu openings duck twice from the undisturbed level; one closing brings it back, on the fixed step.
TEST_F(AudioMixerSettingsTest, MenuDuckingTwiceAndRecoveryFollowTheRampTimes) {
  Start();
  AudioManager::CheckMixerControl("UI_Menu_Shop_Open");
  EXPECT_FLOAT_EQ(Value("MusicCutoff"), 6000);
  EXPECT_TRUE(AudioManager::bDuck);
  Run(3);
  EXPECT_NEAR(Value("MusicVolume"), -2.98f, 0.03);  // 149 steps of 0.02 s after the first at 0
  AudioManager::CheckMixerControl("UI_Menu_Book_Open");
  Run(0.02);
  EXPECT_NEAR(Value("MusicVolume"), 0, 1e-4);  // the new ramp starts again from the undisturbed level
  Run(6);
  EXPECT_FLOAT_EQ(Value("MusicVolume"), -6);
  AudioManager::CheckMixerControl("UI_Menu_Main_Close");
  EXPECT_FALSE(AudioManager::bDuck);
  EXPECT_FLOAT_EQ(Value("MusicCutoff"), 22000);
  Run(3);
  EXPECT_NEAR(Value("MusicVolume"), -3.02f, 0.03);
  Run(3.04);  // the step at or past 6 s of summed fixed steps ends it
  EXPECT_FLOAT_EQ(Value("MusicVolume"), 0);
  AudioManager::CheckMixerControl("UI_Menu_Main_Close");  // not ducked: nothing
  EXPECT_FLOAT_EQ(Value("MusicCutoff"), 22000);
}

TEST_F(AudioMixerSettingsTest, AmbienceAndBattleDuckOnceAndRecover) {
  Start();
  AudioManager::CheckMixerControl("UI_Christmas_Close");  // without an open: nothing
  EXPECT_FALSE(AudioManager::bDuckAmbience);
  AudioManager::CheckMixerControl("UI_Christmas_Open");
  Run(1.5);
  AudioManager::CheckMixerControl("UI_Christmas_Open");  // already ducked: the ramp goes on
  Run(1.6);
  EXPECT_FLOAT_EQ(Value("AmbienceVolume"), -63);
  EXPECT_FLOAT_EQ(Value("Ambience3DVolume"), -63);
  AudioManager::CheckMixerControl("UI_Menu_Main_Close");  // also recovers the ambience
  EXPECT_FALSE(AudioManager::bDuckAmbience);
  Run(3.1);
  EXPECT_FLOAT_EQ(Value("AmbienceVolume"), -3);

  AudioManager::dragonvol = 5;
  AudioManager::CheckMixerControl("Battle_Volume_Down");
  EXPECT_FLOAT_EQ(Value("BattleCutoff"), 11000);
  Run(3.1);
  EXPECT_FLOAT_EQ(Value("BattleVolume"), -60);
  EXPECT_FLOAT_EQ(Value("CommanderSkillVolume"), -60);
  EXPECT_FLOAT_EQ(Value("DragonSkillVolume"), -55);
  AudioManager::CheckMixerControl("Battle_Volume_Resume");
  EXPECT_FLOAT_EQ(Value("BattleCutoff"), 22000);
  Run(3.1);
  EXPECT_FLOAT_EQ(Value("DragonSkillVolume"), 5);
  AudioManager::CheckMixerControl("battle_volume_down");  // names match exactly
  EXPECT_FALSE(AudioManager::bDuckBattle);
}

TEST_F(AudioMixerSettingsTest, MusicFadeAdmitsOneFadeOutAndComesBackToTheStoredLevel) {
  Start();
  AudioManager::SetMusicVolume(50);
  const float m = AudioManager::LinearToDecibel(50);
  AudioManager::FadeMusic(true, 2, 3, 1);
  EXPECT_FLOAT_EQ(Value("MusicCutoff"), 2000);
  EXPECT_FLOAT_EQ(Value("MusicResonance"), 2);
  Run(1.1);
  EXPECT_FLOAT_EQ(Value("MusicVolume"), m - 3);
  AudioManager::FadeMusic(true, 5, 10, 1);  // a second fade out changes nothing
  EXPECT_FLOAT_EQ(Value("MusicResonance"), 2);
  EXPECT_EQ(AudioManager::fadecount, 1);
  AudioManager::FadeMusic(false, 1, 3, 1);
  Run(1.1);
  EXPECT_FLOAT_EQ(Value("MusicVolume"), m);
  EXPECT_FLOAT_EQ(Value("MusicCutoff"), 22000);
  AudioManager::FadeMusic(false, 1, 3, 1);  // no fade out to undo
  EXPECT_EQ(AudioManager::fadecount, 0);
}

// The slew stops within a hundredth of its rate of the target, downwards as upwards; with a fixed step
// too long for that band it ends on the target instead of running past it.
TEST_F(AudioMixerSettingsTest, ParameterSlewWithALongFixedStepEndsOnItsTargetInsteadOfRunningAway) {
  Start();
  struct Case {
    const char* parameter;
    float fixedStep, from, to, seconds;
  } cases[] = {{"BattleVolume", 0.02f, -20, 0, 1},   {"BattleVolume", 0.02f, 0, -20, 1},
               {"BattleVolume", 0.07f, 0, 1, 0.3f},  {"BattleVolume", 0.07f, 1, 0, 0.3f},
               {"BattleCutoff", 0.05f, 22000, 500, 0.7f}};
  for (const auto& c : cases) {
    Engine::Time::SetFixedDeltaTime(c.fixedStep);
    AudioManager::AudioMixer->SetFloat(c.parameter, c.from);
    AudioManager::SetAudioMixerParameter(c.parameter, c.to, c.seconds);
    for (int i = 0; i < 100; ++i) Engine::FrameDriver::Step(c.fixedStep);
    const float rate = std::fabs(c.to - c.from) / c.seconds;
    EXPECT_LE(std::fabs(Value(c.parameter) - c.to), rate * 0.01f + 1e-4f) << c.fixedStep << " " << c.from << "->" << c.to;
  }
  Engine::Time::SetFixedDeltaTime(0.02f);
  AudioManager::SetAudioMixerParameter("NotExposed", 1, 1);  // ignored without a line
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "NotExposed"), 0);
}

TEST_F(AudioMixerSettingsTest, MixerControllerDucksItsSubMixerWhileEnabled) {
  Start();
  auto object = Engine::SceneObject::Create("Menu");
  object->SetActive(false);
  auto* controller = object->AddComponent<Tonalis::Components::MixerController>();
  controller->subMixerName = "Battle";
  controller->cutoffFreq = 800;
  controller->fadevol = 12;
  object->SetActive(true);
  EXPECT_FLOAT_EQ(Value("BattleCutoff"), 800);
  Run(1.1);
  EXPECT_FLOAT_EQ(Value("BattleVolume"), -12);
  controller->SetEnabled(false);
  EXPECT_FLOAT_EQ(Value("BattleCutoff"), 22000);
  Run(1.1);
  EXPECT_FLOAT_EQ(Value("BattleVolume"), 0);
}

// Rendered audio: a looping 1 kHz tone through the sound group, measured on the render's blocks.
class RenderedLevelTest : public AudioMixerSettingsTest {
 protected:
  Engine::AudioSource* Tone(const char* kind) {
    auto clip = Engine::AudioClip::Create("Tone", 48000, 1, 48000);
    std::vector<float> samples(48000);
    for (std::size_t i = 0; i < samples.size(); ++i)
      samples[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 1000.0 * static_cast<double>(i) / 48000));
    clip->SetData(samples, 0);
    auto object = Engine::SceneObject::Create("Speaker");
    auto* source = object->AddComponent<Engine::AudioSource>();
    source->SetClip(clip);
    source->SetLoop(true);
    source->SetOutputAudioMixerGroup(AudioManager::GetAudioMixer(kind));
    source->Play();
    return source;
  }
  // Root mean square of the left channel over `frames` frames of 1/50 s, in decibels.
  static double LevelDb(int frames) {
    double sum = 0;
    std::int64_t count = 0;
    for (int f = 0; f < frames; ++f) {
      Engine::FrameDriver::Step(Step);
      const auto block = Engine::AudioRender::LastBlock();
      for (std::size_t i = 0; i < block.size(); i += 2) sum += static_cast<double>(block[i]) * block[i];
      count += static_cast<std::int64_t>(block.size() / 2);
    }
    return 10 * std::log10(sum / static_cast<double>(count));
  }
};

TEST_F(RenderedLevelTest, VolumeSettingLowersTheRenderedLevelByItsDecibels) {
  Start();
  Tone("SFX");
  Engine::FrameDriver::Step(Step);  // the source starts sounding
  const double full = LevelDb(25);
  // 0.5 amplitude, constant-power centre (cos 45 degrees): rms 0.25 = -12.04 dB.
  EXPECT_NEAR(full, 20 * std::log10(0.5 * std::cos(std::numbers::pi / 4) / std::sqrt(2.0)), 0.1);
  for (float volume : {50.0f, 25.0f, 10.0f}) {
    AudioManager::SetSoundVolume(volume);
    Engine::FrameDriver::Step(Step);  // applied from the next block on
    EXPECT_NEAR(LevelDb(25) - full, AudioManager::LinearToDecibel(volume), 0.1) << volume;
  }
  AudioManager::SetSoundEnabled(false);  // sound off does not move the sound level
  Engine::FrameDriver::Step(Step);
  EXPECT_NEAR(LevelDb(5) - full, -20, 0.1);
}

TEST_F(RenderedLevelTest, MenuDuckingIsHeardAtItsDepthAndRecovers) {
  Start();
  Tone("Music");
  Engine::FrameDriver::Step(Step);
  const double full = LevelDb(10);
  AudioManager::CheckMixerControl("UI_Menu_Shop_Open");
  Run(6.1);
  // 6 dB down, and the 6 kHz low-pass leaves a 1 kHz tone nearly untouched.
  EXPECT_NEAR(LevelDb(10) - full, -6, 0.2);
  AudioManager::CheckMixerControl("UI_Menu_Main_Close");
  Run(6.1);
  EXPECT_NEAR(LevelDb(10) - full, 0, 0.05);
}

// The RMS amplitude of the file's first channel as sox measures it; -1 when sox gives no figure.
double SoxRms(const std::string& path) {
  const std::string command = "sox '" + path + "' -n remix 1 stat 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char line[256];
  double rms = -1;
  while (std::fgets(line, sizeof line, pipe) != nullptr)
    if (std::sscanf(line, "RMS     amplitude: %lf", &rms) == 1) break;
  pclose(pipe);
  return rms;
}

// The same volume step measured by sox on written WAV files.
TEST_F(RenderedLevelTest, VolumeStepMeasuredBySoxOnTheWrittenMix) {
  Start();
  Tone("SFX");
  Engine::FrameDriver::Step(Step);
  const auto folder = PackageFixtures::TestFolder();
  const std::string full = (folder / "full.wav").string(), quarter = (folder / "quarter.wav").string();
  ASSERT_TRUE(Engine::AudioWavOutput::Start(full));
  Run(0.5);
  Engine::AudioWavOutput::Stop();
  AudioManager::SetSoundVolume(25);
  Engine::FrameDriver::Step(Step);
  ASSERT_TRUE(Engine::AudioWavOutput::Start(quarter));
  Run(0.5);
  Engine::AudioWavOutput::Stop();
  const double a = SoxRms(full), b = SoxRms(quarter);
  ASSERT_GT(a, 0) << "sox measured nothing in " << full;
  ASSERT_GT(b, 0);
  EXPECT_NEAR(20 * std::log10(b / a), AudioManager::LinearToDecibel(25), 0.1);
  EXPECT_NEAR(a, 0.25, 0.005);  // 0.5 amplitude through the constant-power centre
}

}  // namespace
