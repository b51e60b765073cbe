// On-demand downloads of single game files from the content servers.
#include "package/ResourceDownloader.h"

#include "core/Logger.h"
#include "core/OutsideText.h"
#include "core/TextFormat.h"
#include "core/ThreadHelper.h"
#include "net/WebHelper.h"
#include "package/BundleNaming.h"
#include "platform/engine/Application.h"
#include "platform/runtime/ExceptionText.h"
#include "platform/runtime/File.h"
#include "platform/runtime/FileStream.h"
#include "platform/runtime/TextUtil.h"

#include <any>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

namespace Core {
namespace {

constexpr const char* kFetchedInfix = ".fetched";  // target + this + the partial suffix: arrived, not yet checked

}  // namespace

std::unordered_map<std::string, ResourceDownloader::Entry>& ResourceDownloader::Downloading() {
  static std::unordered_map<std::string, Entry> entries = [] {
    std::unordered_map<std::string, Entry> made;
    made.reserve(8);
    return made;
  }();
  return entries;
}

void ResourceDownloader::Answer(Callers callers, bool result) {
  if (callers == nullptr) return;
  for (auto& callBack : *callers) {
    try {
      if (callBack) callBack(result);
    } catch (...) {
      Logger::LogException(Runtime::CurrentExceptionText());
    }
  }
}

std::unordered_map<std::string, ResourceDownloader::ExpectedFile>& ResourceDownloader::ExpectedFiles() {
  static std::unordered_map<std::string, ExpectedFile> files;
  return files;
}

void ResourceDownloader::SetExpected(const std::string& path, std::int64_t size, const std::string& md5) {
  ExpectedFiles()[path] = ExpectedFile{size, md5};
}

void ResourceDownloader::ClearExpected() { std::unordered_map<std::string, ExpectedFile>().swap(ExpectedFiles()); }

std::optional<ResourceDownloader::ExpectedFile> ResourceDownloader::Expected(const std::string& path) {
  const auto& files = ExpectedFiles();
  const auto found = files.find(path);
  if (found == files.end()) return std::nullopt;
  return found->second;
}

std::string ResourceDownloader::Fetched(const std::string& fileName) {
  return fileName + kFetchedInfix + WebHelper::PartialSuffix;
}

ResourceDownloader::Entry* ResourceDownloader::Current(const Try& attempt) {
  auto& entries = Downloading();
  const auto found = entries.find(attempt.url);
  if (found == entries.end() || found->second.attempt != attempt.attempt) return nullptr;
  return &found->second;
}

void ResourceDownloader::Download(const std::string& url, const std::string& fileName, CallBack<bool> callBack,
                                  int cdnIndex) {
  const auto refuse = [&callBack] {
    if (!callBack) return;
    try {
      callBack(false);
    } catch (...) {
      Logger::LogException(Runtime::CurrentExceptionText());
    }
  };
  if (!UrlAddress) {
    refuse();
    return;
  }
  // The path is joined onto the servers' URLs and, by the callers, onto the hot-update folder.
  if (!BundleNaming::IsSafeRelativePath(url)) {
    Logger::LogError("ResourceDownloader: refused unsafe path \"" + QuoteOutside(url) + "\"");
    refuse();
    return;
  }

  Entry& entry = Downloading()[url];
  if (callBack) {
    if (entry.callers == nullptr) {
      entry.callers = std::make_shared<std::vector<CallBack<bool>>>();
      entry.callers->reserve(2);
    }
    entry.callers->push_back(std::move(callBack));
  }
  if (entry.attempt != 0) return;  // the try under way answers this caller
  StartTry(url, fileName, cdnIndex);
}

void ResourceDownloader::StartTry(const std::string& url, const std::string& fileName, int cdnIndex) {
  for (;; ++cdnIndex) {
    auto& entries = Downloading();
    const auto found = entries.find(url);
    if (found == entries.end()) return;  // forgotten meanwhile: nobody is waiting for it any more
    if (!UrlAddress || cdnIndex < 0 || static_cast<std::size_t>(cdnIndex) >= UrlAddress->size()) break;
    const std::string address = (*UrlAddress)[static_cast<std::size_t>(cdnIndex)] + "/" + EncodePath(url);
    // Recorded before the start: the completion may run inside DownloadBinrary and must find its try.
    const Try attempt{url, fileName, cdnIndex, ++lastAttempt};
    found->second.attempt = attempt.attempt;
    found->second.request.reset();
    std::shared_ptr<HTTPRequest> request;
    try {
      // Checked while it arrives: a body longer than the list line's size ends the try at once, and a file
      // of another length or MD5 is deleted instead of placed.
      WebHelper::DownloadOptions options;
      if (const std::optional<ExpectedFile> expected = Expected(url)) {
        options.size = expected->size;
        options.md5 = expected->md5;
      }
      request = WebHelper::DownloadBinrary(address, Fetched(fileName),
                                           CallBack<bool>([attempt](bool ok) { OnDownloaded(attempt, ok); }), options);
    } catch (...) {
      // A base URL that makes no http(s) URL, or a folder that cannot be made: this server has failed.
      Logger::LogError("ResourceDownloader: " + address + ": " + Runtime::CurrentExceptionText());
      if (Current(attempt) == nullptr) return;
      continue;
    }
    // The try may have ended inside the call, and a later one begun: only a try still under way keeps
    // its request.
    if (Entry* entry = Current(attempt)) entry->request = std::move(request);
    return;
  }
  Finish(url, false);  // every server has failed
}

void ResourceDownloader::OnDownloaded(const Try& attempt, bool ok) {
  Entry* entry = Current(attempt);
  if (entry == nullptr) return;  // the download was forgotten (teardown) or a later try counts
  entry->request.reset();
  if (!ok) {
    StartTry(attempt.url, attempt.fileName, attempt.cdnIndex + 1);
    return;
  }
  Place(attempt);  // the size and MD5 of its list line were checked while it arrived
}

void ResourceDownloader::Place(const Try& attempt) {
  try {
    if (Runtime::File::Exists(attempt.fileName)) Runtime::File::Delete(attempt.fileName);
    Runtime::File::Move(Fetched(attempt.fileName), attempt.fileName);
  } catch (...) {
    Reject(attempt, Runtime::CurrentExceptionText());
    return;
  }
  Finish(attempt.url, true);
}

void ResourceDownloader::Reject(const Try& attempt, const std::string& reason) {
  Logger::LogError("ResourceDownloader: " + QuoteOutside(attempt.url) + " from server " + ToText(attempt.cdnIndex) +
                   ": " + reason);
  std::error_code ignored;
  std::filesystem::remove(Fetched(attempt.fileName), ignored);
  StartTry(attempt.url, attempt.fileName, attempt.cdnIndex + 1);
}

void ResourceDownloader::Finish(const std::string& url, bool result) {
  auto& entries = Downloading();
  const auto found = entries.find(url);
  if (found == entries.end()) return;
  Callers callers = std::move(found->second.callers);
  entries.erase(found);
  Answer(std::move(callers), result);
}

void ResourceDownloader::HandlerQueue() {
  // Taken out first: callbacks run by the downloads may queue more paths for a later call.
  std::vector<std::string> waiting;
  waiting.swap(Waiting);
  const std::string& persistent = Engine::Application::PersistentDataPath();
  if (persistent.empty()) {
    if (!waiting.empty()) Logger::LogError("ResourceDownloader: no persistent data path, downloads not started");
    return;
  }
  const std::string folder = persistent + "/GameRes/";
  for (auto path = waiting.rbegin(); path != waiting.rend(); ++path) Download(*path, folder + *path, {}, 0);
}

void ResourceDownloader::AbortAll() {
  // Forgotten first, so that the completions the aborts run inside the calls find nothing to go on with.
  std::unordered_map<std::string, Entry> taken;
  taken.swap(Downloading());
  Downloading().reserve(8);
  for (auto& [url, entry] : taken) {
    if (entry.request == nullptr) continue;
    try {
      entry.request->Abort();
    } catch (...) {
      Logger::LogException(Runtime::CurrentExceptionText());
    }
  }
}

std::string ResourceDownloader::EncodePath(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(path.size());
  for (char c : path) {
    const auto byte = static_cast<std::uint8_t>(c);
    const bool keep = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (keep) {
      text += c;
    } else {
      text += '%';
      text += kHex[byte >> 4];
      text += kHex[byte & 0x0F];
    }
  }
  return text;
}

}  // namespace Core
