// Resumable file downloads over the HTTP client: the body goes to "<file>.tmp", moved into place when complete.
#pragma once

#include "core/CallBack.h"
#include "net/HTTPRequest.h"

#include <memory>
#include <string>

namespace Core {

// Static. A download writes wherever it is told: callers keep their paths inside their own folders.
class WebHelper {
 public:
  static constexpr const char* PartialSuffix = ".part~";
  // Downloads `url` into `fileName`, resuming from "<fileName>.tmp" when one is left from an earlier try.
  // The folder of `fileName` is made when missing. The request asks for the bytes from the temporary
  // file's length on ("Range: bytes={length}-"); a 206 answer whose Content-Range starts exactly there is
  // appended, any other 2xx answer rewrites the file from 0 (a 206 starting elsewhere than 0 makes one new
  // download of the whole file). A 416 answer (the temporary file is already as long as the file, or
  // longer) deletes the temporary file and downloads once more from 0. Bodies of other answers are not
  // written. Body bytes are written on the receiving thread.
  //
  // `callBack` receives true on the main thread once the file is in place (an existing `fileName` is
  // replaced), or false: the line "Download Failed ({state}) \n{url}" is logged and the temporary file is
  // kept for a later try. Returns the request of the first try, already sent. Throws
  // Runtime::ArgumentException when `url` is not an absolute http or https URI.
  static std::shared_ptr<HTTPRequest> DownloadBinrary(const std::string& url, const std::string& fileName,
                                                      CallBack<bool> callBack);
};

}  // namespace Core
