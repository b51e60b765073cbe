// On-demand downloads of single game files from the content servers, one download per file, with fail-over.
#pragma once

#include "core/CallBack.h"
#include "net/HTTPRequest.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Core {

struct ResourceDownloaderTestAccess;  // defined by the tests only: clears the state

// Static; main thread only. Completions arrive on the main thread, possibly inside the call that started
// the work (a request that fails before any I/O completes at once there).
//
// A download goes to "<target>.fetched" + WebHelper::PartialSuffix first (the resumable download keeps
// its own partial file beside that), and reaches the target only once it is checked against the file's
// list line when one is known (SetExpected): exactly that many bytes, with that MD5. A file that fails the
// check is deleted and the next server is tried, so bad bytes never reach a target path.
class ResourceDownloader {
 public:
  using Callers = std::shared_ptr<std::vector<CallBack<bool>>>;  // null when nobody waits

  // What a file's list line says it is.
  struct ExpectedFile {
    std::int64_t size = 0;  // 0; its length in bytes
    std::string md5;        // empty; its MD5 in hexadecimal, as the list spells it (compared ignoring case)
  };

  // One file being downloaded.
  struct Entry {
    std::shared_ptr<HTTPRequest> request;  // null; the request in flight (null between tries, while one is
                                           // being started and while an arrived file is being checked)
    Callers callers;                       // null when nobody waits
    std::uint64_t attempt = 0;             // 0: no try under way; else the try whose completion counts
  };

  // Base URLs of the content servers, tried in this order; null (no servers) until the version check sets it.
  static inline std::optional<std::vector<std::string>> UrlAddress;
  // Relative paths whose download HandlerQueue starts later; filled by the updater.
  static inline std::vector<std::string> Waiting;

  // Records the list line of `path` (a relative path as Download takes it), replacing an earlier one.
  // Filled by the update from the content servers' list.
  static void SetExpected(const std::string& path, std::int64_t size, const std::string& md5);
  // Forgets every list line and releases their storage.
  static void ClearExpected();
  // The list line of `path`, when one was recorded.
  static std::optional<ExpectedFile> Expected(const std::string& path);

  // Downloads server[cdnIndex] + "/" + url (each segment percent-encoded) into `fileName` with
  // WebHelper::DownloadBinrary; on failure the next server is tried, until none is left. Every caller of
  // the same url joins the one download in flight (the first caller's `fileName` is used) and `callBack`
  // (may be empty) gets true or false once, callers answered in call order. Answers false at once, and
  // records nothing, when UrlAddress is null or `url` is not a safe relative path (BundleNaming::
  // IsSafeRelativePath; an error is logged and no request is made). A file that arrives but is not the
  // one its list line describes counts as a failure of that server (an error names what differs).
  static void Download(const std::string& url, const std::string& fileName, CallBack<bool> callBack = {},
                       int cdnIndex = 0);

  // Starts, without callbacks and from the first server, the download of every path of Waiting (last
  // first) into the hot-update folder (persistent data path + "/GameRes/" + path), then empties Waiting
  // and releases its storage. Without a persistent data path nothing is downloaded (an error is logged).
  static void HandlerQueue();
  // Teardown: aborts every request in flight and forgets every download, without trying another server
  // or answering any caller (the client is stopping). Files already checked stay where they are.
  static void AbortAll();
  // A relative file path as a URL path: RFC 3986 percent-encoding of everything but unreserved characters,
  // "/" between segments kept.
  static std::string EncodePath(const std::string& path);

 private:
  friend struct ResourceDownloaderTestAccess;

  // One try: the file, the server, and the attempt id that tells its completions from stale ones.
  struct Try {
    std::string url;            // the relative path
    std::string fileName;       // the target
    int cdnIndex = 0;           // 0; the server tried
    std::uint64_t attempt = 0;  // 0; this try's id (Entry::attempt while it counts)
  };

  static std::unordered_map<std::string, Entry>& Downloading();           // per url being downloaded; capacity 8
  static std::unordered_map<std::string, ExpectedFile>& ExpectedFiles();  // list lines by path
  // The entry of the try while it is the try under way; null once it no longer counts.
  static Entry* Current(const Try& attempt);
  // Starts the try of server cdnIndex, or of the first later one that can be started; answers false when
  // none is left.
  static void StartTry(const std::string& url, const std::string& fileName, int cdnIndex);
  // The try's download ended, checked against its list line while it arrived: places it, or goes on.
  static void OnDownloaded(const Try& attempt, bool ok);
  // Moves the checked file onto the target and answers true; a move that fails counts as a failed server.
  static void Place(const Try& attempt);
  // The try's server failed: what arrived is deleted, `reason` logged, and the next server tried.
  static void Reject(const Try& attempt, const std::string& reason);
  static void Finish(const std::string& url, bool result);
  static void Answer(Callers callers, bool result);
  static std::string Fetched(const std::string& fileName);  // where a download lands before it is checked

  static inline std::uint64_t lastAttempt = 0;  // 0; the id of the last try started
};

}  // namespace Core
