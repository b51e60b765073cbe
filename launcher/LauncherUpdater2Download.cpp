// The updater's second stage: the content servers' file list, the comparison, and the parallel checked downloads.
#include "launcher/LauncherUpdater2.h"

#include "core/OutsideText.h"
#include "core/TextFormat.h"
#include "core/WhileAlive.h"
#include "launcher/FileListDiff.h"
#include "launcher/HotfixTip.h"
#include "launcher/LauncherUpdater2Detail.h"
#include "launcher/LauncherUtils.h"
#include "net/WebHelper.h"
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
  // Read gives the number of bytes it placed in the buffer, and zero ends the loop. Only those n
  // bytes are appended, as the rest of the buffer may hold data from an earlier round.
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
    // Plain char may be signed. Without the cast a UTF-8 byte such as 0xC3 would be negative, pass
    // the test for control bytes and give a negative index into kHex.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      text += "\\x";
      // The two halves of the byte pick one digit each: a line feed, 0x0A, becomes "\x0a", so
      // outside text cannot break a log entry into two lines.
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
  // The values are matched by position, so their order must follow that of VoiceEdition.
  return {LauncherUtils::IsTaiWan(), LauncherUtils::IsKorea(), LauncherUtils::IsJapan(), LauncherUtils::IsArabic()};
}

// Outside text as a log line quotes it: bounded, control bytes shown.
std::string Quoted(const std::string& text) { return Printable(Core::QuoteOutside(text)); }

// Logs a fetched line the comparison did not use.
void LogSkipped(const FileListDiff::Skipped& skipped) {
  using Reason = FileListDiff::Skipped::Reason;
  // Lines refused for their path are logged as errors; a missing size or a repeated path is only a
  // warning.
  switch (skipped.reason) {
    case Reason::UnsafePath:
      LogConsole::LogError("LauncherUpdater2: refused a list line with an unsafe path: " + Quoted(skipped.line));
      return;
    case Reason::NoUsableSize:
      LogConsole::LogWarning("LauncherUpdater2: skipped a list line without a usable size: " + Quoted(skipped.line));
      return;
    case Reason::TooLong:
      LogConsole::LogError("LauncherUpdater2: refused a list line whose path is too long or too deep: " +
                           Quoted(skipped.line));
      return;
    case Reason::ListedAgain:
      LogConsole::LogWarning("LauncherUpdater2: skipped an earlier list line of a path listed again: " +
                             Quoted(skipped.line));
      return;
    case Reason::FolderOfAnother:
      LogConsole::LogError("LauncherUpdater2: refused a list line whose path is a folder of another listed file: " +
                           Quoted(skipped.line));
      return;
  }
}

// The error_code form of remove does not throw for a file system error, and a file that is already
// absent is no error, so this can be called from a catch block.
void DeleteQuietly(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

// With 2 processors this gives max(8, 4) = 8, with 6 it gives 12.
int DownloadLimit() { return std::max(8, 2 * Runtime::Environment::ProcessorCount()); }

}  // namespace

// Ends in one of two ways: a usable cache goes straight to the comparison without a request,
// otherwise a fetch is sent and OnListFetched carries on. The retry button of the list dialog
// calls this again from the top.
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
  // Moved on at once, so a retry after a failed fetch asks the next server: with 3 servers and a
  // start at 0, the calls use 0, 1, 2 and then 0 again.
  cdnAddressIndex += 1;
  const std::string url = baseUrl + "/" + std::string(BundleNaming::FileListName);
  LogConsole::Log("list.settings:" + Quoted(url));

  // The name depends on the first server and not on the one being asked, so the cache is found
  // again whichever server the rotation has reached. A new first address gives a new cache file.
  const std::string cacheFile = persistent + "/GameRes/" + std::string(BundleNaming::FileListName) + "." +
                                SDKModule::SDKTools::CalcMD5Hash((*cdnAddress)[0]);
  if (Runtime::File::Exists(cacheFile)) {
    LogConsole::Log("list.settings: exits");
    std::string text;
    try {
      // When the read throws, text stays empty, and the test below then treats the file like one
      // that does not parse.
      text = AssetFileInfo::WithoutBom(ReadFileText(cacheFile));
    } catch (...) {
      LogConsole::LogWarning("LauncherUpdater2: cannot read " + cacheFile + ": " + Runtime::CurrentExceptionText());
    }
    if (!text.empty() && AssetFileInfo::ListParses(text)) {
      OnCDNSettingFileDownloaded(text);
      // A cache written before lines were refused as they are now is not kept either.
      if (listRefused) DeleteQuietly(cacheFile);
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
    LogConsole::LogError("LauncherUpdater2: not a valid address: " + Quoted(url));
    // A null request sends a malformed address down the same path as a failed fetch, so the player
    // still gets the retry dialog and the next try uses another server if there is one.
    OnListFetched(url, baseUrl, cacheFile, nullptr);
    return;
  }
  auto request = std::make_shared<Core::HTTPRequest>(*uri);
  request->SetMaxBodyBytes(MaxFileListBytes);
  // Stored before Send, so that Shutdown can abort the fetch and a completion that runs inside
  // Send finds it to clear.
  listRequest = request;
  request->SetOnComplete(Core::HTTPRequest::RequestCallBack(Core::WhileAlive(
      *this, [url, baseUrl, cacheFile](LauncherUpdater2& self, const std::shared_ptr<Core::HTTPRequest>& done) {
        self.OnListFetched(url, baseUrl, cacheFile, done);
      })));
  request->Send();
}

void LauncherUpdater2::OnListFetched(const std::string& url, const std::string& baseUrl, const std::string& cacheFile,
                                     const std::shared_ptr<Core::HTTPRequest>& request) {
  // Cleared only while it is still this request, so a late completion cannot drop a newer fetch
  // that has taken its place.
  if (request && listRequest == request) listRequest = nullptr;
  const std::string stateName = request ? Core::HTTPRequest::StateName(request->State()) : "ERROR";
  LogConsole::Log("list.settings download state:" + stateName);
  const std::string text = request ? request->GetDownloadedText("") : std::string();
  // An empty body counts as a failure even when the request succeeded: an empty list would give
  // the comparison nothing to work with.
  if (!request || !request->IsSuccess() || text.empty()) {
    Report(SDKReportName::ON_LOAD_CDN_SETTING_FILE_ERROR);
    LogConsole::LogWarning("http connect failed, " + stateName);
    // The report carries what a log line would quote of the reply, no more.
    ShowRetryOrQuit(HotfixTipState::tip2, SDKReportName::ON_PLAYER_SELECT_RETRY_2,
                    SDKReportName::ON_PLAYER_SELECT_CANCEl_2,
                    Core::WhileAlive(*this, [](LauncherUpdater2& self) { self.DoDownloadCDNSettingFile(); }),
                    [url, stateName, reply = Core::QuoteOutside(text)] { VantrelReportNetworkError(url, stateName, reply); });
    return;
  }
  Report(SDKReportName::ON_LOAD_CDN_SETTING_FILE_SUCCESS);
  Funnel(SdkBIEventName::ON_LOAD_CDN_SETTING_FILE_SUCCESS, 3, baseUrl);
  // The mark is taken off here because WriteListCache writes its own; the list would otherwise
  // carry it twice in the cache.
  const std::string list = AssetFileInfo::WithoutBom(text);
  // The comparison comes before the caching because it sets listRefused, which decides whether the
  // list may be cached.
  OnCDNSettingFileDownloaded(list);
  // The comparison can open dialogs, so the component is tested again before its members are read.
  if (!Alive()) return;
  if (listRefused)
    LogConsole::LogWarning("LauncherUpdater2: the file list from " + Quoted(url) + " has refused lines; not cached");
  else if (!AssetFileInfo::ListParses(list))
    LogConsole::LogWarning("LauncherUpdater2: the file list from " + Quoted(url) + " has lines without three fields; not cached");
  else
    WriteListCache(cacheFile, list);
}

void LauncherUpdater2::WriteListCache(const std::string& cacheFile, const std::string& list) {
  // Written aside and renamed into place: a cache file is either whole or absent.
  const std::string temporary = cacheFile + Core::WebHelper::PartialSuffix;
  try {
    {
      // The inner block closes the stream before the rename, so the final name appears only once
      // all the text has been written out.
      Runtime::FileStream out(temporary, Runtime::FileMode::Create, Runtime::FileAccess::Write);
      WriteText(out, AssetFileInfo::Bom);
      WriteText(out, list);
    }
    // An older cache file of that name is replaced by the rename; on failure it stays and only the
    // temporary file is deleted.
    std::filesystem::rename(temporary, cacheFile);
  } catch (...) {
    LogConsole::LogWarning("LauncherUpdater2: cannot write " + cacheFile + ": " + Runtime::CurrentExceptionText());
    DeleteQuietly(temporary);
  }
}

// Compares the lists, hands the on-demand files over, fills waitings and then decides whether
// downloading may start. No request is made here: the frame step stays idle until StartDownloads
// sets the limit, so each early return leaves the updater waiting.
void LauncherUpdater2::OnCDNSettingFileDownloaded(const std::string& fetched) {
  // The flag belongs to one list, so a refusal in an earlier one must not keep this one out of the
  // cache.
  listRefused = false;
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
  // Both local lists stay empty when their file is absent or cannot be read, and the comparison
  // goes on with what there is.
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
  // The lambdas hold references to this function's locals, so `places` must not be used after it
  // returns.
  places.inHotUpdateFolder = [&folder](const std::string& path) { return Runtime::File::Exists(folder + path); };
  places.inPackage = [&streaming](const std::string& path) { return Core::BundleSystem::Exists(streaming + "/" + path); };
  FileListDiff diff = FileListDiff::Compare(packagedList, recordList, fetched, OperatorVoiceEdition(), places);
  for (const FileListDiff::Skipped& skipped : diff.skipped) LogSkipped(skipped);
  listRefused = diff.Refused();
  // The on-demand downloads check what arrives against the servers' lines.
  Core::ResourceDownloader::ClearExpected();
  // The expected lines are set before the paths are queued, so a queued file already has the size
  // and MD5 it will be checked against. Lines of an earlier list were cleared first.
  for (const AssetFileInfo& line : diff.listed) Core::ResourceDownloader::SetExpected(line.Path, line.Size, line.Md5);
  for (std::string& path : diff.onDemand) Core::ResourceDownloader::Waiting.push_back(std::move(path));
  // The lists are moved out of diff here; of its parts, only those not moved, such as voiceLines,
  // may still be read below.
  waitings = std::move(diff.downloads);
  totalBytes = diff.totalBytes;

  std::string voices;
  // The first line joins the servers with "|" and each voice line follows on its own: two servers
  // A and B give "A|B", then the lines. Without servers the first line is empty but still there.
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

  // With nothing to download, the engine cache is kept and the record is not opened.
  if (!waitings.empty()) {
    Engine::Caching::ClearCache();
    try {
      // Append keeps the lines of files that earlier runs finished. If opening fails the stream
      // stays null, and the downloads go on without being recorded.
      listFileStream = std::make_unique<Runtime::FileStream>(SETTING_FILE_PATH, Runtime::FileMode::Append,
                                                             Runtime::FileAccess::Write);
    } catch (...) {
      LogConsole::LogError("LauncherUpdater2: cannot open the download record: " + Runtime::CurrentExceptionText());
    }
  }

  const std::string disk = ReportSDKV1::ReportSDK::GetInstance().availabel_disk_size;
  LogConsole::Log("availabel_disk_size:" + disk);
  const std::optional<std::int64_t> free = Runtime::Text::ParseInteger<std::int64_t>(disk);
  // Text that is not a number skips this check. Free space equal to totalBytes passes, and either
  // way out of the dialog quits.
  if (free && *free < totalBytes) {
    Report(SDKReportName::ON_SHOW_DISK_SPACE_NOT_ENOUGH_TIP);
    HotfixTip::ShowSizeUneoughTip(LauncherUtils::FormatSize(totalBytes, true), [](int) { QuitApplication(); });
    return;
  }
  // Exactly 5242880 bytes start without a question; one byte more asks first.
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
  // Called even when waitings is empty: the limit wakes the frame step, which then finds no work
  // left and completes the update.
  StartDownloads();
}

void LauncherUpdater2::StartDownloads() { downloadThreadLimit = DownloadLimit(); }

// The frame step reports progress, looks for the end, refills the free slots and watches the
// running downloads, in that order. A limit of 0 turns all of it off, both before StartDownloads
// and after completion.
void LauncherUpdater2::OnUpdate() {
  if (downloadThreadLimit <= 0 || !Alive()) return;
  // Read once, because the reading threads keep adding to it; percentage, speed and text then all
  // describe the same moment.
  const std::int64_t downloaded = downloadedSize.load();
  // 3,000,000 of 12,000,000 bytes give 25. The clamp keeps the figure usable when the counter and
  // the listed sizes disagree, and a total of 0 must not reach the division.
  const int percent =
      totalBytes == 0 ? 0 : static_cast<int>(std::clamp<std::int64_t>(downloaded * 100 / totalBytes, 0, 100));
  updateDeltaTime += Engine::Time::DeltaTime();

  if (updateDeltaTime > kProgressInterval) {
    const double rate = static_cast<double>(downloaded - prevDownloadSize) / updateDeltaTime;
    // A failed download takes its bytes off the counter again, which can make the rate negative;
    // that counts as 0. The cap of 1e15 keeps the conversion to an integer within range.
    const std::int64_t instant = rate > 0 && std::isfinite(rate)
                                     ? static_cast<std::int64_t>(std::min(rate, 1e15))
                                     : 0;
    // The old speed weighs five parts and the new one a single part: 600 before and 1200 now give
    // (3000 + 1200) / 6 = 700, so one slow or fast interval moves the display only a little.
    downloadSpeed = (5 * downloadSpeed + instant) / 6;
    if (totalBytes != 0) {
      const std::string text = Core::Format("{0}/{1} ({2}/s)", LauncherUtils::FormatSize(downloaded, false),
                                            LauncherUtils::FormatSize(totalBytes, false),
                                            LauncherUtils::FormatSize(downloadSpeed, false));
      try {
        // An exception of the handler stops here, so the rest of the step, which starts and
        // watches downloads, still runs.
        if (OnProgress) OnProgress(static_cast<float>(percent), text);
      } catch (...) {
        LogConsole::LogException("LauncherUpdater2: OnProgress failed: " + Runtime::CurrentExceptionText());
      }
    }
    prevDownloadSize = downloaded;
    updateDeltaTime = 0;
  }

  // Only a new highest percentage gets in, so a drop after a failed download does not report the
  // same step twice.
  if (percent > lastPostDownloadSizeForBI) {
    // Reports each multiple of ten that was passed. From the initial -10 the loop starts at -10 /
    // 10 + 1 = 0 and reports 0; a jump from 7 to 23 runs k from 1 to 2 and reports 10 and 20.
    for (int k = lastPostDownloadSizeForBI / 10 + 1; k <= percent / 10; ++k) {
      const std::string name = std::string(SDKModule::NameOf(SDKReportName::ON_UPDATE_DOWNLOAD_)) + Core::ToText(10 * k);
      ReportSDKV1::ReportSDK::GetInstance().SubmitAsync(name, false, "PageView");
      SDKModule::SDKBIEvent::Report(name, 3, CurrentBaseUrl());
    }
    lastPostDownloadSizeForBI = percent;
  }

  // All three must be empty, since a file waiting out its pause is neither in flight nor in
  // waitings. When the last download ends, the next frame step notices it here.
  if (slots.InFlight() == 0 && waitings.empty() && retries.Waiting() == 0) {
    CompleteUpdate();
    return;
  }

  const double now = Engine::Time::RealtimeSinceStartupAsDouble();
  // While the player is being asked, nothing new starts, but downloads already under way go on and
  // are still watched below.
  if (!held) {
    retries.TakeReady(now, waitings);
    // One start per slot and frame at most: a file that fails at once waits for its pause anyway.
    for (int starts = 0; !waitings.empty() && slots.InFlight() < downloadThreadLimit && starts < downloadThreadLimit;
         ++starts)
      InternalDownload();
  }
  slots.Watch(now);
}

void LauncherUpdater2::CompleteUpdate() {
  // The record is closed before the handler runs, so the handler can read the finished file.
  listFileStream.reset();
  // Makes later frame steps return at once, so the completion cannot run a second time.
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

// Each file popped here ends up either in a slot or, if it cannot start, with FailTry, so none is
// lost. Callers check that a slot is free; this method does not.
void LauncherUpdater2::InternalDownload() {
  if (waitings.empty() || !cdnAddress || cdnAddress->empty()) return;
  AssetFileInfo info = std::move(waitings.back());
  waitings.pop_back();

  auto download = std::make_shared<UpdateDownload>();
  // A file that failed before goes where the retries send it; a new one goes to the current
  // server, for example server 1 for index 4 among 3.
  download->baseIndex =
      retries.NextBase(info.Path, cdnAddress->size()).value_or(Rotate(cdnAddressIndex, cdnAddress->size()));
  // Only the address uses the encoded path; the local file keeps the path as it is listed.
  download->url = (*cdnAddress)[download->baseIndex] + "/" + Core::ResourceDownloader::EncodePath(info.Path);
  download->target = Engine::Application::PersistentDataPath() + "/GameRes/" + info.Path;
  // The partial lies beside its target, so the final rename stays within one folder.
  download->partial = download->target + Core::WebHelper::PartialSuffix;
  // Moved last, because the lines above still read info.Path.
  download->info = std::move(info);

  const std::optional<Runtime::Uri> uri = Runtime::Uri::TryCreate(download->url);
  if (!uri) {
    LogConsole::LogError("LauncherUpdater2: not a valid address: " + Quoted(download->url));
    FailTry(std::move(download->info), download->baseIndex);
    return;
  }
  try {
    download->OpenPartial();
  } catch (...) {
    // A local write failure counts as a failed try: it waits and counts like any other.
    LogConsole::LogError("LauncherUpdater2: cannot write " + Quoted(download->partial) + ": " +
                         Runtime::CurrentExceptionText());
    FailTry(std::move(download->info), download->baseIndex);
    return;
  }
  // The download points at this component's own counter, so its request must be aborted before the
  // component goes, as Shutdown does.
  download->counter = &downloadedSize;
  // Bytes kept from an earlier try count as received from the start: a partial of 1,000,000 bytes
  // moves the progress by that much before the request is sent.
  downloadedSize.fetch_add(download->resumeFrom);

  auto request = std::make_shared<Core::HTTPRequest>(*uri);
  download->request = request;
  if (download->resumeFrom > 0) {
    LogConsole::Log(Core::Format("LauncherUpdater2: continuing {0} from byte {1}", Quoted(download->info.Path),
                                 download->resumeFrom));
    request->SetRequestRangeHeader(static_cast<int>(download->resumeFrom));
  }
  request->SetOnThreadBeforeRequest(Core::HTTPRequest::RequestCallBack(
      [download](std::shared_ptr<Core::HTTPRequest>) { download->connected.store(true); }));
  // Reading thread, under the request's lock: Abort and the completion wait for a delivery under way.
  std::weak_ptr<Core::HTTPRequest> weak = request;
  // The request owns this handler, so the handler refers to it weakly; a shared pointer would make
  // the request keep itself alive.
  request->SetOnThreadFrameProgress(Core::HTTPRequest::FrameProgressCallBack(
      [download, weak](std::span<const std::uint8_t> buffer, int offset, int count) {
        const std::shared_ptr<Core::HTTPRequest> self = weak.lock();
        if (!self || count <= 0) return;
        // The header is passed as a function, so it is looked up only if OnThreadBody asks for it.
        download->OnThreadBody(self->StatusCode(), [&self] { return self->GetResponseHeader("Content-Range"); },
                               buffer.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count)));
      }));
  auto deliver = Core::WhileAlive(*this, [download](LauncherUpdater2& self, const std::shared_ptr<Core::HTTPRequest>& done) {
    self.OnDownloadCompleted(download, done);
  });
  // This outer callback is not bound to the component's life, so it runs even when `deliver` does
  // nothing. The delivered flag, set by OnDownloadCompleted, tells the two cases apart.
  request->SetOnComplete(Core::HTTPRequest::RequestCallBack([download, deliver](std::shared_ptr<Core::HTTPRequest> done) mutable {
    deliver(done);
    // Not delivered, the updater being gone: the try's partial stays only when a later start can continue it.
    if (!download->delivered) download->Abandon();
  }));

  // Recorded before the start: a failure can complete inside Send.
  slots.Put(request, download, Engine::Time::RealtimeSinceStartupAsDouble());
  request->Send();
  if (Alive() && !request->Processing()) cdnAddressIndex += 1;
}

void LauncherUpdater2::OnDownloadCompleted(const std::shared_ptr<UpdateDownload>& download,
                                           const std::shared_ptr<Core::HTTPRequest>& request) {
  download->delivered = true;
  // The slot is given back first, so the count tested below no longer includes this download.
  slots.Completed(request);
  UpdateDownload::Result result = download->Finish(request->IsSuccess());
  const AssetFileInfo& info = download->info;
  // Both are needed: the request must have succeeded and Finish must have found nothing wrong with
  // the file.
  bool ok = result.failure.empty() && request->IsSuccess();
  if (ok) {
    std::error_code error;
    // The file appears under its real name only after the checks, replacing an older version. The
    // error_code form turns a failed move into a failed try instead of an exception.
    std::filesystem::rename(download->partial, download->target, error);
    if (error) {
      result.failure = "cannot move it into place: " + error.message();
      ok = false;
    }
  }

  if (ok) {
    LogConsole::Log(Core::Format("Download Success ({0}) ", Quoted(download->url)));
    retries.Succeeded(info.Path);
    if (listFileStream) {
      try {
        // Written after the rename, so the record names only files that are in place. Flushing
        // each line keeps finished files on record if the program ends early.
        WriteText(*listFileStream, info.FullStr + "\n");
        listFileStream->Flush();
      } catch (...) {
        LogConsole::LogError("LauncherUpdater2: cannot append to the download record: " + Runtime::CurrentExceptionText());
      }
    }
    // The freed slot starts the next file now, not at the next frame step. A success cannot complete
    // inside Send, so this never recurses; a start that fails at once waits for its pause.
    if (!held && downloadThreadLimit > 0 && !waitings.empty() && slots.InFlight() < downloadThreadLimit)
      InternalDownload();
    return;
  }
  // Taken off the counter because the next try adds whatever it can continue from again; the bytes
  // would otherwise count twice.
  downloadedSize.fetch_sub(result.written);
  LogConsole::Log(Core::Format("Download Failed ({0}) \n{1}", Core::HTTPRequest::StateName(request->State()),
                               Quoted(download->url)));
  if (!result.failure.empty()) LogConsole::LogWarning("LauncherUpdater2: " + Quoted(info.Path) + " refused: " + result.failure);
  // A partial that a later try can continue stays; one the server cannot continue (416) goes.
  if (!result.resumable || request->StatusCode() == 416) DeleteQuietly(download->partial);
  // `info` refers into the download, so FailTry gets its own copy to keep for the retry.
  FailTry(info, download->baseIndex);
}

void LauncherUpdater2::FailTry(AssetFileInfo info, std::size_t baseIndex) {
  if (!cdnAddress || cdnAddress->empty()) return;
  // The next file goes to the next base URL when this one is still the current one.
  if (Rotate(cdnAddressIndex, cdnAddress->size()) == baseIndex) cdnAddressIndex += 1;
  if (retries.Failed(std::move(info), baseIndex, cdnAddress->size(), Engine::Time::RealtimeSinceStartupAsDouble()))
    ShowDownloadsFailedTip();
}

// Other downloads may still fail while the dialog is open; `held` keeps them from opening another
// one.
void LauncherUpdater2::ShowDownloadsFailedTip() {
  if (held) return;
  held = true;
  LogConsole::LogError("LauncherUpdater2: a file failed on every content server; the player chooses");
  ShowRetryOrQuit(HotfixTipState::tip2, SDKReportName::ON_PLAYER_SELECT_RETRY_2, SDKReportName::ON_PLAYER_SELECT_CANCEl_2,
                  Core::WhileAlive(*this, [](LauncherUpdater2& self) {
                    // Nothing is started here: with the hold lifted, the next frame step takes the
                    // files up again.
                    self.held = false;
                    self.retries.Restart();
                  }));
}

void LauncherUpdater2::VantrelReportNetworkError(const std::string& host, const std::string& desc,
                                                 const std::string& errScoket) {
  if (!SDKModule::SDKManager::IsUseSDK() || host.empty()) return;
  // Splitting at the slashes gives the scheme, an empty part and then the host. The first two are
  // skipped, the host is reported, and the return below leaves the path out.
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
