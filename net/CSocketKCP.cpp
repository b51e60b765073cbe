// The KCP transport: the native KCP object, the datagrams it sends, and frames cut from its messages.
#include "net/CSocketKCP.h"

#include "core/TextFormat.h"
#include "core/ThreadHelper.h"
#include "net/CSocketError.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/SocketError.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace Core {
namespace {

// The connections that own a KCP object, to map an object back to its connection in the output callback.
// An entry is live while it is listed: a connection leaves before it is destroyed.
std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}
std::vector<CSocketKCP*>& Instances() {
  static std::vector<CSocketKCP*> instances = [] {
    std::vector<CSocketKCP*> list;
    list.reserve(2);
    return list;
  }();
  return instances;
}

}  // namespace

CSocketKCP::CSocketKCP() : CSocketSocket(Runtime::SocketType::Dgram, Runtime::ProtocolType::Udp) {}

CSocketKCP::~CSocketKCP() {
  {
    std::lock_guard guard(RegistryLock());
    std::erase(Instances(), this);
  }
  if (ikcpcb* native = kcp.exchange(nullptr)) ikcp_release(native);
}

void CSocketKCP::SetIsReceiving(bool) { throw Runtime::NotSupportedException("NotSupportedException"); }

std::uint32_t CSocketKCP::Clock() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void CSocketKCP::DoThreadConnectAsync() {
  recvLen = -1;
  CSocketSocket::DoThreadConnectAsync();
}

void CSocketKCP::OnThreadConnected(const std::shared_ptr<Socket_Internal>& s) {
  {
    std::lock_guard guard(kcpSync);
    if (Disposed()) return;
    if (ikcpcb* old = kcp.exchange(nullptr)) ikcp_release(old);
    ikcpcb* created = ikcp_create(kConversation, nullptr);
    if (created == nullptr) {
      FailSocket(s, "CSocketKCP:: IKCP Create Failed!");
      return;
    }
    {
      std::lock_guard registry(RegistryLock());
      auto& list = Instances();
      if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    }
    ikcp_setoutput(created, &CSocketKCP::OnOutput);
    ikcp_nodelay(created, 1, 0, 1, 0);
    ikcp_wndsize(created, kWindow, kWindow);
    ikcp_setmtu(created, kMtu);
    kcp = created;
  }
  // The result is queued before the first receive begins, as on TCP: an error at once follows the true.
  auto self = std::static_pointer_cast<CSocketKCP>(shared_from_this());
  ThreadHelper::QueueOnMainThread([self] { self->OnThreadConnectSuccess(); });
  std::lock_guard guard(recvLock);
  recvLen = -1;
  if (recvBuffer.Capacity() < kReceiveBufferSize) recvBuffer.SetCapacity(kReceiveBufferSize);
  recvBuffer.SetLength(0);
  recvBuffer.SetPosition(0);
  stream.SetLength(0);
  stream.SetPosition(0);
  BeginReceive(s, recvBuffer.GetBuffer());
}

int CSocketKCP::OnOutput(const char* buf, int len, ikcpcb* native, void*) {
  CSocketKCP* owner = nullptr;
  {
    std::lock_guard registry(RegistryLock());
    auto& list = Instances();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      if ((*it)->kcp.load() == native) {
        owner = *it;
        break;
      }
    }
  }
  // The caller of the native library holds the owner (a native call is made only by a live connection).
  if (owner == nullptr || owner->Disposed()) return 0;
  owner->SendDatagram(buf, len);
  return 0;
}

void CSocketKCP::SendDatagram(const char* buf, int len) {
  std::shared_ptr<Socket_Internal> s = Sock();
  if (!s || !s->Connected()) return;  // disconnected: KCP's late datagrams go nowhere, and no one is told
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(reinterpret_cast<const std::uint8_t*>(buf),
                                                                 reinterpret_cast<const std::uint8_t*>(buf) + len);
  auto self = std::static_pointer_cast<CSocketKCP>(shared_from_this());
  // The completion holds `bytes` until the send is over.
  s->SendToAsync(*bytes, Remote(), [self, s, bytes](Runtime::SocketError error, int) {
    try {
      if (error != Runtime::SocketError::Success && self->Sock() == s && s->Connected())
        self->FailSocket(s, Runtime::SocketErrorName(error));
    } catch (...) {
      self->LogInfo("send completion failed");
    }
  });
}

void CSocketKCP::Send(ByteArray buf, int offset, int size) {
  const int length = buf ? static_cast<int>(buf->size()) : 0;
  if (offset < 0 || offset > length) throw Runtime::ArgumentOutOfRangeException("offset");
  if (size < 0 || size > length - offset) throw Runtime::ArgumentOutOfRangeException("size");
  if (kcp.load() == nullptr || !IsConnected()) {
    CallErrored(CSocketErrorText(CSocketError::NotConnected));
    return;
  }
  if (size == 0) {
    // An empty KCP message would reach the peer as a message with no frame in it.
    LogWarning("Send of 0 bytes: nothing sent.");
    return;
  }
  int result = 0;
  {
    std::lock_guard guard(kcpSync);
    ikcpcb* native = kcp.load();
    if (native == nullptr) return;
    result = ikcp_send(native, reinterpret_cast<const char*>(buf->data() + offset), size);
    ikcp_update(native, Clock());
  }
  if (result < 0) {
    if (auto s = Sock()) FailSocket(s, "CSocketKCP:: Send Error.");
  }
}

void CSocketKCP::Update() {
  if (kcp.load() == nullptr) return;
  std::lock_guard guard(kcpSync);
  if (ikcpcb* native = kcp.load()) ikcp_update(native, Clock());
}

void CSocketKCP::Dispose() {
  if (Disposed()) return;
  CSocketSocket::Dispose();
  {
    std::lock_guard registry(RegistryLock());
    std::erase(Instances(), this);
  }
  std::lock_guard guard(kcpSync);
  if (ikcpcb* native = kcp.exchange(nullptr)) ikcp_release(native);
}

void CSocketKCP::OnThreadReciveMessage(const std::shared_ptr<Socket_Internal>& s, int len) {
  std::lock_guard guard(recvLock);
  if (Disposed() || Sock() != s) return;
  const int held = static_cast<int>(recvBuffer.Length());
  {
    std::lock_guard native(kcpSync);
    ikcpcb* object = kcp.load();
    if (object == nullptr) return;
    ikcp_input(object, reinterpret_cast<const char*>(recvBuffer.GetBuffer().data() + held), len);
    // Each whole message goes after the bytes held, over the datagram just taken in. An empty message
    // is taken out too: left in place it would block every message behind it.
    int end = held;
    for (int n = ikcp_peeksize(object); n >= 0; n = ikcp_peeksize(object)) {
      recvBuffer.SetLength(end + n);
      ikcp_recv(object, reinterpret_cast<char*>(recvBuffer.GetBuffer().data() + end), n);
      end += n;
    }
    recvBuffer.SetLength(end);
  }
  if (!CutFrames(s)) return;
  // Room for one whole datagram after the bytes held: the buffer grows when a partial frame fills it.
  const int kept = static_cast<int>(recvBuffer.Length());
  if (recvBuffer.Capacity() - kept < kMtu) {
    recvBuffer.SetLength(kept + std::max(kMtu, kept));
    recvBuffer.SetLength(kept);
  }
  recvBuffer.SetPosition(kept);
  BeginReceive(s, recvBuffer.GetBuffer().subspan(static_cast<std::size_t>(kept)));
}

bool CSocketKCP::CutFrames(const std::shared_ptr<Socket_Internal>& s) {
  for (;;) {
    const int held = static_cast<int>(recvBuffer.Length());
    if (held == 0) return true;
    std::span<std::uint8_t> buffer = recvBuffer.GetBuffer();
    const int scan = std::min(held, kMaxHeaderLength);
    int end = -1;
    for (int i = 0; i < scan && end < 0; ++i)
      if (buffer[static_cast<std::size_t>(i)] < 0x80) end = i;
    if (end < 0 && held < kMaxHeaderLength) return true;  // the header is not complete yet

    int length = -1;
    int headerLength = 0;
    if (end < 0) {
      // Five header bytes and the varint goes on: malformed, read as such (error line, -1) over exactly
      // those five bytes.
      recvBuffer.SetLength(kMaxHeaderLength);
      recvBuffer.SetPosition(0);
      length = recvBuffer.ReadRawVarint32();
    } else {
      recvBuffer.SetPosition(0);
      length = recvBuffer.ReadRawVarint32();
      headerLength = static_cast<int>(recvBuffer.Position());  // as written, not the minimal size
    }
    if (length <= 0) {
      recvBuffer.SetLength(0);
      recvLen = -1;
      FailSocket(s, CSocketErrorText(CSocketError::NoData));
      return false;
    }
    if (length >= kMaxFrameLength) {
      LogError(Format("OnThreadReciveResoult recvLen too large:{0} Closeing.", length));
      recvBuffer.SetLength(0);
      recvLen = -1;
      auto self = std::static_pointer_cast<CSocketKCP>(shared_from_this());
      ThreadHelper::QueueOnMainThread([self] { self->Disconnect(); });
      return false;
    }
    recvLen = length;
    if (held - headerLength < length) return true;  // the payload is not complete yet

    stream.SetLength(length);
    std::memcpy(stream.GetBuffer().data(), buffer.data() + headerLength, static_cast<std::size_t>(length));
    stream.SetPosition(0);
    recvLen = -1;
    CallRecived();
    if (Disposed() || Sock() != s) return false;

    const int rest = held - headerLength - length;
    std::memmove(buffer.data(), buffer.data() + headerLength + length, static_cast<std::size_t>(rest));
    recvBuffer.SetLength(rest);
  }
}

}  // namespace Core
