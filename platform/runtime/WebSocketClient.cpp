// The WebSocket client on Boost.Beast: one strand per client runs every step, the streams live in Impl.
#include "platform/runtime/WebSocketClient.h"

#include "platform/runtime/Dns.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/TextUtil.h"
#include "platform/runtime/ThreadPool.h"
#include "platform/runtime/TlsClient.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <openssl/ssl.h>

#include <deque>
#include <utility>

namespace Runtime {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;

using Plain = websocket::stream<beast::tcp_stream>;
using Secure = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;
using Strand = net::strand<net::io_context::executor_type>;

constexpr std::size_t kReadChunk = 64 * 1024;  // bytes asked of one read; a longer message takes several

// The asio view of TlsClient's context, so both clients trust exactly the same roots. asio frees its
// handle when it goes, hence the extra reference.
net::ssl::context& SslContext() {
  static net::ssl::context context = [] {
    SSL_CTX* shared = TlsClient::SharedContext();
    SSL_CTX_up_ref(shared);
    return net::ssl::context(shared);
  }();
  return context;
}

bool IsWebSocketScheme(const std::string& scheme) { return scheme == "ws" || scheme == "wss"; }

// "<status>" or "<status> <reason>".
std::string ReasonText(const websocket::close_reason& reason) {
  std::string text = std::to_string(reason.code);
  if (!reason.reason.empty()) text += " " + std::string(reason.reason.data(), reason.reason.size());
  return text;
}

}  // namespace

struct WebSocketClient::Impl {
  struct Pending {
    Bytes buf;           // kept until its send completed
    std::size_t offset;  // first byte
    std::size_t size;    // number of bytes
  };

  WebSocketClient& owner;   // the client this belongs to; lives as long as it
  Strand strand;            // every step below runs on it
  Handlers handlers;        // set before the start; dropped after the final event
  bool followRedirects = true;                  // true
  std::chrono::milliseconds wait{12000};        // 12 s
  IPAddress pinned;                             // the target of the URL's own host
  Uri hop;                                      // the URL of the current hop (the given one, then redirects)
  int redirects = 0;                            // 0; redirects followed
  std::chrono::steady_clock::time_point deadline;  // end of the opening
  std::unique_ptr<Plain> plain;                 // the stream of a ws hop
  std::unique_ptr<Secure> secure;               // the stream of a wss hop
  websocket::response_type response;            // the handshake's answer (read for redirects)
  beast::flat_buffer readBuffer;                // the message being received
  std::deque<Pending> sends;                    // queued sends, the one being written first
  bool started = false;                         // ConnectAsync ran
  bool writing = false;                         // a write is under way
  bool closeRequested = false;                  // CloseAsync waits for the queue to drain
  bool closing = false;                         // the closing handshake began
  bool finished = false;                        // the final event came
  std::uint16_t closeCode = 1000;               // what CloseAsync sends

  Impl(WebSocketClient& owner, const Uri& url, const IPAddress& target)
      : owner(owner), strand(net::make_strand(ThreadPool::IoContext())), pinned(target), hop(url) {}

  std::shared_ptr<WebSocketClient> Self() { return owner.shared_from_this(); }

  template <class F>
  void Post(F work) {
    net::post(strand, [self = Self(), work = std::move(work)]() mutable { work(); });
  }

  // Calls `f` with the stream of the current hop.
  template <class F>
  void WithStream(F&& f) {
    if (secure)
      f(*secure);
    else if (plain)
      f(*plain);
  }

  void Finish(bool error, const std::string& text) {
    if (finished) return;
    finished = true;
    owner.state_ = State::Closed;
    owner.receiving_ = false;
    sends.clear();
    Handlers taken = std::move(handlers);
    handlers = {};
    if (error) {
      if (taken.onError) taken.onError(text);
    } else if (taken.onClose) {
      taken.onClose(text);
    }
  }

  // Opening ------------------------------------------------------------------------------------------

  void ConnectHop(const IPAddress& address) {
    if (finished) return;
    plain.reset();
    secure.reset();
    response = {};
    const bool tls = hop.Scheme() == "wss";
    const net::ip::tcp::endpoint endpoint(net::ip::make_address(address.ToString()),
                                          static_cast<unsigned short>(hop.Port()));
    try {
      if (tls) {
        secure = std::make_unique<Secure>(strand, SslContext());
        TlsClient::PrepareSession(secure->next_layer().native_handle(), hop.DnsSafeHost());
      } else {
        plain = std::make_unique<Plain>(strand);
      }
    } catch (const std::exception& e) {
      Finish(false, e.what());
      return;
    }
    WithStream([&](auto& ws) {
      auto& tcp = beast::get_lowest_layer(ws);
      tcp.expires_at(deadline);
      tcp.async_connect(endpoint, [this, self = Self()](beast::error_code ec) {
        if (ec) return Fail("connect", ec);
        if (secure) return Encrypt();
        Upgrade();
      });
    });
  }

  void Encrypt() {
    secure->next_layer().async_handshake(net::ssl::stream_base::client, [this, self = Self()](beast::error_code ec) {
      if (ec) return Fail("TLS handshake", ec);
      Upgrade();
    });
  }

  void Upgrade() {
    if (finished) return;
    WithStream([&](auto& ws) {
      websocket::permessage_deflate noCompression;  // offered by nobody here
      ws.set_option(noCompression);
      ws.read_message_max(kMaxMessageSize);
      ws.async_handshake(response, hop.Authority(), hop.PathAndQuery().empty() ? "/" : hop.PathAndQuery(),
                         [this, self = Self()](beast::error_code ec) {
                           if (ec == websocket::error::upgrade_declined && Redirect()) return;
                           if (ec) return Fail("handshake", ec);
                           Opened();
                         });
    });
  }

  // A 3xx answer with a usable Location starts the next hop; false when the answer is no redirect to follow.
  bool Redirect() {
    const unsigned status = response.result_int();
    if (status < 300 || status > 399) return false;
    const std::string location(response[beast::http::field::location]);
    std::optional<Uri> next = Uri::TryCreate(location);
    if (!next && !location.empty() && location[0] == '/') next = Uri::TryCreate(hop.Scheme() + "://" + hop.Authority() + location);
    std::string reason;
    if (!followRedirects)
      reason = "redirects are not followed";
    else if (!next)
      reason = "the redirect has no usable Location";
    else if (++redirects > kMaxRedirects)
      reason = "too many redirects";
    if (reason.empty()) {
      std::string scheme = next->Scheme();
      if (scheme == "http") scheme = "ws";
      if (scheme == "https") scheme = "wss";
      if (!IsWebSocketScheme(scheme))
        reason = "the redirect leads to " + next->Scheme();
      else if (hop.Scheme() == "wss" && scheme == "ws")
        reason = "a redirect from wss to ws is refused";
      else if (scheme != next->Scheme())
        next = Uri::TryCreate(scheme + next->ToString().substr(next->Scheme().size()));
      if (reason.empty() && !next) reason = "the redirect has no usable Location";
    }
    if (!reason.empty()) {
      Finish(false, "WebSocket handshake answered " + std::to_string(status) + ": " + reason);
      return true;
    }
    const bool sameHost = Text::EqualsIgnoreCase(next->DnsSafeHost(), owner.url_.DnsSafeHost());
    hop = *next;
    if (sameHost) {
      ConnectHop(pinned);
    } else if (auto literal = IPAddress::TryParse(hop.DnsSafeHost())) {
      ConnectHop(*literal);
    } else {
      const bool begun = Dns::BeginGetHostAddresses(
          hop.DnsSafeHost(), [this, self = Self()](std::vector<IPAddress> addresses, std::exception_ptr) {
            Post([this, addresses = std::move(addresses)] {
              if (addresses.empty())
                Finish(false, "the redirect's host was not found: " + hop.DnsSafeHost());
              else if (std::chrono::steady_clock::now() >= deadline)
                Finish(false, "WebSocket opening timed out");
              else
                ConnectHop(addresses.front());
            });
          });
      if (!begun) Finish(false, "the redirect's host cannot be resolved");
    }
    return true;
  }

  void Opened() {
    if (finished) return;
    WithStream([&](auto& ws) {
      // From here the stream's own time-outs govern: no idle limit, the closing handshake within the wait.
      beast::get_lowest_layer(ws).expires_never();
      websocket::stream_base::timeout limits{};
      limits.handshake_timeout = wait;
      limits.idle_timeout = websocket::stream_base::none();
      limits.keep_alive_pings = false;
      ws.set_option(limits);
      ws.binary(true);
    });
    owner.state_ = State::Open;
    if (handlers.onOpen) handlers.onOpen();
    Read();
    if (closeRequested && !writing) Close();
  }

  // Open connection --------------------------------------------------------------------------------------

  void Read() {
    if (finished) return;
    WithStream([&](auto& ws) {
      ws.async_read_some(readBuffer, kReadChunk, [this, self = Self(), &ws](beast::error_code ec, std::size_t) {
        if (ec) {
          owner.receiving_ = false;
          // Our own closing handshake ends the read too; its handler gives the final event.
          if (closing) return;
          if (ec == websocket::error::closed) return Finish(false, ReasonText(ws.reason()));
          return Fail("read", ec);
        }
        if (!ws.is_message_done()) {
          owner.receiving_ = readBuffer.size() > 0;
          return Read();
        }
        owner.receiving_ = false;
        const auto data = readBuffer.cdata();
        const auto* begin = static_cast<const std::uint8_t*>(data.data());
        std::vector<std::uint8_t> bytes(begin, begin + data.size());
        readBuffer.consume(readBuffer.size());
        const MessageType type = ws.got_binary() ? MessageType::Binary : MessageType::Text;
        if (handlers.onMessage) handlers.onMessage(type, std::move(bytes));
        Read();
      });
    });
  }

  void Write() {
    if (finished || writing || closing) return;
    if (sends.empty()) {
      if (closeRequested) Close();
      return;
    }
    writing = true;
    const Pending& next = sends.front();
    WithStream([&](auto& ws) {
      ws.async_write(net::const_buffer(next.buf->data() + next.offset, next.size),
                     [this, self = Self()](beast::error_code ec, std::size_t) {
                       writing = false;
                       if (!sends.empty()) sends.pop_front();
                       if (ec) return Fail("write", ec);
                       Write();
                     });
    });
  }

  void Close() {
    if (finished || closing) return;
    closing = true;
    owner.state_ = State::Closing;
    WithStream([&](auto& ws) {
      ws.async_close(websocket::close_reason(closeCode), [this, self = Self(), &ws](beast::error_code ec) {
        // A TLS peer that drops the connection after answering the close without its own closing alert
        // has still closed properly.
        if (ec && !(ec == net::ssl::error::stream_truncated && ws.reason().code != websocket::close_code::none))
          return Fail("close", ec);
        // The peer's answering status, else ours.
        Finish(false, ws.reason().code != websocket::close_code::none ? ReasonText(ws.reason()) : std::to_string(closeCode));
      });
    });
  }

  void Abort() {
    WithStream([&](auto& ws) {
      beast::error_code ignored;
      beast::get_lowest_layer(ws).socket().close(ignored);
    });
  }

  void Fail(const char* step, beast::error_code ec) {
    if (finished) return;
    const bool wasOpen = owner.state_ != State::Connecting;
    std::string text = ec == beast::error::timeout ? std::string("WebSocket opening timed out")
                                                  : std::string("WebSocket ") + step + " failed: " + ec.message();
    Abort();
    Finish(wasOpen, text);
  }
};

WebSocketClient::WebSocketClient(const std::string& url, const IPAddress& target) {
  std::optional<Uri> parsed = Uri::TryCreate(url);
  if (!parsed || !IsWebSocketScheme(parsed->Scheme()) || parsed->Host().empty())
    throw ArgumentException("Not a ws or wss URL: " + url, "url");
  url_ = *parsed;
  impl_ = std::make_unique<Impl>(*this, url_, target);
}

WebSocketClient::~WebSocketClient() = default;

void WebSocketClient::SetHandlers(Handlers handlers) {
  Impl* impl = impl_.get();
  net::post(impl->strand, [self = shared_from_this(), impl, handlers = std::move(handlers)]() mutable {
    if (!impl->started) impl->handlers = std::move(handlers);
  });
}

void WebSocketClient::SetFollowRedirects(bool follow) {
  impl_->Post([impl = impl_.get(), follow] {
    if (!impl->started) impl->followRedirects = follow;
  });
}

void WebSocketClient::SetWait(std::chrono::milliseconds wait) {
  impl_->Post([impl = impl_.get(), wait] {
    if (!impl->started) impl->wait = wait;
  });
}

void WebSocketClient::ConnectAsync() {
  impl_->Post([impl = impl_.get()] {
    if (impl->started || impl->finished) return;
    impl->started = true;
    impl->deadline = std::chrono::steady_clock::now() + impl->wait;
    impl->ConnectHop(impl->pinned);
  });
}

void WebSocketClient::SendAsync(Bytes buf, std::size_t offset, std::size_t size) {
  const std::size_t length = buf ? buf->size() : 0;
  if (offset > length) throw ArgumentOutOfRangeException("offset");
  if (size > length - offset) throw ArgumentOutOfRangeException("size");
  if (!buf) return;
  impl_->Post([impl = impl_.get(), buf = std::move(buf), offset, size]() mutable {
    if (impl->finished || impl->closeRequested || impl->owner.state_ != State::Open) return;
    impl->sends.push_back({std::move(buf), offset, size});
    impl->Write();
  });
}

void WebSocketClient::CloseAsync(std::uint16_t code) {
  impl_->Post([impl = impl_.get(), code] {
    if (impl->finished || impl->closeRequested || impl->owner.state_ != State::Open) return;
    impl->closeRequested = true;
    impl->closeCode = code;
    impl->Write();
  });
}

void WebSocketClient::Cancel() {
  impl_->Post([impl = impl_.get()] {
    impl->Abort();
    impl->Finish(false, "Cancelled");
  });
}

}  // namespace Runtime
