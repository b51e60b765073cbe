// The KCP transport against an independent KCP implementation (a Go echo peer) through a lossy loopback relay.
#include "net/CSocketKCP.h"

#include "tests/net/GoKcpPeer.h"
#include "tests/net/NetFixture.h"
#include "tests/net/UdpRelay.h"
#include "tests/support/LengthPrefixed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using TestSupport::Recorder;

// Sends frames of many sizes through a UDP relay to a Go echo peer and expects each payload back
// once and in order, first without loss and then with 10% loss. The peer is built and started
// once, while each round has its own relay, connection and recorder. The connection's Update runs
// inside the pump loop, and the recorder gathers the frames that are compared with the sent
// payloads by index.
Bytes Frame(const Bytes& payload) { return TestSupport::LengthPrefixed(payload); }

// Without the i >> 9 term the bytes would repeat every 256; with it, bytes 0 and 512 differ by 1,
// so misplaced stretches show.
Bytes Pattern(std::size_t size, int seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed * 11 + i * 7 + (i >> 9));
  return bytes;
}

class CSocketKCPInteropTest : public TestSupport::NetFixture {};

TEST_F(CSocketKCPInteropTest, FramesEchoedByTheGoPeerComeBackOnceInOrderThroughALossyRelay) {
  std::string error;
  const std::string program = TestSupport::GoKcpPeer::Build(&error);
  ASSERT_FALSE(program.empty()) << error;
  TestSupport::GoKcpPeer peer(program);
  ASSERT_GT(peer.Port(), 0);

  // Sizes around one segment (1,376 bytes) and well past the receive buffer's first capacity.
  const std::vector<std::size_t> sizes = {1, 100, 1374, 1375, 1376, 5000, 30000, 2, 100000, 3};
  for (const int loss : {0, 10}) {
    SCOPED_TRACE(testing::Message() << loss << "% loss");
    auto relay = TestSupport::UdpRelay::Start(peer.Port(), loss, 42u + static_cast<std::uint32_t>(loss));
    auto connection = NewConnection(Core::CSocketType::SOCKET_KCP);
    auto recorder = Recorder::Attach(connection);
    connection->Connect("127.0.0.1", relay->Port(), recorder->ConnectCallBack(), 5);
    ASSERT_TRUE(PumpUntil([&] { return !recorder->Connects().empty(); }));
    ASSERT_EQ(recorder->Connects(), std::vector<bool>{true});

    std::vector<Bytes> sent;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      sent.push_back(Pattern(sizes[i], static_cast<int>(i)));
      connection->Send(Frame(sent.back()));
    }
    const bool all = PumpUntil(
        [&] {
          connection->Update();
          return recorder->FrameCount() >= sent.size();
        },
        60);
    ASSERT_TRUE(all) << recorder->FrameCount() << " of " << sent.size() << " frames";
    // A few more frames are pumped so that a duplicate arriving late would break the exact count
    // below.
    PumpFrames(3);
    const auto frames = recorder->Frames();
    ASSERT_EQ(frames.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(frames[i], sent[i]) << "frame " << i;
    EXPECT_TRUE(recorder->Errors().empty());
    // Without a dropped datagram the lossy round would prove nothing about resending.
    if (loss > 0) {
      EXPECT_GT(relay->Dropped(), 0);
    }
    connection->Dispose();
    relay->Close();
  }
}

}  // namespace
