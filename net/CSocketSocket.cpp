// Connect attempts, their time-outs, sends and receives of the socket-owning transports.
#include "net/CSocketSocket.h"

#include "core/Logger.h"
#include "core/OutsideText.h"
#include "core/TextFormat.h"
#include "core/ThreadHelper.h"
#include "net/CSocketError.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/ExceptionText.h"
#include "platform/runtime/ThreadPool.h"

#include <utility>

namespace Core {
namespace {

// Tries the resolved addresses one after another until a socket connects, then runs asynchronous
// sends and receives on it. Each attempt stores its socket in `sock` under `sync` with a new
// attempt number. The connect result and the main-thread time-out then compete to set
// `attemptSettled`, and the loser returns without effect. Send and receive completions carry the
// socket they began on and are dropped once `sock` is a different one. Their failures go through
// FailSocket to OnSocketError, while replaced or disconnected sockets are closed on the thread
// pool.
constexpr int kSendBufferSize = 4096;
constexpr int kLingerSeconds = 10;
constexpr int kCloseLingerMs = 2000;

}  // namespace

CSocketSocket::CSocketSocket(Runtime::SocketType socketType, Runtime::ProtocolType socketProtocol)
    : socketType(socketType), socketProtocol(socketProtocol) {}

bool CSocketSocket::IsConnected() const {
  if (Disposed()) return false;
  auto s = Sock();
  return s && s->Connected();
}

// Returns a copy taken under `sync`, so the caller's socket object stays alive even if another
// thread disconnects meanwhile. Comparing that copy with a completion's own socket is how stale
// completions are recognised.
std::shared_ptr<Socket_Internal> CSocketSocket::Sock() const {
  std::lock_guard guard(sync);
  return sock;
}

int CSocketSocket::SystemReceiveBufferSize() const {
  std::shared_ptr<Socket_Internal> s = Sock();
  if (!s) return 0;
  try {
    return s->ReceiveBufferSize();
  } catch (...) {
    return 0;  // closed meanwhile
  }
}

Runtime::IPEndPoint CSocketSocket::Remote() const {
  std::lock_guard guard(sync);
  return remote;
}

// Starts an attempt on the address at `dnsAddressIndex`. NextAddressOrFail calls it again after
// each failure, so the recursion ends when the list runs out.
void CSocketSocket::DoThreadConnectAsync() {
  if (Disposed()) return;
  // Detaches the previous attempt's socket first, so its late completions no longer match `sock`.
  Disconnect();
  Runtime::IPAddress ip;
  int currentPort = 0;
  float timeout = 0;
  bool none = false;
  std::string addressText;
  {
    std::lock_guard guard(sync);
    none = !dnsAddress || dnsAddress->empty();
    // The remainder keeps an index left past the end usable: with 3 addresses, index 3 gives 3 % 3
    // = 0, the first address.
    if (!none) ip = (*dnsAddress)[static_cast<std::size_t>(dnsAddressIndex) % dnsAddress->size()];
    currentPort = port;
    timeout = connectTimeout;
    addressText = address;
  }
  if (none) {
    LogInfo(Format("Connecting not found host for {0}:{1}.", QuoteOutside(addressText), currentPort));
    OnThreadConnectFailed();
    return;
  }
  LogInfo(Format("Connecting:{0}:{1} .", ip, currentPort));

  std::shared_ptr<Socket_Internal> s;
  try {
    s = std::make_shared<Socket_Internal>(ip.Family(), socketType, socketProtocol);
    s->SetBlocking(true);
    s->SetSendBufferSize(kSendBufferSize);
    // A transport that returns 0 keeps the system's own receive buffer size.
    if (const int receiveBuffer = ReceiveBufferSize(); receiveBuffer > 0) s->SetReceiveBufferSize(receiveBuffer);
    if (socketType == Runtime::SocketType::Stream) {
      s->SetLinger(true, kLingerSeconds);
      s->SetNoDelay(true);
    } else {
      // A datagram socket has no connect exchange to give it a local address, so it is bound here,
      // before any receive; port 0 lets the system choose a free port.
      s->Bind(Runtime::IPEndPoint(ip.Family() == Runtime::AddressFamily::InterNetwork ? Runtime::IPAddress::Any()
                                                                                      : Runtime::IPAddress::IPv6Any(),
                                  0));
    }
  } catch (...) {
    // This address cannot even have a socket (its family is not available here): try the next one.
    LogWarning(Runtime::CurrentExceptionText());
    if (s) s->Dispose(0);
    NextAddressOrFail();
    return;
  }

  std::uint64_t attempt = 0;
  std::shared_ptr<Socket_Internal> replaced;
  bool disposedMeanwhile = false;
  {
    std::lock_guard guard(sync);
    // Checked again under the lock because the connection may have been disposed while the socket
    // was being created; the new socket is then closed below and never published.
    disposedMeanwhile = Disposed();
    if (!disposedMeanwhile) {
      // Another thread may have stored a socket since the Disconnect above. It is taken out here
      // and closed after the lock is released, because CloseLater locks `sync` itself.
      replaced = std::move(sock);
      sock = s;
      remote = Runtime::IPEndPoint(ip, currentPort);
      // The new number makes results and time-outs of earlier attempts fail their comparison. It
      // changes together with `sock` and `attemptSettled`, so no reader under the lock sees a mix
      // of two attempts.
      attempt = ++connectAttempt;
      attemptSettled = false;
    }
  }
  if (replaced) CloseLater(std::move(replaced));
  if (disposedMeanwhile) {
    s->Dispose(0);
    return;
  }

  auto self = std::static_pointer_cast<CSocketSocket>(shared_from_this());
  // Armed before the connect begins: the completion queues the removal behind the arming.
  if (timeout > 0)
    ThreadHelper::QueueOnMainThread([self, attempt, timeout] { self->ArmConnectTimeout(attempt, timeout); });
  s->ConnectAsync(Runtime::IPEndPoint(ip, currentPort), [self, s, attempt](Runtime::SocketError error) {
    self->OnThreadConnectResult(s, attempt, error);
  });
}

// Ends the attempt on failure or plain success. With a handshake still to come, it leaves the
// attempt unsettled, and FinishConnectAttempt settles it later.
void CSocketSocket::OnThreadConnectResult(const std::shared_ptr<Socket_Internal>& s, std::uint64_t attempt,
                                          Runtime::SocketError error) {
  try {
    if (s->Disposed()) return;
    if (error != Runtime::SocketError::Success) {
      // The connect's own failure; the attempt counts as not connected.
      LogWarning(std::string("Runtime::SocketException: ") + Runtime::SocketErrorName(error));
    }
    const bool connected = error == Runtime::SocketError::Success && s->Connected();
    // A transport with a handshake keeps the attempt, and its time-out, open until the handshake is over.
    const bool deferred = connected && !SettlesOnTcpConnect();
    float timeout = 0;
    {
      std::lock_guard guard(sync);
      // Drops the result if the socket was replaced or disconnected, or if the time-out settled
      // the attempt first; otherwise two paths would both advance the address index.
      if (sock != s || attempt != connectAttempt || attemptSettled) return;
      if (!deferred) attemptSettled = true;
      timeout = connectTimeout;
    }
    if (deferred) {
      OnThreadConnected(s);
      return;
    }
    auto self = std::static_pointer_cast<CSocketSocket>(shared_from_this());
    if (timeout > 0) ThreadHelper::QueueOnMainThread([self, attempt] { self->RemoveConnectTimeout(attempt); });
    if (connected) {
      OnThreadConnected(s);
      return;
    }
    NextAddressOrFail();
  } catch (...) {
    Logger::LogCurrentException();
  }
}

// Settles a deferred attempt and queues the removal of its time-out. True goes to a single caller
// per attempt; false means the time-out won or the socket is no longer current, so the caller must
// not report a connect.
bool CSocketSocket::FinishConnectAttempt(const std::shared_ptr<Socket_Internal>& s) {
  std::uint64_t attempt = 0;
  float timeout = 0;
  {
    std::lock_guard guard(sync);
    if (sock != s || attemptSettled) return false;
    attemptSettled = true;
    attempt = connectAttempt;
    timeout = connectTimeout;
  }
  auto self = std::static_pointer_cast<CSocketSocket>(shared_from_this());
  if (timeout > 0) ThreadHelper::QueueOnMainThread([self, attempt] { self->RemoveConnectTimeout(attempt); });
  return true;
}

void CSocketSocket::NextAddressOrFail() {
  bool next = false;
  {
    std::lock_guard guard(sync);
    // The index moves before the test: with 2 addresses, a failure at 0 gives 1 < 2 and tries the
    // second, and a failure there gives 2 and ends in OnThreadConnectFailed.
    if (dnsAddress) next = ++dnsAddressIndex < static_cast<int>(dnsAddress->size());
  }
  if (next)
    DoThreadConnectAsync();
  else
    OnThreadConnectFailed();
}

void CSocketSocket::ArmConnectTimeout(std::uint64_t attempt, float seconds) {
  // Dispose may have run between the queueing of this call and its turn on the main thread; arming
  // then would start a timer for a dead connection.
  if (Disposed()) {
    timeoutTimer.Clear();
    return;
  }
  auto self = std::static_pointer_cast<CSocketSocket>(shared_from_this());
  // Bound weakly, so it never keeps the connection.
  timeoutTimer.Arm(attempt, seconds, CallBack0(self, &CSocketSocket::OnConnectTimeout));
}

void CSocketSocket::RemoveConnectTimeout(std::uint64_t attempt) { timeoutTimer.Remove(attempt); }

void CSocketSocket::OnConnectTimeout() {
  const std::uint64_t attempt = timeoutTimer.Fired();
  std::string remoteText;
  int currentPort = 0;
  {
    std::lock_guard guard(sync);
    // The timer can fire just as the connect completes. Only the side that sets `attemptSettled`
    // first goes on.
    if (Disposed() || attempt != connectAttempt || attemptSettled) return;
    attemptSettled = true;
    currentPort = port;
  }
  remoteText = RemoteAddressText();
  LogInfo(remoteText.empty() ? Format("Connecting: ???.???.???.???:{0} Timeout.", currentPort)
                             : Format("Connecting:{0}:{1} Timeout.", remoteText, currentPort));
  NextAddressOrFail();
}

void CSocketSocket::Send(ByteArray buf, int offset, int size) {
  const int length = buf ? static_cast<int>(buf->size()) : 0;
  if (offset < 0 || offset > length) throw Runtime::ArgumentOutOfRangeException("offset");
  // Subtracting avoids the overflow that offset + size could cause. For a length of 10 and an
  // offset of 8, a size of 3 exceeds the remaining 2 and throws. A null `buf` counts as length 0.
  if (size < 0 || size > length - offset) throw Runtime::ArgumentOutOfRangeException("size");
  std::shared_ptr<Socket_Internal> s = IsConnected() ? Sock() : nullptr;
  if (!s) {
    CallErrored(CSocketErrorText(CSocketError::NotConnected));
    return;
  }
  const std::span<const std::uint8_t> bytes(buf ? buf->data() + offset : nullptr, static_cast<std::size_t>(size));
  auto self = std::static_pointer_cast<CSocketSocket>(shared_from_this());
  // The completion holds `buf`, so the bytes live until the send is over.
  auto done = [self, s, buf](Runtime::SocketError error, int) { self->OnThreadBeginSendResoult(s, error); };
  if (socketType == Runtime::SocketType::Stream)
    s->SendAsync(bytes, std::move(done));
  else
    s->SendToAsync(bytes, Remote(), std::move(done));
}

void CSocketSocket::OnThreadBeginSendResoult(const std::shared_ptr<Socket_Internal>& s, Runtime::SocketError error) {
  try {
    if (error == Runtime::SocketError::Success) return;
    // A send cut short by Disconnect or a reconnect is not an error to report, so the socket must
    // still be current and connected.
    if (Sock() == s && s->Connected()) FailSocket(s, Runtime::SocketErrorName(error));
  } catch (...) {
    const std::string text = Runtime::CurrentExceptionText();
    LogInfo(text);
    if (Sock() == s) FailSocket(s, text);
  }
}

void CSocketSocket::BeginReceive(const std::shared_ptr<Socket_Internal>& s, std::span<std::uint8_t> buffer) {
  auto self = std::static_pointer_cast<CSocketSocket>(shared_from_this());
  if (socketType == Runtime::SocketType::Stream) {
    s->ReceiveAsync(buffer, [self, s](Runtime::SocketError error, int count) {
      self->OnThreadReciveResoult(s, error, count);
    });
  } else {
    s->ReceiveFromAsync(buffer, [self, s](Runtime::SocketError error, int count, Runtime::IPEndPoint) {
      self->OnThreadReciveResoult(s, error, count);
    });
  }
}

// Returns the byte count when data is already waiting, and the caller handles those bytes itself.
// With -1 the outcome has been passed on: either a receive is pending or OnThreadReciveResoult has
// run.
int CSocketSocket::ReceiveNowOrBegin(const std::shared_ptr<Socket_Internal>& s, std::span<std::uint8_t> buffer) {
  Runtime::SocketError error = Runtime::SocketError::Success;
  const int count = buffer.empty() ? -1 : s->TryReceive(buffer, error);
  if (count > 0) return count;
  // An empty buffer skips the immediate read and goes to BeginReceive, as does a read that would
  // block.
  if (count < 0 && (error == Runtime::SocketError::WouldBlock || buffer.empty())) {
    BeginReceive(s, buffer);
    return -1;
  }
  // The same outcome the receive's completion would have had.
  OnThreadReciveResoult(s, error, count);
  return -1;
}

void CSocketSocket::OnThreadReciveResoult(const std::shared_ptr<Socket_Internal>& s, Runtime::SocketError error,
                                          int count) {
  try {
    if (Sock() != s || !s->Connected()) return;
    if (error != Runtime::SocketError::Success) {
      FailSocket(s, Runtime::SocketErrorName(error));
      return;
    }
    // Zero bytes on a stream mean the peer has closed its side. On a datagram socket they are a
    // valid empty datagram and are passed on.
    if (count < 0 || (count == 0 && socketType == Runtime::SocketType::Stream)) {
      FailSocket(s, CSocketErrorText(CSocketError::NotConnected));
      return;
    }
    OnThreadReciveMessage(s, count);
  } catch (...) {
    const std::string text = Runtime::CurrentExceptionText();
    LogInfo(text);
    // Also reached when OnThreadReciveMessage throws, so an exception from message handling
    // becomes a socket error of this connection.
    if (Sock() == s) FailSocket(s, text);
  }
}

void CSocketSocket::FailSocket(const std::shared_ptr<Socket_Internal>& s, const std::string& err) {
  // Failures of a socket that is no longer current are ignored, and the claim on the socket keeps
  // several failing operations from each reporting it.
  if (Sock() != s || !s->ClaimErrorReport()) return;
  OnSocketError(err);
}

void CSocketSocket::Disconnect() {
  std::shared_ptr<Socket_Internal> s;
  {
    std::lock_guard guard(sync);
    // Taking the socket out under the lock lets one of several concurrent callers log and close
    // it; the others find null and return.
    s = std::move(sock);
    sock = nullptr;
  }
  if (!s) return;
  const std::string remoteText = RemoteAddressText();
  const int currentPort = Port();
  LogInfo(remoteText.empty() ? std::string("Disconnected.") : Format("Disconnect:{0}:{1} .", remoteText, currentPort));
  CloseLater(std::move(s));
}

void CSocketSocket::CloseLater(std::shared_ptr<Socket_Internal> s) {
  auto self = std::static_pointer_cast<CSocketSocket>(shared_from_this());
  const bool datagram = socketType == Runtime::SocketType::Dgram;
  auto close = [self, s, datagram](std::any) {
    try {
      // Has its own try block, so a failed shutdown still lets the Dispose below run.
      if (datagram && !s->Disposed()) s->Shutdown(Runtime::SocketShutdown::Both);
    } catch (...) {
      self->LogWarning(Runtime::CurrentExceptionText());
    }
    try {
      s->Dispose(kCloseLingerMs);
    } catch (...) {
      self->LogWarning(Runtime::CurrentExceptionText());
    }
  };
  std::lock_guard guard(sync);
  // The pool refuses work only at process exit; then the socket is closed here, without lingering.
  if (!Runtime::ThreadPool::QueueUserWorkItem(close)) s->Dispose(0);
}

void CSocketSocket::Dispose() {
  if (Disposed()) return;
  CSocket::Dispose();
  auto self = std::static_pointer_cast<CSocketSocket>(shared_from_this());
  // Arming and removal run on the main thread too, so the timer is cleared there in turn with
  // them.
  ThreadHelper::QueueOnMainThread([self] { self->timeoutTimer.Clear(); });
}

}  // namespace Core
