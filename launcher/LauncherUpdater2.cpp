// The updater's lifecycle and its first stage: the version check's outcome, the forced-update and retry dialogs.
#include "launcher/LauncherUpdater2.h"

#include "core/OutsideText.h"
#include "core/WhileAlive.h"
#include "launcher/HotfixTip.h"
#include "launcher/LauncherUpdater2Detail.h"
#include "package/ResourceDownloader.h"
#include "platform/crashreport/CrashReportClient.h"
#include "platform/engine/Application.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/SceneObject.h"
#include "platform/runtime/Directory.h"
#include "platform/runtime/ExceptionText.h"
#include "platform/runtime/Uri.h"
#include "sdk/ReportSDK.h"
#include "sdk/SDKBIEvent.h"
#include "sdk/SDKTools.h"

#include <utility>

using Engine::LogConsole;
using SDKModule::SDKReportName;
using SDKModule::SdkBIEventName;

namespace LauncherUpdaterDetail {

void Report(SDKReportName name) {
  ReportSDKV1::ReportSDK::GetInstance().SubmitAsync(std::string(SDKModule::NameOf(name)), SDKModule::IsKeyStep(name),
                                                    "PageView");
}

void Funnel(SdkBIEventName name, int depth, const std::string& cdnLink) {
  SDKModule::SDKBIEvent::Report(std::string(SDKModule::NameOf(name)), depth, cdnLink);
}

// A throw from Quit is logged and ends here, because the callers are dialog buttons that have
// nothing left to do after it.
void QuitApplication() {
  CrashReport::CrashReportClient::Close();
  try {
    SDKModule::SDKTools::Quit();
  } catch (...) {
    LogConsole::LogException("LauncherUpdater2: quitting failed: " + Runtime::CurrentExceptionText());
  }
}

// Both actions move into the dialog's callback, since the player may answer long after this call
// has returned. `retry` is called without a test, so a caller must pass a real one; `first` may be
// empty.
void ShowRetryOrQuit(HotfixTipState tip, SDKReportName retried, SDKReportName quit, std::function<void()> retry,
                     std::function<void()> first) {
  HotfixTip::ShowErrorTip(tip, [retried, quit, retry = std::move(retry), first = std::move(first)](int button) {
    // Runs before the button is looked at, so a failure report passed as `first` goes out even
    // when the player then quits.
    if (first) first();
    if (button == 1) {
      Report(retried);
      retry();
      return;
    }
    // Any button value other than 1 ends here.
    Report(quit);
    QuitApplication();
  });
}

}  // namespace LauncherUpdaterDetail

using namespace LauncherUpdaterDetail;

LauncherUpdater2::~LauncherUpdater2() { Shutdown(); }

void LauncherUpdater2::OnWake() {
  cdnAddressIndex = 0;
  const std::string& persistent = Engine::Application::PersistentDataPath();
  // Without a persistent data path there is no hot-update folder; the file stage says so to the player.
  if (persistent.empty()) return;
  const std::string folder = persistent + "/GameRes";
  try {
    // A failed creation is only logged, and the record path below is set all the same; opening the
    // record later logs its own failure.
    if (!Runtime::Directory::Exists(folder)) Runtime::Directory::CreateDirectory(folder);
  } catch (...) {
    LogConsole::LogError("LauncherUpdater2: cannot create " + folder + ": " + Runtime::CurrentExceptionText());
  }
  SETTING_FILE_PATH = folder + "/list.settings";
}

void LauncherUpdater2::OnDestroy() {
  Shutdown();
  HotfixTip::Dispose();
}

// Both OnDestroy and the destructor come here, so a second call must do nothing. The flag goes up
// first because Alive() then turns false before an abort can run a completion.
void LauncherUpdater2::Shutdown() {
  if (shuttingDown) return;
  shuttingDown = true;
  listFileStream.reset();
  // Completions run inside Abort on the main thread and, seeing the updater going, touch nothing but their
  // own download.
  slots.AbortAll();
  // The member is emptied before Abort, so code reached from the abort no longer finds this
  // request in it.
  if (auto request = std::exchange(listRequest, nullptr)) request->Abort();
  versionCheck.Abort();
  waitings.clear();
}

// The index only grows and is reduced on reading: with 3 servers, index 5 gives server 2.
std::string LauncherUpdater2::CurrentBaseUrl() const {
  if (!cdnAddress || cdnAddress->empty()) return {};
  return (*cdnAddress)[Rotate(cdnAddressIndex, cdnAddress->size())];
}

// The domains and ids are captured by value because the failure callback needs them later, when it
// offers a retry that calls Run again with the same arguments.
void LauncherUpdater2::Run(const std::vector<std::string>& urls, const std::string& opGameId, const std::string& opId) {
  Report(SDKReportName::ON_RUN_UPDATE);
  Funnel(SdkBIEventName::ON_RUN_UPDATE, 2, "");
  versionCheck.Start(
      urls, opGameId, opId,
      Core::WhileAlive(*this, [](LauncherUpdater2& self, const ConfigReply& reply) { self.AcceptReply(reply); }),
      Core::WhileAlive(*this, [urls, opGameId, opId](LauncherUpdater2& self) { self.ShowRetryTip(urls, opGameId, opId); }));
}

void LauncherUpdater2::ShowRetryTip(const std::vector<std::string>& domains, const std::string& opGameId,
                                    const std::string& opId) {
  Report(SDKReportName::ON_UPDATE_HTTP_ERROR);
  ShowRetryOrQuit(HotfixTipState::tip1, SDKReportName::ON_PLAYER_SELECT_RETRY_1, SDKReportName::ON_PLAYER_SELECT_CANCEl_1,
                  Core::WhileAlive(*this, [domains, opGameId, opId](LauncherUpdater2& self) {
                    self.Run(domains, opGameId, opId);
                  }));
}

void LauncherUpdater2::AcceptReply(const ConfigReply& reply) {
  Report(SDKReportName::ON_UPDATE_HTTP_1_SUCCESS);
  Funnel(SdkBIEventName::ON_UPDATE_HTTP_1_SUCCESS, 2, "");

  // The white list is replaced even when the reply has none, while the addresses below keep their
  // earlier value when the reply leaves them out.
  WhiteList = reply.whiteList;
  if (reply.qaUrl) QAMaintainUrl = reply.qaUrl;
  if (reply.webSocketAddress) WebSocketAddress = reply.webSocketAddress;
  if (reply.udpSocketAddress) UdpSocketAddress = reply.udpSocketAddress;
  if (reply.updateRequired) {
    AppStoreURL = reply.storeUrl;
    // An incompatible version stops here: neither the review settings nor the content servers of
    // the reply are applied, and both buttons of the dialog lead to the quit.
    if (!reply.compatible) {
      Report(SDKReportName::ON_ALERT_FOUND_NEWVERSION);
      ShowNewVersionTip(AppStoreURL);
      return;
    }
    IsCompatibleVersion = true;
  }
  // Handled after the ordinary addresses, so a review socket address replaces the one taken above.
  if (reply.reviewOpGameId) {
    SDKModule::SDKTools::opGameId = *reply.reviewOpGameId;
    if (reply.reviewWebSocketAddress) WebSocketAddress = reply.reviewWebSocketAddress;
  }

  if (reply.contentServers) {
    cdnAddress = reply.contentServers;
    // The on-demand downloader gets the same servers before the list fetch starts, because the
    // comparison will hand it files to load.
    Core::ResourceDownloader::UrlAddress = reply.contentServers;
    DoDownloadCDNSettingFile();
    return;
  }
  // No content servers for this version: nothing to update.
  try {
    // The handler's exception is caught so that the component is still destroyed below. The
    // handler reads the results from this object, so it must run before Destroy.
    if (OnUpdateCompleted) OnUpdateCompleted();
  } catch (...) {
    LogConsole::LogException("LauncherUpdater2: OnUpdateCompleted failed: " + Runtime::CurrentExceptionText());
  }
  Engine::SceneObject::Destroy(this);
}

void LauncherUpdater2::ShowNewVersionTip(const std::optional<std::string>& store) {
  // The callback keeps its own copy of the address and uses no component, so it works whatever has
  // become of the updater by the time the player answers.
  HotfixTip::ShowErrorTip(HotfixTipState::tip5, [store](int button) {
    if (button == 1) {
      Report(SDKReportName::ON_PLAYER_SELECT_UPDATE_NEWVERSION);
      if (store && !store->empty()) {
        // Only a web page goes to the browser: another scheme could start any handler on the device.
        const std::optional<Runtime::Uri> uri = Runtime::Uri::TryCreate(*store);
        if (uri && (uri->Scheme() == "http" || uri->Scheme() == "https")) {
          LogConsole::Log("LauncherUpdater2: opening the store page " + Core::QuoteOutside(*store));
          if (OpenURL) OpenURL(*store);
        } else {
          LogConsole::LogError("LauncherUpdater2: the store address is not an http or https address: " +
                               Core::QuoteOutside(*store));
        }
      }
    } else {
      Report(SDKReportName::ON_PLAYER_SELECT_NOUPDATE_NEWVERSION);
    }
    QuitApplication();
  });
}
