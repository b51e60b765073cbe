// Showing the launcher's alert and releasing its package with the last one.
#include "launcher/LauncherAlert.h"

#include "launcher/LauncherUtils.h"
#include "platform/engine/LogConsole.h"
#include "platform/ui/GRoot.h"
#include "platform/ui/UIPackage.h"

namespace {

constexpr const char* kPackageName = "Laucher_tips";
constexpr const char* kPackagePath = "UIViews/Laucher_tips";

// Edits the field's current format instead of building a new one, so that its other settings, such
// as size and colour, stay. A missing field is skipped.
void Bold(UI::GTextField* field) {
  if (field == nullptr) return;
  UI::TextFormat format = field->GetTextFormat();
  format.font = "DroidSansFallback";
  format.bold = true;
  field->SetTextFormat(format);
}

}  // namespace

// A missing child leaves its pointer null, which ShowAlert and Show check before use; without "n5"
// all of them stay null.
void LauncherAlert::OnConstruct() {
  auto* frame = GetChild<UI::GComponent>("n5");
  if (frame == nullptr) {
    Engine::LogConsole::LogError("LauncherAlert: child n5 missing");
    return;
  }
  sureBtn = frame->GetChild<UI::GButton>("n4");
  cancleBtn = frame->GetChild<UI::GButton>("n3");
  content = frame->GetChild<UI::GTextField>("n2");
  surBtnText = sureBtn != nullptr ? sureBtn->GetTextField() : nullptr;
  cancleText = cancleBtn != nullptr ? cancleBtn->GetTextField() : nullptr;
  Bold(content);
  Bold(surBtnText);
  Bold(cancleText);
}

std::shared_ptr<LauncherAlert> LauncherAlert::ShowAlert(bool IsUseAssetBundle, const std::string&, const std::string& msg,
                                                        const std::string& btn1Txt, const std::string& btn2Txt,
                                                        CallBack callBack) {
  // While another alert is open its package is still registered and is used again; otherwise it is
  // loaded here.
  UI::UIPackage* uiPackage = UI::UIPackage::GetByName(kPackageName);
  if (uiPackage == nullptr) {
    std::shared_ptr<Engine::AssetBundle> bundle;
    uiPackage = LauncherUtils::LoadUIPackage(kPackagePath, bundle, IsUseAssetBundle);
  }
  if (uiPackage == nullptr) {
    Engine::LogConsole::LogError("LauncherAlert: package not loaded: " + std::string(kPackagePath));
    return nullptr;
  }
  // The cast gives null both when the item cannot be made and when it is made as another class.
  auto alert = std::dynamic_pointer_cast<LauncherAlert>(uiPackage->CreateObject("Main"));
  if (!alert) {
    Engine::LogConsole::LogError("LauncherAlert: item Main is not bound to LauncherAlert");
    return nullptr;
  }
  // Counted only once the alert exists, so the early returns above leave the count alone. The
  // counted flag lets Dispose take back exactly this one.
  ++users;
  alert->counted = true;
  alert->package = uiPackage;
  UI::GRoot::inst().AddChild(alert);
  alert->MakeFullScreen();
  if (alert->content != nullptr) alert->content->SetText(msg);
  if (alert->surBtnText != nullptr) alert->surBtnText->SetText(btn1Txt);
  if (alert->cancleText != nullptr) alert->cancleText->SetText(btn2Txt);
  alert->Show(std::move(callBack));
  return alert;
}

void LauncherAlert::Show(CallBack callBack) {
  // The handler captures a plain pointer, since a shared one stored in the alert's own button
  // would keep the alert alive in a cycle. The alert is disposed before callBack runs, so a
  // callback may open the next alert; if this was the last one, ShowAlert then loads the package
  // afresh.
  auto answer = [this, callBack](int button) {
    auto keep = shared_from_this();  // disposing takes the alert off the root
    Dispose();
    if (callBack) callBack(button);
  };
  if (sureBtn != nullptr) sureBtn->OnClick().Set([answer] { answer(1); });
  if (cancleBtn != nullptr) cancleBtn->OnClick().Set([answer] { answer(2); });
}

// A second call returns at once, and an alert that ShowAlert never counted leaves the package
// alone. With two alerts open, the first disposal takes users from 2 to 1 and stops; the second
// reaches 0 and releases the package.
void LauncherAlert::Dispose() {
  if (IsDisposed()) return;
  GComponent::Dispose();
  if (!counted) return;
  counted = false;
  if (--users > 0) return;
  users = 0;
  // The stored pointer is only compared with the registered packages, so one that was already
  // removed elsewhere is never dereferenced.
  for (UI::UIPackage* registered : UI::UIPackage::GetPackages()) {
    if (registered != package) continue;
    // The bundle is fetched through the package, so this comes before the package is removed.
    if (auto bundle = registered->Bundle()) bundle->Unload(false);
    UI::UIPackage::RemovePackage(registered->Id());
    break;
  }
  package = nullptr;
}
