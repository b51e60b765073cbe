// The launcher's two-button alert, made from the item "Main" of the UI package "UIViews/Laucher_tips".
#pragma once

#include "platform/ui/GButton.h"
#include "platform/ui/GComponent.h"
#include "platform/ui/GTextField.h"

#include <functional>
#include <memory>
#include <string>

namespace UI {
class UIPackage;
}

// Open alerts share the package: it is loaded for the first and removed, with its bundle unloaded,
// when the last one is disposed. Main thread.
class LauncherAlert : public UI::GComponent {
 public:
  static constexpr const char* URL = "ui://grf5fhbpdq731";
  using CallBack = std::function<void(int button)>;  // 1: first button, 2: second button

  // Shows msg with the two button texts over everything, full screen; the title is not displayed.
  // Null (logged) when the package or its item cannot be made.
  static std::shared_ptr<LauncherAlert> ShowAlert(bool IsUseAssetBundle, const std::string& title, const std::string& msg,
                                                  const std::string& btn1Txt, const std::string& btn2Txt,
                                                  CallBack callBack);
  // Alerts open now.
  static int Users() { return users; }

  // The first button disposes the alert and calls callBack with 1, the second with 2.
  void Show(CallBack callBack);
  void Dispose() override;

  UI::GButton* sureBtn = nullptr;        // "n4" inside "n5"
  UI::GButton* cancleBtn = nullptr;      // "n3" inside "n5"
  UI::GTextField* content = nullptr;     // "n2" inside "n5"
  UI::GTextField* surBtnText = nullptr;  // the first button's "title"
  UI::GTextField* cancleText = nullptr;  // the second button's "title"
  UI::UIPackage* package = nullptr;      // its UI package; null until shown

 protected:
  void OnConstruct() override;

 private:
  static inline int users = 0;  // alerts shown and not disposed
  bool counted = false;         // this alert is one of the users
};
