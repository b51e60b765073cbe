// Resumable downloads: the partial file, the range asked for, the checks and the write-behind buffer, the final move.
#include "net/WebHelper.h"

#include "core/OutsideText.h"
#include "core/TextFormat.h"
#include "platform/engine/LogConsole.h"
#include "platform/runtime/Directory.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/ExceptionText.h"
#include "platform/runtime/File.h"
#include "platform/runtime/FileStream.h"
#include "platform/runtime/Md5.h"
#include "platform/runtime/TextUtil.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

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
  std::string url;                     // as the caller gave it, for the failure line
  Runtime::Uri uri;                    // the parsed url, asked for by every try
  std::string fileName;                // where the finished file goes
  std::string partialName;             // fileName + PartialSuffix
  WebHelper::DownloadOptions options;  // the caller's, the MD5 in lower case
  CallBack<bool> callBack;             // the caller's, called once on the main thread
  bool retried = false;                // main thread; the one new try after a 416 or an unusable range was made
};

// One try: its request's three steps, and the partial file while the request writes into it. The
// receiving thread checks and writes and the main thread closes; `lock` keeps the close from cutting into
// a write under way.
class Attempt {
 public:
  explicit Attempt(std::shared_ptr<Download> download) : download(std::move(download)) {}

  // Makes the try's request with its steps bound to a new try, and sends it; returns the request.
  static std::shared_ptr<HTTPRequest> Start(const std::shared_ptr<Download>& download);

  // Writing thread, before the request is written: opens the partial file and asks for the bytes from
  // its length on; aborts the request when the file cannot be opened.
  void BeforeRequest(HTTPRequest& req);
  // Receiving thread: body bytes of a 2xx answer are checked and go to the file, from where its range
  // says; a range that cannot continue the file, or bytes past the expected size, abort the request.
  void FrameProgress(HTTPRequest& req, std::span<const std::uint8_t> bytes);
  // Main thread, once the request has ended: closes the file, then checks it and moves it into place,
  // tries once more from 0, or reports the failure.
  void Complete(HTTPRequest& req);

 private:
  // The first body byte of a 2xx answer arrived: positions the file. False when the answer's range
  // cannot continue the file. `lock` held.
  bool PlaceFirstBytes(HTTPRequest& req);
  // The answer is the whole file: the partial file starts over. `lock` held.
  void StartOver();
  // Reads the kept bytes (those before resumeFrom) into the digest. `lock` held.
  void HashKept();
  // Adds body bytes to the write-behind buffer, writing it whenever it is full. `lock` held.
  void Buffer(std::span<const std::uint8_t> bytes);
  // Ends the try's writing: what is buffered goes to the file, which is measured, hashed and closed.
  void CloseFile(HTTPRequest& req);
  // Why the finished file is not the one expected, or empty. After CloseFile.
  std::string FailedCheck() const;
  void Finish(HTTPRequest& req);
  // Logs the failure line and tells the caller; with `discard` the partial file goes too.
  void Fail(const std::string& why, bool discard);

  const std::shared_ptr<Download> download;   // shared by every try of the download
  std::mutex lock;                            // guards everything below
  std::unique_ptr<Runtime::FileStream> file;  // null until the request is about to be written; null again once closed
  std::vector<std::uint8_t> pending;          // empty; body bytes not yet written, at most kWriteBehindBytes
  Runtime::Md5 md5;                           // of the file from 0, when an MD5 is expected and the body began
  std::int64_t resumeFrom = 0;                // the partial file's length when the request was written
  std::int64_t length = 0;                    // the file's length with every body byte so far written
  std::int64_t finalLength = -1;              // -1; the file's length when it was closed
  std::string digest;                         // empty; the closed file's MD5, when one is expected
  bool started = false;                       // the first body byte of a 2xx answer arrived
  bool restart = false;                       // the answer's range cannot continue the file: try again from 0
  bool closed = false;                        // the try is over; nothing more is written
  bool writeFailed = false;                   // the last bytes could not be written when the try ended
  std::string overrun;                        // empty; the body ran past the expected size
};

std::shared_ptr<HTTPRequest> Attempt::Start(const std::shared_ptr<Download>& download) {
  auto attempt = std::make_shared<Attempt>(download);
  auto request = std::make_shared<HTTPRequest>(download->uri);
  if (download->options.idleTimeoutSeconds >= 0) request->SetIdleTimeoutSeconds(download->options.idleTimeoutSeconds);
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
  // The completion may run inside Send; nothing of this try is touched after it.
  request->Send();
  return request;
}

void Attempt::BeforeRequest(HTTPRequest& req) {
  std::int64_t from = 0;
  {
    std::lock_guard guard(lock);
    if (closed) return;
    try {
      file = std::make_unique<Runtime::FileStream>(download->partialName, Runtime::FileMode::OpenOrCreate,
                                                   Runtime::FileAccess::ReadWrite);
      file->SetPosition(0);
      from = file->Length();
      // Longer than the whole file: those bytes can never be part of it.
      const std::int64_t size = download->options.size;
      if (size >= 0 && from > size) {
        file->SetLength(0);
        from = 0;
      }
      resumeFrom = from;
    } catch (...) {
      file.reset();
      Engine::LogConsole::LogError(Runtime::CurrentExceptionText());
      from = -1;
    }
  }
  if (from < 0) {
    req.Abort();
    return;
  }
  req.SetRequestHeader("Range", Format("bytes={0}-", from));
}

void Attempt::FrameProgress(HTTPRequest& req, std::span<const std::uint8_t> bytes) {
  const int status = req.StatusCode();
  if (status < 200 || status > 299) return;
  bool abort = false;
  bool first = false;
  {
    std::lock_guard guard(lock);
    if (closed || !file || restart || !overrun.empty()) return;
    if (!started) {
      started = first = true;
      abort = !PlaceFirstBytes(req);
    }
    const std::int64_t size = download->options.size;
    if (!abort && size >= 0 && length + static_cast<std::int64_t>(bytes.size()) > size) {
      overrun = Format("longer than {0} bytes", size);
      abort = true;
    }
    if (!abort) {
      if (!download->options.md5.empty()) md5.Update(bytes);
      Buffer(bytes);
      length += static_cast<std::int64_t>(bytes.size());
    }
  }
  if (abort) {
    req.Abort();
    return;
  }
  // The body flows: from now on the stall guard watches it.
  if (first && download->options.stallSeconds > 0) req.SetIdleTimeoutSeconds(download->options.stallSeconds);
}

bool Attempt::PlaceFirstBytes(HTTPRequest& req) {
  pending.reserve(WebHelper::kWriteBehindBytes);
  const std::string range = req.GetResponseHeader("Content-Range");
  if (!Runtime::Text::StartsWithIgnoreCase(range, "bytes")) {
    StartOver();
    return true;
  }
  // Appended only where the file ends; a range from 0 is the whole file again.
  const std::optional<std::int64_t> start = RangeStart(range);
  if (start && *start == resumeFrom) {
    if (!download->options.md5.empty()) HashKept();
    file->SetPosition(resumeFrom);
    length = resumeFrom;
    return true;
  }
  if (start && *start == 0) {
    StartOver();
    return true;
  }
  restart = true;
  return false;
}

void Attempt::StartOver() {
  file->SetLength(0);
  file->SetPosition(0);
  length = 0;
}

void Attempt::HashKept() {
  std::vector<std::uint8_t> block(64 * 1024);
  file->SetPosition(0);
  for (std::int64_t left = resumeFrom; left > 0;) {
    const int got = file->Read(std::span<std::uint8_t>(block).first(static_cast<std::size_t>(std::min<std::int64_t>(left, block.size()))));
    if (got <= 0) break;  // shorter than measured: the length check at the end fails it
    md5.Update(std::span<const std::uint8_t>(block).first(static_cast<std::size_t>(got)));
    left -= got;
  }
}

void Attempt::Buffer(std::span<const std::uint8_t> bytes) {
  // One write per full buffer: the file grows by kWriteBehindBytes at a time.
  while (!bytes.empty()) {
    const std::size_t take = std::min(bytes.size(), static_cast<std::size_t>(WebHelper::kWriteBehindBytes) - pending.size());
    pending.insert(pending.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
    bytes = bytes.subspan(take);
    if (pending.size() == static_cast<std::size_t>(WebHelper::kWriteBehindBytes)) {
      file->Write(pending);
      pending.clear();
    }
  }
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
    if (!pending.empty()) file->Write(pending);
    file->Flush();
    finalLength = file->Length();
    if (!download->options.md5.empty() && req.IsSuccess()) {
      if (started) {
        digest = Runtime::Md5::ToHex(md5.Final());
      } else {
        file->SetPosition(0);
        digest = Runtime::Md5::HexOf(*file);
      }
    }
  } catch (...) {
    writeFailed = true;
    Engine::LogConsole::LogError(Runtime::CurrentExceptionText());
  }
  pending = {};
  file->Close();
  file.reset();
}

std::string Attempt::FailedCheck() const {
  const WebHelper::DownloadOptions& options = download->options;
  if (options.size >= 0 && finalLength != options.size) return Format("{0} bytes, expected {1}", finalLength, options.size);
  if (!options.md5.empty() && digest != options.md5) return Format("MD5 {0}, expected {1}", digest, options.md5);
  return {};
}

void Attempt::Finish(HTTPRequest& req) {
  bool restartFromZero = false;
  std::string check;
  bool unwritten = false;
  {
    std::lock_guard guard(lock);
    restartFromZero = restart;
    unwritten = writeFailed;
    check = !overrun.empty() ? overrun : req.IsSuccess() && !unwritten ? FailedCheck() : std::string();
  }
  if (!check.empty()) {
    Fail(check, true);
    return;
  }
  const int status = req.StatusCode();
  if (req.IsSuccess() && !unwritten) {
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
  Fail(unwritten ? std::string("the file could not be written") : HTTPRequest::StateName(req.State()), false);
}

void Attempt::Fail(const std::string& why, bool discard) {
  Engine::LogConsole::Log(Format("Download Failed ({0}) \n{1}", why, QuoteOutside(download->url)));
  if (discard) {
    try {
      Runtime::File::Delete(download->partialName);
    } catch (...) {
      Engine::LogConsole::LogError(Runtime::CurrentExceptionText());
    }
  }
  download->callBack(false);
}

}  // namespace

std::shared_ptr<HTTPRequest> WebHelper::DownloadBinrary(const std::string& url, const std::string& fileName,
                                                        CallBack<bool> callBack) {
  return DownloadBinrary(url, fileName, std::move(callBack), DownloadOptions());
}

std::shared_ptr<HTTPRequest> WebHelper::DownloadBinrary(const std::string& url, const std::string& fileName,
                                                        CallBack<bool> callBack, const DownloadOptions& options) {
  std::optional<Runtime::Uri> uri = Runtime::Uri::TryCreate(url);
  if (!uri || (uri->Scheme() != "http" && uri->Scheme() != "https"))
    throw Runtime::ArgumentException("Invalid URI: " + QuoteOutside(url), "url");
  auto download = std::make_shared<Download>();
  download->url = url;
  download->uri = *uri;
  download->fileName = fileName;
  download->partialName = fileName + PartialSuffix;
  download->options = options;
  download->options.md5 = Runtime::Text::ToLower(options.md5);
  download->callBack = std::move(callBack);
  const std::string folder = Runtime::Directory::GetDirectoryName(fileName);
  if (!folder.empty() && !Runtime::Directory::Exists(folder)) Runtime::Directory::CreateDirectory(folder);
  return Attempt::Start(download);
}

}  // namespace Core
