// The updater's second stage: the content servers' file list, the comparison, and the parallel checked downloads.
#include "launcher/LauncherUpdater2.h"

#include "core/TextFormat.h"
#include "core/WhileAlive.h"
#include "launcher/FileListDiff.h"
#include "launcher/HotfixTip.h"
#include "launcher/LauncherUpdater2Detail.h"
#include "launcher/LauncherUtils.h"
#include "package/BundleNaming.h"
#include "package/BundleSystem.h"
#include "package/ResourceDownloader.h"
#include "platform/engine/Application.h"
#include "platform/engine/Caching.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/runtime/Environment.h"
#include "platform/runtime/ExceptionText.h"
#include "platform/runtime/File.h"
#include "platform/runtime/TextUtil.h"
#include "platform/runtime/Uri.h"
#include "sdk/ReportSDK.h"
#include "sdk/SDKBIEvent.h"
#include "sdk/SDKManager.h"
#include "sdk/SDKTools.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

using Core::BundleNaming;
using Engine::LogConsole;
using SDKModule::SDKReportName;
using SDKModule::SdkBIEventName;
using namespace LauncherUpdaterDetail;

namespace {

std::string ReadAll(Runtime::Stream& stream) {
  std::string text;
  std::vector<std::uint8_t> buffer(64 * 1024);
  for (int n; (n = stream.Read(buffer)) > 0;) text.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(n));
  return text;
}

std::string ReadFileText(const std::string& path) {
  Runtime::FileStream stream(path, Runtime::FileMode::Open, Runtime::FileAccess::Read);
  return ReadAll(stream);
}

void WriteText(Runtime::Stream& stream, std::string_view text) {
  stream.Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The line as a log can show it: control bytes as "\xNN".
std::string Printable(const std::string& line) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      text += "\\x";
      text += kHex[byte >> 4];
      text += kHex[byte & 0x0F];
    } else {
      text += c;
    }
  }
  return text;
}

// The voice language of the operator's edition.
VoiceEdition OperatorVoiceEdition() {
  return {LauncherUtils::IsTaiWan(), LauncherUtils::IsKorea(), LauncherUtils::IsJapan(), LauncherUtils::IsArabic()};
}

// Logs a fetched line the comparison did not use.
void LogSkipped(const FileListDiff::Skipped& skipped) {
  switch (skipped.reason) {
    case FileListDiff::Skipped::Reason::UnsafePath:
      LogConsole::LogError("LauncherUpdater2: refused a list line with an unsafe path: " + Printable(skipped.line));
      return;
    case FileListDiff::Skipped::Reason::NoUsableSize:
      LogConsole::LogWarning("LauncherUpdater2: skipped a list line without a usable size: " + Printable(skipped.line));
      return;
    case FileListDiff::Skipped::Reason::ListedAgain:
      LogConsole::LogWarning("LauncherUpdater2: skipped an earlier list line of a path listed again: " +
                             Printable(skipped.line));
      return;
  }
}

void DeleteQuietly(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

int DownloadLimit() { return std::max(8, 2 * Runtime::Environment::ProcessorCount()); }

}  // namespace

void LauncherUpdater2::DoDownloadCDNSettingFile() {
  const std::string& persistent = Engine::Application::PersistentDataPath();
  if (persistent.empty()) {
    Report(SDKReportName::ON_NO_DEVICE_READ_ACCESS);
    HotfixTip::ShowErrorTip(HotfixTipState::tip7, [](int) { QuitApplication(); });
    return;
  }
  if (!cdnAddress || cdnAddress->empty()) {
    LogConsole::LogError("LauncherUpdater2: no content servers to fetch the file list from");
    return;
  }
  const std::string baseUrl = (*cdnAddress)[Rotate(cdnAddressIndex, cdnAddress->size())];
  cdnAddressIndex += 1;
  const std::string url = baseUrl + "/" + std::string(BundleNaming::FileListName);
  LogConsole::Log("list.settings:" + url);

  const std::string cacheFile = persistent + "/GameRes/" + std::string(BundleNaming::FileListName) + "." +
                                SDKModule::SDKTools::CalcMD5Hash((*cdnAddress)[0]);
  if (Runtime::File::Exists(cacheFile)) {
    LogConsole::Log("list.settings: exits");
    std::string text;
    try {
      text = AssetFileInfo::WithoutBom(ReadFileText(cacheFile));
    } catch (...) {
      LogConsole::LogWarning("LauncherUpdater2: cannot read " + cacheFile + ": " + Runtime::CurrentExceptionText());
    }
    if (!text.empty() && AssetFileInfo::ListParses(text)) {
      OnCDNSettingFileDownloaded(text);
      return;
    }
    // A damaged cache is never trusted: it is dropped and the list fetched again.
    LogConsole::LogWarning("LauncherUpdater2: the cached file list does not parse; fetching it again");
    DeleteQuietly(cacheFile);
  }

  Report(SDKReportName::ON_LOAD_CDN_SETTING_FILE);
  Funnel(SdkBIEventName::ON_LOAD_CDN_SETTING_FILE, 2, baseUrl);
  const std::optional<Runtime::Uri> uri = Runtime::Uri::TryCreate(url);
  if (!uri) {
    LogConsole::LogError("LauncherUpdater2: not a valid address: " + url);
    OnListFetched(url, baseUrl, cacheFile, nullptr);
    return;
  }
  auto request = std::make_shared<Core::HTTPRequest>(*uri);
  listRequest = request;
  request->SetOnComplete(Core::HTTPRequest::RequestCallBack(Core::WhileAlive(
      *this, [url, baseUrl, cacheFile](LauncherUpdater2& self, const std::shared_ptr<Core::HTTPRequest>& done) {
        self.OnListFetched(url, baseUrl, cacheFile, done);
      })));
  request->Send();
}

void LauncherUpdater2::OnListFetched(const std::string& url, const std::string& baseUrl, const std::string& cacheFile,
                                     const std::shared_ptr<Core::HTTPRequest>& request) {
  if (request && listRequest == request) listRequest = nullptr;
  const std::string stateName = request ? Core::HTTPRequest::StateName(request->State()) : "ERROR";
  LogConsole::Log("list.settings download state:" + stateName);
  const std::string text = request ? request->GetDownloadedText("") : std::string();
  if (!request || !request->IsSuccess() || text.empty()) {
    Report(SDKReportName::ON_LOAD_CDN_SETTING_FILE_ERROR);
    LogConsole::LogWarning("http connect failed, " + stateName);
    auto retry = Core::WhileAlive(*this, [](LauncherUpdater2& self) { self.DoDownloadCDNSettingFile(); });
    HotfixTip::ShowErrorTip(HotfixTipState::tip2, [retry, url, stateName, text](int button) mutable {
      VantrelReportNetworkError(url, stateName, text);
      if (button == 1) {
        Report(SDKReportName::ON_PLAYER_SELECT_RETRY_2);
        retry();
        return;
      }
      Report(SDKReportName::ON_PLAYER_SELECT_CANCEl_2);
      QuitApplication();
    });
    return;
  }
  Report(SDKReportName::ON_LOAD_CDN_SETTING_FILE_SUCCESS);
  Funnel(SdkBIEventName::ON_LOAD_CDN_SETTING_FILE_SUCCESS, 3, baseUrl);
  const std::string list = AssetFileInfo::WithoutBom(text);
  if (AssetFileInfo::ListParses(list)) {
    // Written aside and renamed into place: a cache file is either whole or absent.
    const std::string temporary = cacheFile + ".tmp";
    try {
      {
        Runtime::FileStream out(temporary, Runtime::FileMode::Create, Runtime::FileAccess::Write);
        WriteText(out, AssetFileInfo::Bom);
        WriteText(out, list);
      }
      std::filesystem::rename(temporary, cacheFile);
    } catch (...) {
      LogConsole::LogWarning("LauncherUpdater2: cannot write " + cacheFile + ": " + Runtime::CurrentExceptionText());
      DeleteQuietly(temporary);
    }
  } else {
    LogConsole::LogWarning("LauncherUpdater2: the file list from " + url + " has lines without three fields; not cached");
  }
  OnCDNSettingFileDownloaded(list);
}

void LauncherUpdater2::OnCDNSettingFileDownloaded(const std::string& fetched) {
  const std::string& persistent = Engine::Application::PersistentDataPath();
  const std::string& streaming = Engine::Application::StreamingAssetsPath();
  if (persistent.empty()) {
    LogConsole::LogError("LauncherUpdater2: no persistent data path: nothing can be downloaded");
    return;
  }
  const std::string folder = persistent + "/GameRes/";

  std::string packagedList;
  std::string recordList;
  const std::string packaged = streaming + "/" + std::string(BundleNaming::FileListName);
  try {
    if (Core::BundleSystem::Exists(packaged)) {
      auto stream = Core::BundleSystem::Open(packaged, false);
      packagedList = ReadAll(*stream);
    }
  } catch (...) {
    LogConsole::LogError("LauncherUpdater2: cannot read the packaged file list: " + Runtime::CurrentExceptionText());
  }
  try {
    if (!SETTING_FILE_PATH.empty() && Runtime::File::Exists(SETTING_FILE_PATH)) recordList = ReadFileText(SETTING_FILE_PATH);
  } catch (...) {
    LogConsole::LogError("LauncherUpdater2: cannot read the download record: " + Runtime::CurrentExceptionText());
  }

  FileListDiff::Places places;
  places.inHotUpdateFolder = [&folder](const std::string& path) { return Runtime::File::Exists(folder + path); };
  places.inPackage = [&streaming](const std::string& path) { return Core::BundleSystem::Exists(streaming + "/" + path); };
  FileListDiff diff = FileListDiff::Compare(packagedList, recordList, fetched, OperatorVoiceEdition(), places);
  for (const FileListDiff::Skipped& skipped : diff.skipped) LogSkipped(skipped);
  for (std::string& path : diff.onDemand) Core::ResourceDownloader::Waiting.push_back(std::move(path));
  // The on-demand downloader checks what it places against the fetched list's lines.
  for (const std::string& line : AssetFileInfo::Lines(AssetFileInfo::WithoutBom(fetched))) {
    const AssetFileInfo info(line.substr(0, line.find('|')), line);
    if (!info.Md5.empty()) Core::ResourceDownloader::SetExpected(info.Path, info.Size, info.Md5);
  }
  waitings = std::move(diff.downloads);
  totalBytes = diff.totalBytes;

  std::string voices;
  for (std::size_t i = 0; cdnAddress && i < cdnAddress->size(); ++i) voices += (i == 0 ? "" : "|") + (*cdnAddress)[i];
  voices += "\n";
  for (const std::string& line : diff.voiceLines) voices += line + "\n";

  const std::string voiceFile = folder + "VoicePackage.settings";
  try {
    Runtime::File::Delete(voiceFile);
    Runtime::FileStream out(voiceFile, Runtime::FileMode::Create, Runtime::FileAccess::Write);
    WriteText(out, voices);
  } catch (...) {
    LogConsole::LogError("LauncherUpdater2: cannot write " + voiceFile + ": " + Runtime::CurrentExceptionText());
  }

  if (!waitings.empty()) {
    Engine::Caching::ClearCache();
    try {
      listFileStream = std::make_unique<Runtime::FileStream>(SETTING_FILE_PATH, Runtime::FileMode::Append,
                                                             Runtime::FileAccess::Write);
    } catch (...) {
      LogConsole::LogError("LauncherUpdater2: cannot open the download record: " + Runtime::CurrentExceptionText());
    }
  }

  const std::string disk = ReportSDKV1::ReportSDK::GetInstance().availabel_disk_size;
  LogConsole::Log("availabel_disk_size:" + disk);
  const std::optional<std::int64_t> free = Runtime::Text::ParseInteger<std::int64_t>(disk);
  if (free && *free < totalBytes) {
    Report(SDKReportName::ON_SHOW_DISK_SPACE_NOT_ENOUGH_TIP);
    HotfixTip::ShowSizeUneoughTip(LauncherUtils::FormatSize(totalBytes, true), [](int) { QuitApplication(); });
    return;
  }
  if (totalBytes > kConfirmBytes) {
    Report(SDKReportName::ON_SHOW_DOWNLOAD_TIP);
    auto start = Core::WhileAlive(*this, [](LauncherUpdater2& self) { self.StartDownloads(); });
    HotfixTip::ShowFixSizeTip(LauncherUtils::FormatSize(totalBytes, true), [start](int button) mutable {
      if (button == 1) {
        Report(SDKReportName::ON_PLAYER_SELECT_DOWNLOAD);
        start();
        return;
      }
      Report(SDKReportName::ON_PLAYER_SELECT_CANCEl_3);
      QuitApplication();
    });
    return;
  }
  Report(SDKReportName::ON_AUTO_SELECT_DOWNLOAD);
  StartDownloads();
}

void LauncherUpdater2::StartDownloads() {
  downloadThreadLimit = DownloadLimit();
  slots.Arm(Engine::Time::RealtimeSinceStartupAsDouble());
}

void LauncherUpdater2::OnUpdate() {
  if (downloadThreadLimit <= 0 || !Alive()) return;
  const std::int64_t downloaded = downloadedSize.load();
  const int percent =
      totalBytes == 0 ? 0 : static_cast<int>(std::clamp<std::int64_t>(downloaded * 100 / totalBytes, 0, 100));
  updateDeltaTime += Engine::Time::DeltaTime();

  if (updateDeltaTime > kProgressInterval) {
    const double rate = static_cast<double>(downloaded - prevDownloadSize) / updateDeltaTime;
    const std::int64_t instant = rate > 0 && std::isfinite(rate)
                                     ? static_cast<std::int64_t>(std::min(rate, 1e15))
                                     : 0;
    downloadSpeed = (5 * downloadSpeed + instant) / 6;
    if (totalBytes != 0) {
      const std::string text = Core::Format("{0}/{1} ({2}/s)", LauncherUtils::FormatSize(downloaded, false),
                                            LauncherUtils::FormatSize(totalBytes, false),
                                            LauncherUtils::FormatSize(downloadSpeed, false));
      try {
        if (OnProgress) OnProgress(static_cast<float>(percent), text);
      } catch (...) {
        LogConsole::LogException("LauncherUpdater2: OnProgress failed: " + Runtime::CurrentExceptionText());
      }
    }
    prevDownloadSize = downloaded;
    updateDeltaTime = 0;
  }

  if (percent > lastPostDownloadSizeForBI) {
    for (int k = lastPostDownloadSizeForBI / 10 + 1; k <= percent / 10; ++k) {
      const std::string name = std::string(SDKModule::NameOf(SDKReportName::ON_UPDATE_DOWNLOAD_)) + Core::ToText(10 * k);
      ReportSDKV1::ReportSDK::GetInstance().SubmitAsync(name, false, "PageView");
      SDKModule::SDKBIEvent::Report(name, 3, CurrentBaseUrl());
    }
    lastPostDownloadSizeForBI = percent;
  }

  if (slots.InFlight() == 0 && waitings.empty()) {
    CompleteUpdate();
    return;
  }

  // One start per slot and frame at most: a file that fails at once is tried again next frame, not in a
  // loop within this one.
  for (int starts = 0; !waitings.empty() && slots.InFlight() < downloadThreadLimit && starts < downloadThreadLimit;
       ++starts)
    InternalDownload();

  slots.Watch(Engine::Time::RealtimeSinceStartupAsDouble(), downloadSpeed);
}

void LauncherUpdater2::CompleteUpdate() {
  listFileStream.reset();
  downloadThreadLimit = 0;
  try {
    if (OnUpdateCompleted) OnUpdateCompleted();
  } catch (...) {
    LogConsole::LogException("LauncherUpdater2: OnUpdateCompleted failed: " + Runtime::CurrentExceptionText());
  }
  ReportSDKV1::ReportSDK::GetInstance().SubmitAsync(std::string(SDKModule::NameOf(SDKReportName::ON_UPDATE_FINISH)),
                                                    false, "PageView");
  Funnel(SdkBIEventName::ON_UPDATE_FINISH, 2, "");
  Engine::SceneObject::Destroy(this);
}

void LauncherUpdater2::InternalDownload() {
  if (waitings.empty() || !cdnAddress || cdnAddress->empty()) return;
  AssetFileInfo info = std::move(waitings.back());
  waitings.pop_back();

  auto download = std::make_shared<UpdateDownload>();
  download->baseIndex = Rotate(cdnAddressIndex, cdnAddress->size());
  download->url = (*cdnAddress)[download->baseIndex] + "/" + Core::ResourceDownloader::EncodePath(info.Path);
  download->target = Engine::Application::PersistentDataPath() + "/GameRes/" + info.Path;
  download->partial = download->target + ".part";
  download->info = std::move(info);

  const std::optional<Runtime::Uri> uri = Runtime::Uri::TryCreate(download->url);
  if (!uri) {
    LogConsole::LogError("LauncherUpdater2: not a valid address: " + download->url);
    waitings.push_back(download->info);
    cdnAddressIndex += 1;  // the next try goes to the next base URL
    return;
  }
  try {
    download->OpenPartial();
  } catch (...) {
    LogConsole::LogError("LauncherUpdater2: cannot write " + download->partial + ": " + Runtime::CurrentExceptionText());
    waitings.push_back(download->info);
    return;
  }
  download->counter = &downloadedSize;

  auto request = std::make_shared<Core::HTTPRequest>(*uri);
  download->request = request;
  // Reading thread, under the request's lock: Abort and the completion wait for a delivery under way.
  request->SetOnThreadFrameProgress(Core::HTTPRequest::FrameProgressCallBack(
      [download](std::span<const std::uint8_t> buffer, int offset, int count) {
        download->OnThreadBody(buffer, offset, count);
      }));
  auto deliver = Core::WhileAlive(*this, [download](LauncherUpdater2& self, const std::shared_ptr<Core::HTTPRequest>& done) {
    self.OnDownloadCompleted(download, done);
  });
  request->SetOnComplete(Core::HTTPRequest::RequestCallBack([download, deliver](std::shared_ptr<Core::HTTPRequest> done) mutable {
    deliver(done);
    // Not delivered, the updater being gone: the try's file goes with it.
    if (!download->delivered) download->Discard();
  }));

  slots.Put(request, download);
  request->Send();
  if (!request->Processing()) cdnAddressIndex += 1;
}

void LauncherUpdater2::OnDownloadCompleted(const std::shared_ptr<UpdateDownload>& download,
                                           const std::shared_ptr<Core::HTTPRequest>& request) {
  download->delivered = true;
  slots.Completed(request);
  auto [written, failure] = download->Finish(request->IsSuccess());
  const AssetFileInfo& info = download->info;
  bool ok = failure.empty() && request->IsSuccess();
  if (ok) {
    std::error_code error;
    std::filesystem::rename(download->partial, download->target, error);
    if (error) {
      failure = "cannot move it into place: " + error.message();
      ok = false;
    }
  }

  if (ok) {
    LogConsole::Log(Core::Format("Download Success ({0}) ", download->url));
    if (listFileStream) {
      try {
        WriteText(*listFileStream, info.FullStr + "\n");
        listFileStream->Flush();
      } catch (...) {
        LogConsole::LogError("LauncherUpdater2: cannot append to the download record: " + Runtime::CurrentExceptionText());
      }
    }
  } else {
    downloadedSize.fetch_sub(written);
    LogConsole::Log(Core::Format("Download Failed ({0}) \n{1}", Core::HTTPRequest::StateName(request->State()), download->url));
    if (!failure.empty()) LogConsole::LogWarning("LauncherUpdater2: " + info.Path + " refused: " + failure);
    DeleteQuietly(download->partial);
    waitings.push_back(info);
    // The retry goes to the next base URL when this one is still the current one.
    if (Rotate(cdnAddressIndex, cdnAddress->size()) == download->baseIndex) cdnAddressIndex += 1;
  }
}

void LauncherUpdater2::VantrelReportNetworkError(const std::string& host, const std::string& desc,
                                                 const std::string& errScoket) {
  if (!SDKModule::SDKManager::IsUseSDK() || host.empty()) return;
  for (const std::string& part : Runtime::Text::Split(host, '/')) {
    if (part.empty() || Runtime::Text::StartsWithIgnoreCase(part, "http")) continue;
    VantrelV4::FuncParams extra = VantrelV4::FuncParams::object();
    extra["host"] = part;
    extra["error"] = errScoket;
    VantrelV4::FuncParams params = VantrelV4::FuncParams::object();
    params["event_id"] = "game";
    params["event_label"] = "collect_sdk_network_info";
    params["desc"] = "RZ Game Report:" + desc;
    params["stack"] = "";
    params["extra"] = std::move(extra);
    SDKModule::SDKManager::Invoke("stats", "reportNetworkInfo", params);
    return;
  }
}
