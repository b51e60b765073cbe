// The loading screen: its bars, tip line and splash images.
#include "launcher/LauncherUI.h"

#include "core/NumberCast.h"
#include "launcher/LauncherBuildSettings.h"
#include "launcher/LauncherTipTable.h"
#include "launcher/LauncherUtils.h"
#include "platform/engine/LogConsole.h"
#include "platform/runtime/TextUtil.h"
#include "platform/ui/GTween.h"
#include "platform/ui/UIPackage.h"
#include "sdk/SDKTools.h"

#include <memory>
#include <utility>

void LauncherUI::OnConstruct() {
  progressBar = GetChild<UI::GProgressBar>("n36");
  progressBar2 = GetChild<UI::GProgressBar>("n38");
  percentText = GetChild<UI::GTextField>("n39");
  bg = GetChild<ImageLoader>("bg");
  progressTxt = GetChild<UI::GTextField>("m_n9");
  bugBtn = GetChild<UI::GButton>("bugBtn");
  uiRoot = GetChild<UI::GGroup>("n22");
  transition = GetTransition("t2");
  if (progressBar == nullptr || progressBar2 == nullptr || percentText == nullptr || progressTxt == nullptr ||
      uiRoot == nullptr)
    Engine::LogConsole::LogError("LauncherUI: the loading screen misses one of n36, n38, n39, m_n9, n22");
  if (bugBtn != nullptr) bugBtn->SetVisible(false);
  if (progressBar != nullptr) progressBar->SetValue(1);
  if (progressBar2 != nullptr) progressBar2->SetValue(1);
  currentValue = 1;
  if (percentText != nullptr) percentText->SetText("");
  if (progressTxt != nullptr) progressTxt->SetText("");
  if (uiRoot != nullptr) uiRoot->SetVisible(false);
  SetOpIdOver();
}

void LauncherUI::SetIsUseAssetBundle(bool isUseAssetBundle) {
  if (bg != nullptr) bg->IsUseAssetBundle = isUseAssetBundle;
  const std::string table = LauncherUtils::LoadTextAsset("Config/LauncherTipConfig", isUseAssetBundle);
  DefaultTips = LauncherTipTable::PickRow(table, LauncherTipTable::LanguageNumber());
  if (progressTxt != nullptr) progressTxt->SetText(LauncherTipTable::Column(DefaultTips, 1));
}

void LauncherUI::SetOpIdOver() {
  if (SDKModule::SDKTools::GetOpId() != LauncherBuildSettings::MarkedOpId) return;
  if (auto* mark = GetChild("n51")) mark->SetVisible(true);
}

void LauncherUI::ShowLoading() {
  if (uiRoot != nullptr) uiRoot->SetVisible(true);
  if (bg != nullptr) bg->SetVisible(false);
  if (progressBar != nullptr) progressBar->TweenValue(1, 0.5f);
  if (progressBar2 != nullptr) progressBar2->TweenValue(1, 0.5f);
}

void LauncherUI::OnProgressValue(float value) {
  if (!(value > currentValue)) return;
  if (progressBar != nullptr) {
    UI::GTextField* percent = percentText;
    std::weak_ptr<GObject> self = weak_from_this();
    progressBar->TweenValue(value, 0.5f).OnUpdate([self, percent](UI::GTweener& tweener) {
      auto screen = self.lock();
      if (!screen || screen->IsDisposed() || percent == nullptr) return;
      percent->SetText(std::to_string(Core::SaturatingToInt(tweener.Value())) + "%");
    });
  }
  if (progressBar2 != nullptr) {
    std::weak_ptr<GObject> self = weak_from_this();
    progressBar2->TweenValue(value, 0.5f).OnComplete([self, value] {
      auto screen = std::static_pointer_cast<LauncherUI>(self.lock());
      if (!screen || screen->IsDisposed() || value != 100 || screen->transition == nullptr) return;
      screen->transition->Play();
    });
  }
  currentValue = value;
}

void LauncherUI::OnProgress(float percent, const std::optional<std::string>& txt) {
  OnProgressValue(percent);
  if (txt && progressTxt != nullptr) progressTxt->SetText(*txt);
}

std::optional<std::vector<std::string>> LauncherUI::SplashImages(const std::string& config, const std::string& key) {
  std::string text;
  text.reserve(config.size());
  for (std::size_t i = 0; i < config.size(); ++i)
    if (!(config[i] == '\r' && i + 1 < config.size() && config[i + 1] == '\n')) text += config[i];
  std::vector<std::string> tokens;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == '\t' || text[i] == '\r' || text[i] == '\n') {
      tokens.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  for (std::size_t r = 0; 10 + 3 * r < tokens.size(); ++r) {
    if (!Runtime::Text::EqualsIgnoreCase(tokens[9 + 3 * r], key)) continue;
    std::vector<std::string> images = Runtime::Text::Split(tokens[10 + 3 * r], '#');
    std::erase_if(images, [](const std::string& image) { return image.empty(); });
    return images;
  }
  return std::nullopt;
}

namespace {

// Runs a splash's completion the first time only: its last fade and the screen's disposal both may.
void CompleteSplash(const std::shared_ptr<std::function<void()>>& completion) {
  if (!completion || !*completion) return;
  std::function<void()> run = std::move(*completion);
  *completion = nullptr;
  run();
}

}  // namespace

void LauncherUI::ShowSplash(std::function<void()> OnCompleted) {
  std::string key = SDKModule::SDKTools::GetOpId();
  if (key.empty()) key.push_back('0');  // (not `= "0"`: GCC 12's -Wrestrict misfires on it in Release)
  const bool mode = bg != nullptr && bg->IsUseAssetBundle;
  auto images = SplashImages(LauncherUtils::LoadTextAsset("Config/SplashConfig", mode), key);
  if (!images || images->empty() || bg == nullptr || IsDisposed()) {
    if (OnCompleted) OnCompleted();
    return;
  }
  auto completion = std::make_shared<std::function<void()>>(std::move(OnCompleted));
  std::erase_if(splashCompletions, [](const auto& pending) { return !*pending; });
  splashCompletions.push_back(completion);
  bg->SetAlpha(0);
  ShowSplashImage(std::move(*images), 0, std::move(completion));
}

void LauncherUI::ShowSplashImage(std::vector<std::string> images, std::size_t index,
                                 std::shared_ptr<std::function<void()>> completion) {
  if (index >= images.size() || bg == nullptr || IsDisposed()) return CompleteSplash(completion);
  bg->SetURL(images[index]);
  std::weak_ptr<GObject> self = weak_from_this();
  // Disposal kills the fades without completing them; Dispose then runs the completion. A screen that is
  // gone without being disposed leaves its fades running: they run it.
  bg->TweenFade(1, 1.2f).SetEase(UI::EaseType::Linear).OnComplete([self, images, index, completion] {
    auto screen = std::static_pointer_cast<LauncherUI>(self.lock());
    if (!screen || screen->IsDisposed() || screen->bg == nullptr) return CompleteSplash(completion);
    screen->bg->TweenFade(0, 1.2f).SetDelay(0.5f).SetEase(UI::EaseType::Linear).OnComplete([self, images, index, completion] {
      auto next = std::static_pointer_cast<LauncherUI>(self.lock());
      if (!next) return CompleteSplash(completion);
      next->ShowSplashImage(images, index + 1, completion);
    });
  });
}

void LauncherUI::Dispose() {
  if (IsDisposed()) return;
  if (!UI::UIPackage::GetPackages().empty() && uiPackage != nullptr) {
    for (UI::UIPackage* registered : UI::UIPackage::GetPackages())
      if (registered == uiPackage) {
        UI::UIPackage::RemovePackage(registered->Id());
        break;
      }
  }
  uiPackage = nullptr;
  auto keep = weak_from_this().lock();  // a completion may drop the last other reference
  GComponent::Dispose();
  // A splash cut short by the disposal still completes: the logic waiting on it goes on.
  for (const auto& completion : std::exchange(splashCompletions, {})) CompleteSplash(completion);
}
