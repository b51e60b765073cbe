// Banks through the resource manager from a built package: addresses, load states, counting, unloading, the language switch, waiting plays.
#include "audio/engine/BankManager.h"

#include "audio/engine/AudioInitSettings.h"
#include "audio/engine/AudioManager.h"
#include "audio/engine/AudioPathSettings.h"
#include "audio/engine/SoundBank.h"
#include "audio/engine/TnAssetLoader.h"
#include "audio/engine/TnEngineHelper.h"
#include "tests/audio/AudioFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace AudioFixtures;
using Engine::LogLevel;
using Tonalis::AudioManager;
using Tonalis::BankLoadStatus;
using Tonalis::BankManager;
using Tonalis::TnAssetLoader;

// The lists hold names only: Refs turns them into references, so each named event or controller
// must also stand as an asset in the same bundle, as the packages below do. `counted` goes into
// UseLoadCounter and decides whether a repeated load raises the bank's count or merely warns.
json Bank(const std::string& name, const std::vector<std::string>& events, const std::vector<std::string>& controllers = {},
          bool counted = false) {
  return Settings("SoundBank", name,
                  {{"UseLoadCounter", counted}, {"AudioEvents", Refs(events)}, {"AudioControllers", Refs(controllers)}});
}

class BankManagerTest : public BankFixture {
 protected:
  void SetUp() override {
    BankFixture::SetUp();
    // The tests count notification lines such as SoundBank_Load, and those lie below the default
    // level. Without this setting the checks that expect one would find none.
    Tonalis::Tools::TnEngineHelper::DebugLogLevel = Tonalis::Tools::Severity::Notification;
    // Volume is the fingerprint that tells entries of one name apart. Sfx_Hit is left at its
    // default in Battle and set to 0.25 in Later; Vo_Intro is left at its default in English and
    // set to 0.5 in French. Both language bundles also hold a bank of the same name, so only the
    // address separates them.
    const json bundles = json::array({
        {{"path", "Audio/SoundBanks/Battle"},
         {"assets", {Bank("Battle", {"Sfx_Hit", "Music_Battle"}, {"Ground", "Speed"}), Settings("ProbeSound", "Sfx_Hit"),
                     Settings("ProbeMusic", "Music_Battle"), Settings("ProbeSwitch", "Ground"),
                     Settings("ProbeParameter", "Speed")}}},
        {{"path", "Audio/SoundBanks/Shared"}, {"assets", {Bank("Shared", {"Sfx_Shared"}, {}, true), Settings("ProbeSound", "Sfx_Shared")}}},
        {{"path", "Audio/SoundBanks/Later"}, {"assets", {Bank("Later", {"Sfx_Hit"}), Settings("ProbeSound", "Sfx_Hit", {{"Volume", 0.25}})}}},
        {{"path", "Audio/SoundBanks/Hollow"},
         {"assets", {Settings("SoundBank", "Hollow", {{"AudioEvents", json::array({nullptr})}})}}},
        {{"path", "Audio/SoundBanks/English"}, {"assets", {Bank("Voice_Intro", {"Vo_Intro"}), Settings("ProbeVoice", "Vo_Intro")}}},
        {{"path", "Audio/SoundBanks/French"},
         {"assets", {Bank("Voice_Intro", {"Vo_Intro"}), Settings("ProbeVoice", "Vo_Intro", {{"Volume", 0.5}})}}},
    });
    manager_ = &Build(bundles);
  }

  static BankLoadStatus Status(const std::string& bank) { return BankManager::GetLoadData(bank).LoadStatus; }
  // Runs frames until none of the listed banks is Loading. A failed load ends the wait too, since
  // it moves on to NotFound. A test that loads a bank under a new name has to add that name here,
  // or the wait can end before its load does.
  void Settle() {
    Pump([] {
      for (const char* bank : {"Battle", "Shared", "Later", "Hollow", "Voice_Intro", "Missing"})
        if (Status(bank) == BankLoadStatus::Loading) return false;
      return true;
    });
  }
  // MultiLanguages has to be on for the language to enter an address: with English set,
  // Voice_Intro becomes English$Voice_Intro when it is on and stays plain Voice_Intro when it is
  // off.
  void UseLanguages(const std::string& language) {
    auto settings = std::make_shared<Tonalis::AudioInitSettings>();
    settings->MultiLanguages = true;
    Tonalis::AudioInitSettings::SetInstance(settings);
    AudioManager::SetVoiceLanguage(language);
  }

  // Set by SetUp from the package it builds. The tests use it to look up bundles by path and read
  // their reference counts and expiration times, which the audio interface does not report.
  Core::ResourceManager* manager_ = nullptr;
};

TEST_F(BankManagerTest, AddressesFollowTheNameTheLanguageAndThePathSettings) {
  // In an address the part before the $ is the bundle and the part after it the bank inside.
  // Containing "Voice_" is not enough for a language address: My_Voice_ gets none, while
  // Commander_7 does. LT_A goes to the ListeningTest bundle even with a language set.
  struct Case {
    const char* bank;
    bool multiLanguages;
    const char* language;
    // The address begins with the last folder of this path, whichever slash separates the folders:
    // both Resources/Audio and Game\Data\Audio lead to Audio/SoundBanks, and Sounds leads to
    // Sounds/SoundBanks.
    const char* buildPath;
    const char* address;
    bool languageBank;
  } cases[] = {
      {"Battle", false, "", "Resources/Audio", "Audio/SoundBanks/Battle", false},
      {"Voice_Intro", true, "English", "Resources/Audio", "Audio/SoundBanks/English$Voice_Intro", true},
      {"Commander_7", true, "English", "Resources/Audio", "Audio/SoundBanks/English$Commander_7", true},
      {"Voice_Intro", false, "English", "Resources/Audio", "Audio/SoundBanks/Voice_Intro", false},
      {"Voice_Intro", true, "", "Resources/Audio", "Audio/SoundBanks/Voice_Intro", false},
      {"LT_A", true, "English", "Resources/Audio", "Audio/SoundBanks/ListeningTest$LT_A", false},
      {"My_Voice_", true, "English", "Resources/Audio", "Audio/SoundBanks/My_Voice_", false},
      {"Battle", false, "", "Game\\Data\\Audio", "Audio/SoundBanks/Battle", false},
      {"Battle", false, "", "Sounds", "Sounds/SoundBanks/Battle", false},
  };
  for (const auto& c : cases) {
    auto settings = std::make_shared<Tonalis::AudioInitSettings>();
    settings->MultiLanguages = c.multiLanguages;
    Tonalis::AudioInitSettings::SetInstance(settings);
    auto paths = std::make_shared<Tonalis::AudioPathSettings>();
    paths->BuildAssetsPath = c.buildPath;
    Tonalis::AudioPathSettings::SetInstance(paths);
    // Written straight into the field, so each case depends on the stored language alone and not
    // on anything else a language change sets off.
    AudioManager::_VoiceLanguage = c.language;
    // Starts as the opposite of the expected answer. The check below then passes only if
    // BankAddress writes the flag in both cases, not just when the bank has a language.
    bool language = !c.languageBank;
    EXPECT_EQ(TnAssetLoader::BankAddress(c.bank, &language), c.address) << c.bank << " " << c.buildPath;
    EXPECT_EQ(language, c.languageBank) << c.bank;
  }
}

TEST_F(BankManagerTest, LoadRegistersControllersThenEventsAndUnloadTakesThemOut) {
  int done = 0;
  AudioManager::LoadBank("Battle", Core::CallBack0([&] { ++done; }));
  // LoadBank returns before the bank has arrived. What it registers, and the callback, can be
  // checked only after Settle.
  EXPECT_EQ(Status("Battle"), BankLoadStatus::Loading);
  Settle();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Status("Battle"), BankLoadStatus::Loaded);
  EXPECT_EQ(BankManager::LoadedBankList(), std::vector<std::string>{"Battle"});
  // Controllers are initialised before events, although the bank's settings name the events first.
  // Within each group the order of the bank's list is kept.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Init Ground", "Init Speed", "Init Sfx_Hit", "Init Music_Battle"}));
  EXPECT_NE(TnAssetLoader::GetAudioEvent("Sfx_Hit"), nullptr);
  EXPECT_NE(TnAssetLoader::GetAudioSwitch("Ground"), nullptr);
  EXPECT_NE(TnAssetLoader::GetAudioParameter("Speed"), nullptr);
  EXPECT_EQ(TnAssetLoader::GetAudioSwitch("Speed"), nullptr);  // a parameter is no switch group
  EXPECT_EQ(CountLogged(LogLevel::Log, "AudioNotification: SoundBank_Load\tName: Battle\t"), 1);
  ASSERT_NE(manager_->GetBundleUnsafe("Audio/SoundBanks/Battle"), nullptr);
  EXPECT_EQ(manager_->GetBundleUnsafe("Audio/SoundBanks/Battle")->ExpirationTime(), -1);  // audio bundles stay

  // Drops the Init calls, so that the list compared below holds nothing but what the unload did.
  Calls().clear();
  AudioManager::UnloadBank("Battle");
  EXPECT_EQ(Status("Battle"), BankLoadStatus::NotLoaded);
  EXPECT_TRUE(BankManager::LoadedBankList().empty());
  // The groups go in the reverse of the load order: events first, controllers after them. Each
  // event is stopped before it is disposed, and is finished before the next one is touched.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"StopAll Sfx_Hit", "Dispose Sfx_Hit", "StopAll Music_Battle",
                                               "Dispose Music_Battle", "Dispose Ground", "Dispose Speed"}));
  EXPECT_EQ(TnAssetLoader::GetAudioEvent("Sfx_Hit"), nullptr);
  EXPECT_EQ(TnAssetLoader::GetAudioSwitch("Ground"), nullptr);
  EXPECT_EQ(TnAssetLoader::GetAudioParameter("Speed"), nullptr);
  EXPECT_EQ(manager_->GetBundleUnsafe("Audio/SoundBanks/Battle")->ExpirationTime(), 0);  // released once unused
  EXPECT_EQ(CountLogged(LogLevel::Log, "AudioNotification: SoundBank_Unload\tName: Battle\t"), 1);
  // Unloading a bank that is already out changes nothing and leaves a warning instead of a second
  // notification.
  AudioManager::UnloadBank("Battle");
  EXPECT_EQ(CountLogged(LogLevel::Warning, "SoundBank_Unload\tName: Battle\tTrigger: Code\tGameObject: Global Audio Emitter\tMessage: Bank already unloaded"), 1);
}

// Two users of a counted bank: the second load counts, the first unload only counts down.
TEST_F(BankManagerTest, CountedBankStaysUntilItsLastUserUnloads) {
  int first = 0, second = 0;
  AudioManager::LoadBank("Shared", Core::CallBack0([&] { ++first; }));
  Settle();
  // The bank is already Loaded, so the callback runs inside this call and no Settle is needed
  // before checking it.
  AudioManager::LoadBank("Shared", Core::CallBack0([&] { ++second; }));
  EXPECT_EQ(second, 1);  // answered at once
  // Each load adds one and each unload takes one away: 1, 2, then 1 after the first unload with
  // the entries still registered. Only the second unload removes Sfx_Shared.
  EXPECT_EQ(BankManager::GetLoadData("Shared").LoadCount, 2);
  EXPECT_EQ(CountLogged(LogLevel::Warning, "Message: Load counter: 2"), 1);
  AudioManager::UnloadBank("Shared");
  EXPECT_EQ(CountLogged(LogLevel::Warning, "Message: Remaining counter: 1"), 1);
  EXPECT_EQ(BankManager::GetLoadData("Shared").LoadCount, 1);
  EXPECT_NE(TnAssetLoader::GetAudioEvent("Sfx_Shared"), nullptr);
  AudioManager::UnloadBank("Shared");
  EXPECT_EQ(TnAssetLoader::GetAudioEvent("Sfx_Shared"), nullptr);
  EXPECT_EQ(Status("Shared"), BankLoadStatus::NotLoaded);
  // The first caller is answered for its own load only; the second load does not call it again.
  EXPECT_EQ(first, 1);
}

TEST_F(BankManagerTest, UncountedBankLoadedTwiceIsUnloadedOnce) {
  int calls = 0;
  AudioManager::LoadBank("Battle");
  Settle();
  // The second load still answers its caller, but it takes no extra hold on the bank. That is why
  // the single unload below removes Sfx_Hit, where the counted bank would have needed two.
  AudioManager::LoadBank("Battle", Core::CallBack0([&] { ++calls; }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(CountLogged(LogLevel::Warning, "Message: Bank already loaded"), 1);
  AudioManager::UnloadBank("Battle");
  EXPECT_EQ(TnAssetLoader::GetAudioEvent("Sfx_Hit"), nullptr);
}

TEST_F(BankManagerTest, SecondLoadWhileLoadingWarnsAndIsNeverAnswered) {
  int first = 0, second = 0;
  AudioManager::LoadBank("Battle", Core::CallBack0([&] { ++first; }));
  // This callback is dropped, not queued behind the first one. A caller that has to know when a
  // bank is ready cannot rely on a callback handed over while another load of that bank is
  // running.
  AudioManager::LoadBank("Battle", Core::CallBack0([&] { ++second; }));
  Settle();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(CountLogged(LogLevel::Warning, "Message: Bank already loading"), 1);
  // The refused load does not count either, so one unload is enough for the two calls.
  EXPECT_EQ(BankManager::GetLoadData("Battle").LoadCount, 1);
}

TEST_F(BankManagerTest, MissingBankStaysNotFoundAndIsNotTriedAgain) {
  int calls = 0;
  AudioManager::LoadBank("Missing", Core::CallBack0([&] { ++calls; }));
  Settle();
  EXPECT_EQ(Status("Missing"), BankLoadStatus::NotFound);
  // A failed load does not run the callback; the status and the error line are the only signs of
  // it.
  EXPECT_EQ(calls, 0);
  const std::string line = "AudioError: SoundBank_Load\tName: Missing\tTrigger: Code\tGameObject: Global Audio Emitter\tMessage: Bank not found";
  EXPECT_EQ(CountLogged(LogLevel::Error, line), 1);
  // There is no Settle after this call. The status is already NotFound when it returns, and the
  // same error line is logged again, which takes the count from 1 to 2.
  AudioManager::LoadBank("Missing");
  EXPECT_EQ(Status("Missing"), BankLoadStatus::NotFound);  // answered inside the call: no new attempt
  EXPECT_EQ(CountLogged(LogLevel::Error, line), 2);
  // For a bank that was not found an unload logs an error, unlike the warning given for one that
  // is merely unloaded already.
  AudioManager::UnloadBank("Missing");
  EXPECT_EQ(CountLogged(LogLevel::Error, "SoundBank_Unload\tName: Missing\tTrigger: Code\tGameObject: Global Audio Emitter\tMessage: Bank not found"), 1);
}

// An unload while the bank loads waits for the load: the caller is answered, then the bank goes.
TEST_F(BankManagerTest, UnloadWhileLoadingTakesEffectAfterTheLoadIsAnswered) {
  int calls = 0;
  bool registeredInCallback = false;
  // The callback looks the event up itself, because by the end of Settle the bank is gone again.
  // This shows that the entries are registered before the caller is answered and taken out only
  // afterwards.
  AudioManager::LoadBank("Battle", Core::CallBack0([&] {
    ++calls;
    registeredInCallback = TnAssetLoader::GetAudioEvent("Sfx_Hit") != nullptr;
  }));
  AudioManager::UnloadBank("Battle");
  EXPECT_EQ(CountLogged(LogLevel::Log, "SoundBank_Unload\tName: Battle"), 0);  // nothing unloaded yet
  Settle();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(registeredInCallback);
  EXPECT_EQ(Status("Battle"), BankLoadStatus::NotLoaded);
  EXPECT_EQ(TnAssetLoader::GetAudioEvent("Sfx_Hit"), nullptr);
  EXPECT_TRUE(BankManager::LoadedBankList().empty());
  const auto lines = Lines();
  std::vector<std::string> order;
  // Keeps the start of each line about Battle, in the order logged. "AudioNotification:
  // SoundBank_Unload" has 35 characters, so 36 are enough to tell a load from an unload.
  for (const auto& line : lines)
    if (line.message.find("Name: Battle\t") != std::string::npos) order.push_back(line.message.substr(0, 36));
  ASSERT_EQ(order.size(), 2u);
  // rfind with position 0 can match only at the start of the text, so it works as a prefix test
  // here.
  EXPECT_EQ(order[0].rfind("AudioNotification: SoundBank_Load", 0), 0u);
  EXPECT_EQ(order[1].rfind("AudioNotification: SoundBank_Unload", 0), 0u);
}

TEST_F(BankManagerTest, LoadAfterAnUnloadWhileLoadingCancelsTheUnload) {
  AudioManager::LoadBank("Battle");
  AudioManager::UnloadBank("Battle");
  // The bank is still loading, so this call starts no second load; it withdraws the unload that
  // was waiting. The bank then ends up Loaded and no unload is ever announced.
  AudioManager::LoadBank("Battle");
  Settle();
  EXPECT_EQ(Status("Battle"), BankLoadStatus::Loaded);
  EXPECT_NE(TnAssetLoader::GetAudioEvent("Sfx_Hit"), nullptr);
  EXPECT_EQ(CountLogged(LogLevel::Log, "SoundBank_Unload"), 0);
}

// A later bank's entry of the same name replaces the earlier one and survives the earlier bank's unload.
TEST_F(BankManagerTest, UnloadLeavesTheSameNamedEntryOfALaterBank) {
  AudioManager::LoadBank("Battle");
  // Waiting between the two loads fixes the order in which the banks register. If both were
  // loading at once, which Sfx_Hit came last would not be certain.
  Settle();
  AudioManager::LoadBank("Later");
  Settle();
  ASSERT_NE(TnAssetLoader::GetAudioEvent("Sfx_Hit"), nullptr);
  EXPECT_FLOAT_EQ(TnAssetLoader::GetAudioEvent("Sfx_Hit")->Volume, 0.25f);
  AudioManager::UnloadBank("Battle");
  // Unloading Battle may remove a name only while that name still leads to Battle's own entry.
  // Removing by name alone would take Later's event away here.
  ASSERT_NE(TnAssetLoader::GetAudioEvent("Sfx_Hit"), nullptr);
  EXPECT_FLOAT_EQ(TnAssetLoader::GetAudioEvent("Sfx_Hit")->Volume, 0.25f);
  AudioManager::UnloadBank("Later");
  EXPECT_EQ(TnAssetLoader::GetAudioEvent("Sfx_Hit"), nullptr);
}

// The old language's bundle is let go under its own address; the banks come back from the new one.
TEST_F(BankManagerTest, LanguageSwitchReleasesTheOldLanguageBundleAndReloadsUnderTheNew) {
  UseLanguages("English");
  AudioManager::LoadBank("Voice_Intro");
  Settle();
  ASSERT_EQ(Status("Voice_Intro"), BankLoadStatus::Loaded);
  EXPECT_FLOAT_EQ(TnAssetLoader::GetAudioEvent("Vo_Intro")->Volume, 1);
  // Bundles are looked up by path alone, without the $ and the bank name. The handle is kept
  // across the switch so that the old bundle's count can still be read afterwards.
  auto english = manager_->GetBundleUnsafe("Audio/SoundBanks/English");
  ASSERT_NE(english, nullptr);
  EXPECT_EQ(english->RefCount(), 1);
  EXPECT_EQ(CountLogged(LogLevel::Warning, "holder :Audio/SoundBanks/English$Voice_Intro=1"), 1);

  // A bank's address follows the current language, so the old bundle has to be released under its
  // English address. Worked out after the change, the address would name the French bundle and the
  // English one would keep its count of 1.
  BankManager::RefreshVoiceBanks("French");
  EXPECT_EQ(AudioManager::VoiceLanguage(), "French");
  EXPECT_EQ(english->RefCount(), 0);
  EXPECT_GE(english->ExpirationTime(), 0);  // no longer pinned: released once unused
  EXPECT_EQ(CountLogged(LogLevel::Warning, "holder :Audio/SoundBanks/English=0"), 1);
  Settle();
  ASSERT_EQ(Status("Voice_Intro"), BankLoadStatus::Loaded);
  ASSERT_NE(TnAssetLoader::GetAudioEvent("Vo_Intro"), nullptr);
  EXPECT_FLOAT_EQ(TnAssetLoader::GetAudioEvent("Vo_Intro")->Volume, 0.5f);
  BankManager::RefreshVoiceBanks("French");  // the same language: nothing
  // Checked without a Settle in between: had the call started a reload, the status would be
  // Loading at this point.
  EXPECT_EQ(Status("Voice_Intro"), BankLoadStatus::Loaded);
}

TEST_F(BankManagerTest, PlayRequestedBeforeTheBankPlaysWhenItRegisters) {
  auto first = Engine::SceneObject::Create("First");
  auto last = Engine::SceneObject::Create("Last");
  // The event is not registered yet, so the request is remembered and a warning logged. Each
  // request warns, hence two SFX lines for the two calls, although they share one waiting entry.
  EXPECT_EQ(AudioManager::PlaySound("Sfx_Hit", first.Get()), "");
  EXPECT_EQ(AudioManager::PlaySound("Sfx_Hit", last.Get()), "");
  EXPECT_EQ(AudioManager::PlayMusic("Music_Battle", 0, first.Get()), "");
  EXPECT_EQ(CountLogged(LogLevel::Warning, "Message: SFX is Loading"), 2);
  EXPECT_EQ(CountLogged(LogLevel::Warning, "Message: Music is Loading"), 1);
  AudioManager::LoadBank("Battle");
  Settle();
  // The last request's object counts; music was recorded without one.
  EXPECT_EQ(CountCalls("Play Sfx_Hit Last"), 1);
  // The second request replaced the object of the first, so registration brings one play on Last
  // and none on First.
  EXPECT_EQ(CountCalls("Play Sfx_Hit First"), 0);
  EXPECT_EQ(CountCalls("Play Music_Battle -"), 1);
  // The registration uses the waiting request up, so the event no longer counts as loading.
  EXPECT_FALSE(TnAssetLoader::HasLoadingEvent("Sfx_Hit"));
}

TEST_F(BankManagerTest, BankOfMissingEntriesIsInvalidAndCannotBeUnloaded) {
  // The bank's only event reference is null. The load still completes and reports the missing
  // entry as an error, so Loaded alone does not mean that a bank is usable; IsValid tells the two
  // apart.
  AudioManager::LoadBank("Hollow");
  Settle();
  EXPECT_EQ(Status("Hollow"), BankLoadStatus::Loaded);
  EXPECT_EQ(CountLogged(LogLevel::Error, "AudioEvent of SoundBank Hollow is missing!"), 1);
  auto bank = BankManager::GetLoadData("Hollow").Bank;
  ASSERT_NE(bank, nullptr);
  EXPECT_FALSE(bank->IsValid());
  // Unloading by name leaves an invalid bank as it is, so its status stays Loaded.
  AudioManager::UnloadBank("Hollow");
  EXPECT_EQ(Status("Hollow"), BankLoadStatus::Loaded);
  bank->Unload();  // the held-bank form does nothing for an invalid bank
  EXPECT_EQ(Status("Hollow"), BankLoadStatus::Loaded);
}

TEST_F(BankManagerTest, UnloadBanksMatchesTheFilterAnywhereInTheName) {
  // None of these banks was ever loaded. Each call makes the name known to the manager and logs
  // one warning; the filter below then works on these names.
  for (const char* name : {"Voice_A", "My_Voice_B", "Battle_Voice", "Music"}) AudioManager::UnloadBank(name);
  // The loop above has already logged this message, so only the growth from here on belongs to
  // UnloadBanks.
  const int before = CountLogged(LogLevel::Warning, "Bank already unloaded");
  AudioManager::UnloadBanks("Voice_");
  // Voice_A and My_Voice_B contain "Voice_". Battle_Voice lacks the closing underscore and Music
  // has no match, so My_Voice_B reaches two warnings while Battle_Voice stays at the one from the
  // loop.
  EXPECT_EQ(CountLogged(LogLevel::Warning, "Bank already unloaded") - before, 2);
  EXPECT_EQ(CountLogged(LogLevel::Warning, "Name: My_Voice_B\t"), 2);
  EXPECT_EQ(CountLogged(LogLevel::Warning, "Name: Battle_Voice\t"), 1);
}

}  // namespace
