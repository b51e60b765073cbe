// Reading the updater's dialog texts and showing them.
#include "launcher/HotfixTip.h"

#include "launcher/LauncherAlert.h"
#include "launcher/LauncherTipTable.h"
#include "launcher/LauncherUtils.h"
#include "platform/runtime/TextUtil.h"

#include <algorithm>
#include <vector>

namespace {

// Pads a tip with fewer than four parts with empty strings, so that Show can index parts[0] to
// parts[3] even for an empty tip. Parts past the fourth are kept here, but Show does not read
// them.
std::vector<std::string> SplitTip(const std::string& tip) {
  std::vector<std::string> parts = Runtime::Text::Split(tip, '#');
  parts.resize(std::max<std::size_t>(parts.size(), 4));
  return parts;
}

void ReplaceSize(std::string& message, const std::string& sizeStr) {
  // The search resumes behind the inserted text, so a sizeStr that itself contains "{0}" cannot
  // loop forever. With "12MB", "{0} of {0}" is replaced at 0, searched again from 4 and replaced
  // at 8.
  for (auto at = message.find("{0}"); at != std::string::npos; at = message.find("{0}", at + sizeStr.size()))
    message.replace(at, 3, sizeStr);
}

}  // namespace

HotfixTip& HotfixTip::Inst() {
  if (!instence) instence = std::make_unique<HotfixTip>();
  return *instence;
}

// The next Inst starts from the defaults, so IsUseAssetBundle has to be set again before a tip is
// shown.
void HotfixTip::Dispose() { instence.reset(); }

void HotfixTip::Init() {
  const std::string table = LauncherUtils::LoadTextAsset("Config/HotFixTipConfig", IsUseAssetBundle);
  const auto row = LauncherTipTable::PickRow(table, LauncherTipTable::LanguageNumber());
  // Column 0 is skipped: tip1 (index 0) comes from column 1, tip7 (index 6) from column 7.
  for (std::size_t i = 0; i < tipsWindowInfo.size(); ++i) tipsWindowInfo[i] = LauncherTipTable::Column(row, i + 1);
  initialised = true;
}

void HotfixTip::ShowErrorTip(HotfixTipState state, Action action) { Show(state, nullptr, std::move(action)); }

void HotfixTip::ShowFixSizeTip(const std::string& sizeStr, Action action) {
  Show(HotfixTipState::tip3, &sizeStr, std::move(action));
}

void HotfixTip::ShowSizeUneoughTip(const std::string& sizeStr, Action action) {
  Show(HotfixTipState::tip6, &sizeStr, std::move(action));
}

void HotfixTip::Show(HotfixTipState state, const std::string* sizeStr, Action action) {
  HotfixTip& tip = Inst();
  if (!tip.initialised) tip.Init();
  auto parts = SplitTip(tip.tipsWindowInfo[static_cast<std::size_t>(state)]);
  // Only the message takes the size; ShowErrorTip passes null, which leaves its text as it was
  // read.
  if (sizeStr != nullptr) ReplaceSize(parts[1], *sizeStr);
  LauncherAlert::ShowAlert(tip.IsUseAssetBundle, parts[0], parts[1], parts[2], parts[3], std::move(action));
}
