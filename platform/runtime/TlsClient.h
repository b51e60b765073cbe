// The run time's TLS client: TLS 1.2 or later over an already connected stream socket (OpenSSL, memory BIOs).
#pragma once

#include "platform/runtime/Socket.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

struct ssl_st;
struct ssl_ctx_st;
struct bio_st;

namespace Runtime {

// One client session over a connected stream socket that it uses but does not own (closing the socket is
// the owner's business). The peer is always verified: its chain must lead to a trusted root (the system's
// store plus what AddTrustedCertificates added) and the certificate must name the server: a host name is
// matched against the certificate's DNS names and sent as SNI; an IP literal is matched against its IP
// addresses and no SNI is sent. The client offers the application protocol "http/1.1" alone. There is no
// way to turn verification off.
//
// Owned through std::shared_ptr (make it with std::make_shared): an operation under way holds a reference.
//
// Threads and locks: the TLS state (the session and its two memory BIOs) is guarded by `lock`, which is
// held only while OpenSSL runs on bytes in memory, never during socket I/O or a handler. `sendLock`
// serialises the sending of encrypted bytes so they leave in the order OpenSSL produced them; the order is
// `sendLock`, then `lock`. One read at a time (a second ReadAsync while one is under way is refused); a
// Write may run on another thread while a read is under way. Handlers run on the run time's I/O threads,
// never inside the call that starts the operation.
class TlsClient : public std::enable_shared_from_this<TlsClient> {
 public:
  // Empty text: success; otherwise why the handshake failed (verification failures name the reason).
  using HandshakeHandler = std::function<void(const std::string& error)>;
  // count > 0: bytes read; 0: the peer ended the stream (or the buffer was empty); -1: the session was
  // closed, or the read failed, then `error` tells why (empty after Close).
  using ReadHandler = std::function<void(int count, const std::string& error)>;

  // Adds every certificate of the PEM text to the roots trusted by every session, also by sessions that
  // exist already. Throws ArgumentException when the text holds no certificate. Thread-safe.
  static void AddTrustedCertificates(const std::string& pem);

  // The context every session is made from (the trust above), for other TLS users of the run time that
  // must trust exactly the same roots. Lives until the process ends; not owned by the caller.
  static ssl_ctx_st* SharedContext();
  // Sets up `ssl` to verify that the certificate names `serverName` (a host name, also sent as SNI, or an
  // IP literal) and to offer "http/1.1". Throws ArgumentException when the name cannot be used.
  static void PrepareSession(ssl_st* ssl, const std::string& serverName);

  // `serverName`: the host name or IP literal the certificate must name (IPv6 with or without brackets).
  // Throws ArgumentException for a null socket or an empty name, IOException when OpenSSL cannot set up.
  TlsClient(std::shared_ptr<Socket> socket, const std::string& serverName);
  ~TlsClient();
  TlsClient(const TlsClient&) = delete;
  TlsClient& operator=(const TlsClient&) = delete;

  // Runs the client handshake over the socket; `handler` is called once.
  void HandshakeAsync(HandshakeHandler handler);
  // Reads up to buffer.size() decrypted bytes into `buffer`, which must stay valid until `handler` ran.
  void ReadAsync(std::span<std::uint8_t> buffer, ReadHandler handler);
  // Encrypts `bytes`, on the caller's thread. The encrypted bytes are sent at once (a synchronous socket
  // send) when `flush` is set or when 16 KiB are waiting; otherwise they wait for a later write. Throws
  // ObjectDisposedException after Close, IOException or SocketException on failure.
  void Write(std::span<const std::uint8_t> bytes, bool flush);
  // Queues the closing alert (sent without waiting when no send is under way) and ends the session: a read
  // under way and later reads yield -1, later writes throw. Later calls do nothing.
  void Close();
  bool IsClosed() const;

  // After the handshake: the application protocol the server chose ("http/1.1"), or empty when it chose
  // none; the protocol version ("TLSv1.3").
  std::string ApplicationProtocol() const;
  std::string ProtocolVersion() const;

 private:
  void HandshakeStep(HandshakeHandler handler);
  void ReadStep(std::span<std::uint8_t> buffer, ReadHandler handler, bool insideCall);
  // Receives encrypted bytes from the socket into the session; `done` gets the socket's result.
  void ReceiveCipher(std::function<void(SocketError error, int count)> done);
  // Sends every encrypted byte waiting in the session, in order. Throws on a socket failure.
  void SendPending();
  void DrainAndSend();  // `sendLock` held
  // A read produced bytes to send (a key update's answer): sent now, or by whoever holds `sendLock`.
  void FlushFromReader();
  // What went wrong, from the OpenSSL error queue and the verification result. `lock` held.
  std::string FailureText(int sslError) const;

  std::shared_ptr<Socket> socket_;         // the connected socket; not owned
  mutable std::mutex lock;                 // guards the fields marked (lock)
  std::mutex sendLock;                     // held while encrypted bytes go to the socket
  std::atomic<bool> flushRequested{false}; // false; a read left bytes to send for the holder of `sendLock`
  ssl_st* ssl_ = nullptr;                  // (lock) the session; owns both BIOs
  bio_st* rbio_ = nullptr;                 // (lock) encrypted bytes received, read by OpenSSL
  bio_st* wbio_ = nullptr;                 // (lock) encrypted bytes OpenSSL produced, to be sent
  bool closed_ = false;                    // (lock) false; Close ran
  bool reading_ = false;                   // (lock) false; a ReadAsync is under way
  std::vector<std::uint8_t> cipher_;       // one TLS record's room; written only by the one receive under way
  std::vector<std::uint8_t> outgoing_;     // `sendLock`; encrypted bytes on their way to the socket
};

}  // namespace Runtime
