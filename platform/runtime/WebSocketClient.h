// The run time's WebSocket client (Boost.Beast): ws and wss to a pinned address, binary sends, message events.
#pragma once

#include "platform/runtime/IPAddress.h"
#include "platform/runtime/Uri.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Runtime {

// One connection for its whole life: ConnectAsync once, then sends and a close. The TCP connection goes to
// the pinned target address while the handshake (Host header, TLS server name and certificate check)
// uses the URL's host. wss verifies the peer with the trust of TlsClient (the system's roots plus the
// added ones) and the same host-name or IP matching; there is no way to turn that off. No extensions
// (no per-message compression), no subprotocols. Pings are answered by the client and never raised.
//
// Redirects of the opening handshake (3xx with a Location) are followed, at most kMaxRedirects of them and
// never from wss to ws; a redirect to the same host keeps the pinned address, another host is resolved.
// The whole opening (redirects included) must end within the wait (default 12 s), else it fails.
//
// Events: exactly one final event per client. A failure before the connection is open, a refused
// redirect and Cancel give onClose with the reason; once open, a close handshake (either side's) gives
// onClose with the status and reason, any other failure onError. onOpen comes before any message.
//
// Owned through std::shared_ptr (make it with std::make_shared): work under way holds a reference until
// the final event, after which the handlers are dropped (so they may hold the owner). Every operation is
// thread-safe; events run on the run time's I/O threads, one at a time, never inside the call that
// started the work.
class WebSocketClient : public std::enable_shared_from_this<WebSocketClient> {
 public:
  enum class State { Connecting, Open, Closing, Closed };
  enum class MessageType { Binary, Text };
  // Bytes handed to SendAsync: kept alive by the send queue until their send has completed; no copy.
  using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

  struct Handlers {
    std::function<void()> onOpen;                                            // the handshake succeeded
    std::function<void(const std::string& reason)> onClose;                  // final: closed or never opened
    std::function<void(const std::string& error)> onError;                   // final: an open connection failed
    std::function<void(MessageType type, std::vector<std::uint8_t> bytes)> onMessage;  // one whole message
  };

  static constexpr int kMaxRedirects = 5;                         // redirects followed per opening
  static constexpr std::size_t kMaxMessageSize = 16 * 1024 * 1024;  // a longer incoming message fails the connection

  // `url`: an absolute ws or wss URL. `target`: the address the TCP connection goes to (on the URL's port).
  // Throws ArgumentException for any other URL.
  WebSocketClient(const std::string& url, const IPAddress& target);
  ~WebSocketClient();
  WebSocketClient(const WebSocketClient&) = delete;
  WebSocketClient& operator=(const WebSocketClient&) = delete;

  // Settings; before ConnectAsync.
  void SetHandlers(Handlers handlers);
  void SetFollowRedirects(bool follow);              // default true
  void SetWait(std::chrono::milliseconds wait);      // default 12 s: opening, and the closing handshake

  // Starts the opening; a second call does nothing.
  void ConnectAsync();
  // Queues buf[offset, offset + size) as one binary message; sent in order. Ignored unless open. Throws
  // ArgumentOutOfRangeException for a range outside the array.
  void SendAsync(Bytes buf, std::size_t offset, std::size_t size);
  // Starts the closing handshake with `code` once the queued sends are out. Ignored unless open.
  void CloseAsync(std::uint16_t code);
  // Ends the connection at once, opening or open, without a closing handshake (onClose "Cancelled"
  // unless the final event came already).
  void Cancel();

  State GetState() const { return state_.load(); }
  // A message has begun to arrive and is not complete yet.
  bool IsReceiving() const { return receiving_.load(); }
  const Uri& Url() const { return url_; }

 private:
  struct Impl;

  Uri url_;                                   // the URL given; redirects do not change it
  std::atomic<State> state_{State::Connecting};  // Connecting until open or finished
  std::atomic<bool> receiving_{false};        // false; see IsReceiving
  std::unique_ptr<Impl> impl_;                // the streams and everything touched on the strand
};

}  // namespace Runtime
