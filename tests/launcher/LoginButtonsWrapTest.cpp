// Tests of the login overlay: stored switches and sliders, the sound button on the login sounds and the middleware, layout, top place.
#include "launcher/LoginButtonsWrap.h"

#include "audio/components/PlayAudioSource.h"
#include "audio/engine/AudioInitSettings.h"
#include "audio/engine/AudioManager.h"
#include "core/TimeKit.h"
#include "launcher/LauncherUpdater2.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/AudioWavOutput.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SceneObject.h"
#include "platform/runtime/TextUtil.h"
#include "platform/ui/Controller.h"
#include "platform/ui/GRoot.h"
#include "platform/ui/GTextField.h"
#include "platform/ui/TerminalView.h"
#include "platform/ui/UIObjectFactory.h"
#include "platform/ui/UIPackage.h"
#include "tests/platform/engine/AudioTestSignals.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Engine::FrameDriver;
using Tonalis::Components::PlayAudioSource;

// The package description the tests build the overlay from. Both buttons are given the same
// position, x 1200, so the second one can only get a place of its own from the layout code. The
// controller's pages are listed as "on", then "off", which makes index 0 mean sound on and index 1
// sound off throughout these tests.
nlohmann::json OverlayPackage() {
  return {{"id", "gifssgy3"},
          {"name", "ruchanganniu"},
          {"items",
           {{{"id", "wmni4"},
             {"name", "Main"},
             {"width", 1280},
             {"height", 720},
             {"children",
              {{{"name", "wrap"}, {"type", "group"}, {"x", 1100}, {"y", 10}},
               {{"name", "music"}, {"src", "btn01"}, {"x", 1200}, {"y", 10}, {"width", 60}, {"height", 60}},
               {{"name", "service"}, {"src", "btn01"}, {"x", 1200}, {"y", 10}, {"width", 60}, {"height", 60}}}}},
            {{"id", "btn01"},
             {"name", "Button"},
             {"type", "button"},
             {"controllers", {{{"name", "c1"}, {"pages", {"on", "off"}}}}},
             {"children", {{{"name", "title"}, {"type", "text"}, {"width", 40}}}}}}}};
}

// Tests call MakeScene first and then Open, so that the sound objects are in the scene when the
// overlay applies the stored settings. The two pointers belong to their scene objects, and
// logoSounds stays null when the scene is made without logo sounds.
class LoginButtonsWrapTest : public TestSupport::EngineFixture {
 protected:
  // The login scene and the edition logo's child "logo", each with a music and an effect source.
  PlayAudioSource* Sounds(const std::string& name, Engine::SceneObject* parent = nullptr) {
    auto object = Engine::SceneObject::Create(name);
    if (parent != nullptr) object->SetParent(parent);
    // Inactive while it is put together: the component's wake code should first run at
    // SetActive(true), when both of its source handles are set.
    object->SetActive(false);
    auto* music = object->AddComponent<Engine::AudioSource>();
    auto* sound = object->AddComponent<Engine::AudioSource>();
    music->SetClip(TestSupport::LevelClip(0.5f, 48000));
    auto* sounds = object->AddComponent<PlayAudioSource>();
    sounds->musicsource = Engine::Handle<Engine::AudioSource>(music);
    sounds->sfxsource = Engine::Handle<Engine::AudioSource>(sound);
    object->SetActive(true);
    return sounds;
  }
  // Without logo sounds a plain "logo" child is still made, so what is missing is the sound
  // component and not the object. Such a test must not use logoSounds.
  void MakeScene(bool withLogoSounds = true) {
    scene = Sounds("vru_login_all");
    auto logo = Engine::SceneObject::Create("logo_eng");
    if (withLogoSounds)
      logoSounds = Sounds("logo", logo.Get());
    else
      Engine::SceneObject::Create("logo")->SetParent(logo.Get());
  }
  LoginButtonsWrap* Open() {
    // Must come before CreateObject: the extension makes "Main" a LoginButtonsWrap, and without it
    // the cast below gives null.
    UI::UIObjectFactory::SetPackageItemExtension(LoginButtonsWrap::URL, [] { return std::make_shared<LoginButtonsWrap>(); });
    UI::UIPackage* package = UI::UIPackage::AddPackageFromDescription(OverlayPackage().dump(), LoginButtonsWrap::PackagePath, nullptr);
    EXPECT_NE(package, nullptr);
    auto overlay = std::dynamic_pointer_cast<LoginButtonsWrap>(package->CreateObject("Main"));
    EXPECT_NE(overlay, nullptr);
    LoginButtonsWrap::Install(overlay, package, false);
    return LoginButtonsWrap::Instance;
  }
  static int ButtonIndex(const LoginButtonsWrap& overlay) { return overlay.audioBtn->GetController("c1")->SelectedIndex(); }
  static void Store(const std::string& key, const std::string& value) { Engine::PreferenceStore::SetString(key, value); }
  // Runs frames of 20 ms. The frame count is cut to a whole number: 1.2 s gives 60 frames, ten
  // more than a 1 s ramp takes.
  void Run(double seconds) { FrameDriver::StepFrames(static_cast<int>(seconds * 50), 1.0 / 50); }

  PlayAudioSource* scene = nullptr;
  PlayAudioSource* logoSounds = nullptr;
};

// A value is the text before the first "#", so "5#1700000000000" reads as 5 and "3#4#5" as 3. Text
// that is no whole number, a leading space included, gives the default, which is 1 for a switch
// and 10 for these sliders.
TEST_F(LoginButtonsWrapTest, StoredValuesReadBeforeTheirMarkAndNeverOutsideTheirRange) {
  struct Case {
    const char* stored;  // nullptr: absent
    const char* comp;
    int value;
  };
  // "-1" and "-4#1" are the rows that tell limiting from defaulting: they read as 0, where the
  // default would be 1 or 10. For "2#5" and "11#1" the upper limit and the default are the same
  // number.
  const Case cases[] = {
      {nullptr, "BTN", 1},         {"", "BTN", 1},         {"0#1700000000000", "BTN", 0}, {"1#5", "BTN", 1},
      {"2#5", "BTN", 1},           {"-1", "BTN", 0},       {"on#5", "BTN", 1},            {nullptr, "SLIDER", 10},
      {"5#1700000000000", "SLIDER", 5}, {"7", "SLIDER", 7}, {"3#4#5", "SLIDER", 3},        {"#99", "SLIDER", 10},
      {"abc", "SLIDER", 10},       {"1.5#1", "SLIDER", 10}, {"11#1", "SLIDER", 10},       {"-4#1", "SLIDER", 0},
      {"99999999999999999999", "SLIDER", 10}, {" 5", "SLIDER", 10},
  };
  for (const auto& c : cases) {
    const std::string key = std::string("GAME_SETTINGMUSIC") + c.comp;
    // The rows share two keys, so each first clears what the row before it stored; a null row then
    // reads a key that is really absent.
    Engine::PreferenceStore::DeleteKey(key);
    if (c.stored != nullptr) Store(key, c.stored);
    EXPECT_EQ(LoginButtonsWrap::GetSettingValue("MUSIC", c.comp), c.value) << (c.stored ? c.stored : "(absent)") << " " << c.comp;
  }
  EXPECT_EQ(LoginButtonsWrap::GetSliderMaxValue("SOUND_EFFECT"), 10);
  EXPECT_EQ(LoginButtonsWrap::GetSliderMaxValue("VOICE"), 1);
  EXPECT_EQ(LoginButtonsWrap::GetDefaultValue("OTHER"), 0);
  // Another kind's slider goes up to 1 only.
  Store("GAME_SETTINGVOICESLIDER", "5#1");
  EXPECT_EQ(LoginButtonsWrap::GetSettingValue("VOICE", "SLIDER"), 1);
}

// The defaults at work: switch 1 selects page 0, and slider 10 of 10 becomes a source volume of
// 1.0.
TEST_F(LoginButtonsWrapTest, WithNothingStoredTheOverlayStartsWithSoundOnAtFullVolume) {
  MakeScene();
  auto* overlay = Open();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(ButtonIndex(*overlay), 0);
  Run(1.5);  // the components' own wake ramps were stopped: nothing moves the volumes
  for (auto* sounds : {scene, logoSounds}) {
    EXPECT_FLOAT_EQ(sounds->musicsource->Volume(), 1.0f);
    EXPECT_FLOAT_EQ(sounds->sfxsource->Volume(), 1.0f);
  }
}

TEST_F(LoginButtonsWrapTest, StoredSliderSetsTheLoginSourcesAndTheInitialisedMiddleware) {
  Store("GAME_SETTINGMUSICSLIDER", "5#1700000000000");
  Store("GAME_SETTINGSOUND_EFFECTSLIDER", "not a number#1");
  // Initialised before the overlay opens, because the overlay passes its settings on only to a
  // running middleware.
  Tonalis::AudioInitSettings::Initialize(false);
  ASSERT_TRUE(Tonalis::AudioInitSettings::Initialized);
  MakeScene();
  Open();
  // No frame has run since Open, so the stored settings must take effect at once and not through a
  // ramp.
  for (auto* sounds : {scene, logoSounds}) {
    EXPECT_FLOAT_EQ(sounds->musicsource->Volume(), 0.5f);
    EXPECT_FLOAT_EQ(sounds->sfxsource->Volume(), 1.0f);  // the broken slider reads as 10
  }
  EXPECT_FLOAT_EQ(Tonalis::AudioManager::MusicVolume(), 50);
  EXPECT_FLOAT_EQ(Tonalis::AudioManager::SoundVolume(), 100);
  EXPECT_TRUE(Tonalis::AudioManager::MusicEnabled());
}

// One button stands for two stored switches. It shows "on" if either is on, and a click sets both
// to the same new state, so the differing start values are not kept.
TEST_F(LoginButtonsWrapTest, SoundButtonSwitchesMusicAndEffectsTogetherAndStoresBothSwitches) {
  Store("GAME_SETTINGMUSICBTN", "0#1");
  Store("GAME_SETTINGSOUND_EFFECTBTN", "1#1");
  Tonalis::AudioInitSettings::Initialize(false);
  MakeScene();
  auto* overlay = Open();
  EXPECT_EQ(ButtonIndex(*overlay), 0);  // one of them on: the button shows "on"
  EXPECT_FLOAT_EQ(scene->musicsource->Volume(), 0.0f);
  // Music that is switched off is a source at volume 0 that stays enabled.
  EXPECT_TRUE(scene->musicsource->Enabled());
  EXPECT_FLOAT_EQ(scene->sfxsource->Volume(), 1.0f);

  // Gives the clock a known time before the click, since the mark stored with each switch is
  // compared with that clock below.
  Core::TimeKit::ResetTime(0, 1'700'000'000'000);
  overlay->audioBtn->FireClick();
  EXPECT_EQ(ButtonIndex(*overlay), 1);
  EXPECT_FALSE(overlay->curIsPlay);
  for (const char* key : {"GAME_SETTINGMUSICBTN", "GAME_SETTINGSOUND_EFFECTBTN"}) {
    const std::string stored = Engine::PreferenceStore::GetString(key);
    // rfind with position 0 is a prefix test. It has to stop the test on failure, because
    // substr(2) throws on a text shorter than two characters.
    ASSERT_EQ(stored.rfind("0#", 0), 0u) << key;
    const auto time = Runtime::Text::ParseInteger<std::int64_t>(stored.substr(2));
    ASSERT_TRUE(time.has_value()) << stored;
    // The tolerance lets the clock move on between the click and this check.
    EXPECT_NEAR(static_cast<double>(*time), static_cast<double>(Core::TimeKit::GetNowUnixTime()), 1000) << stored;
  }
  // The middleware's switches change with the click itself, before any frame; only the source
  // volumes need the ramp that follows.
  EXPECT_FALSE(Tonalis::AudioManager::MusicEnabled());
  EXPECT_FALSE(Tonalis::AudioManager::SoundEnabled());
  Run(1.2);  // the 1 s ramps
  for (auto* sounds : {scene, logoSounds}) {
    EXPECT_FLOAT_EQ(sounds->musicsource->Volume(), 0.0f);
    EXPECT_FLOAT_EQ(sounds->sfxsource->Volume(), 0.0f);
    EXPECT_TRUE(sounds->musicsource->Enabled());  // switched off, still enabled
  }

  // The second click turns on both switches, also the music that was stored as off when the test
  // began.
  overlay->audioBtn->FireClick();
  EXPECT_EQ(ButtonIndex(*overlay), 0);
  EXPECT_EQ(Engine::PreferenceStore::GetString("GAME_SETTINGMUSICBTN").rfind("1#", 0), 0u);
  EXPECT_TRUE(LoginButtonsWrap::GetSettingIsOpen("SOUND_EFFECT"));
  Run(1.2);
  EXPECT_FLOAT_EQ(logoSounds->musicsource->Volume(), 1.0f);
  EXPECT_TRUE(Tonalis::AudioManager::MusicEnabled());
}

TEST_F(LoginButtonsWrapTest, SwitchingOnEnablesDisabledMusicPlayers) {
  MakeScene();
  // Disabled after the object woke and before Open, so that it is applying the settings that has
  // to enable the sources again.
  scene->musicsource->SetEnabled(false);  // as the launcher leaves the login scene's sources
  scene->sfxsource->SetEnabled(false);
  auto* overlay = Open();
  EXPECT_TRUE(scene->musicsource->Enabled());
  EXPECT_TRUE(scene->sfxsource->Enabled());
  (void)overlay;
}

// The overlay changes sound only when the scene and the logo both have their component. With one
// missing, neither the remaining sources nor the middleware may change, even though the middleware
// is initialised.
TEST_F(LoginButtonsWrapTest, WithoutBothSoundComponentsTheSwitchesChangeNothing) {
  Store("GAME_SETTINGMUSICSLIDER", "3#1");
  Tonalis::AudioInitSettings::Initialize(false);
  MakeScene(false);
  auto* overlay = Open();
  // In this case the overlay does not stop that ramp, so it must end before 0.9 is set, or it
  // would move the volume itself.
  Run(1.2);  // the scene component's own wake ramp is over
  scene->musicsource->SetVolume(0.9f);
  overlay->SetMusic(false, true);
  overlay->audioBtn->FireClick();
  // Long enough for a ramp started by either call to show in the volume.
  Run(1.2);
  EXPECT_FLOAT_EQ(scene->musicsource->Volume(), 0.9f);
  EXPECT_TRUE(Tonalis::AudioManager::MusicEnabled());
}

TEST_F(LoginButtonsWrapTest, WithoutTheMiddlewareOnlyTheLoginSourcesChange) {
  MakeScene();
  auto* overlay = Open();
  // The premise of the test: with an initialised middleware the last check would mean something
  // else.
  ASSERT_FALSE(Tonalis::AudioInitSettings::Initialized);
  // With false as second argument the volume drops at once; no frame runs before the check.
  overlay->SetMusic(false, false);
  EXPECT_FLOAT_EQ(scene->musicsource->Volume(), 0.0f);
  EXPECT_TRUE(Tonalis::AudioManager::MusicEnabled());  // the stored middleware setting is untouched
}

TEST_F(LoginButtonsWrapTest, ButtonsLineUpFromRightToLeft) {
  MakeScene();
  auto* overlay = Open();
  auto* first = overlay->audioBtn;
  auto* second = overlay->serverBtn;
  struct Case {
    float titleWidth;  // of both titles
    // Title 40 is narrower than the button, so the button's own edge counts: 1200 - 10 - 60 =
    // 1130. Title 100 sticks out on both sides: the first title starts at 1230 - 50 = 1180, the
    // second ends 10 before it at 1170, its centre is 1120 and its button starts at 1090.
    float expectedX;
  };
  // p at x 1200, 60 wide: left = min(1200, 1200 + 30 - t / 2).
  for (const Case c : {Case{40, 1200 - 60 - 10}, Case{100, 1180 - 30 - 50 - 10}}) {
    // The first button is the anchor the row grows from, so it is put back in place for each case.
    first->SetXY(1200, 10);
    first->GetTextField()->SetSize(c.titleWidth, 20);
    second->GetTextField()->SetSize(c.titleWidth, 20);
    overlay->LayoutBtn({first, second});
    EXPECT_FLOAT_EQ(second->X(), c.expectedX) << c.titleWidth;
  }
}

TEST_F(LoginButtonsWrapTest, OverlayKeepsOnTopShowsAgainAndCloses) {
  MakeScene();
  auto* overlay = Open();
  auto& root = UI::GRoot::inst();
  // A newer child covers the overlay. The check after it proves that, so the next one shows that a
  // single frame brings the overlay back to the top.
  root.AddChild(std::make_shared<UI::GComponent>());
  EXPECT_NE(root.GetChildIndex(overlay), root.NumChildren() - 1);
  FrameDriver::Step();
  EXPECT_EQ(root.GetChildIndex(overlay), root.NumChildren() - 1);

  // Showing again only re-applies the stored settings.
  scene->musicsource->SetVolume(0.2f);
  LoginButtonsWrap::Show(false);
  EXPECT_EQ(LoginButtonsWrap::Instance, overlay);
  EXPECT_FLOAT_EQ(scene->musicsource->Volume(), 1.0f);

  LoginButtonsWrap::ShowServerBtn(false);
  EXPECT_FALSE(overlay->serverBtn->Visible());
  // Counted just before closing, so the extra component is included and the difference of one is
  // the overlay alone.
  const int children = root.NumChildren();
  LoginButtonsWrap::Close();
  EXPECT_EQ(LoginButtonsWrap::Instance, nullptr);
  EXPECT_EQ(root.NumChildren(), children - 1);
  EXPECT_EQ(UI::UIPackage::GetByName("ruchanganniu"), nullptr);
  // The instance, the root's child and the package are checked right after Close, the scene object
  // only after one more frame.
  FrameDriver::Step();
  EXPECT_EQ(Engine::SceneObject::Find("LoginButtonsWrap"), nullptr);
  LoginButtonsWrap::Close();  // nothing left to close
}

TEST_F(LoginButtonsWrapTest, ServiceButtonOpensTheSupportFormForTheGameId) {
  MakeScene();
  auto* overlay = Open();
  std::string opened;
  // Records the address in place of opening it, so the click can be compared with ServicePageUrl.
  LauncherUpdater2::OpenURL = [&](const std::string& url) { opened = url; };
  overlay->serverBtn->FireClick();
  EXPECT_EQ(opened.rfind("https://support.example/search/choose-form?gid=", 0), 0u) << opened;
  EXPECT_EQ(opened, LoginButtonsWrap::ServicePageUrl());
}

}  // namespace

namespace {

// The scene has its sounds but no package was added, as Open is not used here. Show must then
// leave no instance and no child behind, and report this as a warning and not an error.
TEST_F(LoginButtonsWrapTest, ContentWithoutTheOverlayShowsNoneAndWarns) {
  MakeScene();
  LoginButtonsWrap::Show(false);
  EXPECT_EQ(LoginButtonsWrap::Instance, nullptr);
  EXPECT_EQ(UI::GRoot::inst().NumChildren(), 0);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Warning, "no login overlay in the content"), 1);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, ""), 0);
}

}  // namespace

namespace {

// The login music played through PlayAudioSource and written to a WAV file by the engine's output; the
// sound button switches it off and the written mix falls to silence after the 1 s ramp.
TEST_F(LoginButtonsWrapTest, SoundButtonSilencesTheWrittenLoginMusic) {
  MakeScene();
  auto* overlay = Open();
  // Looping keeps the music going for the four seconds recorded. The fade-in of 0.5 s is over
  // before the first measured window starts at 1.0 s.
  for (auto* sounds : {scene, logoSounds}) {
    sounds->musicsource->SetLoop(true);
    sounds->musicfadein = 0.5f;
    sounds->PlayMusic();
  }
  const char* tmp = std::getenv("CLIENT_TEST_TMP");
  // The process id keeps test processes that run at the same time out of each other's folder.
  const std::filesystem::path folder = std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / ("overlay-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "login.wav").string();
  // Recording starts right before the frames run, so file time equals test time: the click falls
  // at 2 s and its ramp ends at 3 s.
  ASSERT_TRUE(Engine::AudioWavOutput::Start(path));
  Run(2);  // the music fades in and plays
  overlay->audioBtn->FireClick();
  Run(2);  // the switch's ramp, then silence
  // The output must be stopped before the file is read back, so that the file is complete.
  Engine::AudioWavOutput::Stop();

  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto clip = Engine::AudioClip::Decode("login", std::move(bytes));
  ASSERT_NE(clip, nullptr);
  ASSERT_EQ(clip->Channels(), 2);
  ASSERT_EQ(clip->Frequency(), 48000);
  // Samples() counts per channel and the data is interleaved, hence two floats for each sample.
  std::vector<float> mix(static_cast<std::size_t>(clip->Samples()) * 2);
  ASSERT_TRUE(clip->GetData(mix, 0));
  // RMS level of the first channel between two times in seconds. Times become whole samples before
  // doubling, so a window always begins on the first channel: from 1.0 s it starts at float 96000.
  // The recording must reach `to`, as subspan requires its range to lie inside the data.
  const auto level = [&](double from, double to) {
    return TestSupport::ChannelRms(std::span<const float>(mix).subspan(static_cast<std::size_t>(from * 48000) * 2,
                                                                        static_cast<std::size_t>((to - from) * 48000) * 2),
                                   0);
  };
  EXPECT_GT(level(1.0, 2.0), 0.2);               // both sources at full level
  EXPECT_LT(level(2.4, 2.6), level(1.0, 2.0));   // ramping down
  // Exactly zero is expected, as the window opens 0.2 s after the ramp's end.
  EXPECT_EQ(level(3.2, 4.0), 0.0);               // silent after the switch
  std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

TEST_F(LoginButtonsWrapTest, TerminalViewShowsTheButtonsAndAnswersTheSoundButton) {
  MakeScene();
  auto* overlay = Open();
  // The package gives the buttons no title text, and the view's output and its answers go by
  // title.
  overlay->audioBtn->SetTitle("Sound");
  overlay->serverBtn->SetTitle("Service");
  std::ostringstream out;
  UI::TerminalViewOptions options;
  // The prepared answer stands in for typed input. One Update both prints the buttons and acts on
  // the answer, with the same result as a click: page 1 and a stored "0#".
  options.answers = {"Sound"};
  UI::TerminalView view(out, options);
  view.Update();
  EXPECT_NE(out.str().find("Sound"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("Service"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("> Sound"), std::string::npos) << out.str();
  EXPECT_EQ(ButtonIndex(*overlay), 1);
  EXPECT_EQ(Engine::PreferenceStore::GetString("GAME_SETTINGMUSICBTN").rfind("0#", 0), 0u);
}

}  // namespace
