// The WebSocket transport: one WebSocket client per attempt, to a resolved address with the URL's host.
#pragma once

#include "net/CSocket.h"
#include "net/ConnectTimeoutTimer.h"
#include "platform/runtime/WebSocketClient.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Core {

// Address's first comma-separated part is the ws or wss URL; further parts only add addresses to try.
// Each attempt makes a fresh client to the current resolved address on the URL's port, while the
// handshake keeps the URL's host. A binary message that is exactly a varint32 length and that many bytes
// reaches OnThreadSocketRecived on the main thread, the stream holding the whole message and positioned
// after the length; any other binary message gives "MessageSize", a text message "ProtocolNotSupported"
// to the errored callback, and the connection stays open.
//
// Events of a client that is no longer current are ignored, except that such a client which opens is
// closed again. A client still opening when the attempt is superseded or times out is cancelled.
// The connect result, errors and messages reach their callbacks on the main thread; "NotConnected" from
// Send runs on the caller's thread.
class CSocketWSS : public CSocket {
 public:
  static constexpr const char* kMessageSize = "MessageSize";                    // a message's length is wrong
  static constexpr const char* kProtocolNotSupported = "ProtocolNotSupported";  // a text message came
  static constexpr std::uint16_t kNormalClosure = 1000;                         // status Disconnect sends

  CSocketWSS() = default;

  bool IsConnected() const override;
  Core::CSocketType CSocketType() const override { return Core::CSocketType::SOCKET_WEBSOCKET; }
  // Connected and a message has begun to arrive.
  bool IsReceiving() const override;
  // Throws Runtime::NotSupportedException("NotSupportedException").
  void SetIsReceiving(bool value) override;
  using CSocket::Send;
  // One binary message of the range, handed over without a copy (the array stays shared until sent).
  void Send(ByteArray buf, int offset, int size) override;
  // Takes the client out: an open one is closed with status 1000, one still opening is cancelled.
  void Disconnect() override;
  // CSocket::Dispose, and the connect time-out, if armed, is removed on the main thread.
  void Dispose() override;
  const char* ClassName() const override { return "CSocketWSS"; }

 protected:
  void DoThreadConnectAsync() override;

 private:
  using Client = Runtime::WebSocketClient;

  std::shared_ptr<Client> Sock() const;
  // Client events (I/O threads).
  void OnOpen(const std::shared_ptr<Client>& client);
  void OnClose(const std::shared_ptr<Client>& client, const std::string& reason);
  void OnError(const std::shared_ptr<Client>& client, const std::string& text);
  void OnMessage(const std::shared_ptr<Client>& client, Client::MessageType type, std::vector<std::uint8_t> bytes);
  // Main thread: a message's delivery, the timer's callback, the arming and removal of the timer.
  void DeliverMessage(Client::MessageType type, const std::vector<std::uint8_t>& bytes);
  void OnConnectTimeout();
  void ArmConnectTimeout(std::uint64_t attempt, float seconds);
  void RemoveConnectTimeout(std::uint64_t attempt);
  // Settles the attempt of `client` if it is current and unsettled; its number, or 0.
  std::uint64_t Settle(const std::shared_ptr<Client>& client);

  std::shared_ptr<Client> sock;      // (sync) null while disconnected; the client of the current attempt
  std::uint64_t connectAttempt = 0;  // (sync) 0; advanced by every attempt
  bool attemptSettled = true;        // (sync) true; false while the current attempt is opening
  ConnectTimeoutTimer timeoutTimer;        // main thread; the armed connect time-out
};

}  // namespace Core
