// The hot updater: the version check against the configuration service, then the file-list diff and the parallel downloads into "GameRes".
#pragma once

#include "core/CallBack.h"
#include "launcher/AssetFileInfo.h"
#include "launcher/DownloadRetries.h"
#include "launcher/DownloadSlots.h"
#include "launcher/UpdateDownload.h"
#include "launcher/VersionCheck.h"
#include "net/HTTPRequest.h"
#include "platform/engine/Component.h"
#include "platform/runtime/FileStream.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Added by the launcher when hot update is on; it knows nothing of the launcher: its results, OnProgress
// and OnUpdateCompleted are all the launcher sees. Run asks every configuration domain at once and takes
// the first good reply: forced update, review build, content servers. With content servers for this
// version it fetches their file list (or its cache), compares it with the packaged list and the download
// record, sets the voice files of other languages aside, queues unchanged but absent files for the
// on-demand downloader (and gives it every line it may meet), and downloads new or changed files into the
// hot-update folder, largest first, up to max(8, 2 x processors) at a time, each checked against its line
// (length and MD5) before it is recorded. A download that succeeds starts the next one at once; a failed
// one waits a growing pause and goes to the next server, and files failing on every server ask the player
// to retry or quit. Completion invokes OnUpdateCompleted and destroys the component. The requests and the
// reply are VersionCheck's and ConfigReply's, the comparison FileListDiff's, each try an UpdateDownload, the
// tries in flight DownloadSlots' and the failed files DownloadRetries'.
//
// Threads: main thread, except the download body handler, which runs on the HTTP reading thread and
// touches only its own download's file and digest and downloadedSize. Aborts wait for a delivery under
// way (HTTPRequest's lock), so a file is closed only once no more body bytes can reach it.
class LauncherUpdater2 : public Engine::Component {
 public:
  static constexpr std::int64_t kConfirmBytes = 5242880;  // a larger download asks first (strictly more)
  static constexpr float kProgressInterval = 0.3f;        // seconds between progress reports
  // The most bytes of a file list kept in memory; a longer list fails its fetch. A setting.
  static inline std::int64_t MaxFileListBytes = std::int64_t{64} << 20;

  // The system browser, given an http or https address. Empty: the address is only logged (the
  // headless engine has no browser).
  static inline std::function<void(const std::string& url)> OpenURL;

  // Starts a request attempt: one configuration request per domain, all at once.
  void Run(const std::vector<std::string>& urls, const std::string& opGameId, const std::string& opId);
  // Gets the content servers' file list (the cache of the first base URL when it parses).
  void DoDownloadCDNSettingFile();
  // Compares the fetched list and queues the downloads.
  void OnCDNSettingFileDownloaded(const std::string& text);
  // Starts the download of the last entry of waitings.
  void InternalDownload();
  // Reports a failed host to the SDK's statistics module (only with the SDK).
  static void VantrelReportNetworkError(const std::string& host, const std::string& desc, const std::string& errScoket);

  // Results and events; the results are read inside OnUpdateCompleted.
  std::optional<std::string> WhiteList;         // none
  Core::CallBack0 OnUpdateCompleted;            // empty
  Core::CallBack<float, std::string> OnProgress;  // empty; (percent 0..100, "done/total (speed/s)")
  std::optional<std::string> QAMaintainUrl;     // none
  std::optional<std::string> WebSocketAddress;  // none
  std::optional<std::string> UdpSocketAddress;  // none
  bool IsCompatibleVersion = false;             // an older application allowed by "ex_version"
  std::optional<std::string> AppStoreURL;       // none; the store page of a required update

  std::string SETTING_FILE_PATH;                // set at wake: the download record "GameRes/list.settings"
  std::optional<std::vector<std::string>> cdnAddress;        // none; content-server base URLs
  int cdnAddressIndex = 0;                      // rotating position in cdnAddress (modulo its size)
  int downloadThreadLimit = 0;                  // most downloads in flight; 0 holds them back
  std::vector<AssetFileInfo> waitings;          // files still to download, ascending by size, taken from the end
  std::int64_t totalBytes = 0;                  // bytes to download in all
  std::atomic<std::int64_t> downloadedSize{0};  // bytes received (added on the reading thread)
  std::int64_t prevDownloadSize = 0;            // downloadedSize at the last progress report
  std::int64_t downloadSpeed = 0;               // smoothed bytes per second
  DownloadSlots slots;                          // the downloads in flight and the stall guards
  DownloadRetries retries;                      // failed files waiting for their next try
  int lastPostDownloadSizeForBI = -10;          // last download percentage reported
  float updateDeltaTime = 0;                    // seconds since the last progress report
  std::unique_ptr<Runtime::FileStream> listFileStream;  // null; the download record, appended while downloading

  ~LauncherUpdater2() override;

  // Whether this component still takes callbacks (not destroyed, not being destroyed).
  bool Alive() const { return !shuttingDown && !IsDestroyed(); }

 protected:
  void OnWake() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  // Takes an accepted reply: the results, then the forced-update dialog, or the file stage, or completion
  // at once.
  void AcceptReply(const ConfigReply& reply);
  // The dialog of a required update: the store page (`store`, http or https only) or not, then the quit.
  static void ShowNewVersionTip(const std::optional<std::string>& store);
  // The retry-or-quit dialog after every domain failed; a retry runs again with the same domains and ids.
  void ShowRetryTip(const std::vector<std::string>& domains, const std::string& opGameId, const std::string& opId);
  // Main-thread completion of the file-list fetch (request null: no request could be made).
  void OnListFetched(const std::string& url, const std::string& baseUrl, const std::string& cacheFile,
                     const std::shared_ptr<Core::HTTPRequest>& request);
  // Lets the frame step start downloads.
  void StartDownloads();
  // Main-thread completion of one download: checked, recorded and moved into place (and the next file
  // started at once), or its partial kept or deleted and the file handed to the retries.
  void OnDownloadCompleted(const std::shared_ptr<UpdateDownload>& download,
                           const std::shared_ptr<Core::HTTPRequest>& request);
  // A try of `info` on base `baseIndex` failed: the file waits for its retry; once it failed on every
  // server often enough, downloads are held and the player chooses.
  void FailTry(AssetFileInfo info, std::size_t baseIndex);
  // The retry-or-quit dialog of files that failed on every server; a retry starts the round again.
  void ShowDownloadsFailedTip();
  // Writes the fetched list to its cache file, whole or not at all.
  static void WriteListCache(const std::string& cacheFile, const std::string& list);
  // All files are in: the record closes, OnUpdateCompleted runs and the component goes.
  void CompleteUpdate();
  // The base URL downloads go to now (empty without servers).
  std::string CurrentBaseUrl() const;
  // Closes the record, aborts every request and closes their files. Idempotent.
  void Shutdown();

  VersionCheck versionCheck;                    // the configuration requests of Run
  std::shared_ptr<Core::HTTPRequest> listRequest;  // null; the file-list fetch in flight
  bool listRefused = false;                     // the last compared list had refused lines: never cached
  bool held = false;                            // files failed on every server: no download starts until the player retries
  bool shuttingDown = false;                    // Shutdown began: late completions touch nothing
};
