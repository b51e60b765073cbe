// The updater's localised dialog texts, read once from "Config/HotFixTipConfig" and shown as launcher alerts.
#pragma once

#include "launcher/HotfixTipState.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

// A lazily made single instance. Each tip holds four parts separated by "#": title, message, first and
// second button text. Main thread.
class HotfixTip {
 public:
  using Action = std::function<void(int button)>;  // 1: first button, 2: second button

  static HotfixTip& Inst();
  // Forgets the texts and the instance.
  static void Dispose();

  // Reads the table in the content mode of IsUseAssetBundle and copies columns 1 to 7 of the
  // language's row (or of the first row) into tipsWindowInfo.
  void Init();
  // Init when needed, then the alert of tip `state` with its title, message and two buttons.
  static void ShowErrorTip(HotfixTipState state, Action action);
  // tip3 with "{0}" in its message replaced by sizeStr.
  static void ShowFixSizeTip(const std::string& sizeStr, Action action);
  // tip6 likewise.
  static void ShowSizeUneoughTip(const std::string& sizeStr, Action action);

  bool IsUseAssetBundle = false;             // content mode, set by the launcher
  std::array<std::string, 7> tipsWindowInfo; // the seven tips, by HotfixTipState
  bool initialised = false;                  // Init ran

 private:
  static void Show(HotfixTipState state, const std::string* sizeStr, Action action);

  static inline std::unique_ptr<HotfixTip> instence;  // null until Inst
};
