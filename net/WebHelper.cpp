// Resumable downloads: the partial file, the range asked for, where the answer's bytes go, the final move.
#include "net/WebHelper.h"

#include "core/TextFormat.h"
#include "platform/engine/LogConsole.h"
#include "platform/runtime/Directory.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/ExceptionText.h"
#include "platform/runtime/File.h"
#include "platform/runtime/FileStream.h"
#include "platform/runtime/TextUtil.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <utility>

namespace Core {
namespace {

// The first byte position of "bytes <first>-<last>/<length>"; none for "bytes */<length>" or anything
// malformed. At most 18 digits, so the position always fits.
std::optional<std::int64_t> RangeStart(const std::string& contentRange) {
  std::size_t at = 5;
  while (at < contentRange.size() && (contentRange[at] == ' ' || contentRange[at] == '=')) ++at;
  const std::size_t dash = contentRange.find('-', at);
  if (dash == std::string::npos || dash - at > 18) return std::nullopt;
  return Runtime::Text::ParseInteger<std::int64_t>(std::string_view(contentRange).substr(at, dash - at));
}

// What stays the same over the tries of one download.
struct Download {
  std::string url;          // as the caller gave it, for the failure line
  Runtime::Uri uri;         // the parsed url, asked for by every try
  std::string fileName;     // where the finished file goes
  std::string partialName;     // fileName + PartialSuffix
  CallBack<bool> callBack;  // the caller's, called once on the main thread
  bool retried = false;     // main thread; the one new try after a 416 or an unusable range was made
};

// One try: its request's three steps, and the partial file while the request writes into it. The
// receiving thread writes and the main thread closes; `lock` keeps the close from cutting into a write
// under way.
class Attempt {
 public:
  explicit Attempt(std::shared_ptr<Download> download) : download(std::move(download)) {}

  // Makes the try's request with its steps bound to a new try, and sends it; returns the request.
  static std::shared_ptr<HTTPRequest> Start(const std::shared_ptr<Download>& download);

  // Writing thread, before the request is written: opens the partial file and asks for the bytes from
  // its length on; aborts the request when the file cannot be opened.
  void BeforeRequest(HTTPRequest& req);
  // Receiving thread: body bytes of a 2xx answer go to the file, from where its range says; a range that
  // cannot continue the file aborts the request.
  void FrameProgress(HTTPRequest& req, std::span<const std::uint8_t> bytes);
  // Main thread, once the request has ended: closes the file, then moves it into place, tries once more
  // from 0, or reports the failure.
  void Complete(HTTPRequest& req);

 private:
  // The first body byte of a 2xx answer arrived: positions the file. False when the answer's range
  // cannot continue the file. `lock` held.
  bool PlaceFirstBytes(HTTPRequest& req);
  // Ends the try's writing and closes the file. `lock` taken here.
  void CloseFile(HTTPRequest& req);
  void Finish(HTTPRequest& req);

  const std::shared_ptr<Download> download;   // shared by every try of the download
  std::mutex lock;                            // guards everything below
  std::unique_ptr<Runtime::FileStream> file;  // null until the request is about to be written; null again once closed
  std::int64_t resumeFrom = 0;                // the partial file's length when the request was written
  bool started = false;                       // the first body byte of a 2xx answer arrived
  bool restart = false;                       // the answer's range cannot continue the file: try again from 0
  bool closed = false;                        // the try is over; nothing more is written
};

std::shared_ptr<HTTPRequest> Attempt::Start(const std::shared_ptr<Download>& download) {
  auto attempt = std::make_shared<Attempt>(download);
  auto request = std::make_shared<HTTPRequest>(download->uri);
  // Weak: the request holds this step, which must not hold the request.
  std::weak_ptr<HTTPRequest> weak = request;
  request->SetOnThreadBeforeRequest(
      HTTPRequest::RequestCallBack([attempt](std::shared_ptr<HTTPRequest> req) { attempt->BeforeRequest(*req); }));
  request->SetOnThreadFrameProgress(HTTPRequest::FrameProgressCallBack(
      [attempt, weak](std::span<const std::uint8_t> buffer, int offset, int count) {
        if (std::shared_ptr<HTTPRequest> req = weak.lock())
          attempt->FrameProgress(*req, buffer.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count)));
      }));
  request->SetOnComplete(
      HTTPRequest::RequestCallBack([attempt](std::shared_ptr<HTTPRequest> req) { attempt->Complete(*req); }));
  request->Send();
  return request;
}

void Attempt::BeforeRequest(HTTPRequest& req) {
  std::int64_t length = 0;
  {
    std::lock_guard guard(lock);
    if (closed) return;
    try {
      file = std::make_unique<Runtime::FileStream>(download->partialName, Runtime::FileMode::OpenOrCreate,
                                                   Runtime::FileAccess::ReadWrite);
      file->SetPosition(0);
      length = file->Length();
      resumeFrom = length;
    } catch (...) {
      file.reset();
      Engine::LogConsole::LogError(Runtime::CurrentExceptionText());
      length = -1;
    }
  }
  if (length < 0) {
    req.Abort();
    return;
  }
  req.SetRequestHeader("Range", Format("bytes={0}-", length));
}

void Attempt::FrameProgress(HTTPRequest& req, std::span<const std::uint8_t> bytes) {
  const int status = req.StatusCode();
  if (status < 200 || status > 299) return;
  bool unusable = false;
  {
    std::lock_guard guard(lock);
    if (closed || !file || restart) return;
    if (!started) {
      started = true;
      unusable = !PlaceFirstBytes(req);
    }
    if (!unusable) file->Write(bytes);
  }
  if (unusable) req.Abort();
}

bool Attempt::PlaceFirstBytes(HTTPRequest& req) {
  const std::string range = req.GetResponseHeader("Content-Range");
  if (!Runtime::Text::StartsWithIgnoreCase(range, "bytes")) {
    file->SetLength(0);
    file->SetPosition(0);
    return true;
  }
  // Appended only where the file ends; a range from 0 is the whole file again.
  const std::optional<std::int64_t> start = RangeStart(range);
  if (start && *start == resumeFrom) {
    file->SetPosition(resumeFrom);
    return true;
  }
  if (start && *start == 0) {
    file->SetLength(0);
    file->SetPosition(0);
    return true;
  }
  restart = true;
  return false;
}

void Attempt::Complete(HTTPRequest& req) {
  CloseFile(req);
  Finish(req);
}

void Attempt::CloseFile(HTTPRequest& req) {
  std::lock_guard guard(lock);
  closed = true;
  if (!file) return;
  try {
    // A 2xx answer without a single body byte (an empty file) never emptied the old bytes.
    if (!started && req.IsSuccess() && req.StatusCode() != 206) file->SetLength(0);
    file->Flush();
  } catch (...) {
    Engine::LogConsole::LogError(Runtime::CurrentExceptionText());
  }
  file->Close();
  file.reset();
}

void Attempt::Finish(HTTPRequest& req) {
  bool restartFromZero = false;
  {
    std::lock_guard guard(lock);
    restartFromZero = restart;
  }
  const int status = req.StatusCode();
  if (req.IsSuccess()) {
    bool moved = false;
    try {
      if (Runtime::File::Exists(download->fileName)) Runtime::File::Delete(download->fileName);
      Runtime::File::Move(download->partialName, download->fileName);
      moved = true;
    } catch (...) {
      Engine::LogConsole::LogError(Runtime::CurrentExceptionText());
    }
    download->callBack(moved);
    return;
  }
  // 416: the partial file already reaches (or passes) the end; an unusable range: it cannot be
  // continued. Either way it goes, and the whole file is fetched once more.
  if ((status == 416 || restartFromZero) && !download->retried) {
    download->retried = true;
    try {
      Runtime::File::Delete(download->partialName);
    } catch (...) {
      Engine::LogConsole::LogError(Runtime::CurrentExceptionText());
    }
    Start(download);
    return;
  }
  Engine::LogConsole::Log(Format("Download Failed ({0}) \n{1}", HTTPRequest::StateName(req.State()), download->url));
  download->callBack(false);
}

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
  download->partialName = fileName + WebHelper::PartialSuffix;
  download->callBack = std::move(callBack);
  const std::string folder = Runtime::Directory::GetDirectoryName(fileName);
  if (!folder.empty() && !Runtime::Directory::Exists(folder)) Runtime::Directory::CreateDirectory(folder);
  return Attempt::Start(download);
}

}  // namespace Core
