// A TCP or UDP socket on the run time's I/O-completion threads (Boost.Asio underneath).
#pragma once

#include "platform/runtime/IPEndPoint.h"
#include "platform/runtime/SocketError.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace Runtime {

enum class SocketType { Stream, Dgram };
enum class ProtocolType { Tcp, Udp };
enum class SocketShutdown { Receive, Send, Both };

// Owned through std::shared_ptr (make it with std::make_shared): every operation under way holds a
// reference, so the socket lives until its last completion has run. Completions run on the run time's
// I/O-completion threads, never inside the call that starts the operation. A buffer handed to an
// asynchronous operation must stay valid and unchanged until its completion has run.
//
// Thread-safe: every operation may be called from any thread, also while completions run. One lock
// (`Impl::lock`) guards the system socket; it is held only to start operations and to read or set
// options, never while a completion runs or while Close waits for queued data. Writing to a peer that
// has gone never raises SIGPIPE: the error comes back as Shutdown or ConnectionReset.
class Socket : public std::enable_shared_from_this<Socket> {
 public:
  using ConnectHandler = std::function<void(SocketError error)>;
  using TransferHandler = std::function<void(SocketError error, int bytes)>;
  using ReceiveFromHandler = std::function<void(SocketError error, int bytes, IPEndPoint from)>;

  // Opens a socket of the family. Stream goes with Tcp and Dgram with Udp; any other pairing, or a
  // refusal of the system, throws SocketException.
  Socket(AddressFamily family, SocketType socketType, ProtocolType protocolType);
  virtual ~Socket();
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  AddressFamily Family() const { return family_; }
  Runtime::SocketType SocketType() const { return socketType_; }
  Runtime::ProtocolType ProtocolType() const { return protocolType_; }

  // Options. Each throws SocketException when the system refuses it, ObjectDisposedException once closed.
  // Blocking: whether the synchronous Send waits until every byte is queued (default true); the
  // asynchronous operations never block.
  void SetBlocking(bool blocking);
  bool Blocking() const;
  // The system's buffer sizes (the system may round them: Linux reports twice the value set).
  void SetSendBufferSize(int bytes);
  void SetReceiveBufferSize(int bytes);
  int SendBufferSize() const;
  int ReceiveBufferSize() const;
  void SetNoDelay(bool noDelay);  // stream sockets
  // Lingering on close: with `on`, closing waits up to `seconds` for queued data.
  void SetLinger(bool on, int seconds);

  // Binds to a local end point (port 0: the system picks one). Throws SocketException.
  void Bind(const IPEndPoint& local);
  // The bound end point; 0.0.0.0:0 when unbound or closed.
  IPEndPoint LocalEndPoint() const;
  // The connected peer; 0.0.0.0:0 when not connected.
  IPEndPoint RemoteEndPoint() const;

  // Connects to `remote`. A datagram socket connects at once (its completion still runs later). A
  // connect on a closed socket completes with OperationAborted, one to a port outside 0..65535 with
  // InvalidArgument.
  void ConnectAsync(const IPEndPoint& remote, ConnectHandler handler);
  // True from a successful connect until Close. A connection the peer closed or reset still reads as
  // connected: its receives and sends report that.
  bool Connected() const;

  // Receives at most buffer.size() bytes. On a stream socket a count of 0 with Success means the peer
  // closed its side.
  void ReceiveAsync(std::span<std::uint8_t> buffer, TransferHandler handler);
  // Receives what is there now, at most buffer.size() bytes, on the caller's thread and without waiting:
  // the count (> 0); 0 when the peer closed its side; -1 when nothing is there yet (`error` WouldBlock)
  // or on failure (`error` tells; OperationAborted once closed). Stream sockets; not while a ReceiveAsync
  // of this socket is under way (bytes would go to whichever asked first).
  int TryReceive(std::span<std::uint8_t> buffer, SocketError& error);
  // Receives one datagram and its sender.
  void ReceiveFromAsync(std::span<std::uint8_t> buffer, ReceiveFromHandler handler);
  // Stream sockets: sends every byte of the buffer; sends are queued and go out whole and in the order
  // they were started, each completing with the count sent (all of it on Success). Datagram sockets:
  // sends one datagram to the connected peer.
  void SendAsync(std::span<const std::uint8_t> buffer, TransferHandler handler);
  // Sends one datagram to `remote`.
  void SendToAsync(std::span<const std::uint8_t> buffer, const IPEndPoint& remote, TransferHandler handler);

  // Synchronous send, on the caller's thread: while Blocking, waits until every byte is queued and
  // returns the count; otherwise queues what fits now (0 or more bytes). Throws SocketException on
  // failure, ObjectDisposedException once closed.
  int Send(std::span<const std::uint8_t> buffer);

  // Bytes that a receive would return at once; 0 when closed or on failure.
  int Available() const;

  // Shuts down one or both directions. Throws SocketException (NotConnected when not connected).
  void Shutdown(SocketShutdown how);

  // Closes the socket: operations under way complete with OperationAborted. With `lingerMs` >= 0 the
  // close first waits up to that many milliseconds (rounded up to whole seconds; 0 resets the connection)
  // for queued data; with -1 the linger option as set applies. May block the caller for that long, so
  // callers close on a pool thread. Later calls do nothing.
  void Close(int lingerMs = -1);
  bool IsClosed() const;

 private:
  struct Impl;
  void StartNextSend();  // Impl::lock held
  void OnSendSome(SocketError error, int bytes);

  AddressFamily family_;
  Runtime::SocketType socketType_;
  Runtime::ProtocolType protocolType_;
  std::unique_ptr<Impl> impl_;  // the system socket and its lock; never null
};

}  // namespace Runtime
