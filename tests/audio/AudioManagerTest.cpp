// The facade's event, switch, parameter and bank operations, the emitter rule, and the by-name reference records.
#include "audio/engine/AudioManager.h"

#include "audio/components/GlobalAudioEmitter.h"
#include "audio/engine/AudioReferences.h"
#include "audio/engine/MusicTransport.h"
#include "audio/engine/SoundBank.h"
#include "audio/engine/TnAssetLoader.h"
#include "audio/engine/TnEngineHelper.h"
#include "platform/engine/PreferenceStore.h"
#include "tests/audio/AudioFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace AudioFixtures;
using Engine::LogLevel;
using Tonalis::AudioManager;
using Tonalis::TnAssetLoader;
using Tonalis::Configs::AudioEventAction;
using Tonalis::Configs::AudioEventReference;
using Tonalis::Configs::AudioEventType;
using Tonalis::Configs::PostEventReference;
using Trigger = Tonalis::Tools::AudioTriggerSource;

// Stands in for the music player: it records the requests and plays nothing. The manager reaches
// it through MusicTransport::Install.
class FakeTransport : public Tonalis::MusicTransport {
 public:
  std::string QueueMusic(Tonalis::Configs::MusicContainer& music, float) override {
    Calls().push_back("Queue " + music.Name());
    active = true;
    return music.Name();
  }
  void QueueStinger(Tonalis::Configs::MusicStinger& stinger) override { Calls().push_back("Stinger " + stinger.Name()); }
  bool IsActive() const override { return active; }
  // Leaves `active` as it is and ignores the fade. Once music was queued, the transport reports
  // active until a test resets the flag.
  void Stop(float) override { Calls().push_back("TransportStop"); }
  void UpdateMusicPlayback() override { Calls().push_back("UpdateMusic"); }
  bool active = false;
};

// The name is set before the configuration goes into a bank, since the operations under test
// address configurations by name.
template <class T>
std::shared_ptr<T> Make(const std::string& name) {
  auto made = std::make_shared<T>();
  made->SetName(name);
  return made;
}

// Probe configurations registered through an in-memory bank; a global emitter on its own object.
class AudioManagerTest : public TestSupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Calls().clear();
    // Successful operations are logged as notifications, and several tests count those lines, so
    // the level has to let them through.
    Tonalis::Tools::TnEngineHelper::DebugLogLevel = Tonalis::Tools::Severity::Notification;
    bank_ = Make<Tonalis::Configs::SoundBank>("Test");
    // The order counts: a later test takes index 1 as the voice and index 2 as the music.
    bank_->AudioEvents = {Make<ProbeSound>("Sfx_Hit"), Make<ProbeVoice>("Vo_Hello"), Make<ProbeMusic>("Music_A"),
                          Make<ProbeMusic>("Music_B"), Make<Tonalis::Configs::MusicStinger>("Sting")};
    bank_->AudioControllers = {Make<ProbeSwitch>("Ground"), Make<ProbeParameter>("Speed")};
    TnAssetLoader::DoLoadBank(bank_);
    // Loading the bank can make the probes record calls of their own; a second clear lets each
    // test start from an empty list.
    Calls().clear();
    // This object name is what the expected calls and log lines show whenever a play falls back to
    // the global emitter.
    auto emitter = Engine::SceneObject::Create("Global Audio Emitter");
    emitter->AddComponent<Tonalis::Components::GlobalAudioEmitter>();
    Tonalis::MusicTransport::Install(&transport_);
  }
  void TearDown() override {
    // The transport is a member of the fixture and was installed by address, so it is taken out
    // before the fixture is destroyed.
    Tonalis::MusicTransport::Install(nullptr);
    EngineFixture::TearDown();
    Calls().clear();
  }

  std::shared_ptr<Tonalis::Configs::SoundBank> bank_;
  FakeTransport transport_;
};

// Emitter rule: UI triggers and a missing or destroyed object emit on the global emitter.
TEST_F(AudioManagerTest, EmitterRuleSendsUiAndObjectlessPlaysToTheGlobalEmitter) {
  auto hero = Engine::SceneObject::Create("Hero");
  auto gone = Engine::SceneObject::Create("Gone");
  // The handle stays in scope after the object is destroyed, so the test can still pass on what it
  // answers for a dead object.
  Engine::SceneObject::DestroyNow(gone.Get());
  const Trigger ui[] = {Trigger::InspectorAudition, Trigger::ButtonSound, Trigger::DropdownSound, Trigger::EventSound,
                        Trigger::MenuSound, Trigger::ScrollSound, Trigger::SliderSound, Trigger::ToggleSound};
  // Walks the triggers by number from 0 to AudioTimelineClip. A trigger added after that one would
  // not be covered until this bound moves.
  for (int t = 0; t <= static_cast<int>(Trigger::AudioTimelineClip); ++t) {
    const auto trigger = static_cast<Trigger>(t);
    const bool isUi = std::find(std::begin(ui), std::end(ui), trigger) != std::end(ui);
    Calls().clear();
    AudioManager::PlaySound("Sfx_Hit", hero.Get(), 0, nullptr, trigger);
    AudioManager::PlaySound("Sfx_Hit", nullptr, 0, nullptr, trigger);
    AudioManager::PlaySound("Sfx_Hit", gone.Get(), 0, nullptr, trigger);
    // Only the first of the three plays depends on the trigger: ButtonSound sends it to the global
    // emitter, Code leaves it on Hero. The other two have no live object and go global either way.
    const std::string onHero = isUi ? "Play Sfx_Hit Global Audio Emitter" : "Play Sfx_Hit Hero";
    EXPECT_EQ(Calls(), (std::vector<std::string>{onHero, "Play Sfx_Hit Global Audio Emitter", "Play Sfx_Hit Global Audio Emitter"}))
        << Tonalis::NameOf(trigger);
  }
}

TEST_F(AudioManagerTest, PlaysAnswerWhatStartedAndLogIt) {
  auto hero = Engine::SceneObject::Create("Hero");
  EXPECT_EQ(AudioManager::PlaySound("Sfx_Hit", hero.Get(), 0.5f), "Sfx_Hit");
  // The fields are separated by tabs, and "Code" is the trigger reported when the caller passes
  // none.
  EXPECT_EQ(CountLogged(LogLevel::Log, "AudioNotification: SFX_Play\tName: Sfx_Hit\tTrigger: Code\tGameObject: Hero\tMessage: "), 1);
  EXPECT_EQ(AudioManager::PlayVoice("Vo_Hello"), "Vo_Hello");
  EXPECT_EQ(AudioManager::_currentPlayingVoice, "Vo_Hello");
  EXPECT_EQ(AudioManager::PlayMusic("Music_A"), "Music_A");
  // Sound and voice reach their own configuration, but music is handed to the transport, hence
  // "Queue Music_A" and no "Play Music_A".
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Play Sfx_Hit Hero fade", "Play Vo_Hello Global Audio Emitter", "Queue Music_A"}));
  // A name of another kind counts as not loaded.
  EXPECT_EQ(AudioManager::PlaySound("Music_A"), "");
  // Asking for a loaded name as the wrong kind leaves it noted as loading, although the bank
  // already holds it.
  EXPECT_TRUE(TnAssetLoader::HasLoadingEvent("Music_A"));
  EXPECT_EQ(AudioManager::PlayVoice("Sfx_Hit"), "");
  EXPECT_EQ(CountLogged(LogLevel::Warning, "Voice_Play\tName: Sfx_Hit\tTrigger: Code\tGameObject: Global Audio Emitter\tMessage: Voice is Loading"), 1);
  EXPECT_EQ(AudioManager::PlaySound(""), "");
}

TEST_F(AudioManagerTest, DisabledAudioMakesTheEventOperationsDoNothing) {
  AudioManager::DisableAudio = true;
  EXPECT_EQ(AudioManager::PlaySound("Sfx_Hit"), "");
  EXPECT_EQ(AudioManager::PlayVoice("Vo_Hello"), "");
  EXPECT_EQ(AudioManager::PlayMusic("Music_A"), "");
  AudioManager::StopSound("Sfx_Hit");
  AudioManager::StopVoice("Vo_Hello");
  AudioManager::MuteEvent("Sfx_Hit");
  AudioManager::StopAll(std::string("Sfx_Hit"));
  AudioManager::PlayStinger("Sting");
  AudioManager::SetSwitch("Ground", "Grass");
  AudioManager::SetSwitchGlobal("Ground", "Grass");
  EXPECT_TRUE(Calls().empty());
  // The refusal comes before the name is looked up, so no loading request is left behind.
  EXPECT_FALSE(TnAssetLoader::HasLoadingEvent("Sfx_Hit"));
  // Parameters, reads and banks are not switched off.
  AudioManager::SetParameterValueGlobal("Speed", 3);
  // "Grass" is the probe's fixed answer and not an effect of the SetSwitch calls above, which were
  // refused.
  EXPECT_EQ(AudioManager::GetSwitch("Ground"), "Grass");
  EXPECT_FLOAT_EQ(AudioManager::GetVoiceLength("Vo_Hello"), 2.5f);
  EXPECT_EQ(Calls(), std::vector<std::string>{"SetValueGlobal Speed 3"});
}

TEST_F(AudioManagerTest, SoundOffRefusesSoundsButNotVoices) {
  // The preference is written directly because SetSoundEnabled(false) would turn voices off too,
  // and this test needs them on.
  Engine::PreferenceStore::SetInt("AUDIO_SOUND", 0);
  EXPECT_EQ(AudioManager::PlaySound("Sfx_Hit"), "");
  EXPECT_FALSE(TnAssetLoader::HasLoadingEvent("Sfx_Hit"));
  EXPECT_EQ(AudioManager::PlayVoice("Vo_Hello"), "Vo_Hello");
}

TEST_F(AudioManagerTest, MusicBookkeepingFollowsTheSwitchAndTheEnable) {
  // True here means music is held back: the play is refused and, as checked below, the current
  // music stays empty.
  AudioManager::SetMusicSwitch(true);
  EXPECT_EQ(AudioManager::PlayMusic("Music_A"), "");
  AudioManager::_lastPlayedMusic = "Music_B";
  EXPECT_EQ(AudioManager::PlayLastMusic(), "");
  EXPECT_EQ(AudioManager::_currentPlayingMusic, "");
  AudioManager::SetMusicSwitch(false);

  Engine::PreferenceStore::SetInt("AUDIO_MUSIC", 0);
  // Drops the name planted above, so that the "Music_A" found below can only come from the two
  // plays.
  AudioManager::_lastPlayedMusic.clear();
  EXPECT_EQ(AudioManager::PlayMusic("Music_A"), "");
  EXPECT_EQ(AudioManager::PlayMusic("Music_B"), "");
  // With music disabled the names are still tracked. Playing A makes A current; playing B makes B
  // current and moves A to last, ready for when music is enabled again.
  EXPECT_EQ(AudioManager::_currentPlayingMusic, "Music_B");
  EXPECT_EQ(AudioManager::_lastPlayedMusic, "Music_A");
  EXPECT_TRUE(Calls().empty());
}

TEST_F(AudioManagerTest, StopMusicNeedsAnActiveTransport) {
  // Set by hand, since a real PlayMusic would queue on the fake transport and make it active,
  // which the first half must avoid.
  AudioManager::_currentPlayingMusic = "Music_A";
  AudioManager::StopMusic(1.5f);  // transport installed but inactive
  Tonalis::MusicTransport::Install(nullptr);
  AudioManager::StopMusic(1.5f);
  // Neither an inactive nor an absent transport may change the bookkeeping; otherwise the name of
  // the current music would be lost without a stop.
  EXPECT_EQ(AudioManager::_currentPlayingMusic, "Music_A");
  EXPECT_TRUE(Calls().empty());
  Tonalis::MusicTransport::Install(&transport_);
  transport_.active = true;
  AudioManager::StopMusic(1.5f);
  EXPECT_EQ(Calls(), std::vector<std::string>{"TransportStop"});
  EXPECT_EQ(AudioManager::_currentPlayingMusic, "");
  EXPECT_EQ(AudioManager::_lastPlayedMusic, "Music_A");
  // The fake transport drops the fade time, so the log line is where the 1.5 seconds can be
  // checked.
  EXPECT_EQ(CountLogged(LogLevel::Log, "Music_Stop\tName: Music_A\tTrigger: Code\tGameObject: Global Audio Emitter\tMessage: 1.5s fade out"), 1);
}

TEST_F(AudioManagerTest, StopVoiceWithoutANameStopsTheVoiceLastStarted) {
  AudioManager::StopVoice();
  EXPECT_EQ(CountLogged(LogLevel::Warning, "Voice_Stop\tName: N/A\tTrigger: Code\tGameObject: Global Audio Emitter\tMessage: No voice playing"), 1);
  // With no voice started the length is 0, and the warning has its own text, "playing2", to tell
  // it from the one StopVoice gives.
  EXPECT_FLOAT_EQ(AudioManager::GetVoiceLength(), 0);
  EXPECT_EQ(CountLogged(LogLevel::Warning, "Message: No voice playing2"), 1);
  AudioManager::PlayVoice("Vo_Hello");
  AudioManager::StopVoice();
  EXPECT_EQ(CountCalls("Stop Vo_Hello Global Audio Emitter"), 1);
  // Stopping does not forget the voice: its length can still be asked without a name.
  EXPECT_FLOAT_EQ(AudioManager::GetVoiceLength(), 2.5f);
  EXPECT_EQ(CountLogged(LogLevel::Log, "Voice_GetValue\tName: Vo_Hello\tTrigger: Code\tGameObject: Global Audio Emitter\tMessage: 2.5"), 1);
  // An explicit name that is unknown gives a warning and does not fall back to the voice last
  // started.
  AudioManager::StopVoice("Vo_Nobody");
  EXPECT_EQ(CountLogged(LogLevel::Warning, "Name: Vo_Nobody\tTrigger: Code\tGameObject: Global Audio Emitter\tMessage: Voice not loaded"), 1);
}

TEST_F(AudioManagerTest, EventOperationsReachAnyKindAndWarnForUnknownNames) {
  auto hero = Engine::SceneObject::Create("Hero");
  // Unlike the plays, these operations don't ask for a particular kind: mute accepts a music event
  // and unmute a voice.
  AudioManager::MuteEvent("Music_A", hero.Get());
  AudioManager::UnMuteEvent("Vo_Hello", hero.Get());
  // Hero is passed, yet the UI trigger sends the pause to the global emitter, by the same rule as
  // for plays.
  AudioManager::PauseEvent("Sfx_Hit", hero.Get(), 0, Trigger::ButtonSound);
  AudioManager::ResumeEvent("Sfx_Hit");
  AudioManager::StopAll(std::string("Sfx_Hit"));
  AudioManager::StopAll(std::string("Nobody"));  // silently ignored
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Mute Music_A Hero", "UnMute Vo_Hello Hero", "Pause Sfx_Hit Global Audio Emitter",
                                               "Resume Sfx_Hit Global Audio Emitter", "StopAll Sfx_Hit"}));
  EXPECT_EQ(CountLogged(LogLevel::Log, "AudioNotification: Music_Mute\tName: Music_A"), 1);
  EXPECT_EQ(CountLogged(LogLevel::Log, "AudioNotification: SFX_Stop\tName: Sfx_Hit\tTrigger: Code\tGameObject: Global Audio Emitter\tMessage: Stop All"), 1);
  AudioManager::PauseEvent("Nobody");
  // The category normally follows the kind of the event, as in Music_Mute above; an unknown name
  // has no kind and is reported under SFX.
  EXPECT_EQ(CountLogged(LogLevel::Warning, "AudioWarning: SFX_Pause\tName: Nobody\tTrigger: Code\tGameObject: Global Audio Emitter\tMessage: Event not loaded"), 1);
  // This overload looks for playing instances on the object instead of a named event. The probes
  // start none, so the warning carries "Stop All" in place of a name.
  AudioManager::StopAll(hero.Get());
  EXPECT_EQ(CountLogged(LogLevel::Warning, "SFX_Stop\tName: Stop All\tTrigger: Code\tGameObject: Hero\tMessage: No playing instance found"), 1);
}

TEST_F(AudioManagerTest, SwitchesAndParametersByName) {
  auto hero = Engine::SceneObject::Create("Hero");
  AudioManager::SetSwitchGlobal("Ground", "Snow");
  AudioManager::SetSwitch("Ground", "Sand", hero.Get());
  // Leaving out the object is not the same as SetSwitchGlobal: the switch is set on the global
  // emitter object.
  AudioManager::SetSwitch("Ground", "Mud");
  AudioManager::SetParameterValue("Speed", 4, hero.Get());
  EXPECT_EQ(Calls(), (std::vector<std::string>{"SetSwitchGlobal Ground Snow", "SetSwitch Ground Hero Sand",
                                               "SetSwitch Ground Global Audio Emitter Mud", "SetValue Speed Hero 4"}));
  // The probe only records the global set, so "Snow" is remembered outside the switch's own
  // override.
  EXPECT_EQ(AudioManager::GetGlobalSwitchValue("Ground"), "Snow");
  EXPECT_EQ(AudioManager::GetGlobalSwitchValue("Water"), "");
  // An empty name answers no value, while an unknown name answers an empty string; callers can
  // tell the two apart.
  EXPECT_EQ(AudioManager::GetSwitch(""), std::nullopt);
  EXPECT_EQ(AudioManager::GetSwitch("Water"), std::string());
  // 7 is the probe's fixed answer, unrelated to the 4 set on Hero above.
  EXPECT_FLOAT_EQ(AudioManager::GetParameterValue("Speed"), 7);
  EXPECT_FLOAT_EQ(AudioManager::GetParameterValue("Nobody"), 0);
  AudioManager::SetSwitchGlobal("Water", "Deep");
  AudioManager::SetParameterValueGlobal("Nobody", 1);
  AudioManager::SetParameterValue("Nobody", 1);
  EXPECT_EQ(CountLogged(LogLevel::Error, "AudioError: Switch_SetValue\tName: Water\tTrigger: Code\tGameObject: Global Audio Emitter\tMessage: Switch not found"), 1);
  EXPECT_EQ(CountLogged(LogLevel::Warning, "AudioWarning: Switch_GetValue\tName: Water"), 1);
  EXPECT_EQ(CountLogged(LogLevel::Error, "AudioError: Parameter_SetValue\tName: Nobody\tTrigger: Code\tGameObject: Global Audio Emitter\tMessage: Parameter not found"), 1);
  // Three calls name the missing parameter: one ends in the error counted above, the other two in
  // this warning.
  EXPECT_EQ(CountLogged(LogLevel::Warning, "Message: Parameter not loaded"), 2);
}

TEST_F(AudioManagerTest, StingersQueueOnTheTransportOnly) {
  AudioManager::PlayStinger("Sting");
  // A loaded event that is not a stinger is passed over just like an unknown name; neither reaches
  // the transport.
  AudioManager::PlayStinger("Music_A");
  AudioManager::PlayStinger("Nobody");
  EXPECT_EQ(Calls(), std::vector<std::string>{"Stinger Sting"});
}

TEST_F(AudioManagerTest, EventReferenceKindFollowsTheNamePrefix) {
  struct Case {
    const char* name;
    AudioEventType type;
  } cases[] = {{"Vo_x", AudioEventType::Voice}, {"Music_x", AudioEventType::Music}, {"Sfx_x", AudioEventType::SFX},
               {"music_x", AudioEventType::SFX}, {"Vox", AudioEventType::SFX}, {"", AudioEventType::SFX}};
  // The prefix is case-sensitive and includes the underscore, so "music_x" and "Vox" fall back to
  // SFX, as does an empty name.
  for (const auto& c : cases) EXPECT_EQ(AudioEventReference(c.name).Type, c.type) << c.name;
  // Built from a configuration instead of a string. Here name and class agree, so the check does
  // not show which of them decides.
  EXPECT_EQ(AudioEventReference(*bank_->AudioEvents[1]).Type, AudioEventType::Voice);
  EXPECT_EQ(AudioEventReference(*bank_->AudioEvents[2]).Type, AudioEventType::Music);
}

// Post and Cancel of each action, on an object.
TEST_F(AudioManagerTest, PostedReferencesPerformTheirActionAndCancelTheOpposite) {
  auto hero = Engine::SceneObject::Create("Hero");
  struct Case {
    AudioEventAction action;
    std::vector<std::string> post;
    std::vector<std::string> cancel;
  } cases[] = {
      {AudioEventAction::Play, {"Play Sfx_Hit Hero fade"}, {"Stop Sfx_Hit Hero"}},
      {AudioEventAction::Stop, {"Stop Sfx_Hit Hero", "Stop Sfx_Hit Global Audio Emitter"}, {"Play Sfx_Hit Hero fade"}},
      {AudioEventAction::Mute, {"Mute Sfx_Hit Hero"}, {"UnMute Sfx_Hit Hero"}},
      {AudioEventAction::Unmute, {"UnMute Sfx_Hit Hero"}, {"Mute Sfx_Hit Hero"}},
      {AudioEventAction::Pause, {"Pause Sfx_Hit Hero"}, {"Resume Sfx_Hit Hero"}},
      {AudioEventAction::Resume, {"Resume Sfx_Hit Hero"}, {"Pause Sfx_Hit Hero"}},
      {AudioEventAction::SetParameters, {}, {}},
  };
  for (const auto& c : cases) {
    PostEventReference reference;
    reference.Name = "Sfx_Hit";
    reference.Action = c.action;
    // Shows up as " fade" in plays only. Cancelling a Stop therefore expects "Play Sfx_Hit Hero
    // fade": the cancel starts the event with the reference's own fade.
    reference.FadeTime = 0.5f;
    Calls().clear();
    reference.Post(hero.Get());
    // Stop is the one action with two calls, first on the object and then on the global emitter,
    // which also reaches a play that had been sent there.
    EXPECT_EQ(Calls(), c.post) << Tonalis::NameOf(c.action);
    Calls().clear();
    reference.Cancel(hero.Get());
    EXPECT_EQ(Calls(), c.cancel) << Tonalis::NameOf(c.action);
  }
  // A reference without a name does nothing when posted, so an unfilled one is harmless.
  PostEventReference empty;
  Calls().clear();
  empty.Post(hero.Get());
  EXPECT_TRUE(Calls().empty());
}

TEST_F(AudioManagerTest, ReferencesCompareByValue) {
  PostEventReference a, b;
  a.Name = b.Name = "Sfx_Hit";
  EXPECT_EQ(a, b);
  b.FadeTime = 1;
  EXPECT_NE(a, b);
  Tonalis::Configs::LoadBankReference x, y;
  x.Name = y.Name = "Battle";
  x.LoadFinishEvents = {AudioEventReference("Sfx_Hit")};
  EXPECT_NE(x, y);
  // The two lists hold separately built references, so equality has to compare their contents.
  y.LoadFinishEvents = {AudioEventReference("Sfx_Hit")};
  EXPECT_EQ(x, y);
  Tonalis::Configs::SetSwitchReference s;
  s.Name = "Ground";
  s.Selection = "Grass";
  EXPECT_EQ(s.FullName(), "Ground / Grass");
}

}  // namespace
