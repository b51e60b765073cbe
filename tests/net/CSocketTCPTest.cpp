// The TCP frame reader against peers that split, pack, truncate and close: every frame exactly once, in order.
#include "net/CSocketTCP.h"

#include "core/Logger.h"
#include "platform/runtime/Exceptions.h"
#include "tests/net/NetFixture.h"
#include "tests/platform/runtime/PeerProcess.h"
#include "tests/support/Hex.h"
#include "tests/support/LengthPrefixed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Engine::LogLevel;
using TestSupport::PeerProcess;
using TestSupport::Recorder;

Bytes Frame(const Bytes& payload) { return TestSupport::LengthPrefixed(payload); }

using TestSupport::Hex;

Bytes Pattern(std::size_t size, int seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 31);
  return bytes;
}

class CSocketTCPTest : public TestSupport::NetFixture {
 protected:
  // The peer sends `bytes` (hex) as a frame header: the connection must end through the error path with
  // "NoData" in the log and "SocketError" to the callback, and with the malformed-varint line when
  // `malformed`.
  void ExpectNoDataError(const std::string& bytes, bool malformed) {
    SCOPED_TRACE(bytes);
    const int malformedBefore = CountLogged(LogLevel::Error, "InvalidProtocolBufferException.malformedVarint()");
    PeerProcess peer({"serve", "send:" + bytes});
    ASSERT_GT(peer.Port(), 0);
    std::shared_ptr<Recorder> recorder;
    auto connection = ConnectTo(peer, recorder);
    ASSERT_TRUE(PumpUntil([&] { return !recorder->Errors().empty(); }));
    PumpFrames(3);
    EXPECT_EQ(recorder->Errors(), std::vector<std::string>{"SocketError"});
    EXPECT_EQ(CountLogged(LogLevel::Warning, "CSocketTCP OnThreadSocketError 127.0.0.1:" + std::to_string(peer.Port()) +
                                                 " Err:NoData"),
              1);
    EXPECT_EQ(CountLogged(LogLevel::Error, "InvalidProtocolBufferException.malformedVarint()") - malformedBefore,
              malformed ? 1 : 0);
    EXPECT_FALSE(connection->IsConnected());
    EXPECT_TRUE(recorder->Frames().empty());
    connection->Dispose();
  }

  // Connects a new TCP connection to the peer and waits for the result; the recorder sees everything.
  std::shared_ptr<Core::CSocket> ConnectTo(PeerProcess& peer, std::shared_ptr<Recorder>& recorder) {
    auto connection = NewConnection();
    recorder = Recorder::Attach(connection);
    connection->Connect("127.0.0.1", peer.Port(), recorder->ConnectCallBack(), 0);
    EXPECT_TRUE(PumpUntil([&] { return !recorder->Connects().empty(); }));
    EXPECT_EQ(recorder->Connects(), std::vector<bool>{true});
    return connection;
  }
};

TEST_F(CSocketTCPTest, FramesSplitAtEveryByteBoundaryArriveOnceInOrder) {
  // Headers of one and two bytes, payloads of one to 130 bytes.
  const std::vector<Bytes> payloads = {Bytes{0x41}, Bytes{0x42, 0x43}, Pattern(130, 7), Bytes{0x44, 0x45, 0x46}};
  Bytes stream;
  for (auto& payload : payloads) {
    Bytes frame = Frame(payload);
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  // Every split point once, then the whole stream one byte per write.
  PeerProcess peer({"serve", "split:" + Hex(stream), "bytes:" + Hex(stream)});
  ASSERT_GT(peer.Port(), 0);
  std::shared_ptr<Recorder> recorder;
  auto connection = ConnectTo(peer, recorder);

  const std::size_t copies = stream.size();  // stream.size() - 1 splits, then the byte-wise copy
  ASSERT_TRUE(PumpUntil([&] { return recorder->FrameCount() >= copies * payloads.size(); }));
  PumpFrames(3);
  const auto frames = recorder->Frames();
  ASSERT_EQ(frames.size(), copies * payloads.size());
  for (std::size_t i = 0; i < frames.size(); ++i) ASSERT_EQ(frames[i], payloads[i % payloads.size()]) << i;
  EXPECT_TRUE(recorder->Errors().empty());
  EXPECT_TRUE(connection->IsConnected());
}

// The bytes after a short frame in the same read begin the next header: they must be carried over and
// every complete frame cut before the next read.
TEST_F(CSocketTCPTest, ShortFrameFollowedByNextHeaderInOneReadKeepsTheCarriedBytes) {
  // One read of 4 bytes: a 2-byte frame and the next header; its payload comes later. Then a header and
  // its whole 3-byte payload in one read, and four 1-byte frames packed into one write.
  PeerProcess peer({"serve", "send:02aabb03", "pause:60", "send:ccddee", "pause:60", "send:03010203", "pause:60",
                    "send:0111012201330144"});
  ASSERT_GT(peer.Port(), 0);
  std::shared_ptr<Recorder> recorder;
  ConnectTo(peer, recorder);
  ASSERT_TRUE(PumpUntil([&] { return recorder->FrameCount() >= 7; }));
  PumpFrames(3);
  const std::vector<Bytes> expected = {{0xAA, 0xBB}, {0xCC, 0xDD, 0xEE}, {0x01, 0x02, 0x03}, {0x11}, {0x22}, {0x33}, {0x44}};
  EXPECT_EQ(recorder->Frames(), expected);
  EXPECT_TRUE(recorder->Errors().empty());
}

// Frames far ahead of the reader, hundreds in one write: cut one after another from what the socket
// already holds, every one once and in order, the header still read 5 bytes at most at a time.
TEST_F(CSocketTCPTest, ManyFramesAheadOfTheReaderArriveOnceInOrder) {
  std::vector<Bytes> payloads;
  Bytes stream;
  for (int i = 0; i < 600; ++i) {
    payloads.push_back(Pattern(static_cast<std::size_t>(1 + i % 100), i));
    const Bytes frame = Frame(payloads.back());
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  // Four copies back to back (more receives than the reader takes at once), then one after a pause.
  const std::string copy = "send:" + Hex(stream);
  PeerProcess peer({"serve", copy, copy, copy, copy, "pause:50", copy});
  ASSERT_GT(peer.Port(), 0);
  std::shared_ptr<Recorder> recorder;
  auto connection = ConnectTo(peer, recorder);
  ASSERT_TRUE(PumpUntil([&] { return recorder->FrameCount() >= 5 * payloads.size(); }));
  const auto frames = recorder->Frames();
  ASSERT_EQ(frames.size(), 5 * payloads.size());
  for (std::size_t i = 0; i < frames.size(); ++i) ASSERT_EQ(frames[i], payloads[i % payloads.size()]) << i;
  EXPECT_TRUE(recorder->Errors().empty());
  EXPECT_TRUE(connection->IsConnected());
}

TEST_F(CSocketTCPTest, LengthJustBelowEightMebibytesIsAccepted) {
  constexpr int kLength = Core::CSocketTCP::kMaxFrameLength - 1;  // 8,388,607
  PeerProcess peer({"serve", "big:" + std::to_string(kLength), "send:0199"});
  ASSERT_GT(peer.Port(), 0);
  std::shared_ptr<Recorder> recorder;
  ConnectTo(peer, recorder);
  ASSERT_TRUE(PumpUntil([&] { return recorder->FrameCount() >= 2; }, 40));
  const auto frames = recorder->Frames();
  ASSERT_EQ(frames[0].size(), static_cast<std::size_t>(kLength));
  bool pattern = true;
  for (std::size_t i = 0; i < frames[0].size() && pattern; ++i) pattern = frames[0][i] == i % 251;
  EXPECT_TRUE(pattern);
  EXPECT_EQ(frames[1], Bytes{0x99});
}

TEST_F(CSocketTCPTest, EightMebibytesClosesTheConnectionWithoutACallback) {
  PeerProcess peer({"serve", "send:80808004"});  // the varint of 8,388,608
  ASSERT_GT(peer.Port(), 0);
  std::shared_ptr<Recorder> recorder;
  auto connection = ConnectTo(peer, recorder);
  ASSERT_TRUE(PumpUntil([&] { return !connection->IsConnected(); }));
  PumpFrames(3);
  EXPECT_EQ(CountLogged(LogLevel::Error, "CSocketTCP OnThreadReciveResoult recvLen too large:8388608 Closeing."), 1);
  EXPECT_TRUE(recorder->Errors().empty());
  EXPECT_TRUE(recorder->Frames().empty());
}

TEST_F(CSocketTCPTest, InvalidLengthsEndTheConnectionThroughTheErrorPath) {
  // Length 0, and a negative length (a 5-byte varint whose last byte ends it).
  for (const char* bytes : {"00", "ffffffff0f"}) ExpectNoDataError(bytes, false);
}

// Five header bytes and the varint still goes on: that is a malformed length, not a reason to wait for a
// sixth byte (which the header reader would ask for with a receive of 0 bytes).
TEST_F(CSocketTCPTest, FiveHeaderBytesWithoutAnEndAreAMalformedLength) {
  // Five bytes only, and the first ten bytes of the 10-byte encoding of a negative number.
  for (const char* bytes : {"ffffffffff", "ffffffffffffffffff01"}) ExpectNoDataError(bytes, true);
}

TEST_F(CSocketTCPTest, PeerClosingGivesSocketErrorWithNotConnectedInTheLog) {
  // Closed at once, and closed in the middle of a frame's payload.
  for (const char* steps : {"close", "send:05aabb"}) {
    SCOPED_TRACE(steps);
    std::vector<std::string> args = {"serve", steps};
    if (std::string(steps) != "close") args.push_back("close");
    PeerProcess peer(args);
    ASSERT_GT(peer.Port(), 0);
    std::shared_ptr<Recorder> recorder;
    auto connection = ConnectTo(peer, recorder);
    ASSERT_TRUE(PumpUntil([&] { return !recorder->Errors().empty(); }));
    PumpFrames(3);
    EXPECT_EQ(recorder->Errors(), std::vector<std::string>{"SocketError"});
    EXPECT_EQ(CountLogged(LogLevel::Warning, "OnThreadSocketError 127.0.0.1:" + std::to_string(peer.Port()) + " Err:NotConnected"), 1);
    EXPECT_TRUE(recorder->Frames().empty());
    connection->Dispose();
  }
}

TEST_F(CSocketTCPTest, SentBytesGoOutAsTheyAreAndComeBackAsFrames) {
  PeerProcess peer({"serve", "echo"});
  ASSERT_GT(peer.Port(), 0);
  std::shared_ptr<Recorder> recorder;
  auto connection = ConnectTo(peer, recorder);
  // A frame larger than every socket buffer, sent whole; two small ones sent in one array; one from a range.
  const Bytes big = Pattern(200000, 3);
  connection->Send(Frame(big));
  Bytes two = Frame({1, 2, 3});
  const Bytes second = Frame({4});
  two.insert(two.end(), second.begin(), second.end());
  connection->Send(std::make_shared<const Bytes>(two));
  const Bytes ranged = {0xEE, 0x02, 0x07, 0x08, 0xEE};
  connection->Send(std::make_shared<const Bytes>(ranged), 1, 3);
  ASSERT_TRUE(PumpUntil([&] { return recorder->FrameCount() >= 4; }));
  const auto frames = recorder->Frames();
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[0], big);
  EXPECT_EQ(frames[1], (Bytes{1, 2, 3}));
  EXPECT_EQ(frames[2], Bytes{4});
  EXPECT_EQ(frames[3], (Bytes{7, 8}));
  EXPECT_THROW(connection->Send(std::make_shared<const Bytes>(ranged), 3, 3), Runtime::ArgumentOutOfRangeException);
}

TEST_F(CSocketTCPTest, AThrowingReceivedCallbackDoesNotStopReading) {
  PeerProcess peer({"serve", "send:01aa", "pause:30", "send:01bb"});
  ASSERT_GT(peer.Port(), 0);
  auto connection = NewConnection();
  std::mutex lock;
  std::vector<int> seen;
  connection->SetOnThreadSocketRecived([&](Core::CSocketStream& stream) {
    const int first = stream.ReadByte();
    {
      std::lock_guard guard(lock);
      seen.push_back(first);
    }
    if (first == 0xAA) throw std::runtime_error("consumer failed");
  });
  std::vector<std::string> exceptions;
  Core::Logger::SetOnLogException([&](std::string text) {
    std::lock_guard guard(lock);
    exceptions.push_back(text);
  });
  connection->Connect("127.0.0.1", peer.Port(), nullptr, 0);
  ASSERT_TRUE(PumpUntil([&] {
    std::lock_guard guard(lock);
    return seen.size() >= 2;
  }));
  Core::Logger::SetOnLogException(nullptr);
  EXPECT_EQ(seen, (std::vector<int>{0xAA, 0xBB}));
  ASSERT_EQ(exceptions.size(), 1u);
  EXPECT_NE(exceptions[0].find("consumer failed"), std::string::npos);
}

TEST_F(CSocketTCPTest, IsReceivingWhileAPayloadIsPartlyRead) {
  PeerProcess peer({"serve", "send:0a0102"});  // a 10-byte frame, 2 bytes of it
  ASSERT_GT(peer.Port(), 0);
  std::shared_ptr<Recorder> recorder;
  auto connection = ConnectTo(peer, recorder);
  EXPECT_EQ(connection->CSocketType(), Core::CSocketType::SOCKET_TCP);
  ASSERT_TRUE(PumpUntil([&] { return connection->IsReceiving(); }));
  try {
    connection->SetIsReceiving(false);
    FAIL() << "no exception";
  } catch (const Runtime::NotSupportedException& e) {
    EXPECT_STREQ(e.what(), "NotSupportedException");
  }
}

}  // namespace
