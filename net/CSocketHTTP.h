// The byte-stream connection under the HTTP client: plain TCP or TLS, read into a fixed 64 KiB receive buffer.
#pragma once

#include "net/CSocketSocket.h"
#include "platform/runtime/TlsClient.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

namespace Core {

// Made by CSocket::CreateSocket(SOCKET_HTTP) for the connection pool (HTTPConnections). Unlike the other
// transports it reports on the worker thread: the connect result and errors reach their callbacks at once
// on the thread that saw them (an I/O thread, or the main thread when the connect time-out fired), with
// the detailed error text.
//
// With `Secure` the TLS handshake runs right after the TCP connect, on the I/O threads, with the
// connected host (`Address`) as the name the certificate must carry; the connect time-out stays armed
// until the handshake is over, so a server that accepts and then stalls fails the attempt like one that
// never answers. A failed handshake is logged and the next address is tried.
//
// The system socket's receive buffer is left to the system, so the kernel's window tuning keeps a download
// at the link's pace (a fixed 8 KiB buffer caps it at 8 KiB per round trip). The receive buffer is the
// frame stream (64 KiB, never enlarged; a response head must still fit in its first 4 KiB, see
// HTTPProcesser): the bytes from index 0 up to the stream's length are received and not yet consumed; StartReceiving appends at the stream's position; after
// a read the length covers the new bytes and the position is where they begin. One read at a time: the
// request that uses the connection starts each one. The received callback runs on the reading thread (an
// I/O thread) and is not guarded: what it throws becomes a socket error of the connection.
class CSocketHTTP final : public CSocketSocket {
 public:
  static constexpr int kReceiveBufferSize = 64 * 1024;  // the frame stream's capacity, fixed: the most one read takes

  CSocketHTTP();

  // TLS on this connection; set before Connect.
  bool Secure() const { return secure.load(); }
  void SetSecure(bool value) { secure.store(value); }
  // The TLS session while it is up, else null.
  std::shared_ptr<Runtime::TlsClient> TlsProtocol() const;

  Core::CSocketType CSocketType() const override { return CSocketType::SOCKET_HTTP; }
  // In use by a request (or being connected for one). Framework use: written by the pool and the request.
  bool IsReceiving() const override { return isReceiving.load(); }
  void SetIsReceiving(bool value) override { isReceiving.store(value); }
  const char* ClassName() const override { return "CSocketHTTP"; }

  // Begins the next read into the receive buffer at the stream's position (plain: at most the bytes the
  // socket reports available, at least 1, or the whole free space without asking when the caller knows
  // the peer still owes at least `due` >= that many bytes; TLS: up to the free space). A full buffer reads
  // nothing, which ends the connection with "NotConnected". False when the read could not start; the
  // failure has then been reported as a socket error.
  bool StartReceiving(std::int64_t due = 0);

  using CSocket::Send;
  // Synchronous, on the caller's thread. Not connected: the errored callback gets "NotConnected" at once.
  // TLS: the bytes are encrypted and sent when `flush` is set (or enough are waiting); plain: sent at once.
  // A failure is logged and its text goes to the errored callback.
  void Send(std::span<const std::uint8_t> bytes, bool flush);
  void Send(ByteArray buf, int offset, int size, bool flush);
  // The same with flush.
  void Send(ByteArray buf, int offset, int size) override;

  // Ends the TLS session (if up), then closes the socket.
  void Disconnect() override;

  // Pool use: drops a pending connect callback without calling it.
  void ClearConnectCallBack() { TakeConnectCallBack(); }

 protected:
  // Takes the connect callback, runs the base failure path, then calls the callback with false at once.
  void OnThreadConnectFailed() override;
  // Warning, disconnect and next address; then the pending connect callback gets false, or else the
  // errored callback gets `err`, at once on this thread.
  void OnSocketError(const std::string& err) override;
  bool SettlesOnTcpConnect() const override { return false; }
  int ReceiveBufferSize() const override { return 0; }
  void OnThreadConnected(const std::shared_ptr<Socket_Internal>& s) override;
  // The stream's length becomes position + len, then the received callback runs (not caught here).
  void OnThreadReciveMessage(const std::shared_ptr<Socket_Internal>& s, int len) override;

 private:
  void OnHandshakeDone(const std::shared_ptr<Socket_Internal>& s, const std::shared_ptr<Runtime::TlsClient>& tls,
                       const std::string& error);
  void OnThreadTlsRead(const std::shared_ptr<Socket_Internal>& s, int count, const std::string& error);

  std::atomic<bool> secure{false};                   // false; TLS on this connection
  std::shared_ptr<Runtime::TlsClient> tlsProtocol;   // (sync) null; the TLS session while it is up
  std::atomic<bool> isReceiving{false};              // false; in use by a request
  std::mutex sendLock;                               // held while one Send writes
};

}  // namespace Core
