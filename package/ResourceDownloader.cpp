// On-demand downloads of single game files from the content servers.
#include "package/ResourceDownloader.h"

#include "core/Logger.h"
#include "net/WebHelper.h"
#include "package/BundleNaming.h"
#include "platform/engine/Application.h"
#include "platform/runtime/ExceptionText.h"

#include <cstdint>
#include <utility>

namespace Core {

// Runs at most one download per path and tries the servers one after another. An entry in the
// shared table holds the request in flight and the callers waiting for it; it survives from one
// server to the next and is removed just before the callers are answered. A failed try calls
// Download again with the next index and no callback, since the callers are already in the entry.
// A separate table keeps the expected size and MD5 of files.
std::unordered_map<std::string, ResourceDownloader::Entry>& ResourceDownloader::Downloading() {
  static std::unordered_map<std::string, Entry> entries = [] {
    std::unordered_map<std::string, Entry> made;
    made.reserve(8);
    return made;
  }();
  return entries;
}

namespace {

std::unordered_map<std::string, ResourceDownloader::ExpectedFile>& ExpectedFiles() {
  static std::unordered_map<std::string, ResourceDownloader::ExpectedFile> files;
  return files;
}

}  // namespace

void ResourceDownloader::SetExpected(const std::string& path, std::int64_t size, const std::string& md5) {
  ExpectedFiles()[path] = ExpectedFile{size, md5};
}

// Swapping with an empty map frees the buckets too, which clear() need not do.
void ResourceDownloader::ClearExpected() { std::unordered_map<std::string, ExpectedFile>().swap(ExpectedFiles()); }

std::optional<ResourceDownloader::ExpectedFile> ResourceDownloader::Expected(const std::string& path) {
  auto found = ExpectedFiles().find(path);
  if (found == ExpectedFiles().end()) return std::nullopt;
  // Returns a copy, which stays valid after ClearExpected.
  return found->second;
}

void ResourceDownloader::Answer(Callers callers, bool result) {
  if (callers == nullptr) return;
  for (auto& callBack : *callers) {
    // Each caller has its own try, so one that throws does not keep the rest from being answered.
    try {
      if (callBack) callBack(result);
    } catch (...) {
      Logger::LogException(Runtime::CurrentExceptionText());
    }
  }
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
  // Only a null list is refused here; an empty one passes and ends in the "every server has
  // failed" branch.
  if (!UrlAddress) {
    refuse();
    return;
  }
  // The path is joined onto the servers' URLs and, by the callers, onto the hot-update folder.
  if (!BundleNaming::IsSafeRelativePath(url)) {
    Logger::LogError("ResourceDownloader: refused unsafe path \"" + url + "\"");
    refuse();
    return;
  }

  auto& entries = Downloading();
  auto found = entries.find(url);
  if (found == entries.end()) found = entries.emplace(url, Entry(nullptr, nullptr)).first;
  // References to map elements survive a rehash, but not the erasure of the entry.
  Entry& entry = found->second;
  if (callBack) {
    Callers callers = entry.Value();
    if (callers == nullptr) {
      callers = std::make_shared<std::vector<CallBack<bool>>>();
      callers->reserve(2);
      entry.SetValue(callers);
    }
    callers->push_back(std::move(callBack));
  }
  if (entry.Key() != nullptr) return;  // the download in flight answers this caller

  const std::vector<std::string>& servers = *UrlAddress;
  // With two servers, failures at 0 and 1 lead to index 2, which is out of range and ends the
  // download with false.
  if (cdnIndex >= 0 && static_cast<std::size_t>(cdnIndex) < servers.size()) {
    const std::string address = servers[static_cast<std::size_t>(cdnIndex)] + "/" + EncodePath(url);
    // The request of this try, known once DownloadBinrary returns; completions always come in a later frame.
    auto thisTry = std::make_shared<std::shared_ptr<HTTPRequest>>();
    std::shared_ptr<HTTPRequest> request;
    try {
      request = WebHelper::DownloadBinrary(address, fileName, CallBack<bool>([url, fileName, cdnIndex, thisTry](bool ok) {
        auto& all = Downloading();
        auto current = all.find(url);
        // A try that no longer owns the entry (state cleared meanwhile) changes nothing.
        if (current == all.end() || current->second.Key() != *thisTry) return;
        // Cleared before the retry, which would otherwise take the finished request for one in
        // flight and return without doing anything.
        current->second.SetKey(nullptr);
        if (!ok) {
          Download(url, fileName, {}, cdnIndex + 1);
          return;
        }
        Callers callers = current->second.Value();
        // Erased before answering, so that a callback asking for the same path starts a new
        // download instead of joining the finished one and growing the list being walked.
        all.erase(current);
        Answer(std::move(callers), true);
      }));
    } catch (...) {
      // A base URL that makes no http(s) URL, or a folder that cannot be made: this server has failed.
      Logger::LogError("ResourceDownloader: " + address + ": " + Runtime::CurrentExceptionText());
      // The entry has no request yet, so this call goes straight on to the next server.
      Download(url, fileName, {}, cdnIndex + 1);
      return;
    }
    *thisTry = request;
    entries.find(url)->second.SetKey(std::move(request));
    return;
  }

  // Every server has failed.
  Callers callers = entry.Value();
  entries.erase(found);
  Answer(std::move(callers), false);
}

void ResourceDownloader::HandlerQueue() {
  const std::string& persistent = Engine::Application::PersistentDataPath();
  if (persistent.empty()) {
    if (!Waiting.empty()) Logger::LogError("ResourceDownloader: no persistent data path, downloads not started");
  } else {
    const std::string folder = persistent + "/GameRes/";
    // These downloads have no callers, yet each gets an entry, so a later Download of the same
    // path can join it.
    for (auto path = Waiting.rbegin(); path != Waiting.rend(); ++path) Download(*path, folder + *path, {}, 0);
  }
  Waiting.clear();
  Waiting.shrink_to_fit();
}

std::string ResourceDownloader::EncodePath(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(path.size());
  for (char c : path) {
    // Unsigned, because a negative char would give a negative index into kHex below. A space
    // becomes "%20", and the UTF-8 bytes C3 A9 become "%C3%A9".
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
