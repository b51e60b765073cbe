// The launcher's loading screen, made from the item "Main" of the UI package "UIViews/duqu_qidong".
#pragma once

#include "launcher/ImageLoader.h"
#include "platform/ui/GButton.h"
#include "platform/ui/GComponent.h"
#include "platform/ui/GGroup.h"
#include "platform/ui/GProgressBar.h"
#include "platform/ui/GTextField.h"
#include "platform/ui/Transition.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace UI {
class UIPackage;
}

// Main thread.
class LauncherUI : public UI::GComponent {
 public:
  static constexpr const char* URL = "ui://clgeo7znhawg6";

  // Passes the mode to bg and shows the loading tip (column 1) of the language's row of
  // "Config/LauncherTipConfig"; DefaultTips keeps the whole row.
  void SetIsUseAssetBundle(bool isUseAssetBundle);
  // Shows the operator's mark "n51" when the operator id is the marked one.
  void SetOpIdOver();
  // Shows the loading bar, hides bg and tweens both bars to 1 over 0.5 s.
  void ShowLoading();
  // Moves the bars forward to `value` (0 to 100) over 0.5 s, the percentage following the first;
  // a value not above the last one changes nothing. At 100 the transition plays once the second
  // bar's tween has completed.
  void OnProgressValue(float value);
  // OnProgressValue, then the tip line becomes txt when one is given.
  void OnProgress(float percent, const std::optional<std::string>& txt);
  // For the downloaded logic: with an entry of "Config/SplashConfig" for the operator id ("0" for
  // none), fades its images in and out one after the other on bg, then calls OnCompleted; without
  // one (or on a disposed screen) calls it at once. A screen disposed during the fades calls it from
  // Dispose, once.
  void ShowSplash(std::function<void()> OnCompleted);
  // Removes its package when any package is registered, then the toolkit's disposal, then completes
  // the splashes still fading.
  void Dispose() override;

  // The image list of the first data line of a splash table whose key equals `key` (ignoring case),
  // or nothing. Tokens are cut at tabs and line ends; a "\r\n" counts as one line end, so tables saved
  // with CRLF line ends read as those with LF.
  static std::optional<std::vector<std::string>> SplashImages(const std::string& config, const std::string& key);

  UI::UIPackage* uiPackage = nullptr;       // its package, set by the launcher
  UI::GProgressBar* progressBar = nullptr;  // "n36"
  UI::GProgressBar* progressBar2 = nullptr; // "n38"
  UI::GTextField* percentText = nullptr;    // "n39"
  ImageLoader* bg = nullptr;                // "bg"
  UI::GTextField* progressTxt = nullptr;    // "m_n9", the tip line
  UI::GButton* bugBtn = nullptr;            // "bugBtn", always hidden
  float currentValue = 1;                   // last progress value
  UI::GGroup* uiRoot = nullptr;             // "n22", the loading bar group
  UI::Transition* transition = nullptr;     // "t2", played when the bar reaches 100
  std::vector<std::string> DefaultTips;     // the chosen row of the launcher tip table
  bool currIsPlayMusic = false;             // not used by the launcher

 protected:
  // Binds the children; both bars 1, texts empty, the loading bar hidden; then SetOpIdOver.
  void OnConstruct() override;

 private:
  void ShowSplashImage(std::vector<std::string> images, std::size_t index,
                       std::shared_ptr<std::function<void()>> completion);

  // Empty; the completions of the splashes under way, shared with their fades (an emptied one has run).
  std::vector<std::shared_ptr<std::function<void()>>> splashCompletions;
};
