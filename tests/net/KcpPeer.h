// Test support: a KCP peer on a loopback UDP port, driven by the test's own frame pump, that records the messages it gets and sends scripted ones.
#pragma once

#include "platform/kcp/ikcp.h"
#include "platform/runtime/IPEndPoint.h"
#include "platform/runtime/Socket.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace TestSupport {

// Datagrams arrive on the run time's I/O threads; the clock runs when the test calls Update (once a
// pumped frame). Thread-safe. Close it before it is destroyed.
class KcpPeer : public std::enable_shared_from_this<KcpPeer> {
 public:
  using Bytes = std::vector<std::uint8_t>;

  static std::shared_ptr<KcpPeer> Start(bool echo) {
    auto peer = std::shared_ptr<KcpPeer>(new KcpPeer(echo));
    peer->socket->Bind(Runtime::IPEndPoint(Runtime::IPAddress::Loopback(), 0));
    peer->Receive();
    return peer;
  }
  ~KcpPeer() { ikcp_release(kcp); }

  int Port() const { return socket->LocalEndPoint().Port(); }

  // Queues one KCP message to the client (known once its first datagram came).
  void SendMessage(const Bytes& message) {
    std::lock_guard guard(lock);
    ikcp_send(kcp, reinterpret_cast<const char*>(message.data()), static_cast<int>(message.size()));
    ikcp_update(kcp, Clock());
  }
  void Update() {
    std::lock_guard guard(lock);
    ikcp_update(kcp, Clock());
  }
  // The next `count` datagrams the peer sends are lost.
  void DropNext(int count) {
    std::lock_guard guard(lock);
    drop = count;
  }
  bool HasClient() {
    std::lock_guard guard(lock);
    return client.has_value();
  }
  std::vector<Bytes> Messages() {
    std::lock_guard guard(lock);
    return messages;
  }
  int DatagramsIn() {
    std::lock_guard guard(lock);
    return datagramsIn;
  }
  void Close() { socket->Close(); }

 private:
  explicit KcpPeer(bool echo)
      : echo(echo),
        socket(std::make_shared<Runtime::Socket>(Runtime::AddressFamily::InterNetwork, Runtime::SocketType::Dgram,
                                                 Runtime::ProtocolType::Udp)),
        kcp(ikcp_create(0x20220511, this)) {
    ikcp_setoutput(kcp, &KcpPeer::Output);
    ikcp_nodelay(kcp, 1, 10, 2, 1);
    ikcp_wndsize(kcp, 128, 128);
  }

  static std::uint32_t Clock() {
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
  }

  static int Output(const char* buf, int len, ikcpcb*, void* user) {
    auto* peer = static_cast<KcpPeer*>(user);  // lock held by the caller
    if (!peer->client) return 0;
    if (peer->drop > 0) {
      --peer->drop;
      return 0;
    }
    auto bytes = std::make_shared<Bytes>(buf, buf + len);
    peer->socket->SendToAsync(*bytes, *peer->client, [bytes](Runtime::SocketError, int) {});
    return 0;
  }

  void Receive() {
    auto self = shared_from_this();
    socket->ReceiveFromAsync(inbox, [self](Runtime::SocketError error, int count, Runtime::IPEndPoint from) {
      if (error != Runtime::SocketError::Success) return;  // closed
      {
        std::lock_guard guard(self->lock);
        ++self->datagramsIn;
        self->client = from;
        ikcp_input(self->kcp, reinterpret_cast<const char*>(self->inbox.data()), count);
        for (int n = ikcp_peeksize(self->kcp); n >= 0; n = ikcp_peeksize(self->kcp)) {
          Bytes message(static_cast<std::size_t>(n));
          ikcp_recv(self->kcp, reinterpret_cast<char*>(message.data()), n);
          if (self->echo) ikcp_send(self->kcp, reinterpret_cast<const char*>(message.data()), n);
          self->messages.push_back(std::move(message));
        }
        ikcp_update(self->kcp, Clock());
      }
      self->Receive();
    });
  }

  const bool echo;                          // every message goes back as it came
  std::shared_ptr<Runtime::Socket> socket;  // bound to 127.0.0.1
  std::mutex lock;                          // guards everything below
  ikcpcb* kcp;                              // owned
  std::optional<Runtime::IPEndPoint> client;  // the sender of the last datagram
  std::vector<Bytes> messages;              // messages received, in order
  int datagramsIn = 0;
  int drop = 0;
  Bytes inbox = Bytes(65536);
};

}  // namespace TestSupport
