// On-demand downloads of single game files from the content servers, one download per file, with fail-over.
#pragma once

#include "core/CallBack.h"
#include "core/Pair.h"
#include "net/HTTPRequest.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Core {

struct ResourceDownloaderTestAccess;  // defined by the tests only: clears the state

// Static; main thread only. Completions arrive on the main thread.
class ResourceDownloader {
 public:
  using Callers = std::shared_ptr<std::vector<CallBack<bool>>>;  // null when nobody waits
  using Entry = Pair<std::shared_ptr<HTTPRequest>, Callers>;     // request in flight (null between tries), callers

  // What a file's list line says it is.
  struct ExpectedFile {
    std::int64_t size = 0;  // 0; its length in bytes
    std::string md5;        // empty; its MD5 in hexadecimal, as the list spells it (compared ignoring case)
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
  // IsSafeRelativePath; an error is logged and no request is made).
  static void Download(const std::string& url, const std::string& fileName, CallBack<bool> callBack = {},
                       int cdnIndex = 0);

  // Starts, without callbacks and from the first server, the download of every path of Waiting (last
  // first) into the hot-update folder (persistent data path + "/GameRes/" + path), then empties Waiting
  // and releases its storage. Without a persistent data path nothing is downloaded (an error is logged).
  static void HandlerQueue();
  // A relative file path as a URL path: RFC 3986 percent-encoding of everything but unreserved characters,
  // "/" between segments kept.
  static std::string EncodePath(const std::string& path);

 private:
  friend struct ResourceDownloaderTestAccess;

  static std::unordered_map<std::string, Entry>& Downloading();  // per url being downloaded; capacity 8
  static void Answer(Callers callers, bool result);
};

}  // namespace Core
