// The request's life: connection hand-over, response decoding, redirects, retries, completion and disposal.
#include "net/HTTPRequest.h"

#include "core/TextFormat.h"
#include "core/ThreadHelper.h"
#include "net/CSocketHTTP.h"
#include "net/HTTPConnections.h"
#include "net/HTTPProcesser.h"
#include "platform/engine/LogConsole.h"
#include "platform/runtime/ExceptionText.h"
#include "platform/runtime/TextUtil.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

namespace Core {
namespace {

using State = HTTPRequest::HTTPRequestState;

// These are the statuses that Finish may follow; any other, 304 or 308 for example, never enters
// its redirect branch.
bool IsRedirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307; }

// The explicit length 3 keeps the NUL in the searched set; built from the bare literal, the string
// would end before it.
bool HasLineBreak(const std::string& text) { return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos; }

}  // namespace

const HTTPHeaderTable HTTPRequest::EMPTY_DIC;
const HTTPRequest::Bytes HTTPRequest::EMPTY_BYTES = std::make_shared<const std::vector<std::uint8_t>>();

// The default handler is bound to the plain this pointer, since shared_from_this cannot be used
// until a shared_ptr owns the object.
HTTPRequest::HTTPRequest(const Runtime::Uri& uri) : uri(uri) {
  connectRetryLimit = HTTPConnections::MAX_CONNECTION_PRE_DOMAIN;
  // Kept beside onThreadFrameProgress so that Deliver can tell by comparison whether a consumer
  // has replaced the handler.
  defaultFrameProgress = FrameProgressCallBack(this, &HTTPRequest::DefaultFrameProgress);
  onThreadFrameProgress = defaultFrameProgress;
}

// The body moves into a shared, immutable vector: WriteRequest takes a reference to it and writes
// without the lock, even while Dispose swaps submitData for the empty body.
HTTPRequest::HTTPRequest(const Runtime::Uri& uri, std::vector<std::uint8_t> toUploadData, bool SubmitDataIsUTF8)
    : HTTPRequest(uri) {
  method = HTTPRequestMethod::POST;
  submitData = std::make_shared<const std::vector<std::uint8_t>>(std::move(toUploadData));
  submitDataIsUTF8 = SubmitDataIsUTF8;
}

HTTPRequest::~HTTPRequest() = default;

const char* HTTPRequest::StateName(HTTPRequestState value) {
  switch (value) {
    case State::NOTSTARTED: return "NOTSTARTED";
    case State::CONNECTING: return "CONNECTING";
    case State::PROCESSING: return "PROCESSING";
    case State::COMPLETED: return "COMPLETED";
    case State::ERROR: return "ERROR";
    case State::ABORTED: return "ABORTED";
  }
  return "UNKNOWN";
}

CallBack<std::shared_ptr<CSocket>> HTTPRequest::ConnectionHandler() {
  // Holds the request: it lives while it waits in the pool or for a connect.
  auto self = shared_from_this();
  return CallBack<std::shared_ptr<CSocket>>([self](std::shared_ptr<CSocket> connection) { self->OnConnection(std::move(connection)); });
}

// The state is checked and changed under one lock, so of two concurrent calls only one gets past
// NOTSTARTED. The pool is called after the lock is released, with a copy of the target.
void HTTPRequest::Send() {
  Runtime::Uri target;
  {
    std::lock_guard guard(sync);
    if (state != State::NOTSTARTED) {
      Engine::LogConsole::LogWarning(Format("HTTPRequest is already {0} for uri:{1}", StateName(state), uri.ToString()));
      return;
    }
    state = State::CONNECTING;
    target = uri;
  }
  const bool assigned = HTTPConnections::PreConnection(target, ConnectionHandler());
  std::lock_guard guard(sync);
  // The request may have ended before PreConnection returned. Its completion has then set
  // processing to false, or is about to, and the pool's late answer must not overwrite that.
  if (state == State::CONNECTING || state == State::PROCESSING) processing = assigned;
}

// Takes what the pool hands over. A request that is no longer CONNECTING gives the connection
// back, a null connection ends it as ERROR, and otherwise the connection becomes the request's
// socket and is written to on this thread.
void HTTPRequest::OnConnection(std::shared_ptr<CSocket> connection) {
  Runtime::Uri target;
  RequestCallBack hook;
  bool giveBack = false;
  bool failed = false;
  {
    std::lock_guard guard(sync);
    target = uri;
    if (state != State::CONNECTING) {
      giveBack = true;  // aborted meanwhile
    } else if (!connection) {
      state = State::ERROR;
      // Needed after a followed redirect: without it a 302 from the earlier hop would still be
      // reported although no connection was made.
      statusCode = -1;
      failed = true;
    } else {
      socket = connection;
      // Moved out under the lock, so a retry or a redirect hop finds it empty; it is called below
      // without the lock.
      hook = std::move(onThreadBeforeRequest);
      onThreadBeforeRequest = nullptr;
    }
  }
  if (giveBack) {
    HTTPConnections::PutConnection(target, std::move(connection));
    // Abort runs the completion step too. Whichever call comes first takes onComplete, and the
    // other finds none.
    CompletionStep();
    return;
  }
  if (failed) {
    CompletionStep();
    return;
  }

  auto http = std::static_pointer_cast<CSocketHTTP>(connection);
  auto self = shared_from_this();
  connection->SetIsReceiving(true);
  http->ClearConnectCallBack();
  // Both handlers are in place before StartReceiving, so neither an answer nor an error can arrive
  // without a receiver. Each holds self, which keeps the request alive while the connection keeps
  // them.
  connection->SetOnThreadSocketErrored(CSocket::ErroredCallBack(
      [self](std::shared_ptr<CSocket> failing, std::string err) { self->OnThreadSocketErrored(std::move(failing), std::move(err)); }));
  connection->SetOnThreadSocketRecived(CSocket::RecivedCallBack([self](CSocketStream& stream) { self->OnThreadRecived(stream); }));
  // Set before receiving starts, because an answer can be read on another thread while the request
  // is still being written; Finish reads this flag.
  writing = true;
  try {
    if (hook) hook(self);
    if (http->StartReceiving()) WriteRequest();
  } catch (...) {
    // An exception from the hook or from a write is treated like a socket error: while the state
    // is still CONNECTING it uses up a retry. If the reading thread has already reported this
    // connection, the call does nothing.
    OnThreadSocketErrored(connection, Runtime::CurrentExceptionText());
  }
  writing = false;
}

void HTTPRequest::WriteRequest() {
  // Taken at once: the request may be aborted and disposed on another thread while its bytes are written.
  std::shared_ptr<CSocket> connection;
  HTTPRequestHead head;
  Bytes body;
  {
    std::lock_guard guard(sync);
    connection = socket;
    head.method = method == HTTPRequestMethod::GET ? "GET" : "POST";
    head.target = uri.PathAndQuery();
    head.host = uri.Host();
    head.port = uri.Port();
    head.headers = requestHeaders;
    head.bodyIsUTF8 = submitDataIsUTF8;
    // submitData starts as a copy of EMPTY_BYTES, which is still null for a request built during
    // static initialisation ahead of this file's; body must not be null below.
    body = submitData ? submitData : EMPTY_BYTES;
  }
  head.keepAlive = HTTPConnections::MAX_CONNECTION_PRE_DOMAIN > 0;
  // Must be the size of the very body passed to the writer: the head's framing line is chosen from
  // it, and the bytes are framed to match.
  head.bodyLength = body->size();
  auto http = std::dynamic_pointer_cast<CSocketHTTP>(connection);
  // The socket is null here when the hook aborted the request or an error took the connection
  // away.
  if (!http) return;
  HTTPProcesser::WriteRequest(HTTPProcesser::EncodeRequestHead(head), *body,
                              [&](std::span<const std::uint8_t> bytes, bool last) {
                                if (Socket() != connection) return false;
                                // From the last write on, an answer is no longer early.
                                if (last) writing = false;
                                // The flag is cleared before this call because the answer may be
                                // read before Send returns; cleared afterwards, Finish could close
                                // a connection that is fit for reuse.
                                http->Send(bytes, last);
                                return true;
                              });
}

void HTTPRequest::OnThreadRecived(CSocketStream& stream) {
  if (Disposed()) return;
  Outcome outcome = Outcome::Finish;
  std::shared_ptr<CSocket> connection;
  {
    std::lock_guard guard(sync);
    // Checked again because Dispose may have run while this thread waited for the lock.
    if (Disposed()) return;
    outcome = Decode(stream);
    connection = socket;
  }
  if (outcome == Outcome::ReceiveMore) {
    if (auto http = std::dynamic_pointer_cast<CSocketHTTP>(connection)) http->StartReceiving();
    return;
  }
  Finish();
}

// Parses the head once, then hands over to DecodeBody. An exception thrown here passes through
// OnThreadRecived to the connection and comes back as a socket error: retried before the head is
// complete, final after it.
HTTPRequest::Outcome HTTPRequest::Decode(CSocketStream& stream) {
  // A body pass after a read: what an earlier pass kept lies at the front (the one exception, a
  // chunk-size line still incomplete, is found again through ChunkedPosition), so the bytes at hand run
  // from 0, not from where the new ones begin.
  if (state == State::PROCESSING) stream.SetPosition(0);
  if (state == State::CONNECTING) {
    HTTPResponseHead head;
    if (!HTTPProcesser::TryDecodeHeaders(stream, head)) return Outcome::ReceiveMore;
    // The table is empty here (a followed redirect cleared it), so the head's table takes its place.
    responseHeaders = std::move(head.headers);
    statusCode = head.status;
    // Just past the head's blank line, where the first chunk-size line of a chunked body begins.
    chunkedPosition = static_cast<int>(stream.Position());
    chunkedResponse = head.chunked;
    state = State::PROCESSING;
    // For a chunked body, -1 means that a size line comes next; for a sized body it is replaced
    // below. These resets also clear what an earlier redirect hop left.
    remainLength = -1;
    contentLength = 0;
    if (!chunkedResponse) {
      if (!head.contentLength) {
        // Missing, or negative, malformed or oversized: the request ends, nothing is read on its word.
        const std::string text = ResponseHeaderLocked("Content-Length");
        if (!text.empty())
          Engine::LogConsole::LogWarning(Format("HTTPRequest bad Content-Length:{0} for uri:{1}", text, uri.ToString()));
        state = State::ERROR;
        return Outcome::Finish;
      }
      // With "Content-Length: 0" nothing remains, and DecodeBody completes the request in its
      // first round without another read.
      remainLength = contentLength = *head.contentLength;
    }
  }
  // Reached in another state when, for example, Abort ran while the reading thread waited for the
  // lock.
  if (state != State::PROCESSING) return Outcome::Finish;
  return DecodeBody(stream);
}

// remainLength counts the sized bytes left, or a chunk's data plus its 2 end bytes. For
// "5\r\nhello\r\n0\r\n\r\n" it goes to 7, then 2 once "hello" is delivered, then -1 after the line
// end. The 10 used bytes are dropped, size 0 sets it to 2, and the final line end brings it to 0:
// COMPLETED.
HTTPRequest::Outcome HTTPRequest::DecodeBody(CSocketStream& stream) {
  for (;;) {
    if (chunkedResponse && remainLength < 0) {
      stream.SetPosition(chunkedPosition);
      int size = -1;
      if (!HTTPProcesser::TryDecodeChunkedSize(stream, size)) {
        // The part of the line at hand stays where it is and the next read appends to it: "1F" now
        // and "4\r\n" later are parsed together as 1F4, 500 bytes.
        stream.SetPosition(stream.Length());
        return Outcome::ReceiveMore;
      }
      // Written as a subtraction so that the check itself cannot overflow; size is never negative
      // here.
      if (contentLength > INT_MAX - size) throw std::runtime_error("HTTP chunked body too long");
      remainLength = size + 2;  // TryDecodeChunkedSize keeps size + 2 within range
      contentLength += size;
      // Marks the last chunk. Its line end then leads to 0, finished, instead of -1, another size
      // line, and the reset after the move below leaves the mark alone.
      if (size == 0) chunkedPosition = -1;
    }

    std::span<std::uint8_t> buffer = stream.GetBuffer();
    const int length = static_cast<int>(stream.Length());
    int position = static_cast<int>(stream.Position());
    const int atHand = length - position;
    if (remainLength > 0 && atHand > 0) {
      // The chunk's 2 end bytes are counted in remainLength but must not reach the consumer.
      const int n = std::min(atHand, chunkedResponse ? remainLength - 2 : remainLength);
      if (n > 0) {
        remainLength -= n;
        Deliver(buffer, position, n);
        position += n;
        stream.SetPosition(position);
      }
    }

    bool needMore = false;
    if (chunkedResponse && remainLength == 2) {
      // Both bytes are needed to judge the end. A lone "\r" is moved to the front, and
      // remainLength stays 2 for the next pass.
      if (length - position >= 2) {
        if (HTTPProcesser::TryDecodeChunkedEnd(stream))
          remainLength = chunkedPosition == -1 ? 0 : -1;
        else
          state = State::ERROR;
      } else {
        needMore = true;  // the chunk's end comes with the next read
      }
    }

    // What is left goes to the front; the next read appends after it.
    position = static_cast<int>(stream.Position());
    const int left = length - position;
    // memmove, because source and target overlap when more bytes are left than were used.
    if (position > 0 && left > 0) std::memmove(buffer.data(), buffer.data() + position, static_cast<std::size_t>(left));
    stream.SetPosition(0);
    stream.SetLength(left);
    // After the move, the next size line is looked for at the front.
    if (chunkedPosition != -1) chunkedPosition = 0;

    if (state != State::PROCESSING) return Outcome::Finish;  // a bad chunk end, or the consumer aborted
    if (remainLength == 0) {
      state = State::COMPLETED;
      return Outcome::Finish;
    }
    if (needMore || (remainLength > 0 && left == 0)) {
      // The next read appends behind the bytes kept, and Decode goes back to 0 before it parses
      // them.
      stream.SetPosition(left);
      return Outcome::ReceiveMore;
    }
  }
}

void HTTPRequest::Deliver(std::span<const std::uint8_t> buffer, int offset, int count) {
  // A copy, so a consumer that replaces or clears the callback during the call does not destroy
  // what is running. With no callback the bytes are dropped.
  FrameProgressCallBack progress = onThreadFrameProgress;
  // The body of a redirect answer that will be followed is nobody's business but the default collector's.
  if (!(progress == defaultFrameProgress) && redirectionLimit > 0 && IsRedirect(statusCode)) return;
  if (progress) progress(buffer, offset, count);
}

void HTTPRequest::DefaultFrameProgress(std::span<const std::uint8_t> buffer, int offset, int count) {
  std::lock_guard guard(sync);
  if (Disposed()) return;
  if (!downloadedData) {
    // The announced length sizes the stream, but no more than 1 MiB is reserved on a server's word; the
    // stream grows from there as bytes really arrive.
    downloadedData = std::make_shared<Runtime::MemoryStream>(std::clamp(contentLength, 0, kMaxInitialReserve));
  }
  // The frame is tested before it is written: with a cap of 100 and 90 bytes held, 10 more are
  // kept, while 11 abort the request and none of them is stored. A followed redirect empties the
  // stream, so the count starts again.
  if (maxBodyBytes >= 0 && downloadedData->Length() + count > maxBodyBytes) {
    Engine::LogConsole::LogWarning(Format("HTTPRequest: the body passed its cap of {0} bytes", maxBodyBytes));
    Abort();
    return;
  }
  downloadedData->Write(buffer.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count)));
}

void HTTPRequest::SetMaxBodyBytes(std::int64_t value) {
  std::lock_guard guard(sync);
  maxBodyBytes = value;
}

// All decisions are made under the lock and carried out after it. Taking the socket by exchange
// gives it a single owner, so a concurrent Abort or error report cannot dispose of the same
// connection.
void HTTPRequest::Finish() {
  std::shared_ptr<CSocket> closing;
  std::shared_ptr<CSocket> giving;
  Runtime::Uri from;
  Runtime::Uri to;
  bool follow = false;
  {
    std::lock_guard guard(sync);
    const std::string connectionHeader = ResponseHeaderLocked("Connection");
    // An answer that came before the request's last write leaves the connection mid-request: it can serve
    // nobody else.
    if (connectionHeader.empty() || Runtime::Text::EqualsIgnoreCase(connectionHeader, "close") || writing)
      closing = std::exchange(socket, nullptr);

    const int status = statusCode;
    // With a limit of 3, three redirects are followed; a fourth redirect answer skips this branch
    // and ends as COMPLETED with its own status.
    if (state == State::COMPLETED && redirectionLimit > 0 && IsRedirect(status)) {
      std::optional<Runtime::Uri> location = Runtime::Uri::TryCreate(ResponseHeaderLocked("Location"));
      // A followed redirect sends the same method and body again, as WriteRequest reads them
      // afresh. A 303 to a POST is not followed and ends as ERROR, as does a Location that cannot
      // be parsed or has another scheme.
      bool allowed = (status != 303 || method == HTTPRequestMethod::GET) && location &&
                     (location->Scheme() == "http" || location->Scheme() == "https");
      if (allowed && uri.Scheme() == "https" && location->Scheme() == "http") {
        // What was asked over TLS is never continued in the clear.
        Engine::LogConsole::LogWarning(
            Format("HTTPRequest redirect from {0} to {1} refused", uri.ToString(), location->ToString()));
        allowed = false;
      }
      if (allowed) {
        state = State::CONNECTING;
        --redirectionLimit;
        // Set at the first hop only: later hops find it present, so it goes on naming the first
        // address, or whatever the caller set.
        if (!requestHeaders.Contains("Referer")) requestHeaders.Set("Referer", uri.ToString());
        // A Host set for one origin must not be sent to another.
        if (HTTPConnections::OriginKey(*location) != HTTPConnections::OriginKey(uri)) requestHeaders.Remove("Host");
        giving = std::exchange(socket, nullptr);
        // The old connection goes back under the address it was opened for, so this is copied
        // before uri is replaced.
        from = uri;
        uri = *location;
        to = uri;
        responseHeaders.Clear();
        // The default collector also stored the redirect's body; it is emptied so that only the
        // final answer's bytes remain.
        if (downloadedData) downloadedData->SetLength(0);
        follow = true;
      } else {
        state = State::ERROR;
      }
    }
    if (!follow) {
      // Only a fully read answer leaves the connection at a clean boundary. After an error unread
      // bytes may remain, so it is closed.
      if (state == State::COMPLETED)
        giving = std::exchange(socket, nullptr);
      else if (socket)
        closing = std::exchange(socket, nullptr);
      from = uri;
    }
  }
  if (closing) closing->Dispose();
  HTTPConnections::PutConnection(from, std::move(giving));
  if (follow) {
    HTTPConnections::PreConnection(to, ConnectionHandler());
    return;
  }
  CompletionStep();
}

// A report counts only for the connection in use. The reading thread and the writer may both
// report the same one; the first clears socket, and the second is ignored.
void HTTPRequest::OnThreadSocketErrored(std::shared_ptr<CSocket> connection, std::string) {
  Runtime::Uri target;
  bool retry = false;
  {
    std::lock_guard guard(sync);
    if (!connection || connection != socket) return;
    socket = nullptr;
    target = uri;
    if (state == State::CONNECTING) {
      // No complete head yet: a stale pooled connection, a failed write or a malformed head. Again on a
      // new connection while the budget lasts; the before-request hook is not called again.
      retry = connectRetryLimit-- > 0;
    }
    // Once the body has begun there is no retry, since the consumer may already hold bytes that a
    // second answer would deliver again.
    if (!retry) state = State::ERROR;
  }
  connection->Dispose();
  if (retry) {
    const bool assigned = HTTPConnections::PreConnection(target, ConnectionHandler());
    std::lock_guard guard(sync);
    if (state == State::CONNECTING || state == State::PROCESSING) processing = assigned;
    return;
  }
  HTTPConnections::PutConnection(target, nullptr);
  CompletionStep();
}

// The new state is set under the lock, so a connection handed over later is given back and a
// waiting decoder stops. On a request that has already ended only the completion step runs.
void HTTPRequest::Abort() {
  std::shared_ptr<CSocket> closing;
  Runtime::Uri target;
  bool ended = false;
  {
    std::lock_guard guard(sync);
    if (state == State::NOTSTARTED || state == State::CONNECTING || state == State::PROCESSING) {
      state = State::ABORTED;
      closing = std::exchange(socket, nullptr);
      target = uri;
      ended = true;
    }
  }
  if (closing) closing->Dispose();
  if (ended) HTTPConnections::PutConnection(target, nullptr);
  CompletionStep();
}

// Moving onComplete out under the lock is what makes it run once, however many paths end here. The
// queued task holds self, so the request lives until the main thread has run it.
void HTTPRequest::CompletionStep() {
  RequestCallBack callBack;
  {
    std::lock_guard guard(sync);
    processing = false;
    callBack = std::move(onComplete);
    onComplete = nullptr;
  }
  auto self = shared_from_this();
  if (!callBack) {
    // Dispose calls Abort, which comes back here; without this check each Dispose would queue
    // another.
    if (Disposed()) return;
    ThreadHelper::QueueOnMainThread([self] { self->Dispose(); });
    return;
  }
  ThreadHelper::QueueOnMainThread([self, callBack] {
    try {
      callBack(self);
    } catch (...) {
      Engine::LogConsole::LogError(Runtime::CurrentExceptionText());
    }
    self->Dispose();
  });
}

void HTTPRequest::Dispose() {
  // The flag is raised before Abort, so the completion step inside it sees a disposed request and
  // queues nothing.
  if (disposed.exchange(true)) return;
  Abort();
  std::shared_ptr<Runtime::MemoryStream> data;
  {
    std::lock_guard guard(sync);
    // Dropping the callbacks also breaks the cycle of a callback that itself holds the request.
    onThreadBeforeRequest = nullptr;
    onComplete = nullptr;
    onThreadFrameProgress = nullptr;
    requestHeaders.Clear();
    responseHeaders.Clear();
    submitData = EMPTY_BYTES;
    data = std::exchange(downloadedData, nullptr);
    if (data) data->Close();
  }
}

void HTTPRequest::SetRequestHeader(const std::string& key, const std::string& value) {
  if (Runtime::Text::EqualsIgnoreCase(key, "Transfer-Encoding")) return;
  if (key.empty() || HasLineBreak(key) || HasLineBreak(value)) {
    Engine::LogConsole::LogWarning("HTTPRequest header refused: a name or value with a line break");
    return;
  }
  std::lock_guard guard(sync);
  if (requestHeaders.Empty()) requestHeaders = HTTPHeaderTable(4);
  requestHeaders.Set(key, value);
}

void HTTPRequest::SetRequestRangeHeader(int firstBytePos) { SetRequestHeader("Range", Format("bytes={0}-", firstBytePos)); }

// Both ends are included: 0 and 499 ask for the first 500 bytes.
void HTTPRequest::SetRequestRangeHeader(int firstBytePos, int lastBytePos) {
  SetRequestHeader("Range", Format("bytes={0}-{1}", firstBytePos, lastBytePos));
}

// A missing header and an empty one look the same to the caller; Finish and Decode treat them
// alike.
std::string HTTPRequest::ResponseHeaderLocked(const std::string& key) const {
  const std::string* value = responseHeaders.FindIgnoreCase(key);
  return value ? *value : std::string();
}

std::string HTTPRequest::GetResponseHeader(const std::string& key) const {
  std::lock_guard guard(sync);
  return ResponseHeaderLocked(key);
}

// A redirect answer left unfollowed because the limit was 0 is COMPLETED, yet not a success.
bool HTTPRequest::IsSuccess() const {
  const int status = StatusCode();
  return State() == State::COMPLETED && status >= 100 && status <= 299;
}

// After an ERROR the text may be only part of the body. Its length is the stream's position, where
// the collector's last write ended, so seeking in the stream from GetDownloadedStream changes the
// result.
std::string HTTPRequest::GetDownloadedText(const std::string& def) const {
  const HTTPRequestState current = State();
  std::lock_guard guard(sync);
  if ((current != State::COMPLETED && current != State::ERROR) || !downloadedData) return def;
  auto bytes = downloadedData->GetBuffer();
  return std::string(reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(downloadedData->Position()));
}

std::shared_ptr<Runtime::MemoryStream> HTTPRequest::GetDownloadedStream() const {
  const HTTPRequestState current = State();
  if (current != State::COMPLETED && current != State::ERROR) return nullptr;
  std::lock_guard guard(sync);
  return downloadedData;
}

HTTPRequest::HTTPRequestMethod HTTPRequest::Method() const {
  std::lock_guard guard(sync);
  return method;
}

// WriteRequest reads the method when it runs, so a change made in the before-request hook still
// applies.
void HTTPRequest::SetMethod(HTTPRequestMethod value) {
  std::lock_guard guard(sync);
  method = value;
}

int HTTPRequest::RedirectionLimit() const {
  std::lock_guard guard(sync);
  return redirectionLimit;
}

// At 0 no redirect is followed, and a replacement progress handler then receives the redirect's
// body too.
void HTTPRequest::SetRedirectionLimit(int value) {
  std::lock_guard guard(sync);
  redirectionLimit = value;
}

HTTPRequest::RequestCallBack HTTPRequest::OnThreadBeforeRequest() const {
  std::lock_guard guard(sync);
  return onThreadBeforeRequest;
}

void HTTPRequest::SetOnThreadBeforeRequest(RequestCallBack callBack) {
  std::lock_guard guard(sync);
  onThreadBeforeRequest = std::move(callBack);
}

HTTPRequest::RequestCallBack HTTPRequest::OnComplete() const {
  std::lock_guard guard(sync);
  return onComplete;
}

void HTTPRequest::SetOnComplete(RequestCallBack callBack) {
  std::lock_guard guard(sync);
  onComplete = std::move(callBack);
}

HTTPRequest::FrameProgressCallBack HTTPRequest::OnThreadFrameProgress() const {
  std::lock_guard guard(sync);
  return onThreadFrameProgress;
}

// With a replacement the default collector does not run: GetDownloadedText returns its default,
// GetDownloadedStream returns null, and the body cap is not applied.
void HTTPRequest::SetOnThreadFrameProgress(FrameProgressCallBack callBack) {
  std::lock_guard guard(sync);
  onThreadFrameProgress = std::move(callBack);
}

Runtime::Uri HTTPRequest::Uri() const {
  std::lock_guard guard(sync);
  return uri;
}

HTTPHeaderTable HTTPRequest::RequestHeaders() const {
  std::lock_guard guard(sync);
  return requestHeaders;
}

// Returns a copy. Dispose clears the table, so it has to be read by the end of OnComplete.
HTTPHeaderTable HTTPRequest::ResponseHeaders() const {
  std::lock_guard guard(sync);
  return responseHeaders;
}

std::shared_ptr<CSocket> HTTPRequest::Socket() const {
  std::lock_guard guard(sync);
  return socket;
}

HTTPRequest::Bytes HTTPRequest::SubmitData() const {
  std::lock_guard guard(sync);
  return submitData;
}

bool HTTPRequest::SubmitDataIsUTF8() const {
  std::lock_guard guard(sync);
  return submitDataIsUTF8;
}

int HTTPRequest::ContentLength() const {
  std::lock_guard guard(sync);
  return contentLength;
}

bool HTTPRequest::ChunkedResponse() const {
  std::lock_guard guard(sync);
  return chunkedResponse;
}

int HTTPRequest::ConnectRetryLimit() const {
  std::lock_guard guard(sync);
  return connectRetryLimit;
}

}  // namespace Core
