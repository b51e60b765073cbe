// The WebSocket transport against Python's websockets on loopback: framing checks, sends, time-out, reconnects.
#include "net/CSocketWSS.h"

#include "platform/runtime/Exceptions.h"
#include "tests/net/NetFixture.h"
#include "tests/platform/runtime/SecureWebSocketFront.h"
#include "tests/platform/runtime/WebSocketPeer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using TestSupport::Recorder;
using TestSupport::WebSocketPeer;

class CSocketWSSTest : public TestSupport::NetFixture {};

std::shared_ptr<const std::vector<std::uint8_t>> Array(std::vector<std::uint8_t> bytes) {
  return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

TEST_F(CSocketWSSTest, DeliversExactlyFramedBinaryMessagesAndRejectsOthersWithoutClosing) {
  WebSocketPeer peer({"serve", "send:050102030405", "send:0501020304", "text:hi", "send:00", "recv", "wait"});
  ASSERT_NE(peer.Port(), 0);
  AddHost("game.test", {"127.0.0.1"});
  auto connection = NewConnection(Core::CSocketType::SOCKET_WEBSOCKET);
  auto recorder = Recorder::Attach(connection);
  // The port argument is replaced by the URL's; the handshake names the URL's host.
  connection->Connect("ws://game.test:" + std::to_string(peer.Port()) + "/play", 1, recorder->ConnectCallBack(), 0);
  ASSERT_TRUE(PumpUntil([&] { return !recorder->Connects().empty(); }));
  EXPECT_EQ(recorder->Connects(), std::vector<bool>{true});
  EXPECT_EQ(connection->Port(), peer.Port());
  EXPECT_EQ(peer.Line(), "OPEN path=/play host=game.test:" + std::to_string(peer.Port()) + " ext=-");

  ASSERT_TRUE(PumpUntil([&] { return recorder->FrameCount() == 2 && recorder->Errors().size() == 2; }));
  EXPECT_EQ(recorder->Frames(), (std::vector<std::vector<std::uint8_t>>{{1, 2, 3, 4, 5}, {}}));
  EXPECT_EQ(recorder->Errors(), (std::vector<std::string>{"MessageSize", "ProtocolNotSupported"}));
  EXPECT_TRUE(connection->IsConnected());
  EXPECT_THROW(connection->SetIsReceiving(true), Runtime::NotSupportedException);

  connection->Send(Array({2, 0xab, 0xcd, 9}), 0, 3);
  EXPECT_EQ(peer.Line(), "GOT binary 02abcd");
  connection->Disconnect();
  EXPECT_EQ(peer.Line(), "CLOSED 1000");
  EXPECT_FALSE(connection->IsConnected());
  connection->Send(Array({1, 1}));
  EXPECT_EQ(recorder->Errors().back(), "NotConnected");
}

TEST_F(CSocketWSSTest, SilentServerTimesOutOnceAndTheOpeningClientIsCancelled) {
  WebSocketPeer silent({"silent"});
  ASSERT_NE(silent.Port(), 0);
  auto connection = NewConnection(Core::CSocketType::SOCKET_WEBSOCKET);
  auto recorder = Recorder::Attach(connection);
  connection->Connect("ws://127.0.0.1:" + std::to_string(silent.Port()) + "/", 0, recorder->ConnectCallBack(), 5);
  PumpFrames(3);  // the time-out is armed on the main thread
  PumpFrame(5.5);
  ASSERT_TRUE(PumpUntil([&] { return !recorder->Connects().empty(); }));
  PumpFrames(3);
  EXPECT_EQ(recorder->Connects(), std::vector<bool>{false});
  EXPECT_TRUE(recorder->Errors().empty());
  EXPECT_FALSE(connection->IsConnected());
  // The client still opening was cancelled at once rather than left to open later.
  EXPECT_EQ(silent.LineStartingWith("DROPPED", 5000), "DROPPED");
}

TEST_F(CSocketWSSTest, ServerCloseWithASecondAddressReconnectsWithoutACallback) {
  WebSocketPeer peer({"serve", "close:4001"});
  ASSERT_NE(peer.Port(), 0);
  auto connection = NewConnection(Core::CSocketType::SOCKET_WEBSOCKET);
  auto recorder = Recorder::Attach(connection);
  // The URL's own literal and a second one: two addresses, tried in order, both with the URL in the handshake.
  connection->Connect("ws://127.0.0.1:" + std::to_string(peer.Port()) + "/a,127.0.0.1", 0, recorder->ConnectCallBack(), 0);
  EXPECT_EQ(peer.LineStartingWith("OPEN"), "OPEN path=/a host=127.0.0.1:" + std::to_string(peer.Port()) + " ext=-");
  EXPECT_EQ(peer.LineStartingWith("OPEN"), "OPEN path=/a host=127.0.0.1:" + std::to_string(peer.Port()) + " ext=-");
  // After the second close no address is left: the error path tells the errored callback.
  ASSERT_TRUE(PumpUntil([&] { return !recorder->Errors().empty(); }));
  EXPECT_EQ(recorder->Connects(), std::vector<bool>{true});
  EXPECT_EQ(recorder->Errors(), std::vector<std::string>{"SocketError"});
}

TEST_F(CSocketWSSTest, SecureUrlTriesItsResolvedAddressesThenTheLiteralWithTheUrlHostInTheHandshake) {
  TestSupport::SecureWebSocketFront front;
  ASSERT_TRUE(front.Ok());
  // The URL's host resolves to an address where nothing listens; the literal after it is nginx's.
  AddHost("localhost", {"127.0.0.3"});
  auto connection = NewConnection(Core::CSocketType::SOCKET_WEBSOCKET);
  auto recorder = Recorder::Attach(connection);
  const std::string port = std::to_string(front.Port(0));
  connection->Connect("wss://localhost:" + port + "/moved,127.0.0.1", 0, recorder->ConnectCallBack(), 0);
  ASSERT_TRUE(PumpUntil([&] { return !recorder->Connects().empty(); }));
  EXPECT_EQ(recorder->Connects(), std::vector<bool>{true});
  EXPECT_EQ(connection->GetRemoteIPAddress()->ToString(), "127.0.0.1");
  // Redirected by nginx to /live on the same host, which keeps the pinned address.
  EXPECT_EQ(front.peer->LineStartingWith("OPEN"), "OPEN path=/live host=localhost:" + port + " ext=-");
  ASSERT_TRUE(PumpUntil([&] { return recorder->FrameCount() == 1; }));
  EXPECT_EQ(recorder->Frames()[0], (std::vector<std::uint8_t>{'a', 'b', 'c'}));
  connection->Disconnect();
  EXPECT_EQ(front.peer->LineStartingWith("CLOSED"), "CLOSED 1000");
}

}  // namespace
