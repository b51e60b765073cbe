// TLS client sessions on OpenSSL 3 with memory BIOs: OpenSSL works on bytes in memory, the socket moves them.
#include "platform/runtime/TlsClient.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/ExceptionText.h"
#include "platform/runtime/IPAddress.h"
#include "platform/runtime/SocketException.h"
#include "platform/runtime/ThreadPool.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <utility>

namespace Runtime {
namespace {

constexpr std::size_t kCipherBufferSize = 16 * 1024 + 512;  // one TLS record with its header and tag
constexpr std::size_t kWriteFlushThreshold = 16 * 1024;      // unflushed writes go out from this much on
constexpr unsigned char kAlpn[] = {8, 'h', 't', 't', 'p', '/', '1', '.', '1'};

// The error queue of this thread as one line; empties it.
std::string ErrorQueueText() {
  std::string text;
  while (const unsigned long code = ERR_get_error()) {
    char line[256];
    ERR_error_string_n(code, line, sizeof line);
    if (!text.empty()) text += "; ";
    text += line;
  }
  return text;
}

// The context every session is made from: TLS 1.2 or later, peer verification against the system's
// roots and the added ones. Made on first use; lives until the process ends.
SSL_CTX* MakeSharedContext() {
  static SSL_CTX* const context = [] {
    SSL_CTX* made = SSL_CTX_new(TLS_client_method());
    if (made == nullptr) throw IOException("TLS set-up failed: " + ErrorQueueText());
    SSL_CTX_set_min_proto_version(made, TLS1_2_VERSION);
    SSL_CTX_set_verify(made, SSL_VERIFY_PEER, nullptr);
    // A missing system store leaves only the added roots; that is not an error here.
    if (SSL_CTX_set_default_verify_paths(made) != 1) ERR_clear_error();
    // Idle sessions give their read and write buffers back (a pooled connection mostly waits).
    SSL_CTX_set_mode(made, SSL_MODE_RELEASE_BUFFERS);
    return made;
  }();
  return context;
}

// OpenSSL registers its clean-up with atexit when it is first initialised, and exit handlers run in the
// reverse order of registration. Initialised while the program starts, before the run time's pool exists,
// its clean-up runs after the pool's exit handler has joined the I/O threads, whose ending frees the
// per-thread state OpenSSL keeps for them (the error queue); initialised lazily on an I/O thread, after
// the pool, it would clean up first and leave that state of every live thread unreachable.
[[maybe_unused]] const bool initialisedAtStart = OPENSSL_init_ssl(0, nullptr) == 1;

// Handlers of reads that found their bytes already decrypted run here: never inside ReadAsync, so a
// reader that starts its next read from its handler does not recurse.
void PostHandler(std::function<void()> work) { ThreadPool::PostIo(std::move(work)); }

}  // namespace

SSL_CTX* TlsClient::SharedContext() { return MakeSharedContext(); }

void TlsClient::PrepareSession(SSL* ssl, const std::string& serverName) {
  bool ok = true;
  if (auto ip = IPAddress::TryParse(serverName)) {
    // An IP literal: matched against the certificate's IP addresses; SNI carries host names only.
    const auto bytes = ip->GetAddressBytes();
    ok = X509_VERIFY_PARAM_set1_ip(SSL_get0_param(ssl), bytes.data(), bytes.size()) == 1;
  } else {
    SSL_set_hostflags(ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    ok = SSL_set_tlsext_host_name(ssl, serverName.c_str()) == 1 && SSL_set1_host(ssl, serverName.c_str()) == 1;
  }
  // SSL_set_alpn_protos answers 0 on success.
  ok = ok && SSL_set_alpn_protos(ssl, kAlpn, sizeof kAlpn) == 0;
  if (!ok) {
    const std::string text = ErrorQueueText();
    throw ArgumentException("TLS: the server name cannot be used: " + serverName + (text.empty() ? "" : " (" + text + ")"),
                            "serverName");
  }
}

void TlsClient::AddTrustedCertificates(const std::string& pem) {
  X509_STORE* store = SSL_CTX_get_cert_store(SharedContext());
  BIO* input = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  if (input == nullptr) throw IOException("TLS: " + ErrorQueueText());
  int added = 0;
  while (X509* certificate = PEM_read_bio_X509(input, nullptr, nullptr, nullptr)) {
    // The store has a lock of its own: sessions verifying meanwhile see it or not, never half of it.
    if (X509_STORE_add_cert(store, certificate) == 1) ++added;
    X509_free(certificate);
  }
  BIO_free(input);
  ERR_clear_error();  // the end of the text reads as an error
  if (added == 0) throw ArgumentException("The text holds no PEM certificate.", "pem");
}

TlsClient::TlsClient(std::shared_ptr<Socket> socket, const std::string& serverName)
    : socket_(std::move(socket)), cipher_(kCipherBufferSize) {
  if (!socket_) throw ArgumentException("The socket is null.", "socket");
  if (serverName.empty()) throw ArgumentException("The server name is empty.", "serverName");
  ERR_clear_error();
  ssl_ = SSL_new(SharedContext());
  BIO* rbio = BIO_new(BIO_s_mem());
  BIO* wbio = BIO_new(BIO_s_mem());
  if (ssl_ == nullptr || rbio == nullptr || wbio == nullptr) {
    const std::string text = ErrorQueueText();
    BIO_free(rbio);
    BIO_free(wbio);
    SSL_free(ssl_);
    ssl_ = nullptr;
    throw IOException("TLS set-up failed: " + text);
  }
  // An empty BIO means "no bytes yet", not the end of the stream.
  BIO_set_mem_eof_return(rbio, -1);
  BIO_set_mem_eof_return(wbio, -1);
  SSL_set_bio(ssl_, rbio, wbio);
  rbio_ = rbio;
  wbio_ = wbio;
  SSL_set_connect_state(ssl_);

  try {
    PrepareSession(ssl_, serverName);
  } catch (...) {
    SSL_free(ssl_);
    ssl_ = nullptr;
    throw;
  }
}

TlsClient::~TlsClient() { SSL_free(ssl_); }

void TlsClient::HandshakeAsync(HandshakeHandler handler) { HandshakeStep(std::move(handler)); }

void TlsClient::HandshakeStep(HandshakeHandler handler) {
  int error = SSL_ERROR_NONE;
  std::string failure;
  {
    std::lock_guard guard(lock);
    if (closed_) {
      failure = "The TLS session was closed during the handshake.";
    } else {
      ERR_clear_error();
      const int result = SSL_do_handshake(ssl_);
      error = result == 1 ? SSL_ERROR_NONE : SSL_get_error(ssl_, result);
      if (error != SSL_ERROR_NONE && error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)
        failure = "TLS handshake failed: " + FailureText(error);
    }
  }
  // The bytes of this step (the hello, or the alert of a failure) go out first.
  try {
    SendPending();
  } catch (...) {
    if (failure.empty()) failure = CurrentExceptionText();
  }
  if (!failure.empty() || error == SSL_ERROR_NONE) {
    handler(failure);
    return;
  }
  auto self = shared_from_this();
  ReceiveCipher([self, handler = std::move(handler)](SocketError socketError, int count) mutable {
    if (socketError != SocketError::Success) {
      handler(std::string("TLS handshake failed: ") + SocketErrorName(socketError));
      return;
    }
    if (count <= 0) {
      handler("TLS handshake failed: the server closed the connection.");
      return;
    }
    self->HandshakeStep(std::move(handler));
  });
}

void TlsClient::ReadAsync(std::span<std::uint8_t> buffer, ReadHandler handler) {
  {
    std::lock_guard guard(lock);
    if (reading_) {
      PostHandler([handler = std::move(handler)] { handler(-1, "A TLS read is already under way."); });
      return;
    }
    reading_ = true;
  }
  ReadStep(buffer, std::move(handler), true);
}

void TlsClient::ReadStep(std::span<std::uint8_t> buffer, ReadHandler handler, bool insideCall) {
  int count = 0;
  std::string failure;
  bool wantRead = false;
  bool output = false;
  {
    std::lock_guard guard(lock);
    if (closed_) {
      count = -1;
    } else if (!buffer.empty()) {
      ERR_clear_error();
      std::size_t got = 0;
      const int result = SSL_read_ex(ssl_, buffer.data(), buffer.size(), &got);
      if (result == 1) {
        count = static_cast<int>(got);
      } else {
        const int error = SSL_get_error(ssl_, result);
        if (error == SSL_ERROR_WANT_READ) {
          wantRead = true;
        } else if (error == SSL_ERROR_ZERO_RETURN) {
          count = 0;  // the peer's closing alert
        } else {
          count = -1;
          failure = "TLS read failed: " + FailureText(error);
        }
      }
      output = BIO_ctrl_pending(wbio_) > 0;
    }
    if (!wantRead) reading_ = false;
  }
  if (output) {
    try {
      FlushFromReader();
    } catch (...) {
      if (!wantRead) {
        if (failure.empty()) failure = CurrentExceptionText();
        count = -1;
      }
    }
  }
  if (wantRead) {
    auto self = shared_from_this();
    ReceiveCipher([self, buffer, handler = std::move(handler)](SocketError error, int received) mutable {
      if (error != SocketError::Success || received <= 0) {
        bool closed = false;
        {
          std::lock_guard guard(self->lock);
          self->reading_ = false;
          closed = self->closed_;
        }
        // The stream ended without the closing alert: the same as its end for the reader, unless the
        // session was closed meanwhile.
        if (closed || error == SocketError::OperationAborted)
          handler(-1, {});
        else if (error == SocketError::Success)
          handler(0, {});
        else
          handler(-1, std::string("TLS read failed: ") + SocketErrorName(error));
        return;
      }
      self->ReadStep(buffer, std::move(handler), false);
    });
    return;
  }
  if (insideCall) {
    PostHandler([self = shared_from_this(), handler = std::move(handler), count, failure] { handler(count, failure); });
    return;
  }
  handler(count, failure);
}

void TlsClient::ReceiveCipher(std::function<void(SocketError error, int count)> done) {
  auto self = shared_from_this();
  socket_->ReceiveAsync(std::span<std::uint8_t>(cipher_), [self, done = std::move(done)](SocketError error, int count) {
    if (error == SocketError::Success && count > 0) {
      std::lock_guard guard(self->lock);
      if (!self->closed_) BIO_write(self->rbio_, self->cipher_.data(), count);
    }
    done(error, count);
  });
}

void TlsClient::Write(std::span<const std::uint8_t> bytes, bool flush) {
  bool send = false;
  {
    std::lock_guard guard(lock);
    if (closed_) throw ObjectDisposedException("TlsClient");
    if (!bytes.empty()) {
      ERR_clear_error();
      std::size_t written = 0;
      // A memory BIO takes everything: the write completes whole.
      const int result = SSL_write_ex(ssl_, bytes.data(), bytes.size(), &written);
      if (result != 1 || written != bytes.size())
        throw IOException("TLS write failed: " + FailureText(SSL_get_error(ssl_, result)));
    }
    send = flush || BIO_ctrl_pending(wbio_) >= kWriteFlushThreshold;
  }
  if (send) SendPending();
}

void TlsClient::SendPending() {
  {
    std::lock_guard guard(sendLock);
    DrainAndSend();
  }
  // A read may have left bytes while this thread held the send lock.
  if (flushRequested.load()) FlushFromReader();
}

void TlsClient::DrainAndSend() {
  for (;;) {
    {
      std::lock_guard guard(lock);
      const std::size_t pending = BIO_ctrl_pending(wbio_);
      if (pending == 0) return;
      outgoing_.resize(pending);
      BIO_read(wbio_, outgoing_.data(), static_cast<int>(pending));
    }
    const int sent = socket_->Send(outgoing_);
    if (sent < static_cast<int>(outgoing_.size())) throw SocketException(SocketError::Shutdown);
  }
}

void TlsClient::FlushFromReader() {
  flushRequested.store(true);
  // Whoever holds the send lock checks the flag after letting go, so the bytes are never stranded.
  while (flushRequested.load()) {
    std::unique_lock guard(sendLock, std::try_to_lock);
    if (!guard.owns_lock()) return;
    flushRequested.store(false);
    DrainAndSend();
  }
}

void TlsClient::Close() {
  auto notify = std::make_shared<std::vector<std::uint8_t>>();
  {
    std::lock_guard guard(lock);
    if (closed_) return;
    closed_ = true;
    ERR_clear_error();
    if (SSL_is_init_finished(ssl_)) SSL_shutdown(ssl_);
    ERR_clear_error();
    const std::size_t pending = BIO_ctrl_pending(wbio_);
    notify->resize(pending);
    if (pending > 0) BIO_read(wbio_, notify->data(), static_cast<int>(pending));
  }
  // Best effort and never waiting: the owner closes the socket next. Skipped while another thread is
  // sending, whose bytes the alert must not cut into.
  std::unique_lock guard(sendLock, std::try_to_lock);
  if (notify->empty() || !guard.owns_lock()) return;
  socket_->SendAsync(*notify, [notify](SocketError, int) {});
}

bool TlsClient::IsClosed() const {
  std::lock_guard guard(lock);
  return closed_;
}

std::string TlsClient::ApplicationProtocol() const {
  std::lock_guard guard(lock);
  const unsigned char* data = nullptr;
  unsigned int length = 0;
  SSL_get0_alpn_selected(ssl_, &data, &length);
  return data == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(data), length);
}

std::string TlsClient::ProtocolVersion() const {
  std::lock_guard guard(lock);
  return SSL_get_version(ssl_);
}

std::string TlsClient::FailureText(int sslError) const {
  std::string text = ErrorQueueText();
  const long verify = SSL_get_verify_result(ssl_);
  if (verify != X509_V_OK) text += std::string(text.empty() ? "" : " ") + "(" + X509_verify_cert_error_string(verify) + ")";
  if (text.empty()) text = sslError == SSL_ERROR_SYSCALL ? "unexpected end of the stream" : "error " + std::to_string(sslError);
  return text;
}

}  // namespace Runtime
