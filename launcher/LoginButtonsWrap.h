// The login overlay: the sound switch of the login scene's music and effects and the customer-service button.
#pragma once

#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/GButton.h"
#include "platform/ui/GComponent.h"
#include "platform/ui/GGroup.h"

#include <string>
#include <vector>

namespace Tonalis::Components {
class PlayAudioSource;
}
namespace UI {
class UIPackage;
}

// Item "Main" of the UI package "UIViews/ruchanganniu", shown over the login scene from the moment the
// launcher shows it until the downloaded logic closes it; it keeps itself the UI root's last child. The
// sound button switches the music and the effects of the login scene ("vru_login_all") and of the
// edition logo's child "logo" together, through their PlayAudioSource, and of the middleware once it is
// initialised; the switch is stored in the preferences the game's own settings use. Main thread.
//
// Preferences: "GAME_SETTING" + kind + "BTN" (switch, "1" on or "0" off) and "GAME_SETTING" + kind +
// "SLIDER" (0 to the slider maximum), kind "MUSIC" or "SOUND_EFFECT", each stored as value + "#" + the
// server's Unix time in ms; only the text before the first "#" is read. An empty or absent value reads
// as the default (switch on, slider 10); a value that is not an integer reads as the default too, and
// one outside 0 to the maximum is clamped, so no stored text reaches the volumes unchecked.
class LoginButtonsWrap : public UI::GComponent {
 public:
  static constexpr const char* URL = "ui://gifssgy3wmni4";
  static constexpr const char* PackagePath = "UIViews/ruchanganniu";
  static constexpr const char* GAME_SETTING = "GAME_SETTING";
  static constexpr const char* MUSIC = "MUSIC";
  static constexpr const char* SOUND_EFFECT = "SOUND_EFFECT";
  static constexpr const char* BTN = "BTN";
  static constexpr const char* SLIDER = "SLIDER";

  static inline LoginButtonsWrap* Instance = nullptr;  // null; the overlay, owned by the UI root
  static inline bool isUseAssetBundle = false;         // false; the content mode it was shown in

  // The first call makes the overlay (package loaded, "Main" created full screen on the UI root, labels
  // and layout set, the package's bundle unloaded with its objects kept); later calls re-apply the stored
  // sound settings.
  static void Show(bool IsUseAssetBundle);
  // Puts `overlay` (made from the package) up as the overlay: what Show does once the package is loaded.
  static void Install(std::shared_ptr<LoginButtonsWrap> overlay, UI::UIPackage* package, bool IsUseAssetBundle);
  // For the downloaded logic: removes and disposes the overlay; shows or hides the service button.
  static void Close();
  static void ShowServerBtn(bool isVisible);

  // Labels (columns 3 and 4 of the language's row of "Config/LauncherTipConfig") and the layout.
  void SetIsUseAssetBundle(bool isUseAssetBundle);
  // Re-reads both switches: the button shows "off" only when both are off; music and effects set at
  // once; the sound sources' running ramps stopped.
  void InitAudio();
  void SetMusic(bool fade, bool isPlay);
  void SetSound(bool fade, bool isPlay);
  // The buttons lined up from right to left, each left of the one before it.
  void LayoutBtn(const std::vector<UI::GButton*>& buttons) const;
  // One UI update: back to the top of the UI root when something was put above it.
  void KeepOnTop();

  static bool GetSettingIsOpen(const std::string& type);
  static int GetSettingValue(const std::string& type, const std::string& comp);
  static float GetSliderMaxValue(const std::string& type);
  static int GetDefaultValue(const std::string& comp);
  static void Set(const std::string& key, const std::string& value);
  static std::string Get(const std::string& key, const std::string& defaultValue);
  // The service page without the SDK: the edition's news page in the ZQV edition, else the publisher's
  // support form for its game id.
  static std::string ServicePageUrl();

  void Dispose() override;
  static void ResetForTests();

  UI::UIPackage* uiPackage = nullptr;  // null; its package (registered with the toolkit)
  UI::GGroup* wrap = nullptr;          // "wrap"; the buttons' group
  UI::GButton* audioBtn = nullptr;     // "music"; controller "c1": 0 sound on, 1 sound off
  UI::GButton* serverBtn = nullptr;    // "service"
  Engine::Handle<Tonalis::Components::PlayAudioSource> allAudio;   // none; the login scene's sounds
  Engine::Handle<Tonalis::Components::PlayAudioSource> logoAudio;  // none; the edition logo's sounds
  bool curIsPlay = false;              // false; the state the button last switched to
  float buttonPadding = 10;            // 10; space between two buttons

 protected:
  // Binds "wrap", "music" and "service", moves the group left by the safe area's left inset, finds the
  // two sound sources and applies the stored sound settings.
  void OnConstruct() override;

 private:
  void SwitchKind(bool music, bool fade, bool isPlay);
  void OnSoundClick();
  void OnServiceClick();
  void FindSoundSources();
  Engine::Handle<Engine::SceneObject> keeper_;  // none; the object whose per-frame step calls KeepOnTop
};
