// Test support: a lossy UDP relay on loopback between one client and one server port, with seeded loss.
#pragma once

#include "platform/runtime/IPEndPoint.h"
#include "platform/runtime/Socket.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <vector>

namespace TestSupport {

// The client sends to Port(); the relay forwards each datagram to the server from a socket of its own and
// the server's answers back to the client, dropping `lossPercent` of them in each direction (seeded).
// Datagrams are handled on the run time's I/O threads. Close it before it is destroyed.
class UdpRelay : public std::enable_shared_from_this<UdpRelay> {
 public:
  static std::shared_ptr<UdpRelay> Start(int serverPort, int lossPercent, std::uint32_t seed) {
    auto relay = std::shared_ptr<UdpRelay>(new UdpRelay(serverPort, lossPercent, seed));
    relay->front->Bind(Runtime::IPEndPoint(Runtime::IPAddress::Loopback(), 0));
    relay->back->Bind(Runtime::IPEndPoint(Runtime::IPAddress::Loopback(), 0));
    relay->Pump(relay->front, relay->frontInbox, true);
    relay->Pump(relay->back, relay->backInbox, false);
    return relay;
  }

  int Port() const { return front->LocalEndPoint().Port(); }
  void Close() {
    front->Close();
    back->Close();
  }
  int Dropped() {
    std::lock_guard guard(lock);
    return dropped;
  }
  int Forwarded() {
    std::lock_guard guard(lock);
    return forwarded;
  }

 private:
  UdpRelay(int serverPort, int lossPercent, std::uint32_t seed)
      : server(Runtime::IPAddress::Loopback(), serverPort), lossPercent(lossPercent), random(seed) {}

  using SocketPtr = std::shared_ptr<Runtime::Socket>;
  static SocketPtr NewSocket() {
    return std::make_shared<Runtime::Socket>(Runtime::AddressFamily::InterNetwork, Runtime::SocketType::Dgram,
                                             Runtime::ProtocolType::Udp);
  }

  void Pump(const SocketPtr& from, std::vector<std::uint8_t>& inbox, bool fromClient) {
    auto self = shared_from_this();
    from->ReceiveFromAsync(inbox, [self, from, &inbox, fromClient](Runtime::SocketError error, int count,
                                                                   Runtime::IPEndPoint sender) {
      if (error != Runtime::SocketError::Success) return;  // closed
      std::optional<Runtime::IPEndPoint> to;
      {
        std::lock_guard guard(self->lock);
        if (fromClient) self->client = sender;
        std::uniform_int_distribution<int> percent(0, 99);
        if (percent(self->random) < self->lossPercent) {
          ++self->dropped;
        } else {
          to = fromClient ? std::optional(self->server) : self->client;
          if (to) ++self->forwarded;
        }
      }
      if (to) {
        auto bytes = std::make_shared<std::vector<std::uint8_t>>(inbox.begin(), inbox.begin() + count);
        (fromClient ? self->back : self->front)->SendToAsync(*bytes, *to, [bytes](Runtime::SocketError, int) {});
      }
      self->Pump(from, inbox, fromClient);
    });
  }

  SocketPtr front = NewSocket();  // faces the client
  SocketPtr back = NewSocket();   // faces the server
  const Runtime::IPEndPoint server;
  const int lossPercent;
  std::mutex lock;  // guards what follows
  std::mt19937 random;
  std::optional<Runtime::IPEndPoint> client;  // the last client sender
  int dropped = 0;
  int forwarded = 0;
  std::vector<std::uint8_t> frontInbox = std::vector<std::uint8_t>(65536);
  std::vector<std::uint8_t> backInbox = std::vector<std::uint8_t>(65536);
};

}  // namespace TestSupport
