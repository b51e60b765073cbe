// The KCP transport: varint32-length-prefixed frames carried as KCP messages over a datagram socket.
#pragma once

#include "net/CSocketSocket.h"
#include "platform/kcp/ikcp.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Core {

// Each successful connect makes a new KCP object (conversation 0x20220511; nodelay 1, interval 0 (10 ms),
// fast resend 1, congestion control on; windows 128 and 128; MTU 1,400), releasing the previous one. The
// KCP clock is monotonic and advances after every Send and on every Update, which the owner calls every
// frame: retransmissions, acknowledgements and window answers happen only then.
//
// Received KCP messages are appended to a receive buffer and cut into frames exactly as on TCP (varint32
// length, then 1 <= L < 8 MiB payload bytes); each frame reaches the received callback on the receiving
// thread. The buffer always keeps room for one whole datagram after the message bytes not yet cut.
//
// Locks: `kcpSync` around every call into the native library for this connection's object (recursive: a
// release asked for from inside a native call is deferred by the library until the call returns), then
// the registry lock; `recvLock` (CSocketSocket) before `kcpSync`.
class CSocketKCP final : public CSocketSocket {
 public:
  static constexpr std::uint32_t kConversation = 0x20220511;
  static constexpr int kMtu = 1400;                         // bytes per datagram at most
  static constexpr int kWindow = 128;                       // segments, send and receive
  static constexpr int kMaxFrameLength = 8 * 1024 * 1024;   // lengths from this on close the connection
  static constexpr int kMaxHeaderLength = 5;                // bytes of the longest varint32
  static constexpr int kReceiveBufferSize = 8192;           // the receive buffer's first capacity

  CSocketKCP();
  ~CSocketKCP() override;

  Core::CSocketType CSocketType() const override { return CSocketType::SOCKET_KCP; }
  // A frame's payload is partly received.
  bool IsReceiving() const override { return recvLen.load() > 0; }
  // Throws Runtime::NotSupportedException("NotSupportedException").
  void SetIsReceiving(bool value) override;
  const char* ClassName() const override { return "CSocketKCP"; }

  using CSocketSocket::Send;
  // Queues buf[offset, offset + size) as one KCP message and runs the KCP clock. Not connected (no KCP
  // object, or the socket is closed): "NotConnected" to the errored callback at once. 0 bytes: a warning,
  // nothing sent. A refused message: "CSocketKCP:: Send Error." through the error path.
  void Send(ByteArray buf, int offset, int size) override;
  // Runs the KCP clock.
  void Update() override;
  // CSocketSocket::Dispose, then the connection leaves the registry and its KCP object is released.
  void Dispose() override;

 protected:
  void DoThreadConnectAsync() override;
  void OnThreadConnected(const std::shared_ptr<Socket_Internal>& s) override;
  void OnThreadReciveMessage(const std::shared_ptr<Socket_Internal>& s, int len) override;

 private:
  // The native library's output callback: finds the connection of `kcp` in the registry and sends the
  // datagram; after Disconnect or Dispose the datagram is dropped silently.
  static int OnOutput(const char* buf, int len, ikcpcb* kcp, void* user);
  void SendDatagram(const char* buf, int len);
  // Cuts every complete frame from the front of the receive buffer and delivers it; false when the
  // connection ended (error, too large, disposed, replaced). `recvLock` held.
  bool CutFrames(const std::shared_ptr<Socket_Internal>& s);
  // Milliseconds of the monotonic clock, wrapping at 32 bits.
  static std::uint32_t Clock();

  std::recursive_mutex kcpSync;       // see the class comment
  std::atomic<ikcpcb*> kcp{nullptr};  // (kcpSync to change) null; the KCP object of the last connect
  std::atomic<int> recvLen{-1};       // -1 while a frame header is due; else the length of the frame collected
  // (recvLock) Message bytes not yet cut into frames, from 0 to its length; datagrams are received into
  // the free space after them. Made at the first connect with 8,192 bytes and kept across reconnects.
  CSocketStream recvBuffer{0};
};

}  // namespace Core
