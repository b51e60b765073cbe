// The KCP transport against a KCP peer on loopback: frames cut from messages however they are split, errors, sends and disposal.
#include "net/CSocketKCP.h"

#include "core/Logger.h"
#include "platform/runtime/Exceptions.h"
#include "tests/net/KcpPeer.h"
#include "tests/net/NetFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Engine::LogLevel;
using TestSupport::KcpPeer;
using TestSupport::Recorder;

// Runs a KCP connection against an in-process KCP peer and checks what its callbacks, log lines
// and state report. Most tests begin with Connected, which starts a peer, attaches a recorder and
// exchanges a first message; Pump then advances both KCP clocks until a condition holds. Varint
// and Frame build the wire format by hand, so tests can also send headers that Frame would not
// make. Frames and errors are gathered by the recorder, and tests pump a few frames more before
// checking that nothing else came.
Bytes Varint(std::uint32_t value) {
  Bytes out;
  while (value > 0x7F) {
    out.push_back(static_cast<std::uint8_t>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(value));
  return out;
}

// The header holds seven bits per byte, lowest first, with the top bit set on each byte but the
// last. A payload of 20,000 bytes gets the header A0 9C 01, one of 2 bytes just 02. An empty
// payload would give the single byte 00, a length the connection treats as an error.
Bytes Frame(const Bytes& payload) {
  Bytes frame = Varint(static_cast<std::uint32_t>(payload.size()));
  frame.insert(frame.end(), payload.begin(), payload.end());
  return frame;
}

// Repeats every 256 bytes: seed 5 gives 5, 36, 67 and so on.
Bytes Pattern(std::size_t size, int seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 31);
  return bytes;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

class CSocketKCPTest : public TestSupport::NetFixture {
 protected:
  // Runs after a failed assertion too, so peers are closed however the test ended, and before the
  // base fixture is taken down.
  void TearDown() override {
    for (auto& peer : peers) peer->Close();
    NetFixture::TearDown();
  }

  // A new KCP connection to a new peer, connected; the peer knows the client once its first datagram came.
  std::shared_ptr<Core::CSocket> Connected(std::shared_ptr<KcpPeer>& peer, std::shared_ptr<Recorder>& recorder,
                                           bool echo = false) {
    peer = KcpPeer::Start(echo);
    peers.push_back(peer);
    auto connection = NewConnection(Core::CSocketType::SOCKET_KCP);
    recorder = Recorder::Attach(connection);
    connection->Connect("127.0.0.1", peer->Port(), recorder->ConnectCallBack(), 0);
    EXPECT_TRUE(PumpUntil([&] { return !recorder->Connects().empty(); }));
    EXPECT_EQ(recorder->Connects(), std::vector<bool>{true});
    // A first message makes the peer learn the client's address.
    connection->Send(Frame({0x00}));
    // The payload is one zero byte, so the frame is 01 00 and not a zero length. Tests that count
    // the peer's messages or echoed frames must reckon with this first one.
    EXPECT_TRUE(Pump(connection, peer, [&] { return peer->HasClient() && !peer->Messages().empty(); }));
    return connection;
  }

  // Pumps frames with both KCP clocks running until `done`.
  bool Pump(const std::shared_ptr<Core::CSocket>& connection, const std::shared_ptr<KcpPeer>& peer,
            const std::function<bool()>& done) {
    // Both updates run before each check. The peer needs its own, since acknowledgements and
    // resends on either side depend on its clock.
    return PumpUntil([&] {
      connection->Update();
      peer->Update();
      return done();
    });
  }

  std::vector<std::shared_ptr<KcpPeer>> peers;
};

TEST_F(CSocketKCPTest, FramesAreCutFromMessagesHoweverTheyAreSplit) {
  std::shared_ptr<KcpPeer> peer;
  std::shared_ptr<Recorder> recorder;
  auto connection = Connected(peer, recorder);
  const Bytes big = Pattern(20000, 5);  // a 3-byte header, a payload larger than the first receive buffer
  // The frame is 20,003 bytes long. The cuts at 2 and 9,000 leave the last header byte to the
  // second piece, so the length can only be read once that piece has arrived.
  const Bytes bigFrame = Frame(big);
  const std::vector<Bytes> messages = {
      Join({Frame({1}), Frame({2, 3})}),                                   // two frames in one message
      Bytes(bigFrame.begin(), bigFrame.begin() + 2),                       // a header split across messages,
      Bytes(bigFrame.begin() + 2, bigFrame.begin() + 9000),                // and its payload across three
      Bytes(bigFrame.begin() + 9000, bigFrame.end()),
      Bytes{},                                                             // an empty message between frames
      {0x82, 0x00, 0x44, 0x45},                                            // a 2-byte header for a length of 2
      {0x80, 0x80, 0x80, 0x80, 0x00},                                      // 5 bytes for 0: NoData
  };
  for (const Bytes& message : messages) peer->SendMessage(message);
  // The bad header is sent last and KCP keeps the order, so its error shows that the messages
  // before it have been handled.
  ASSERT_TRUE(Pump(connection, peer, [&] { return !recorder->Errors().empty(); }));
  PumpFrames(3);
  const std::vector<Bytes> expected = {{1}, {2, 3}, big, {0x44, 0x45}};
  EXPECT_EQ(recorder->Frames(), expected);
  EXPECT_EQ(recorder->Errors(), std::vector<std::string>{"SocketError"});
  EXPECT_EQ(CountLogged(LogLevel::Warning, "Err:NoData"), 1);
}

// Covers a length of zero, a header whose fifth byte still has the top bit set, and 80 80 80 04,
// which is 4 << 21 = 8,388,608. The first two report an error; the last closes the connection
// without calling back, so its wait watches IsConnected instead.
TEST_F(CSocketKCPTest, BadFrameLengthsEndTheConnection) {
  struct Case {
    const char* name;
    Bytes header;
    bool error;      // "SocketError" through the error path; else closed without a callback
    bool malformed;  // the malformed-varint line
  } cases[] = {
      {"zero", {0x00}, true, false},
      {"five bytes without an end", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, true, true},
      {"8 MiB", {0x80, 0x80, 0x80, 0x04}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Log lines add up over the cases of this test, so each case compares with the count before
    // it.
    const int malformedBefore = CountLogged(LogLevel::Error, "InvalidProtocolBufferException.malformedVarint()");
    std::shared_ptr<KcpPeer> peer;
    std::shared_ptr<Recorder> recorder;
    auto connection = Connected(peer, recorder);
    peer->SendMessage(c.header);
    ASSERT_TRUE(Pump(connection, peer, [&] { return c.error ? !recorder->Errors().empty() : !connection->IsConnected(); }));
    PumpFrames(3);
    EXPECT_EQ(recorder->Errors(), c.error ? std::vector<std::string>{"SocketError"} : std::vector<std::string>{});
    EXPECT_EQ(CountLogged(LogLevel::Error, "InvalidProtocolBufferException.malformedVarint()") - malformedBefore,
              c.malformed ? 1 : 0);
    if (!c.error) {
      EXPECT_EQ(CountLogged(LogLevel::Error, "CSocketKCP OnThreadReciveResoult recvLen too large:8388608 Closeing."), 1);
    }
    EXPECT_TRUE(recorder->Frames().empty());
    connection->Dispose();
  }
}

TEST_F(CSocketKCPTest, SentMessagesReachThePeerAndComeBack) {
  std::shared_ptr<KcpPeer> peer;
  std::shared_ptr<Recorder> recorder;
  auto connection = Connected(peer, recorder, true);
  const Bytes big = Pattern(100000, 9);
  connection->Send(Frame(big));
  // Offset 1 and length 3 pick 02 07 08, a whole frame with the payload 7, 8. The EE bytes on both
  // sides would spoil the framing if they were sent.
  connection->Send(std::make_shared<const Bytes>(Bytes{0xEE, 0x02, 0x07, 0x08, 0xEE}), 1, 3);
  ASSERT_TRUE(Pump(connection, peer, [&] { return recorder->FrameCount() >= 3; }));
  const auto frames = recorder->Frames();
  EXPECT_EQ(frames[0], Bytes{0x00});  // the first frame of Connected, echoed
  EXPECT_EQ(frames[1], big);
  EXPECT_EQ(frames[2], (Bytes{7, 8}));
  // Offset 1 plus length 1 ends at 2, past the single byte of the array.
  EXPECT_THROW(connection->Send(std::make_shared<const Bytes>(Bytes{1}), 1, 1), Runtime::ArgumentOutOfRangeException);
  EXPECT_TRUE(recorder->Errors().empty());
}

TEST_F(CSocketKCPTest, SendOfNothingIsRefusedWithAWarning) {
  std::shared_ptr<KcpPeer> peer;
  std::shared_ptr<Recorder> recorder;
  auto connection = Connected(peer, recorder);
  const int before = static_cast<int>(peer->Messages().size());
  connection->Send(std::make_shared<const Bytes>(Bytes{}));
  // A real frame follows the empty send: once it has arrived, the count shows whether the empty
  // one sent anything.
  connection->Send(Frame({0x31}));
  ASSERT_TRUE(Pump(connection, peer, [&] { return static_cast<int>(peer->Messages().size()) > before; }));
  PumpFrames(3);
  EXPECT_EQ(peer->Messages().size(), static_cast<std::size_t>(before + 1));
  EXPECT_EQ(peer->Messages().back(), Frame({0x31}));
  EXPECT_EQ(CountLogged(LogLevel::Warning, "CSocketKCP Send of 0 bytes: nothing sent."), 1);
  EXPECT_TRUE(recorder->Errors().empty());
}

TEST_F(CSocketKCPTest, SendBeforeTheConnectCompletedReportsNotConnected) {
  auto peer = KcpPeer::Start(false);
  peers.push_back(peer);
  AddHost("kcp.test", {"127.0.0.1"});
  // The name's lookup waits until the sends are made, so the connect is surely under way then.
  auto gate = std::make_shared<std::promise<void>>();
  // A shared future can be copied, which a std::function needs of what its lambda captures, and
  // can be waited on more than once.
  auto opened = gate->get_future().share();
  {
    std::lock_guard guard(hosts->lock);
    hosts->beforeAnswer = [opened](const std::string&) { opened.wait(); };
  }
  auto connection = NewConnection(Core::CSocketType::SOCKET_KCP);
  auto recorder = Recorder::Attach(connection);
  // One send comes before Connect and one while the lookup is held. Each reports its own error,
  // and neither stops the connect from succeeding.
  connection->Send(Frame({1}));
  connection->Connect("kcp.test", peer->Port(), recorder->ConnectCallBack(), 0);
  connection->Send(Frame({2}));
  // Must come before the wait below, since the connect cannot complete while the lookup is
  // blocked.
  gate->set_value();
  ASSERT_TRUE(PumpUntil([&] { return !recorder->Connects().empty(); }));
  EXPECT_EQ(recorder->Connects(), std::vector<bool>{true});
  EXPECT_EQ(recorder->Errors(), (std::vector<std::string>{"NotConnected", "NotConnected"}));
}

TEST_F(CSocketKCPTest, AfterDisconnectLateDatagramsAreDroppedSilently) {
  std::shared_ptr<KcpPeer> peer;
  std::shared_ptr<Recorder> recorder;
  auto connection = Connected(peer, recorder);
  // Lost on the way back: the peer's acknowledgements never come, so KCP keeps resending.
  peer->DropNext(1000);
  connection->Send(Frame({0x51}));
  connection->Disconnect();
  // Counted after Disconnect; the twenty updates that follow would give a live connection the
  // chance to resend the unacknowledged frame.
  const int datagrams = peer->DatagramsIn();
  for (int i = 0; i < 20; ++i) {
    connection->Update();
    PumpFrame();
  }
  connection->Send(Frame({0x52}));
  PumpFrames(3);
  EXPECT_EQ(recorder->Errors(), std::vector<std::string>{"NotConnected"});  // the Send after Disconnect only
  EXPECT_LE(peer->DatagramsIn(), datagrams + 1);  // at most one that was on its way
}

TEST_F(CSocketKCPTest, AThrowingReceivedCallbackDoesNotStopLaterFrames) {
  std::shared_ptr<KcpPeer> peer;
  std::shared_ptr<Recorder> recorder;
  auto connection = Connected(peer, recorder);
  int calls = 0;
  std::vector<Bytes> seen;
  std::vector<std::string> exceptions;
  std::mutex seenLock;
  // Takes the place of the recorder's callback. The payload is what lies between the stream's
  // position and its length.
  connection->SetOnThreadSocketRecived([&](Core::CSocketStream& stream) {
    std::lock_guard guard(seenLock);
    Bytes payload(static_cast<std::size_t>(stream.Length() - stream.Position()));
    stream.Read(payload);
    seen.push_back(payload);
    // The frame is stored before the throw, so it is in seen as well. Unwinding frees seenLock
    // before the exception hook takes it.
    if (++calls == 1) throw std::runtime_error("consumer failed");
  });
  Core::Logger::SetOnLogException([&](std::string text) {
    std::lock_guard guard(seenLock);
    exceptions.push_back(text);
  });
  // Two frames share a message, so the first call throws while the second frame is still waiting
  // to be cut from the same data.
  peer->SendMessage(Join({Frame({1}), Frame({2})}));
  peer->SendMessage(Frame({3}));
  ASSERT_TRUE(Pump(connection, peer, [&] {
    std::lock_guard guard(seenLock);
    return seen.size() >= 3;
  }));
  // Both callbacks refer to locals of this test, and the logger's hook is static, so they are
  // taken off before those locals go.
  Core::Logger::SetOnLogException(nullptr);
  connection->SetOnThreadSocketRecived({});
  std::lock_guard guard(seenLock);
  EXPECT_EQ(seen, (std::vector<Bytes>{{1}, {2}, {3}}));
  ASSERT_EQ(exceptions.size(), 1u);
  EXPECT_NE(exceptions[0].find("consumer failed"), std::string::npos);
}

TEST_F(CSocketKCPTest, DisposeReleasesOnceAndIsReceivingIsReadOnly) {
  std::shared_ptr<KcpPeer> peer;
  std::shared_ptr<Recorder> recorder;
  auto connection = Connected(peer, recorder);
  EXPECT_EQ(connection->CSocketType(), Core::CSocketType::SOCKET_KCP);
  EXPECT_FALSE(connection->IsReceiving());
  EXPECT_THROW(connection->SetIsReceiving(true), Runtime::NotSupportedException);
  // Half a frame: the connection is receiving.
  peer->SendMessage({0x05, 0x01});
  // The header announces 5 bytes and only one has come, so the frame stays open with 4 missing.
  ASSERT_TRUE(Pump(connection, peer, [&] { return connection->IsReceiving(); }));
  connection->Dispose();
  // Dispose may be repeated, and Update and Send may still be called afterwards. Unlike after
  // Disconnect, this Send does not even report NotConnected.
  connection->Dispose();
  connection->Update();
  connection->Send(Frame({1}));
  PumpFrames(3);
  EXPECT_FALSE(connection->IsConnected());
  EXPECT_TRUE(recorder->Errors().empty());  // a disposed connection calls nothing back
}

}  // namespace
