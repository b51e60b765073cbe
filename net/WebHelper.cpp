// Resumable downloads: the temporary file, the range asked for, where the answer's bytes go, the final move.
#include "net/WebHelper.h"

#include "core/TextFormat.h"
#include "platform/engine/LogConsole.h"
#include "platform/runtime/Directory.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/ExceptionText.h"
#include "platform/runtime/File.h"
#include "platform/runtime/FileStream.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

namespace Core {
namespace {

bool StartsWithBytes(const std::string& text) {
  static const std::string prefix = "bytes";
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The first byte position of "bytes <first>-<last>/<length>"; none for "bytes */<length>" or anything
// malformed.
std::optional<std::int64_t> RangeStart(const std::string& contentRange) {
  std::size_t at = 5;
  while (at < contentRange.size() && (contentRange[at] == ' ' || contentRange[at] == '=')) ++at;
  std::int64_t value = 0;
  std::size_t digits = 0;
  for (; at < contentRange.size() && contentRange[at] >= '0' && contentRange[at] <= '9' && digits < 18; ++at, ++digits)
    value = value * 10 + (contentRange[at] - '0');
  if (digits == 0 || at >= contentRange.size() || contentRange[at] != '-') return std::nullopt;
  return value;
}

}  // namespace

// What stays the same over the tries of one download.
struct WebHelper::Download {
  std::string url;
  Runtime::Uri uri;
  std::string fileName;
  std::string tempName;    // fileName + ".tmp"
  CallBack<bool> callBack;
  bool retried = false;    // main thread; the one new try after a 416 or an unusable range was made
};

namespace {

// One try: the temporary file while the request writes into it. The receiving thread writes and the
// main thread closes; `lock` keeps the close from cutting into a write under way.
struct Attempt {
  std::mutex lock;                           // guards everything below
  std::unique_ptr<Runtime::FileStream> file; // null until the request is about to be written; null again once closed
  std::int64_t resumeFrom = 0;               // the temporary file's length when the request was written
  bool started = false;                      // the first body byte of a 2xx answer arrived
  bool restart = false;                      // the answer's range cannot continue the file: try again from 0
  bool closed = false;                       // the try is over; nothing more is written
};

}  // namespace

std::shared_ptr<HTTPRequest> WebHelper::DownloadBinrary(const std::string& url, const std::string& fileName,
                                                        CallBack<bool> callBack) {
  std::optional<Runtime::Uri> uri = Runtime::Uri::TryCreate(url);
  if (!uri || (uri->Scheme() != "http" && uri->Scheme() != "https"))
    throw Runtime::ArgumentException("Invalid URI: " + url, "url");
  auto download = std::make_shared<Download>();
  download->url = url;
  download->uri = *uri;
  download->fileName = fileName;
  download->tempName = fileName + ".tmp";
  download->callBack = std::move(callBack);
  const std::string folder = Runtime::Directory::GetDirectoryName(fileName);
  if (!folder.empty() && !Runtime::Directory::Exists(folder)) Runtime::Directory::CreateDirectory(folder);
  return Start(download);
}

std::shared_ptr<HTTPRequest> WebHelper::Start(const std::shared_ptr<Download>& download) {
  auto attempt = std::make_shared<Attempt>();
  auto request = std::make_shared<HTTPRequest>(download->uri);
  std::weak_ptr<HTTPRequest> weak = request;

  request->SetOnThreadBeforeRequest(HTTPRequest::RequestCallBack([download, attempt](std::shared_ptr<HTTPRequest> req) {
    std::int64_t length = 0;
    {
      std::lock_guard guard(attempt->lock);
      if (attempt->closed) return;
      try {
        attempt->file = std::make_unique<Runtime::FileStream>(download->tempName, Runtime::FileMode::OpenOrCreate,
                                                              Runtime::FileAccess::ReadWrite);
        attempt->file->SetPosition(0);
        length = attempt->file->Length();
        attempt->resumeFrom = length;
      } catch (...) {
        attempt->file.reset();
        Engine::LogConsole::LogError(Runtime::CurrentExceptionText());
        length = -1;
      }
    }
    if (length < 0) {
      req->Abort();
      return;
    }
    req->SetRequestHeader("Range", Format("bytes={0}-", length));
  }));

  request->SetOnThreadFrameProgress(HTTPRequest::FrameProgressCallBack(
      [attempt, weak](std::span<const std::uint8_t> buffer, int offset, int count) {
        std::shared_ptr<HTTPRequest> req = weak.lock();
        if (!req) return;
        const int status = req->StatusCode();
        if (status < 200 || status > 299) return;
        bool unusable = false;
        {
          std::lock_guard guard(attempt->lock);
          if (attempt->closed || !attempt->file || attempt->restart) return;
          if (!attempt->started) {
            attempt->started = true;
            const std::string range = req->GetResponseHeader("Content-Range");
            if (StartsWithBytes(range)) {
              // Appended only where the file ends; a range from 0 is the whole file again.
              const std::optional<std::int64_t> start = RangeStart(range);
              if (start && *start == attempt->resumeFrom) {
                attempt->file->SetPosition(attempt->resumeFrom);
              } else if (start && *start == 0) {
                attempt->file->SetLength(0);
                attempt->file->SetPosition(0);
              } else {
                attempt->restart = true;
                unusable = true;
              }
            } else {
              attempt->file->SetLength(0);
              attempt->file->SetPosition(0);
            }
          }
          if (!unusable)
            attempt->file->Write(buffer.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count)));
        }
        if (unusable) req->Abort();
      }));

  request->SetOnComplete(HTTPRequest::RequestCallBack([download, attempt](std::shared_ptr<HTTPRequest> req) {
    bool started = false;
    bool restart = false;
    {
      std::lock_guard guard(attempt->lock);
      attempt->closed = true;
      started = attempt->started;
      restart = attempt->restart;
      if (attempt->file) {
        try {
          // A 2xx answer without a single body byte (an empty file) never emptied the old bytes.
          if (!started && req->IsSuccess() && req->StatusCode() != 206) attempt->file->SetLength(0);
          attempt->file->Flush();
        } catch (...) {
          Engine::LogConsole::LogError(Runtime::CurrentExceptionText());
        }
        attempt->file->Close();
        attempt->file.reset();
      }
    }
    const int status = req->StatusCode();
    if (req->IsSuccess()) {
      bool moved = false;
      try {
        if (Runtime::File::Exists(download->fileName)) Runtime::File::Delete(download->fileName);
        Runtime::File::Move(download->tempName, download->fileName);
        moved = true;
      } catch (...) {
        Engine::LogConsole::LogError(Runtime::CurrentExceptionText());
      }
      download->callBack(moved);
      return;
    }
    // 416: the temporary file already reaches (or passes) the end; an unusable range: it cannot be
    // continued. Either way it goes, and the whole file is fetched once more.
    if ((status == 416 || restart) && !download->retried) {
      download->retried = true;
      try {
        Runtime::File::Delete(download->tempName);
      } catch (...) {
        Engine::LogConsole::LogError(Runtime::CurrentExceptionText());
      }
      Start(download);
      return;
    }
    Engine::LogConsole::Log(Format("Download Failed ({0}) \n{1}", HTTPRequest::StateName(req->State()), download->url));
    download->callBack(false);
  }));

  request->Send();
  return request;
}

}  // namespace Core
