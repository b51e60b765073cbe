// The login overlay: creation, the stored sound switches and sliders, the two buttons and the layout.
#include "launcher/LoginButtonsWrap.h"

#include "audio/components/PlayAudioSource.h"
#include "audio/engine/AudioInitSettings.h"
#include "audio/engine/AudioManager.h"
#include "core/TimeKit.h"
#include "launcher/LauncherBuildSettings.h"
#include "launcher/LauncherTipTable.h"
#include "launcher/LauncherUpdater2.h"
#include "launcher/LauncherUtils.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Component.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextAsset.h"
#include "platform/runtime/TextUtil.h"
#include "platform/ui/Controller.h"
#include "platform/ui/GRoot.h"
#include "platform/ui/GTextField.h"
#include "platform/ui/UIObjectFactory.h"
#include "platform/ui/UIPackage.h"
#include "sdk/SDKManager.h"
#include "sdk/SDKTools.h"
#include "sdk/UrlEscaper.h"

#include <algorithm>
#include <array>

using Tonalis::Components::PlayAudioSource;

namespace {

// Runs the overlay's per-frame step: the UI has no update of its own.
class OverlayKeeper : public Engine::Component {
 protected:
  void OnUpdate() override {
    // The overlay is looked up through Instance each frame instead of being held here, so a step
    // that runs after the overlay was closed does nothing.
    if (LoginButtonsWrap::Instance != nullptr) LoginButtonsWrap::Instance->KeepOnTop();
  }
};

// The edition logo objects, by the edition tests in their order (the last one is every other edition).
std::string LogoObjectName() {
  using Test = bool (*)();
  const std::array<std::pair<Test, const char*>, 4> editions = {
      {{&LauncherUtils::IsTaiWan, "logo_dmr"}, {&LauncherUtils::IsKorea, "logo_korea"},
       {&LauncherUtils::IsJapan, "logo_japan"}, {&LauncherUtils::IsArabic, "logo_ME"}}};
  // The first matching test wins, so the order of the table decides if an operator id should
  // appear in more than one edition list.
  for (const auto& [test, name] : editions)
    if (test()) return name;
  return "logo_eng";
}

// Accepts null so that the result of a scene lookup can be passed straight in.
PlayAudioSource* SoundsOf(Engine::SceneObject* object) {
  return object != nullptr ? object->GetComponent<PlayAudioSource>() : nullptr;
}

// Gives for example "1#1700000000". Readers cut the text at the first "#", so the time never takes
// part in the value.
std::string Stamped(const std::string& value) { return value + "#" + std::to_string(Core::TimeKit::GetNowUnixTime()); }

}  // namespace

// Can be called repeatedly: while an overlay exists, only the stored sound switches are applied to
// it again and no second one is built. The content mode is recorded in either case.
void LoginButtonsWrap::Show(bool IsUseAssetBundle) {
  isUseAssetBundle = IsUseAssetBundle;
  if (Instance != nullptr) {
    Instance->InitAudio();
    return;
  }
  // Content without the overlay (an edition that leaves it out) just shows none.
  const bool present = IsUseAssetBundle ? LauncherUtils::CheckAssetBundle(PackagePath, true, false)
                                        : Engine::Resources::Load<Engine::TextAsset>(std::string(PackagePath) + "_fui") != nullptr;
  if (!present) {
    Engine::LogConsole::LogWarning(std::string("LoginButtonsWrap: no login overlay in the content (") + PackagePath + ")");
    return;
  }
  // The class must be registered before "Main" is created; otherwise the factory would not build a
  // LoginButtonsWrap and the cast below would give null.
  UI::UIObjectFactory::SetPackageItemExtension(URL, [] { return std::make_shared<LoginButtonsWrap>(); });
  std::shared_ptr<Engine::AssetBundle> bundle;
  UI::UIPackage* package = LauncherUtils::LoadUIPackage(PackagePath, bundle, IsUseAssetBundle);
  if (package != nullptr) {
    auto overlay = std::dynamic_pointer_cast<LoginButtonsWrap>(package->CreateObject("Main"));
    if (overlay)
      Install(std::move(overlay), package, IsUseAssetBundle);
    else
      Engine::LogConsole::LogError("LoginButtonsWrap: the overlay's item Main is not a LoginButtonsWrap");
  }
  // Done last, after the item has been created from the package. False keeps the assets already
  // loaded from the bundle alive, since the overlay on screen uses them.
  if (bundle) bundle->Unload(false);
}

// The root's child list owns the overlay from here on, while Instance is only a plain pointer that
// Close or Dispose must clear. The package is handed over as well: Dispose removes it.
void LoginButtonsWrap::Install(std::shared_ptr<LoginButtonsWrap> overlay, UI::UIPackage* package, bool IsUseAssetBundle) {
  if (overlay == nullptr) return;
  // A different overlay is closed completely before Instance is overwritten; afterwards nothing
  // here could reach it any more.
  if (Instance != nullptr && Instance != overlay.get()) Close();
  Instance = overlay.get();
  overlay->uiPackage = package;
  UI::GRoot::inst().AddChild(overlay);
  overlay->MakeFullScreen();
  overlay->SetIsUseAssetBundle(IsUseAssetBundle);
  auto keeper = Engine::SceneObject::Create("LoginButtonsWrap");
  // The keeper has to survive scene changes, or the overlay would stop being moved to the front
  // after the next load.
  keeper->KeepAcrossLoads();
  keeper->AddComponent<OverlayKeeper>();
  overlay->keeper_ = keeper;
}

void LoginButtonsWrap::Close() {
  LoginButtonsWrap* overlay = Instance;
  if (overlay == nullptr) return;
  // Cleared first, so that code running during the disposal finds no overlay through Instance.
  Instance = nullptr;
  // The root owns the overlay: keep it alive through its own disposal.
  auto self = std::static_pointer_cast<LoginButtonsWrap>(overlay->shared_from_this());
  overlay->RemoveFromParent();
  overlay->Dispose();
}

void LoginButtonsWrap::ShowServerBtn(bool isVisible) {
  if (Instance != nullptr && Instance->serverBtn != nullptr) Instance->serverBtn->SetVisible(isVisible);
}

// Every child is optional: a layout without the group or one of the buttons leaves a null member,
// which the other methods test before use.
void LoginButtonsWrap::OnConstruct() {
  wrap = GetChild<UI::GGroup>("wrap");
  audioBtn = GetChild<UI::GButton>("music");
  serverBtn = GetChild<UI::GButton>("service");
  if (audioBtn != nullptr) audioBtn->OnClick().Set([this] { OnSoundClick(); });
  if (serverBtn != nullptr) serverBtn->OnClick().Set([this] { OnServiceClick(); });
  // Shifts the group left by the safe area's left inset: with x = 100 and an inset of 44 it ends
  // at 56.
  if (wrap != nullptr) wrap->SetXY(wrap->X() - UI::GRoot::inst().SafeArea().x, wrap->Y());
  // Must come before InitAudio, which returns at once unless both sound components have been
  // found.
  FindSoundSources();
  InitAudio();
}

void LoginButtonsWrap::FindSoundSources() {
  allAudio = Engine::Handle<PlayAudioSource>(SoundsOf(Engine::SceneObject::Find("vru_login_all")));
  Engine::SceneObject* logo = Engine::SceneObject::Find(LogoObjectName());
  // The component sits on a child named "logo" below the edition's object, not on that object
  // itself. Either handle may stay empty, and the sound methods then do nothing.
  logoAudio = Engine::Handle<PlayAudioSource>(SoundsOf(logo != nullptr ? logo->FindChild("logo") : nullptr));
}

// Reads the button titles from the configuration text in the given mode, taking the row for the
// current language. The titles must be set before LayoutBtn runs, because the spacing depends on
// their widths.
void LoginButtonsWrap::SetIsUseAssetBundle(bool mode) {
  const std::string table = LauncherUtils::LoadTextAsset("Config/LauncherTipConfig", mode);
  const auto row = LauncherTipTable::PickRow(table, LauncherTipTable::LanguageNumber());
  if (audioBtn != nullptr) audioBtn->SetTitle(LauncherTipTable::Column(row, 3));
  if (serverBtn != nullptr) serverBtn->SetTitle(LauncherTipTable::Column(row, 4));
  std::vector<UI::GButton*> buttons;
  // The order matters: the service button is placed to the left of the sound button. Missing
  // buttons are left out, and with a single one nothing moves.
  for (UI::GButton* button : {audioBtn, serverBtn})
    if (button != nullptr) buttons.push_back(button);
  LayoutBtn(buttons);
}

void LoginButtonsWrap::InitAudio() {
  PlayAudioSource* all = allAudio.Get();
  PlayAudioSource* logo = logoAudio.Get();
  // Both components are needed; with only one of them neither the volumes nor the button's state
  // is touched.
  if (all == nullptr || logo == nullptr) return;
  const bool musicOn = GetSettingIsOpen(MUSIC);
  const bool soundOn = GetSettingIsOpen(SOUND_EFFECT);
  // Page 1 shows "off" and is chosen only when both kinds are off. With music off but effects on,
  // the button still shows page 0.
  if (audioBtn != nullptr)
    if (UI::Controller* c1 = audioBtn->GetController("c1")) c1->SetSelectedIndex(!musicOn && !soundOn ? 1 : 0);
  SetMusic(false, musicOn);
  SetSound(false, soundOn);
  // Stops routines still running on both components, so that none started earlier works against
  // the volumes just set.
  all->StopAllRoutines();
  logo->StopAllRoutines();
}

namespace {

// One kind's switch (the music, or the effects) on both login sound components and, once it runs, the
// middleware.
void Switch(PlayAudioSource& all, PlayAudioSource& logo, bool music, bool fade, bool isPlay) {
  const std::array<PlayAudioSource*, 2> both = {&all, &logo};
  auto player = [music](PlayAudioSource& s) { return music ? s.musicsource.Get() : s.sfxsource.Get(); };
  const std::string kind = music ? LoginButtonsWrap::MUSIC : LoginButtonsWrap::SOUND_EFFECT;
  // The stored slider runs from 0 to 10 and the volume from 0 to 1, so 7 gives 0.7. Switched off,
  // the volume is 0 and the stored slider is not read.
  const float x = isPlay ? static_cast<float>(LoginButtonsWrap::GetSettingValue(kind, LoginButtonsWrap::SLIDER)) / 10.0f : 0.0f;
  // A disabled source is enabled before it gets its volume. Switching off never disables one; it
  // only takes the volume to 0.
  if (isPlay)
    for (auto* sounds : both)
      if (Engine::AudioSource* source = player(*sounds); source != nullptr && !source->Enabled()) source->SetEnabled(true);
  // Until the middleware is initialized only the two login components are changed. It takes
  // volumes on a scale of 100, so 0.7 is passed as about 70; when switching off, its volume
  // setting is left alone.
  if (Tonalis::AudioInitSettings::Initialized) {
    (music ? &Tonalis::AudioManager::SetMusicEnabled : &Tonalis::AudioManager::SetSoundEnabled)(isPlay);
    if (isPlay) (music ? &Tonalis::AudioManager::SetMusicVolume : &Tonalis::AudioManager::SetSoundVolume)(x * 100);
  }
  for (auto* sounds : both) {
    // With fade the component's own volume method is used; without it the level is written
    // directly to the audio source, and a component that has no such source is skipped.
    if (fade) {
      if (music)
        sounds->SetMusicVolume(x);
      else
        sounds->SetSoundVolume(x);
    } else if (Engine::AudioSource* source = player(*sounds)) {
      source->SetVolume(x);
    }
  }
}

}  // namespace

void LoginButtonsWrap::SetMusic(bool fade, bool isPlay) { SwitchKind(true, fade, isPlay); }
void LoginButtonsWrap::SetSound(bool fade, bool isPlay) { SwitchKind(false, fade, isPlay); }

// Resolves both handles on every call, since the scene objects behind them are not owned by the
// overlay. If either is missing, the middleware is not switched either.
void LoginButtonsWrap::SwitchKind(bool music, bool fade, bool isPlay) {
  PlayAudioSource* all = allAudio.Get();
  PlayAudioSource* logo = logoAudio.Get();
  if (all == nullptr || logo == nullptr) return;
  Switch(*all, *logo, music, fade, isPlay);
}

void LoginButtonsWrap::OnSoundClick() {
  if (audioBtn == nullptr) return;
  UI::Controller* c1 = audioBtn->GetController("c1");
  // The index is the state shown before the toggle: 1 (off) makes curIsPlay true and sets page 0,
  // while 0 (on) does the reverse. Without the controller the index is derived from curIsPlay, so
  // each click still flips it.
  const int index = c1 != nullptr ? c1->SelectedIndex() : (curIsPlay ? 0 : 1);
  curIsPlay = index != 0;
  if (c1 != nullptr) c1->SetSelectedIndex(curIsPlay ? 0 : 1);
  const std::string value = curIsPlay ? "1" : "0";
  // One button drives both kinds, so music and effects get the same switch value. The sliders are
  // not written, and switching on again returns to the stored levels.
  Set(std::string(GAME_SETTING) + MUSIC + BTN, Stamped(value));
  Set(std::string(GAME_SETTING) + SOUND_EFFECT + BTN, Stamped(value));
  SetMusic(true, curIsPlay);
  SetSound(true, curIsPlay);
}

std::string LoginButtonsWrap::ServicePageUrl() {
  if (LauncherUtils::IsZQV()) return std::string(LauncherBuildSettings::ZQVNewsSite) + "/news/7013396.html";
  // The game id is escaped because it becomes a query value, where characters such as "&" would
  // otherwise split it.
  return std::string(LauncherBuildSettings::SupportSite) + "/search/choose-form?gid=" +
         SDKModule::UrlEscaper::EscapeURL(SDKModule::SDKTools::GetGameId());
}

void LoginButtonsWrap::OnServiceClick() {
  // With the SDK in use its own customer service opens and no page address is built.
  if (SDKModule::SDKManager::IsUseSDK()) {
    SDKModule::SDKManager::Invoke("platform", "openCustomerService");
    return;
  }
  const std::string url = ServicePageUrl();
  // OpenURL is an optional hook; when it is not set, the address is only logged.
  if (LauncherUpdater2::OpenURL)
    LauncherUpdater2::OpenURL(url);
  else
    Engine::LogConsole::Log("LoginButtonsWrap: service page " + url);
}

// Lays the buttons out from right to left. The first stays where it is, and each following one is
// placed beside its predecessor's already updated position; y is kept.
void LoginButtonsWrap::LayoutBtn(const std::vector<UI::GButton*>& buttons) const {
  for (std::size_t i = 1; i < buttons.size(); ++i) {
    UI::GButton* p = buttons[i - 1];
    UI::GButton* c = buttons[i];
    const UI::GTextField* t = p->GetTextField();
    const UI::GTextField* u = c->GetTextField();
    const float tWidth = t != nullptr ? t->Width() : 0;
    const float uWidth = u != nullptr ? u->Width() : 0;
    // The left edge of the button or of its centred title, whichever reaches further. A button at
    // x = 500, 60 wide with a 100 wide title, gives min(500, 480) = 480.
    const float left = std::min(p->X(), p->X() + p->Width() / 2 - tWidth / 2);
    // A title narrower than its button leaves the button's own width to decide. Otherwise the
    // overhang counts: with left = 480, width 60, title 100 and a padding of 10, x is 390 and the
    // title ends at 470, 10 short of the neighbour.
    if (uWidth < c->Width())
      c->SetXY(left - c->Width() - buttonPadding, c->Y());
    else
      c->SetXY(left - c->Width() / 2 - uWidth / 2 - buttonPadding, c->Y());
  }
}

// Runs every frame, so the child order is changed only when another child has come in front. An
// overlay that is not directly below the root is left alone.
void LoginButtonsWrap::KeepOnTop() {
  UI::GComponent* parent = Parent();
  if (parent == nullptr || parent != &UI::GRoot::inst()) return;
  const int last = parent->NumChildren() - 1;
  if (parent->GetChildIndex(this) != last) parent->SetChildIndex(this, last);
}

// Values for settings that were never stored or cannot be read: switches count as on and sliders
// as full.
int LoginButtonsWrap::GetDefaultValue(const std::string& comp) {
  if (comp == BTN) return 1;
  if (comp == SLIDER) return 10;
  return 0;
}

float LoginButtonsWrap::GetSliderMaxValue(const std::string& type) { return type == MUSIC || type == SOUND_EFFECT ? 10.0f : 1.0f; }

// "7#1700000000" for a music slider gives 7, and a stored 15 is limited to 10. An empty or
// non-numeric part before the "#" gives the default. Switches are limited to 0 and 1, so a stored
// 5 counts as on.
int LoginButtonsWrap::GetSettingValue(const std::string& type, const std::string& comp) {
  const std::string stored = Get(std::string(GAME_SETTING) + type + comp, "");
  const std::string value = stored.substr(0, stored.find('#'));
  const int fallback = GetDefaultValue(comp);
  if (value.empty()) return fallback;
  const std::optional<int> parsed = Runtime::Text::ParseInteger<int>(value);
  if (!parsed) return fallback;
  const int maximum = comp == SLIDER ? static_cast<int>(GetSliderMaxValue(type)) : 1;
  return std::clamp(*parsed, 0, maximum);
}

bool LoginButtonsWrap::GetSettingIsOpen(const std::string& type) { return GetSettingValue(type, BTN) == 1; }

void LoginButtonsWrap::Set(const std::string& key, const std::string& value) {
  Engine::PreferenceStore::SetString(key, value);
  // Saved with every write, so a click's choice does not depend on a later orderly shutdown.
  Engine::PreferenceStore::Save();
}

std::string LoginButtonsWrap::Get(const std::string& key, const std::string& defaultValue) {
  return Engine::PreferenceStore::GetString(key, defaultValue);
}

void LoginButtonsWrap::Dispose() {
  // Makes a second call harmless: package, keeper and base class are released once.
  if (IsDisposed()) return;
  // The list is tested first because uiPackage is a plain pointer: once all packages have been
  // removed, reading its id would touch a destroyed object.
  if (!UI::UIPackage::GetPackages().empty() && uiPackage != nullptr) UI::UIPackage::RemovePackage(uiPackage->Id());
  uiPackage = nullptr;
  // Compared with this, so that disposing an older overlay does not clear the pointer to a newer
  // one.
  if (Instance == this) Instance = nullptr;
  if (auto* keeper = keeper_.Get()) Engine::SceneObject::Destroy(keeper);
  UI::GComponent::Dispose();
}

// Only forgets the static state; an overlay still in the root is neither removed nor disposed.
void LoginButtonsWrap::ResetForTests() {
  Instance = nullptr;
  isUseAssetBundle = false;
}
