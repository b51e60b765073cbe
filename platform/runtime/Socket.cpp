// Sockets on Boost.Asio: one lock per socket around the system socket, a send queue for stream sockets.
#include "platform/runtime/Socket.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/SocketException.h"
#include "platform/runtime/ThreadPool.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/post.hpp>

namespace Runtime {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using udp = asio::ip::udp;

// Any family other than InterNetwork takes the v6 path. The copies rely on GetAddressBytes giving
// at most 4 bytes for InterNetwork and at most 16 otherwise, because the target arrays have
// exactly those sizes.
asio::ip::address ToAsio(const IPAddress& address) {
  auto bytes = address.GetAddressBytes();
  if (address.Family() == AddressFamily::InterNetwork) {
    asio::ip::address_v4::bytes_type v4{};
    std::copy(bytes.begin(), bytes.end(), v4.begin());
    return asio::ip::address_v4(v4);
  }
  asio::ip::address_v6::bytes_type v6{};
  std::copy(bytes.begin(), bytes.end(), v6.begin());
  // The scope id tells which interface a link-local v6 address belongs to. FromAsio carries it
  // back, so it survives a round trip.
  return asio::ip::address_v6(v6, address.ScopeId());
}

IPAddress FromAsio(const asio::ip::address& address) {
  if (address.is_v4()) {
    auto bytes = address.to_v4().to_bytes();
    return IPAddress(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
  }
  auto v6 = address.to_v6();
  auto bytes = v6.to_bytes();
  return IPAddress(std::span<const std::uint8_t>(bytes.data(), bytes.size()), static_cast<std::uint32_t>(v6.scope_id()));
}

// Endpoint is tcp::endpoint or udp::endpoint. The port is narrowed to 16 bits without a check, so
// callers that take an end point from outside test it with ValidPort first.
template <class Endpoint>
Endpoint ToEndpoint(const IPEndPoint& endPoint) {
  return Endpoint(ToAsio(endPoint.Address()), static_cast<unsigned short>(endPoint.Port()));
}

template <class Endpoint>
IPEndPoint FromEndpoint(const Endpoint& endPoint) {
  return IPEndPoint(FromAsio(endPoint.address()), endPoint.port());
}

// Must run before ToEndpoint, whose cast would wrap silently: port 65616 would turn into 80 and
// reach the wrong service, and 65536 into 0.
bool ValidPort(const IPEndPoint& endPoint) { return endPoint.Port() >= 0 && endPoint.Port() <= 65535; }

// The Asio calls here use their error_code overloads and pass failures to this function, so
// callers see SocketException and not boost::system::system_error.
[[noreturn]] void Throw(const boost::system::error_code& code) {
  throw SocketException(FromErrorCode(code), code.message());
}

// A completion handler that tells Asio whether it continues work of the I/O thread that started it: an
// operation started from inside a completion then completes on that same thread, after the running handler,
// instead of waking another thread for every receive (a thread hop costs tens of microseconds).
template <class F>
struct Completion {
  F function;
  bool continuation;  // started on an I/O thread

  template <class... A>
  void operator()(A&&... args) {
    function(std::forward<A>(args)...);
  }
  // Asio finds this hook through argument-dependent lookup on the handler's type, so it has to be
  // a friend of Completion, and the handler must be handed to Asio still wrapped.
  friend bool asio_handler_is_continuation(Completion* completion) { return completion->continuation; }
};

// Samples the current thread, so call it where the operation is started and not earlier. The
// function is moved or copied into the result, which then owns everything it captured.
template <class F>
Completion<std::decay_t<F>> Continue(F&& function) {
  return {std::forward<F>(function), ThreadPool::IoContext().get_executor().running_in_this_thread()};
}

// Runs a completion on the I/O threads: a failure detected while starting an operation is reported the
// same way as one detected by the system, never inside the starting call.
void PostCompletion(std::function<void()> completion) {
  // Uses post and not dispatch, which could run the completion at once on an I/O thread. Callers
  // hold the socket's lock here, and a handler that calls back into the socket would then deadlock
  // on the non-recursive mutex.
  asio::post(ThreadPool::IoContext(), std::move(completion));
}

}  // namespace

// The socket's shared state. Once the constructor has succeeded, exactly one of the two optional
// sockets is set and stays set, also after Close. With depends on this: it takes the datagram
// socket whenever there is no stream socket.
struct Socket::Impl {
  struct PendingSend {
    const std::uint8_t* data;  // the caller's bytes, valid until `handler` ran
    std::size_t size;          // bytes to send
    // Lets a send resume after a partial transfer: with size 1000 and done 400, the next system
    // send covers the 600 bytes from data + 400.
    std::size_t done;          // bytes sent so far
    TransferHandler handler;
  };

  mutable std::mutex lock;          // guards everything below
  std::optional<tcp::socket> tcpSocket;   // set for stream sockets
  std::optional<udp::socket> udpSocket;   // set for datagram sockets
  bool closed = false;              // Close ran
  bool blocking = true;             // the synchronous Send waits
  bool connected = false;           // a connect succeeded and Close has not run
  std::deque<PendingSend> sends;    // stream sends not yet completed, oldest first
  // Set by StartNextSend and cleared by OnSendSome when the queue is empty. It keeps a second
  // system send from starting beside the first, which could mix the bytes of two buffers.
  bool sending = false;             // the oldest of `sends` has a system send under way

  // Calls f with the system socket (either kind).
  template <class F>
  decltype(auto) With(F&& f) {
    // f is compiled for both socket types, and both calls must return the same type for the return
    // type to be deduced. That is why callers convert end points inside the lambda.
    if (tcpSocket) return f(*tcpSocket);
    return f(*udpSocket);
  }
  template <class F>
  decltype(auto) With(F&& f) const {
    if (tcpSocket) return f(*tcpSocket);
    return f(*udpSocket);
  }
  // Call with the lock held, and keep holding it while using the system socket. Otherwise Close
  // could take the descriptor away between the check and the use.
  void ThrowIfClosed() const {
    if (closed) throw ObjectDisposedException("Socket");
  }
};

Socket::Socket(AddressFamily family, Runtime::SocketType socketType, Runtime::ProtocolType protocolType)
    : family_(family), socketType_(socketType), protocolType_(protocolType), impl_(std::make_unique<Impl>()) {
  const bool stream = socketType == SocketType::Stream;
  // Throws when exactly one side says stream: Stream with Udp gives true != false and is refused,
  // while Dgram with Udp gives false != false and goes on.
  if (stream != (protocolType == ProtocolType::Tcp)) throw SocketException(SocketError::ProtocolNotSupported);
  const bool v4 = family == AddressFamily::InterNetwork;
  boost::system::error_code code;
  if (stream) {
    impl_->tcpSocket.emplace(ThreadPool::IoContext());
    impl_->tcpSocket->open(v4 ? tcp::v4() : tcp::v6(), code);
  } else {
    impl_->udpSocket.emplace(ThreadPool::IoContext());
    impl_->udpSocket->open(v4 ? udp::v4() : udp::v6(), code);
  }
  if (code) Throw(code);
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type. If Close never ran, destroying the Asio socket closes the descriptor.
Socket::~Socket() = default;

void Socket::SetBlocking(bool blocking) {
  std::lock_guard guard(impl_->lock);
  impl_->ThrowIfClosed();
  // Changes just this flag, not the mode of the system socket. Send reads it again on each pass,
  // so a Send already waiting notices the change.
  impl_->blocking = blocking;
}

bool Socket::Blocking() const {
  std::lock_guard guard(impl_->lock);
  return impl_->blocking;
}

void Socket::SetSendBufferSize(int bytes) {
  std::lock_guard guard(impl_->lock);
  impl_->ThrowIfClosed();
  boost::system::error_code code;
  impl_->With([&](auto& s) { s.set_option(asio::socket_base::send_buffer_size(bytes), code); });
  if (code) Throw(code);
}

void Socket::SetReceiveBufferSize(int bytes) {
  std::lock_guard guard(impl_->lock);
  impl_->ThrowIfClosed();
  boost::system::error_code code;
  impl_->With([&](auto& s) { s.set_option(asio::socket_base::receive_buffer_size(bytes), code); });
  if (code) Throw(code);
}

int Socket::SendBufferSize() const {
  std::lock_guard guard(impl_->lock);
  impl_->ThrowIfClosed();
  boost::system::error_code code;
  asio::socket_base::send_buffer_size option;
  impl_->With([&](auto& s) { s.get_option(option, code); });
  if (code) Throw(code);
  return option.value();
}

int Socket::ReceiveBufferSize() const {
  std::lock_guard guard(impl_->lock);
  impl_->ThrowIfClosed();
  boost::system::error_code code;
  asio::socket_base::receive_buffer_size option;
  impl_->With([&](auto& s) { s.get_option(option, code); });
  if (code) Throw(code);
  return option.value();
}

void Socket::SetNoDelay(bool noDelay) {
  std::lock_guard guard(impl_->lock);
  impl_->ThrowIfClosed();
  // No-delay is a TCP option, so a datagram socket is refused before the system is asked.
  if (!impl_->tcpSocket) throw SocketException(SocketError::ProtocolNotSupported);
  boost::system::error_code code;
  impl_->tcpSocket->set_option(tcp::no_delay(noDelay), code);
  if (code) Throw(code);
}

void Socket::SetLinger(bool on, int seconds) {
  std::lock_guard guard(impl_->lock);
  impl_->ThrowIfClosed();
  boost::system::error_code code;
  impl_->With([&](auto& s) { s.set_option(asio::socket_base::linger(on, seconds), code); });
  if (code) Throw(code);
}

void Socket::Bind(const IPEndPoint& local) {
  std::lock_guard guard(impl_->lock);
  impl_->ThrowIfClosed();
  if (!ValidPort(local)) throw SocketException(SocketError::InvalidArgument);
  boost::system::error_code code;
  if (impl_->tcpSocket)
    impl_->tcpSocket->bind(ToEndpoint<tcp::endpoint>(local), code);
  else
    impl_->udpSocket->bind(ToEndpoint<udp::endpoint>(local), code);
  if (code) Throw(code);
}

IPEndPoint Socket::LocalEndPoint() const {
  std::lock_guard guard(impl_->lock);
  if (impl_->closed) return {};
  boost::system::error_code code;
  // The conversion runs even when the lookup failed; `code` is checked afterwards and the result
  // is then dropped for an empty end point.
  IPEndPoint result = impl_->With([&](auto& s) { return FromEndpoint(s.local_endpoint(code)); });
  return code ? IPEndPoint() : result;
}

IPEndPoint Socket::RemoteEndPoint() const {
  std::lock_guard guard(impl_->lock);
  // `connected` is set by the completion of ConnectAsync, so the peer is not reported before that
  // completion has run, even if the system has already connected.
  if (impl_->closed || !impl_->connected) return {};
  boost::system::error_code code;
  IPEndPoint result = impl_->With([&](auto& s) { return FromEndpoint(s.remote_endpoint(code)); });
  return code ? IPEndPoint() : result;
}

void Socket::ConnectAsync(const IPEndPoint& remote, ConnectHandler handler) {
  // Throws std::bad_weak_ptr when the socket is not owned by a shared_ptr. The captured `self`
  // keeps the socket alive until the handler has run.
  auto self = shared_from_this();
  std::lock_guard guard(impl_->lock);
  if (impl_->closed || !ValidPort(remote)) {
    // Closed wins over a bad port, so a closed socket reports OperationAborted whatever the end
    // point.
    const SocketError error = impl_->closed ? SocketError::OperationAborted : SocketError::InvalidArgument;
    PostCompletion([self, error, handler = std::move(handler)] { handler(error); });
    return;
  }
  auto done = [self, handler = std::move(handler)](const boost::system::error_code& code) {
    SocketError error = FromErrorCode(code);
    {
      // Runs later on an I/O thread, so the lock must be taken again. The inner block releases it
      // before the handler is called, which lets the handler use the socket.
      std::lock_guard inner(self->impl_->lock);
      // Close may run after the system has connected but before this completion gets the lock.
      // Without this check a closed socket would be marked connected and the caller told of
      // success.
      if (error == SocketError::Success && self->impl_->closed) error = SocketError::OperationAborted;
      if (error == SocketError::Success) self->impl_->connected = true;
    }
    handler(error);
  };
  if (impl_->tcpSocket)
    impl_->tcpSocket->async_connect(ToEndpoint<tcp::endpoint>(remote), Continue(std::move(done)));
  else
    impl_->udpSocket->async_connect(ToEndpoint<udp::endpoint>(remote), Continue(std::move(done)));
}

bool Socket::Connected() const {
  std::lock_guard guard(impl_->lock);
  return impl_->connected && !impl_->closed;
}

void Socket::ReceiveAsync(std::span<std::uint8_t> buffer, TransferHandler handler) {
  auto self = shared_from_this();
  std::lock_guard guard(impl_->lock);
  if (impl_->closed) {
    PostCompletion([self, handler = std::move(handler)] { handler(SocketError::OperationAborted, 0); });
    return;
  }
  auto done = [self, handler = std::move(handler)](const boost::system::error_code& code, std::size_t bytes) {
    // Asio reports the end of a stream as the error eof, not as a plain count of 0. The promised 0
    // with Success therefore rests on how FromErrorCode translates eof.
    handler(FromErrorCode(code), static_cast<int>(bytes));
  };
  impl_->With([&](auto& s) { s.async_receive(asio::buffer(buffer.data(), buffer.size()), Continue(std::move(done))); });
}

int Socket::TryReceive(std::span<std::uint8_t> buffer, SocketError& error) {
  std::lock_guard guard(impl_->lock);
  if (impl_->closed || !impl_->tcpSocket) {
    error = impl_->closed ? SocketError::OperationAborted : SocketError::ProtocolNotSupported;
    return -1;
  }
  // Reads from the descriptor directly, past Asio. The lock is held across the call so that Close
  // cannot release and close the descriptor in the middle of it.
  const int fd = impl_->tcpSocket->native_handle();
  for (;;) {
    // Never blocks under the lock (MSG_DONTWAIT).
    const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (n >= 0) {
      error = SocketError::Success;
      return static_cast<int>(n);
    }
    // Saved at once, because a later library call may overwrite errno.
    const int code = errno;
    // A signal interrupted the call before any data was taken, so trying again loses nothing.
    if (code == EINTR) continue;
    error = code == EAGAIN || code == EWOULDBLOCK ? SocketError::WouldBlock : FromErrno(code);
    return -1;
  }
}

void Socket::ReceiveFromAsync(std::span<std::uint8_t> buffer, ReceiveFromHandler handler) {
  auto self = shared_from_this();
  std::lock_guard guard(impl_->lock);
  if (impl_->closed || !impl_->udpSocket) {
    const SocketError error = impl_->closed ? SocketError::OperationAborted : SocketError::ProtocolNotSupported;
    PostCompletion([self, error, handler = std::move(handler)] { handler(error, 0, IPEndPoint()); });
    return;
  }
  // On the heap and captured by the completion, since Asio writes the sender through a reference
  // after this method has returned. A local variable would be gone by then.
  auto from = std::make_shared<udp::endpoint>();  // written by the system when the datagram arrives
  impl_->udpSocket->async_receive_from(
      asio::buffer(buffer.data(), buffer.size()), *from,
      Continue([self, from, handler = std::move(handler)](const boost::system::error_code& code, std::size_t bytes) {
        handler(FromErrorCode(code), static_cast<int>(bytes), FromEndpoint(*from));
      }));
}

void Socket::SendAsync(std::span<const std::uint8_t> buffer, TransferHandler handler) {
  auto self = shared_from_this();
  std::lock_guard guard(impl_->lock);
  if (impl_->closed) {
    PostCompletion([self, handler = std::move(handler)] { handler(SocketError::OperationAborted, 0); });
    return;
  }
  // Datagrams skip the queue: each one goes out as a unit, so there is no remainder to resume.
  if (impl_->udpSocket) {
    impl_->udpSocket->async_send(asio::buffer(buffer.data(), buffer.size()),
                                 Continue([self, handler = std::move(handler)](const boost::system::error_code& code,
                                                                               std::size_t n) {
                                   handler(FromErrorCode(code), static_cast<int>(n));
                                 }));
    return;
  }
  // An empty buffer must not enter the queue: its system send would move 0 bytes, which
  // StartNextSend turns into Shutdown. Its completion does not wait for sends queued earlier.
  if (buffer.empty()) {
    PostCompletion([self, handler = std::move(handler)] { handler(SocketError::Success, 0); });
    return;
  }
  // Stores the pointer and size, not the bytes. If a system send is under way, OnSendSome reaches
  // this entry later; otherwise it is started here.
  impl_->sends.push_back({buffer.data(), buffer.size(), 0, std::move(handler)});
  if (!impl_->sending) StartNextSend();
}

void Socket::StartNextSend() {
  // Needs the lock held, a non-empty queue and an open socket. The entry stays at the front until
  // OnSendSome has counted its bytes.
  Impl::PendingSend& next = impl_->sends.front();
  impl_->sending = true;
  impl_->tcpSocket->async_send(asio::buffer(next.data + next.done, next.size - next.done),
                               Continue([self = shared_from_this()](const boost::system::error_code& code,
                                                                    std::size_t bytes) {
                                 SocketError error = FromErrorCode(code);
                                 // A send that moves nothing without an error would spin; it cannot end well.
                                 if (error == SocketError::Success && bytes == 0) error = SocketError::Shutdown;
                                 self->OnSendSome(error, static_cast<int>(bytes));
                               }));
}

// Handles the end of one system send. For a 1000-byte entry, a first result of 400 leaves it at
// the front and sends the other 600; the next result brings done to 1000, and the handler gets
// Success and 1000.
void Socket::OnSendSome(SocketError error, int bytes) {
  struct Done {
    TransferHandler handler;
    SocketError error;
    int bytes;
  };
  // Finished handlers are collected under the lock and run after it is released, so they can start
  // new sends or close the socket without deadlock.
  std::vector<Done> done;
  {
    std::lock_guard guard(impl_->lock);
    Impl::PendingSend& head = impl_->sends.front();
    head.done += static_cast<std::size_t>(bytes);
    // An error ends this entry alone, with the count sent so far. Entries behind it are still
    // tried and report their own results.
    if (error != SocketError::Success || head.done >= head.size) {
      // The handler and count are taken out before pop_front, which destroys the entry that `head`
      // refers to.
      done.push_back({std::move(head.handler), error, static_cast<int>(head.done)});
      impl_->sends.pop_front();
    }
    // Close leaves the queue to this point. The system socket is gone, so no further send may
    // start; what remains, including a partly sent front entry, completes as aborted with its own
    // count.
    if (impl_->closed) {
      for (auto& rest : impl_->sends) done.push_back({std::move(rest.handler), SocketError::OperationAborted, static_cast<int>(rest.done)});
      impl_->sends.clear();
    }
    // Decided under the same lock in which SendAsync tests `sending`. A send added from another
    // thread is thus either found here or starts itself, and none is left stranded.
    if (impl_->sends.empty())
      impl_->sending = false;
    else
      StartNextSend();
  }
  for (auto& item : done) item.handler(item.error, item.bytes);
}

void Socket::SendToAsync(std::span<const std::uint8_t> buffer, const IPEndPoint& remote, TransferHandler handler) {
  auto self = shared_from_this();
  std::lock_guard guard(impl_->lock);
  // The port check comes before ToEndpoint narrows the port. When several conditions hold, the
  // error names closed first, then the wrong socket kind, then the port.
  if (impl_->closed || !impl_->udpSocket || !ValidPort(remote)) {
    const SocketError error = impl_->closed       ? SocketError::OperationAborted
                              : !impl_->udpSocket ? SocketError::ProtocolNotSupported
                                                  : SocketError::InvalidArgument;
    PostCompletion([self, error, handler = std::move(handler)] { handler(error, 0); });
    return;
  }
  // Asio copies the end point, so `remote` may go away after the call; the buffer is not copied.
  impl_->udpSocket->async_send_to(asio::buffer(buffer.data(), buffer.size()), ToEndpoint<udp::endpoint>(remote),
                                  Continue([self, handler = std::move(handler)](const boost::system::error_code& code,
                                                                                std::size_t n) {
                                    handler(FromErrorCode(code), static_cast<int>(n));
                                  }));
}

// Hands bytes straight to the system, past the queue used by SendAsync. An empty buffer skips the
// loop and returns 0.
int Socket::Send(std::span<const std::uint8_t> buffer) {
  std::size_t sent = 0;
  while (sent < buffer.size()) {
    int fd = -1;
    bool blocking = true;
    {
      std::lock_guard guard(impl_->lock);
      // Checked on each pass, because the lock is dropped between passes and Close may run then.
      // The descriptor is fetched again for the same reason.
      impl_->ThrowIfClosed();
      blocking = impl_->blocking;
      fd = impl_->With([](auto& s) { return s.native_handle(); });
      // Never blocks under the lock (MSG_DONTWAIT); never raises SIGPIPE (MSG_NOSIGNAL).
      const ssize_t n = ::send(fd, buffer.data() + sent, buffer.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
        // Leaves the block and so releases the lock before the next pass, giving other threads a
        // turn during a long send.
        continue;
      }
      if (n == 0) break;
      const int error = errno;
      if (error == EINTR) continue;
      // The exception does not carry the count, so bytes sent in earlier passes are not reported.
      if (error != EAGAIN && error != EWOULDBLOCK) throw SocketException(FromErrno(error));
      // Without blocking, a full system buffer ends the call with the count so far: if 3000 of
      // 5000 bytes fitted, it returns 3000.
      if (!blocking) break;
    }
    // Wait for room outside the lock so Close is never held up; the wait is bounded, so a socket closed
    // meanwhile is noticed on the next pass.
    pollfd wait{fd, POLLOUT, 0};
    ::poll(&wait, 1, 100);
  }
  return static_cast<int>(sent);
}

int Socket::Available() const {
  std::lock_guard guard(impl_->lock);
  if (impl_->closed) return 0;
  boost::system::error_code code;
  const std::size_t bytes = impl_->With([&](auto& s) { return s.available(code); });
  return code ? 0 : static_cast<int>(bytes);
}

void Socket::Shutdown(SocketShutdown how) {
  std::lock_guard guard(impl_->lock);
  impl_->ThrowIfClosed();
  // Any value other than Receive or Send shuts down both directions.
  const auto type = how == SocketShutdown::Receive ? asio::socket_base::shutdown_receive
                    : how == SocketShutdown::Send  ? asio::socket_base::shutdown_send
                                                   : asio::socket_base::shutdown_both;
  boost::system::error_code code;
  // Does not wait for the send queue: once sending is shut down, queued bytes not yet given to the
  // system fail, and OnSendSome reports that to their handlers.
  impl_->With([&](auto& s) { s.shutdown(type, code); });
  if (code) Throw(code);
}

void Socket::Close(int lingerMs) {
  int fd = -1;
  {
    std::lock_guard guard(impl_->lock);
    if (impl_->closed) return;
    // Set under the lock before the descriptor is released, so completions that take the lock
    // afterwards see a closed socket and start nothing new on it.
    impl_->closed = true;
    impl_->connected = false;
    // Taking the descriptor out of Asio ends every operation under way (OperationAborted); the close
    // itself, which may linger, then runs without the lock.
    boost::system::error_code code;
    fd = impl_->With([&](auto& s) { return s.release(code); });
    if (code) {
      // If Asio cannot give up the descriptor, it closes it itself. Setting fd to -1 then skips
      // the linger option and the second close below.
      impl_->With([&](auto& s) { s.close(code); });
      fd = -1;
    }
  }
  if (fd < 0) return;
  // Adding 999 before dividing rounds up: 1500 ms gives 2 seconds and 1 ms gives 1. Plain division
  // would turn 1 ms into 0, which resets the connection, while 0 itself stays 0.
  if (lingerMs >= 0) {
    ::linger option{1, (lingerMs + 999) / 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &option, sizeof option);
  }
  ::close(fd);
}

bool Socket::IsClosed() const {
  std::lock_guard guard(impl_->lock);
  // True as soon as Close has marked the socket, which may be before a lingering close has
  // finished.
  return impl_->closed;
}

}  // namespace Runtime
