// One asynchronous HTTP/1.1 exchange over the connection pool: sent once, completed once on the main thread.
#pragma once

#include "core/CallBack.h"
#include "net/CSocket.h"
#include "net/CSocketStream.h"
#include "net/HTTPHeaderTable.h"
#include "platform/runtime/MemoryStream.h"
#include "platform/runtime/Uri.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace Core {

// Make it with std::make_shared: a request keeps itself alive through the work under way (its pooled
// connection's callbacks, its place in the pool's waiting list, its queued completion) and is disposed
// right after its completion ran.
//
// Lifecycle: NOTSTARTED -> Send -> CONNECTING (waiting for a connection, writing, waiting for the response
// head; connection errors here are retried on a new connection while ConnectRetryLimit lasts; a followed
// redirect comes back here) -> PROCESSING (the body, sized or chunked) -> COMPLETED or ERROR; ABORTED by
// Abort. Every path ends with OnComplete, once, on the main thread, then the request's own Dispose.
//
// Threads: Send and Abort may be called on any thread (the system calls them on the main thread). The
// before-request hook and the writing of the request run on the thread that produced the connection (an
// I/O thread for a new one, a pool thread when Send found an idle one from the main thread, the giving
// thread for a request that waited); the response is decoded, and body bytes are handed to
// OnThreadFrameProgress, on the connection's reading thread.
//
// Lock: `sync` (recursive) guards the fields marked (sync). The decoder holds it while it parses and while
// it delivers body bytes, so Abort and Dispose wait for a delivery under way and never free or close what
// it uses; a consumer may call back into the request (Abort included) from OnThreadFrameProgress, but must
// not wait there for another thread that uses the request. It is never held while the pool is called, a
// request is written, or OnComplete runs.
class HTTPRequest : public std::enable_shared_from_this<HTTPRequest> {
 public:
  enum class HTTPRequestMethod : std::int32_t { GET = 0, POST = 1 };
  enum class HTTPRequestState : std::int32_t {
    NOTSTARTED = 0,
    CONNECTING = 1,  // waiting for a connection or for the response head
    PROCESSING = 2,  // receiving the body
    COMPLETED = 3,
    ERROR = 4,
    ABORTED = 5,
  };
  using RequestCallBack = CallBack<std::shared_ptr<HTTPRequest>>;
  // (the receive buffer, offset, count): the bytes are valid only during the call.
  using FrameProgressCallBack = CallBack<std::span<const std::uint8_t>, int, int>;
  using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

  static const HTTPHeaderTable EMPTY_DIC;           // an absent table of headers
  static const Bytes EMPTY_BYTES;                   // an empty body
  static constexpr int kMaxInitialReserve = 1 << 20;  // the default handler reserves at most this up front

  // A GET request.
  explicit HTTPRequest(const Runtime::Uri& uri);
  // A POST request with `toUploadData` as its body; `SubmitDataIsUTF8` selects the default content type.
  HTTPRequest(const Runtime::Uri& uri, std::vector<std::uint8_t> toUploadData, bool SubmitDataIsUTF8);
  ~HTTPRequest();
  HTTPRequest(const HTTPRequest&) = delete;
  HTTPRequest& operator=(const HTTPRequest&) = delete;

  // NOTSTARTED: asks the pool for a connection. Otherwise the warning "HTTPRequest is already {0} for
  // uri:{1}" and nothing else.
  void Send();
  // Ends a request that has not ended (ABORTED; its connection is closed), then the completion step: an
  // aborted request delivers OnComplete once with ABORTED; a later Abort delivers nothing.
  void Abort();

  // Replaces an earlier value. "Transfer-Encoding" (any case) is ignored: the body framing is the
  // codec's. A name or value holding a line break or NUL is refused with a warning (it would forge
  // header lines).
  void SetRequestHeader(const std::string& key, const std::string& value);
  // "Range: bytes={first}-" and "Range: bytes={first}-{last}".
  void SetRequestRangeHeader(int firstBytePos);
  void SetRequestRangeHeader(int firstBytePos, int lastBytePos);
  // The entry of exactly `key`, else the first whose name equals it ignoring case, else empty.
  std::string GetResponseHeader(const std::string& key) const;
  // COMPLETED with a status from 100 to 299.
  bool IsSuccess() const;
  // COMPLETED or ERROR with collected body bytes: their UTF-8 text; otherwise `def` (an empty body too).
  std::string GetDownloadedText(const std::string& def) const;
  // COMPLETED or ERROR: the body the default handler collected (null when none); otherwise null. The
  // stream is closed when the request is disposed; read it in OnComplete.
  std::shared_ptr<Runtime::MemoryStream> GetDownloadedStream() const;

  HTTPRequestMethod Method() const;
  void SetMethod(HTTPRequestMethod value);
  // The most body bytes the default handler keeps; beyond it the request fails. Negative: no cap.
  void SetMaxBodyBytes(std::int64_t value);
  int RedirectionLimit() const;  // default 3: redirects still followed
  void SetRedirectionLimit(int value);
  // Whether the last connection request of Send or a retry got a connection (false: the request waits in
  // the pool's queue); false once the request has completed.
  bool Processing() const { return processing.load(); }
  void SetProcessing(bool value) { processing.store(value); }

  // Called once, just before the request is first written, on the writing thread.
  RequestCallBack OnThreadBeforeRequest() const;
  void SetOnThreadBeforeRequest(RequestCallBack callBack);
  // Called once on the main thread when the request has ended; the request is disposed right after.
  RequestCallBack OnComplete() const;
  void SetOnComplete(RequestCallBack callBack);
  // Body bytes, on the reading thread; by default appended to the downloaded stream. A replacement does
  // not see the bodies of redirect answers that are followed.
  FrameProgressCallBack OnThreadFrameProgress() const;
  void SetOnThreadFrameProgress(FrameProgressCallBack callBack);

  HTTPRequestState State() const { return state.load(); }
  Runtime::Uri Uri() const;        // the target; replaced when a redirect is followed
  int StatusCode() const { return statusCode.load(); }  // -1 until a status line is parsed or when no connection was made

  // Framework use.
  HTTPHeaderTable RequestHeaders() const;
  HTTPHeaderTable ResponseHeaders() const;
  std::shared_ptr<CSocket> Socket() const;  // the connection in use, or null
  Bytes SubmitData() const;
  bool SubmitDataIsUTF8() const;
  int ContentLength() const;       // Content-Length, or for a chunked body the chunk sizes read so far
  bool ChunkedResponse() const;
  int ConnectRetryLimit() const;   // retries left for errors before the response head
  bool Disposed() const { return disposed.load(); }

  // The name of a state ("COMPLETED").
  static const char* StateName(HTTPRequestState value);

 private:
  enum class Outcome { ReceiveMore, Finish };

  CallBack<std::shared_ptr<CSocket>> ConnectionHandler();
  void OnConnection(std::shared_ptr<CSocket> connection);
  void OnThreadRecived(CSocketStream& stream);
  void OnThreadSocketErrored(std::shared_ptr<CSocket> connection, std::string err);
  // Writes the request to its connection on this thread, its head and body taken at once; stops when the
  // request no longer holds the connection it began with (an error took it away).
  void WriteRequest();
  // The response decoder's steps over the receive stream. `sync` held.
  Outcome Decode(CSocketStream& stream);
  Outcome DecodeBody(CSocketStream& stream);
  void Deliver(std::span<const std::uint8_t> buffer, int offset, int count);
  // Keep-alive or close, redirect or hand-back, then the completion step.
  void Finish();
  void CompletionStep();
  // Main thread, once, after the completion: aborts what still runs and drops every buffer and callback.
  void Dispose();
  void DefaultFrameProgress(std::span<const std::uint8_t> buffer, int offset, int count);
  std::string ResponseHeaderLocked(const std::string& key) const;  // `sync` held

  mutable std::recursive_mutex sync;                            // see the class comment
  std::atomic<HTTPRequestState> state{HTTPRequestState::NOTSTARTED};
  std::atomic<int> statusCode{-1};
  std::atomic<bool> processing{false};
  std::atomic<bool> disposed{false};
  // false; the request is being written and its last write has not begun: an answer now comes early and
  // the connection cannot be given back
  std::atomic<bool> writing{false};
  HTTPRequestMethod method = HTTPRequestMethod::GET;            // (sync)
  HTTPHeaderTable requestHeaders;                               // (sync) empty; capacity 4 once set
  HTTPHeaderTable responseHeaders;                              // (sync) empty until a head is parsed
  Runtime::Uri uri;                                             // (sync)
  std::shared_ptr<CSocket> socket;                              // (sync) null; the pooled connection lent to us
  Bytes submitData = EMPTY_BYTES;                               // (sync) the body; empty for GET
  bool submitDataIsUTF8 = true;                                 // (sync)
  std::shared_ptr<Runtime::MemoryStream> downloadedData;        // (sync) null until the first body byte
  int remainLength = -1;                                        // (sync) see Decode
  int contentLength = 0;                                        // (sync)
  bool chunkedResponse = false;                                 // (sync)
  int chunkedPosition = 0;                                      // (sync) next size line; -1 after the last
  int redirectionLimit = 3;                                     // (sync)
  std::int64_t maxBodyBytes = -1;                               // (sync) -1: no cap on the kept body
  int connectRetryLimit = 0;                                    // (sync) MAX_CONNECTION_PRE_DOMAIN at construction
  RequestCallBack onThreadBeforeRequest;                        // (sync)
  RequestCallBack onComplete;                                   // (sync)
  FrameProgressCallBack onThreadFrameProgress;                  // (sync) the default handler at first
  FrameProgressCallBack defaultFrameProgress;                   // the default handler, for comparison
};

}  // namespace Core
