// The updater's lifecycle, the launcher's wiring and the version check against the configuration service.
#include "launcher/LauncherUpdater2.h"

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
#include "platform/runtime/TextUtil.h"
#include "platform/runtime/Uri.h"
#include "sdk/ReportSDK.h"
#include "sdk/SDKBIEvent.h"
#include "sdk/SDKTools.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <utility>

using Engine::LogConsole;
using SDKModule::SDKReportName;
using SDKModule::SdkBIEventName;

// What one Run asks: every domain at once, the first accepted reply wins.
struct LauncherUpdater2::Attempt {
  std::vector<std::string> domains;  // configuration-service domains, in order
  std::string opGameId;              // operator game id of the request path
  std::string opId;                  // operator id of the request path
  int reqCompleted = 0;              // replies received (failed ones included)
  bool isSuccessed = false;          // a reply was accepted
  std::vector<std::shared_ptr<Core::HTTPRequest>> requests;  // sent requests, aborted when the updater goes
};

namespace {

using nlohmann::json;

// Without leading and trailing ASCII white space.
std::string Trimmed(const std::string& text) { return std::string(Runtime::Text::Trim(text)); }

// The member as text when it is present and a text.
std::optional<std::string> TextOf(const json& object, const char* name) {
  auto found = object.find(name);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

const json& Required(const json& object, const char* name, bool (json::*kind)() const noexcept, const char* what) {
  auto found = object.find(name);
  if (found == object.end()) throw std::runtime_error(std::string("the member \"") + name + "\" is missing");
  if (!((*found).*kind)()) throw std::runtime_error(std::string("the member \"") + name + "\" is not " + what);
  return *found;
}

// The reply's content object with its required members checked; throws with the reason.
json ReadContent(const std::string& text) {
  const json outer = json::parse(text);
  if (!outer.is_object()) throw std::runtime_error("the reply is not an object");
  const json content = json::parse(Required(outer, "content", &json::is_string, "a text").get<std::string>());
  if (!content.is_object()) throw std::runtime_error("the content is not an object");
  Required(content, "whiteList", &json::is_string, "a text");
  const std::string version = Required(content, "version", &json::is_string, "a text").get<std::string>();
  Required(content, "arraignmentVersion", &json::is_string, "a text");
  Required(content, "arraignmentOpGameId", &json::is_string, "a text");
  Required(content, "cdnArray2", &json::is_object, "an object");
  if (!LauncherUpdater2::CheckMainVersion(version)) {
    if (!content.contains("forceUpdateArray")) throw std::runtime_error("the member \"forceUpdateArray\" is missing");
    Required(content, "ex_version", &json::is_string, "a text");
  }
  return content;
}

}  // namespace

namespace LauncherUpdaterDetail {

void Report(SDKReportName name) {
  ReportSDKV1::ReportSDK::GetInstance().SubmitAsync(std::string(SDKModule::NameOf(name)), SDKModule::IsKeyStep(name),
                                                    "PageView");
}

void Funnel(SdkBIEventName name, int depth, const std::string& cdnLink) {
  SDKModule::SDKBIEvent::Report(std::string(SDKModule::NameOf(name)), depth, cdnLink);
}

void QuitApplication() {
  CrashReport::CrashReportClient::Close();
  try {
    SDKModule::SDKTools::Quit();
  } catch (...) {
    LogConsole::LogException("LauncherUpdater2: quitting failed: " + Runtime::CurrentExceptionText());
  }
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

void LauncherUpdater2::Shutdown() {
  if (shuttingDown) return;
  shuttingDown = true;
  listFileStream.reset();
  // Completions run inside Abort on the main thread and, seeing the updater going, touch nothing but their
  // own download.
  slots.AbortAll();
  if (auto request = std::exchange(listRequest, nullptr)) request->Abort();
  if (attempt)
    for (auto& request : attempt->requests) request->Abort();
  waitings.clear();
}

std::string LauncherUpdater2::CurrentBaseUrl() const {
  if (!cdnAddress || cdnAddress->empty()) return {};
  return (*cdnAddress)[Rotate(cdnAddressIndex, cdnAddress->size())];
}

void LauncherUpdater2::Run(const std::vector<std::string>& urls, const std::string& opGameId, const std::string& opId) {
  Report(SDKReportName::ON_RUN_UPDATE);
  Funnel(SdkBIEventName::ON_RUN_UPDATE, 2, "");
  auto current = std::make_shared<Attempt>();
  current->domains = urls;
  current->opGameId = opGameId;
  current->opId = opId;
  attempt = current;
  if (urls.empty()) {
    // Nobody to ask: no reply can ever come, so the player chooses at once.
    LogConsole::LogError("LauncherUpdater2: no configuration domains");
    ShowRetryTip(current);
    return;
  }
  for (const std::string& domain : urls) {
    const std::string url = Core::Format("{0}/{1}/{2}", domain, opGameId, opId);
    const std::optional<Runtime::Uri> uri = Runtime::Uri::TryCreate(url);
    if (!uri) {
      // Counted as a failed reply, like an unreachable domain.
      ++current->reqCompleted;
      LogConsole::LogWarning(Core::Format("Get cdn failed, state:{0} url:{1} code:{2} rep:{3}", "ERROR", url, -1, ""));
      if (!current->isSuccessed && current->reqCompleted >= static_cast<int>(current->domains.size()) && Alive())
        ShowRetryTip(current);
      continue;
    }
    auto request = std::make_shared<Core::HTTPRequest>(*uri);
    current->requests.push_back(request);
    auto reply = Core::WhileAlive(*this, [current](LauncherUpdater2& self, const std::shared_ptr<Core::HTTPRequest>& done) {
      if (!current->isSuccessed) self.OnConfigReply(current, done);
    });
    request->SetOnComplete(Core::HTTPRequest::RequestCallBack([current, reply](std::shared_ptr<Core::HTTPRequest> done) mutable {
      ++current->reqCompleted;
      reply(done);
    }));
    request->Send();
  }
}

void LauncherUpdater2::OnConfigReply(const std::shared_ptr<Attempt>& current, const std::shared_ptr<Core::HTTPRequest>& request) {
  const std::string text = request->GetDownloadedText("");
  if (!request->IsSuccess()) {
    LogConsole::LogWarning(Core::Format("Get cdn failed, state:{0} url:{1} code:{2} rep:{3}",
                                        Core::HTTPRequest::StateName(request->State()), request->Uri().ToString(),
                                        request->StatusCode(), text));
  } else {
    LogConsole::Log("WWWReq:" + text);
    if (!text.empty()) {
      json content;
      bool read = false;
      try {
        content = ReadContent(text);
        read = true;
      } catch (const std::exception& failure) {
        LogConsole::LogWarning("Get cdn content error, " + text + "\n" + failure.what());
      }
      if (read) {
        current->isSuccessed = true;
        AcceptReply(content);
        return;
      }
    }
  }
  if (!current->isSuccessed && current->reqCompleted >= static_cast<int>(current->domains.size())) ShowRetryTip(current);
}

void LauncherUpdater2::ShowRetryTip(const std::shared_ptr<Attempt>& current) {
  Report(SDKReportName::ON_UPDATE_HTTP_ERROR);
  auto retry = Core::WhileAlive(*this, [current](LauncherUpdater2& self) {
    self.Run(current->domains, current->opGameId, current->opId);
  });
  HotfixTip::ShowErrorTip(HotfixTipState::tip1, [retry](int button) mutable {
    if (button == 1) {
      Report(SDKReportName::ON_PLAYER_SELECT_RETRY_1);
      retry();
      return;
    }
    Report(SDKReportName::ON_PLAYER_SELECT_CANCEl_1);
    QuitApplication();
  });
}

void LauncherUpdater2::AcceptReply(const json& content) {
  Report(SDKReportName::ON_UPDATE_HTTP_1_SUCCESS);
  Funnel(SdkBIEventName::ON_UPDATE_HTTP_1_SUCCESS, 2, "");

  WhiteList = TextOf(content, "whiteList");
  if (auto qa = TextOf(content, "qaUrl")) QAMaintainUrl = *qa;
  if (auto address = TextOf(content, "webSocketUrl")) WebSocketAddress = Trimmed(*address);
  if (auto address = TextOf(content, "udpSocket")) UdpSocketAddress = Trimmed(*address);

  const std::string& appVersion = Engine::Application::Version();
  if (!CheckMainVersion(content.at("version").get<std::string>())) {
    AppStoreURL = std::nullopt;
    const json& stores = content.at("forceUpdateArray");
    if (stores.is_array())
      for (const json& store : stores)
        if (store.is_object() && TextOf(store, "name") == Engine::Application::Identifier()) {
          AppStoreURL = TextOf(store, "address");
          break;
        }
    const std::string allowed = content.at("ex_version").get<std::string>();
    if (allowed.empty() || allowed.find(appVersion) == std::string::npos) {
      Report(SDKReportName::ON_ALERT_FOUND_NEWVERSION);
      const std::optional<std::string> store = AppStoreURL;
      HotfixTip::ShowErrorTip(HotfixTipState::tip5, [store](int button) {
        if (button == 1) {
          Report(SDKReportName::ON_PLAYER_SELECT_UPDATE_NEWVERSION);
          if (store && !store->empty()) {
            // Only a web page goes to the browser: another scheme could start any handler on the device.
            const std::optional<Runtime::Uri> uri = Runtime::Uri::TryCreate(*store);
            if (uri && (uri->Scheme() == "http" || uri->Scheme() == "https")) {
              LogConsole::Log("LauncherUpdater2: opening the store page " + *store);
              if (OpenURL) OpenURL(*store);
            } else {
              LogConsole::LogError("LauncherUpdater2: the store address is not an http or https address: " + *store);
            }
          }
        } else {
          Report(SDKReportName::ON_PLAYER_SELECT_NOUPDATE_NEWVERSION);
        }
        QuitApplication();
      });
      return;
    }
    IsCompatibleVersion = true;
  }

  // Review builds: the lists are split as they are, entries untrimmed.
  const std::vector<std::string> versions = Runtime::Text::Split(Runtime::Text::Trim(content.at("arraignmentVersion").get<std::string>()), ',');
  const std::vector<std::string> opGameIds = Runtime::Text::Split(Runtime::Text::Trim(content.at("arraignmentOpGameId").get<std::string>()), ',');
  for (std::size_t i = 0; i < versions.size(); ++i)
    if (versions[i] == appVersion) {
      if (i < opGameIds.size()) {
        SDKModule::SDKTools::opGameId = opGameIds[i];
        if (auto redirect = TextOf(content, "redirectUrl")) WebSocketAddress = Trimmed(*redirect);
      }
      break;
    }

  const json& servers = content.at("cdnArray2");
  auto entry = servers.find(appVersion);
  if (entry != servers.end() && entry->is_array() && !entry->empty()) {
    std::vector<std::string> bases;
    for (const json& base : *entry) bases.push_back(base.is_string() ? base.get<std::string>() : base.dump());
    cdnAddress = bases;
    Core::ResourceDownloader::UrlAddress = bases;
    DoDownloadCDNSettingFile();
    return;
  }
  // No content servers for this version: nothing to update.
  try {
    if (OnUpdateCompleted) OnUpdateCompleted();
  } catch (...) {
    LogConsole::LogException("LauncherUpdater2: OnUpdateCompleted failed: " + Runtime::CurrentExceptionText());
  }
  Engine::SceneObject::Destroy(this);
}

bool LauncherUpdater2::CheckMainVersion(const std::string& verStr) {
  const std::vector<std::string> mine = Runtime::Text::Split(Engine::Application::Version(), '.');
  const std::vector<std::string> theirs = Runtime::Text::Split(verStr, '.');
  const std::size_t count = std::min(mine.size(), theirs.size());
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<int> a = Runtime::Text::ParseInteger<int>(mine[i]);
    const std::optional<int> b = Runtime::Text::ParseInteger<int>(theirs[i]);
    if (!a || !b) return false;
    if (*a != *b) return *a > *b;
  }
  return true;
}
