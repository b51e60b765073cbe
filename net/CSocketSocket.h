// The base of the transports that own a system socket: options, connect attempts and their time-out, send, receive.
#pragma once

#include "net/CSocket.h"
#include "net/ConnectTimeoutTimer.h"
#include "net/Socket_Internal.h"
#include "platform/runtime/IPEndPoint.h"
#include "platform/runtime/Socket.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

namespace Core {

// Completions compare their own socket with `sock` and stop when it has been replaced, so the work of a
// superseded attempt never touches the current one. One connect attempt at a time; each is settled
// exactly once, by its completion or by its time-out, whichever comes first.
//
// Locks: `sync` (CSocket) guards the fields marked (sync); `recvLock` is held by the receiving transport
// while it works on the frame stream, the received callback included, and when a new connection sets the
// stream up, so a late completion of an old socket and a new connection never share it. The order is
// `recvLock`, then `sync`.
class CSocketSocket : public CSocket {
 public:
  // The socket is present and connected; false once disposed.
  bool IsConnected() const override;
  using CSocket::Send;
  // Stream sockets: one asynchronous send of the range, queued behind earlier sends. Datagram sockets:
  // one datagram to the remote end point.
  void Send(ByteArray buf, int offset, int size) override;
  // Takes the socket out and closes it on the thread pool (datagram sockets are shut down first),
  // allowing 2,000 ms for queued data.
  void Disconnect() override;
  // CSocket::Dispose, and the connect time-out, if armed, is removed on the main thread.
  void Dispose() override;
  // The current system socket's receive buffer as the system reports it (Linux reports twice what was
  // set), or 0 while disconnected.
  int SystemReceiveBufferSize() const;

 protected:
  CSocketSocket(Runtime::SocketType socketType, Runtime::ProtocolType socketProtocol);

  // One attempt to the current address: a new socket (send buffer 4,096, receive buffer
  // ReceiveBufferSize(); stream: linger 10 s and no delay; datagram: bound to the any-address), the
  // asynchronous connect, and the time-out armed on the main thread when ConnectTimeout > 0.
  void DoThreadConnectAsync() override;
  // The receive buffer set on every new socket: 8,192 bytes for the game transports; 0 leaves it to the
  // system, whose window then grows with the transfer (a fixed buffer turns the kernel's tuning off).
  virtual int ReceiveBufferSize() const { return 8192; }
  // The system socket `s` is connected (I/O-completion thread).
  virtual void OnThreadConnected(const std::shared_ptr<Socket_Internal>& s) = 0;
  // A receive on `s` completed with `len` > 0 bytes (0 too for a datagram) (I/O-completion thread).
  virtual void OnThreadReciveMessage(const std::shared_ptr<Socket_Internal>& s, int len) = 0;

  // Begins a receive on `s` into `buffer`, which must stay valid until its completion has run (the frame
  // stream does: it lives as long as this object, which the completion holds). The completion runs
  // OnThreadReciveResoult.
  void BeginReceive(const std::shared_ptr<Socket_Internal>& s, std::span<std::uint8_t> buffer);
  // Stream sockets: receives into `buffer` what is there now, without waiting, and returns the count (> 0),
  // which the caller takes as if a receive had completed with it. Otherwise returns -1 after beginning a
  // receive as BeginReceive does, or after reporting the failure (the peer's close too) as the receive
  // completion would. Saves a round through the I/O queue whenever the peer is ahead of the reader.
  int ReceiveNowOrBegin(const std::shared_ptr<Socket_Internal>& s, std::span<std::uint8_t> buffer);
  // Reports a failure of `s` through OnSocketError, once per socket and only while `s` is current.
  void FailSocket(const std::shared_ptr<Socket_Internal>& s, const std::string& err);

  // Whether a successful TCP connect settles the attempt (and removes its time-out) before
  // OnThreadConnected runs. A transport with a handshake of its own answers false, so the time-out also
  // covers the handshake, and calls FinishConnectAttempt once the handshake is over.
  virtual bool SettlesOnTcpConnect() const { return true; }
  // Settles the attempt on `s` and removes its time-out (on the main thread). False when `s` is no longer
  // current or the attempt was settled already (its time-out fired): the caller then drops its work.
  bool FinishConnectAttempt(const std::shared_ptr<Socket_Internal>& s);
  // Moves to the next address after a failed or timed-out attempt, or ends the connect.
  void NextAddressOrFail();

  std::shared_ptr<Socket_Internal> Sock() const;  // the current socket; null while disconnected
  Runtime::IPEndPoint Remote() const;             // the end point in use

  const Runtime::SocketType socketType;          // Stream for TCP and HTTP, Dgram for KCP
  const Runtime::ProtocolType socketProtocol;    // Tcp for TCP and HTTP, Udp for KCP
  std::mutex recvLock;                           // see the class comment

 private:
  void OnThreadConnectResult(const std::shared_ptr<Socket_Internal>& s, std::uint64_t attempt,
                             Runtime::SocketError error);
  void OnThreadReciveResoult(const std::shared_ptr<Socket_Internal>& s, Runtime::SocketError error, int count);
  void OnThreadBeginSendResoult(const std::shared_ptr<Socket_Internal>& s, Runtime::SocketError error);
  // Main thread: the timer's callback, and the arming and removal of the timer.
  void OnConnectTimeout();
  void ArmConnectTimeout(std::uint64_t attempt, float seconds);
  void RemoveConnectTimeout(std::uint64_t attempt);
  // Closes `s` on the thread pool.
  void CloseLater(std::shared_ptr<Socket_Internal> s);

  std::shared_ptr<Socket_Internal> sock;  // (sync) null while disconnected; each attempt makes a new one
  Runtime::IPEndPoint remote;             // (sync) the address in use with Port
  std::uint64_t connectAttempt = 0;       // (sync) 0; advanced by every attempt
  bool attemptSettled = true;             // (sync) true; false while the current attempt is undecided
  ConnectTimeoutTimer timeoutTimer;        // main thread; the armed connect time-out
};

}  // namespace Core
