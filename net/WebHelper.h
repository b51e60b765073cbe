// Resumable file downloads over the HTTP client: the body goes to a partial file, moved into place when complete.
#pragma once

#include "core/CallBack.h"
#include "net/HTTPRequest.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Core {

// Static. A download writes wherever it is told: callers keep their paths inside their own folders.
class WebHelper {
 public:
  // Appended to a target's path to name its partial file. A name no listed path may end a segment in, so a
  // partial file never stands where another download's target or partial does.
  static constexpr const char* PartialSuffix = ".part~";
  static constexpr int kWriteBehindBytes = 256 * 1024;  // body bytes gathered before one write to the file
  static constexpr double kStallSeconds = 10;           // the stall guard's default

  // What a download is checked against and how long it may be silent. The defaults check nothing.
  struct DownloadOptions {
    std::int64_t size = -1;          // -1: unknown; else the file's length: a body that would make the file
                                     // longer ends the try at once, a finished file of another length fails
    std::string md5;                 // empty: unknown; else the file's MD5 (32 hexadecimal digits, any case),
                                     // over the whole file, the kept bytes of a resumed one included
    double idleTimeoutSeconds = -1;  // below 0: HTTPRequest::DefaultIdleTimeoutSeconds; no byte for this
                                     // long before the body began fails the try (0: no time-out)
    double stallSeconds = kStallSeconds;  // once the body flows: no byte for this long fails the try (the
                                          // stall guard; <= 0: the idle time-out goes on)
  };

  // Downloads `url` into `fileName`, resuming from its partial file (fileName + PartialSuffix) when one is
  // left from an earlier try. The folder of `fileName` is made when missing. The request asks for the bytes
  // from the partial file's length on ("Range: bytes={length}-"); a 206 answer whose Content-Range starts
  // exactly there is appended, any other 2xx answer rewrites the file from 0 (a 206 starting elsewhere than
  // 0 makes one new download of the whole file). A 416 answer (the partial file is already as long as the
  // file, or longer) deletes the partial file and downloads once more from 0. Bodies of other answers are
  // not written. Body bytes are checked (length and MD5) as they arrive on the receiving thread and written
  // kWriteBehindBytes at a time, the rest when the request ends, so the partial file may lag the body by
  // less than that; the target only ever appears whole, by the final move.
  //
  // `callBack` receives true on the main thread once the file is in place (an existing `fileName` is
  // replaced), or false: the line "Download Failed ({state or failed check}) \n{url}" is logged and the
  // partial file is kept for a later try, unless a check failed (its bytes can never make the file: it is
  // deleted). The callback may run inside this call, when the request fails before any I/O (a cached empty
  // resolution). Returns the request of the first try, already sent. Throws Runtime::ArgumentException when
  // `url` is not an absolute http or https URI.
  static std::shared_ptr<HTTPRequest> DownloadBinrary(const std::string& url, const std::string& fileName,
                                                      CallBack<bool> callBack);
  static std::shared_ptr<HTTPRequest> DownloadBinrary(const std::string& url, const std::string& fileName,
                                                      CallBack<bool> callBack, const DownloadOptions& options);
};

}  // namespace Core
