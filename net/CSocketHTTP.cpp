// The HTTP connection: TLS handshake after the TCP connect, reads into the receive buffer, synchronous sends.
#include "net/CSocketHTTP.h"

#include "core/OutsideText.h"
#include "core/TextFormat.h"
#include "net/CSocketError.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/ExceptionText.h"

#include <algorithm>
#include <utility>

namespace Core {

CSocketHTTP::CSocketHTTP() : CSocketSocket(Runtime::SocketType::Stream, Runtime::ProtocolType::Tcp) {
  stream.SetCapacity(kReceiveBufferSize);
}

std::shared_ptr<Runtime::TlsClient> CSocketHTTP::TlsProtocol() const {
  std::lock_guard guard(sync);
  return tlsProtocol;
}

void CSocketHTTP::OnThreadConnected(const std::shared_ptr<Socket_Internal>& s) {
  if (Disposed()) return;
  // A fresh connection: nothing received yet. No read is under way, so the stream is this thread's.
  stream.SetPosition(0);
  stream.SetLength(stream.Capacity());
  if (!Secure()) {
    if (FinishConnectAttempt(s)) OnThreadConnectSuccess();
    return;
  }
  std::shared_ptr<Runtime::TlsClient> tls;
  try {
    tls = std::make_shared<Runtime::TlsClient>(s, Address());
  } catch (...) {
    OnHandshakeDone(s, nullptr, Runtime::CurrentExceptionText());
    return;
  }
  auto self = std::static_pointer_cast<CSocketHTTP>(shared_from_this());
  tls->HandshakeAsync([self, s, tls](const std::string& error) { self->OnHandshakeDone(s, tls, error); });
}

void CSocketHTTP::OnHandshakeDone(const std::shared_ptr<Socket_Internal>& s,
                                  const std::shared_ptr<Runtime::TlsClient>& tls, const std::string& error) {
  // The time-out fired meanwhile, or the connection moved on or was disposed: this attempt is over.
  if (Disposed() || Sock() != s || !FinishConnectAttempt(s)) {
    if (tls) tls->Close();
    return;
  }
  if (!error.empty()) {
    LogWarning(error);
    if (tls) tls->Close();
    NextAddressOrFail();
    return;
  }
  {
    std::lock_guard guard(sync);
    tlsProtocol = tls;
  }
  OnThreadConnectSuccess();
}

void CSocketHTTP::OnThreadConnectFailed() {
  CallBack<bool> callBack = TakeConnectCallBack();
  CSocket::OnThreadConnectFailed();
  CallConnected(callBack, false);
}

void CSocketHTTP::OnSocketError(const std::string& err) {
  LogWarning(Format("OnThreadSocketError {0}:{1} Err:{2}", QuoteOutside(Address()), Port(), QuoteOutside(err)));
  OnThreadSocketDisconnect();
  if (CallBack<bool> callBack = TakeConnectCallBack())
    CallConnected(callBack, false);
  else
    CallErrored(err);
}

bool CSocketHTTP::StartReceiving(std::int64_t due) {
  if (Disposed()) return false;
  std::shared_ptr<Socket_Internal> s = Sock();
  if (!s) {
    OnSocketError(CSocketErrorText(CSocketError::NotConnected));
    return false;
  }
  try {
    stream.SetLength(stream.Capacity());
    const auto position = static_cast<std::size_t>(stream.Position());
    const int space = static_cast<int>(stream.Length()) - static_cast<int>(position);
    const std::span<std::uint8_t> free = stream.GetBuffer().subspan(position, static_cast<std::size_t>(std::max(0, space)));
    if (!Secure()) {
      // No more than the socket has: a read never waits for bytes beyond what the peer already sent. When
      // the peer owes at least the free space, the whole space can be filled anyway: no need to ask.
      const int want = due >= space ? space : std::min(space, std::max(1, s->Available()));
      BeginReceive(s, free.first(static_cast<std::size_t>(std::max(0, want))));
      return true;
    }
    std::shared_ptr<Runtime::TlsClient> tls = TlsProtocol();
    if (!tls) throw Runtime::IOException(CSocketErrorText(CSocketError::NotConnected));
    auto self = std::static_pointer_cast<CSocketHTTP>(shared_from_this());
    tls->ReadAsync(free, [self, s](int count, const std::string& error) { self->OnThreadTlsRead(s, count, error); });
    return true;
  } catch (...) {
    const std::string text = Runtime::CurrentExceptionText();
    FailSocket(s, text);
    return false;
  }
}

void CSocketHTTP::OnThreadTlsRead(const std::shared_ptr<Socket_Internal>& s, int count, const std::string& error) {
  try {
    if (Sock() != s || !s->Connected()) return;
    if (!error.empty()) {
      LogInfo(error);
      FailSocket(s, error);
      return;
    }
    if (count < 1) {
      FailSocket(s, CSocketErrorText(CSocketError::NotConnected));
      return;
    }
    OnThreadReciveMessage(s, count);
  } catch (...) {
    const std::string text = Runtime::CurrentExceptionText();
    LogInfo(text);
    if (Sock() == s) FailSocket(s, text);
  }
}

void CSocketHTTP::OnThreadReciveMessage(const std::shared_ptr<Socket_Internal>& s, int len) {
  if (len < 0 || Disposed() || Sock() != s) return;
  stream.SetLength(stream.Position() + len);
  RecivedCallBack callBack = OnThreadSocketRecived();
  // Not caught: a failure of the consumer (a malformed response) is this connection's error.
  if (callBack) callBack(stream);
}

void CSocketHTTP::Send(std::span<const std::uint8_t> bytes, bool flush) {
  std::shared_ptr<Socket_Internal> s = IsConnected() ? Sock() : nullptr;
  if (!s) {
    CallErrored(CSocketErrorText(CSocketError::NotConnected));
    return;
  }
  std::string failure;
  {
    // One write at a time goes out whole: bytes of two writers never mix on the wire.
    std::lock_guard guard(sendLock);
    try {
      if (Secure()) {
        std::shared_ptr<Runtime::TlsClient> tls = TlsProtocol();
        if (!tls) throw Runtime::IOException(CSocketErrorText(CSocketError::NotConnected));
        tls->Write(bytes, flush);
      } else {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
          const int n = s->Send(bytes.subspan(sent));
          if (n < 1) break;
          sent += static_cast<std::size_t>(n);
        }
      }
    } catch (...) {
      failure = Runtime::CurrentExceptionText();
    }
  }
  if (failure.empty()) return;
  LogInfo(failure);
  CallErrored(failure);
}

void CSocketHTTP::Send(ByteArray buf, int offset, int size, bool flush) {
  const int length = buf ? static_cast<int>(buf->size()) : 0;
  if (offset < 0 || offset > length) throw Runtime::ArgumentOutOfRangeException("offset");
  if (size < 0 || size > length - offset) throw Runtime::ArgumentOutOfRangeException("size");
  Send(std::span<const std::uint8_t>(buf ? buf->data() + offset : nullptr, static_cast<std::size_t>(size)), flush);
}

void CSocketHTTP::Send(ByteArray buf, int offset, int size) { Send(std::move(buf), offset, size, true); }

void CSocketHTTP::Disconnect() {
  std::shared_ptr<Runtime::TlsClient> tls;
  {
    std::lock_guard guard(sync);
    tls = std::move(tlsProtocol);
    tlsProtocol = nullptr;
  }
  if (tls) {
    try {
      tls->Close();
    } catch (...) {
      LogInfo(Runtime::CurrentExceptionText());
    }
  }
  CSocketSocket::Disconnect();
}

}  // namespace Core
