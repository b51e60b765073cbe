// The KCP engine between two of our own objects over a seeded lossy link, and its refusal of hostile datagrams.
#include "platform/kcp/ikcp.h"

#include "tests/support/Hex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint32_t kConv = 0x20220511;
constexpr int kMss = 1400 - 24;
constexpr int kLargest = 127 * kMss;  // 127 segments; 128 are refused

Bytes Pattern(std::size_t size, int seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed * 7 + i * 13 + (i >> 8));
  return bytes;
}

// How the link treats each datagram, in percent; delays are drawn from [1, maxDelay] ms, so a spread
// above 1 reorders.
struct LinkProfile {
  const char* name;
  int loss;
  int duplicate;
  int maxDelay;
};

// Two objects tuned as the KCP transport tunes them, joined by a link on a virtual clock.
class Link {
 public:
  Link(const LinkProfile& profile, std::uint32_t seed, std::uint32_t startClock)
      : profile(profile), random(seed), clock(startClock) {
    for (int side = 0; side < 2; ++side) {
      ends[side].link = this;
      ends[side].side = side;
      ends[side].kcp = ikcp_create(kConv, &ends[side]);
      ikcp_setoutput(ends[side].kcp, &Link::Output);
      ikcp_nodelay(ends[side].kcp, 1, 0, 1, 0);
      ikcp_wndsize(ends[side].kcp, 128, 128);
      ikcp_setmtu(ends[side].kcp, 1400);
    }
  }
  ~Link() {
    for (auto& end : ends) ikcp_release(end.kcp);
  }

  ikcpcb* Kcp(int side) { return ends[side].kcp; }

  // Runs the clock 1 ms at a time until `done` or `limitMs` passed; every datagram due is delivered and
  // every message received on side 1 is collected.
  template <typename Done>
  void Run(Done done, int limitMs) {
    for (int step = 0; step < limitMs && !done(); ++step) {
      Step();
      Drain();
    }
  }

  // 1 ms: delivers the datagrams due and updates both ends.
  void Step() {
    {
      ++clock;
      for (auto& end : ends) {
        for (auto it = end.inbox.begin(); it != end.inbox.end();) {
          if (static_cast<std::int32_t>(clock - it->due) >= 0) {
            ikcp_input(end.kcp, reinterpret_cast<const char*>(it->bytes.data()), static_cast<long>(it->bytes.size()));
            it = end.inbox.erase(it);
          } else {
            ++it;
          }
        }
        ikcp_update(end.kcp, clock);
      }
    }
  }

  void Drain() {
    for (;;) {
      const int size = ikcp_peeksize(Kcp(1));
      if (size < 0) return;
      Bytes message(static_cast<std::size_t>(size));
      ASSERT_EQ(ikcp_recv(Kcp(1), reinterpret_cast<char*>(message.data()), size), size);
      received.push_back(std::move(message));
    }
  }

  std::vector<Bytes> received;  // messages taken out on side 1, in order
  int datagrams = 0;            // datagrams handed to the link
  int largestDatagram = 0;      // bytes

 private:
  struct Datagram {
    std::uint32_t due;
    Bytes bytes;
  };
  struct End {
    Link* link = nullptr;
    int side = 0;
    ikcpcb* kcp = nullptr;
    std::deque<Datagram> inbox;  // datagrams on their way to this end
  };

  static int Output(const char* buf, int len, ikcpcb*, void* user) {
    End* from = static_cast<End*>(user);
    Link* link = from->link;
    ++link->datagrams;
    link->largestDatagram = std::max(link->largestDatagram, len);
    End& to = link->ends[1 - from->side];
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> delay(1, link->profile.maxDelay);
    const int copies = percent(link->random) < link->profile.duplicate ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
      if (percent(link->random) < link->profile.loss) continue;
      to.inbox.push_back({link->clock + static_cast<std::uint32_t>(delay(link->random)),
                          Bytes(reinterpret_cast<const std::uint8_t*>(buf), reinterpret_cast<const std::uint8_t*>(buf) + len)});
    }
    return 0;
  }

  LinkProfile profile;
  std::mt19937 random;
  std::uint32_t clock;
  End ends[2];
};

TEST(ikcpTest, EveryMessageArrivesOnceInOrderOverALossyLink) {
  const std::vector<int> sizes = {0, 1, kMss, kMss + 1, kLargest, 2, 0, 3 * kMss - 1};
  const LinkProfile profiles[] = {
      {"clean", 0, 0, 1},
      {"reordering", 0, 0, 40},
      {"lossy", 10, 5, 30},
      {"harsh", 25, 10, 60},
  };
  // The clock starts just before it wraps, so every time difference crosses 2^32.
  for (const LinkProfile& profile : profiles) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(testing::Message() << profile.name << " seed " << seed);
      Link link(profile, seed, 0xFFFFFFFFu - 500);
      std::vector<Bytes> sent;
      for (std::size_t i = 0; i < sizes.size(); ++i) {
        sent.push_back(Pattern(static_cast<std::size_t>(sizes[i]), static_cast<int>(i)));
        ASSERT_EQ(ikcp_send(link.Kcp(0), reinterpret_cast<const char*>(sent.back().data()), sizes[i]), 0);
      }
      link.Run([&] { return link.received.size() >= sent.size(); }, 600000);
      ASSERT_EQ(link.received.size(), sent.size());
      for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(link.received[i], sent[i]) << "message " << i;
      EXPECT_LE(link.largestDatagram, 1400);
      // Nothing more arrives later: duplicates and resends are absorbed.
      link.Run([] { return false; }, 3000);
      EXPECT_EQ(link.received.size(), sent.size());
      EXPECT_EQ(ikcp_waitsnd(link.Kcp(0)), 0);
    }
  }
}

TEST(ikcpTest, MessageSizeLimits) {
  Link link({"clean", 0, 0, 1}, 1, 0);
  const Bytes big = Pattern(kLargest + 1, 0);
  EXPECT_EQ(ikcp_send(link.Kcp(0), reinterpret_cast<const char*>(big.data()), kLargest + 1), -2);
  EXPECT_EQ(ikcp_send(link.Kcp(0), reinterpret_cast<const char*>(big.data()), kLargest), 0);
  EXPECT_EQ(ikcp_send(link.Kcp(0), reinterpret_cast<const char*>(big.data()), -1), -1);
  EXPECT_EQ(ikcp_send(link.Kcp(0), nullptr, 5), -1);
  EXPECT_EQ(ikcp_waitsnd(link.Kcp(0)), 127);
}

TEST(ikcpTest, ReceiveRefusesAMissingOrOversizedMessageAndPeeksWithoutTaking) {
  Link link({"clean", 0, 0, 1}, 1, 0);
  char small[4];
  EXPECT_EQ(ikcp_recv(link.Kcp(1), small, 4), -1);
  EXPECT_EQ(ikcp_peeksize(link.Kcp(1)), -1);
  const Bytes message = Pattern(10, 1);
  ikcp_send(link.Kcp(0), reinterpret_cast<const char*>(message.data()), 10);
  // Deliver without draining side 1 (Drain would take the message).
  for (int i = 0; i < 50 && ikcp_peeksize(link.Kcp(1)) < 0; ++i) link.Step();
  ASSERT_EQ(ikcp_peeksize(link.Kcp(1)), 10);
  EXPECT_EQ(ikcp_recv(link.Kcp(1), small, 4), -3);
  Bytes peeked(10);
  EXPECT_EQ(ikcp_recv(link.Kcp(1), reinterpret_cast<char*>(peeked.data()), -10), 10);
  EXPECT_EQ(peeked, message);
  EXPECT_EQ(ikcp_peeksize(link.Kcp(1)), 10);
  Bytes taken(10);
  EXPECT_EQ(ikcp_recv(link.Kcp(1), reinterpret_cast<char*>(taken.data()), 10), 10);
  EXPECT_EQ(taken, message);
  EXPECT_EQ(ikcp_peeksize(link.Kcp(1)), -1);
}

// A push segment of conversation kConv: header then `data`.
Bytes Segment(std::uint8_t cmd, std::uint32_t sn, const Bytes& data, std::uint32_t conv = kConv, std::uint32_t ts = 0) {
  Bytes out(24);
  auto put = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put(0, conv);
  out[4] = cmd;
  out[5] = 0;
  out[6] = 128;
  put(8, ts);
  put(12, sn);
  put(16, 0);
  put(20, static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

TEST(ikcpTest, HostileDatagramsAreRefusedWithoutReadingPastThem) {
  const Bytes good = Segment(81, 0, {0x61});
  Bytes lengthPast = Segment(81, 0, {0x61});
  lengthPast[20] = 0xFF;  // 255 data bytes claimed, 1 present
  Bytes lengthHuge = Segment(81, 0, {});
  lengthHuge[23] = 0xFF;  // a length near 2^32
  struct Case {
    const char* name;
    Bytes datagram;
    long size;
    int result;
  } cases[] = {
      {"empty", {}, 0, -1},
      {"23 bytes", Bytes(good.begin(), good.begin() + 23), 23, -1},
      {"other conversation", Segment(81, 0, {0x61}, kConv + 1), 25, -1},
      {"length past the end", lengthPast, 25, -2},
      {"length near 2^32", lengthHuge, 24, -2},
      {"unknown command", Segment(85, 0, {0x61}), 25, -3},
      {"negative size", good, -1, -1},
      {"a second segment cut short", [&] { Bytes b = good; b.insert(b.end(), good.begin(), good.begin() + 24); return b; }(), 49, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ikcpcb* kcp = ikcp_create(kConv, nullptr);
    // An exact copy in its own allocation: a read past it is an ASan report.
    std::vector<char> bytes(c.datagram.begin(), c.datagram.end());
    EXPECT_EQ(ikcp_input(kcp, bytes.empty() ? nullptr : bytes.data(), c.size), c.result);
    ikcp_release(kcp);
  }
  ikcpcb* kcp = ikcp_create(kConv, nullptr);
  EXPECT_EQ(ikcp_input(kcp, nullptr, 100), -1);
  EXPECT_EQ(ikcp_input(kcp, reinterpret_cast<const char*>(good.data()), static_cast<long>(good.size())), 0);
  EXPECT_EQ(ikcp_peeksize(kcp), 1);
  ikcp_release(kcp);
}

// The echoed timestamp of an acknowledgement is the peer's to choose: one far in the past is a sample of
// nearly 2^31 ms. The smoothing must stay defined (UBSan halts on an overflow) and the timeout bounded,
// so an unacknowledged message is still sent again within a minute.
TEST(ikcpTest, AcknowledgementsWithForgedTimestampsKeepTheTimeoutBounded) {
  std::vector<std::uint32_t> sent;  // times a datagram went out
  std::uint32_t clock = 1000;
  struct Sink {
    std::vector<std::uint32_t>* sent;
    std::uint32_t* clock;
  } sink{&sent, &clock};
  ikcpcb* kcp = ikcp_create(kConv, &sink);
  ikcp_setoutput(kcp, [](const char*, int, ikcpcb*, void* user) {
    auto* s = static_cast<Sink*>(user);
    s->sent->push_back(*s->clock);
    return 0;
  });
  ikcp_nodelay(kcp, 1, 0, 1, 0);
  ikcp_update(kcp, clock);
  for (std::uint32_t age : {0x7FFFFFF0u, 0x7FFFFFFFu, 1u, 0x40000000u, 0x7FFFFFFEu, 0x7FFFFFF0u, 0x7FFFFFF0u}) {
    const Bytes ack = Segment(82, 12345, {}, kConv, clock - age);  // an ack of nothing we sent
    EXPECT_EQ(ikcp_input(kcp, reinterpret_cast<const char*>(ack.data()), static_cast<long>(ack.size())), 0);
  }
  ASSERT_EQ(ikcp_send(kcp, "x", 1), 0);
  for (int ms = 0; ms < 130000 && sent.size() < 3; ms += 10) {
    clock += 10;
    ikcp_update(kcp, clock);
  }
  ASSERT_GE(sent.size(), 2u);
  EXPECT_LE(sent[1] - sent[0], 60000u + 1000u);
  ikcp_release(kcp);
}

struct ReleasingPeer {
  ikcpcb* kcp = nullptr;
  int calls = 0;
};

int ReleaseFromOutput(const char*, int, ikcpcb* kcp, void* user) {
  auto* peer = static_cast<ReleasingPeer*>(user);
  ++peer->calls;
  // Refused while the flush runs, and the release waits until ikcp_update returns.
  EXPECT_EQ(ikcp_send(kcp, "x", 1), -1);
  ikcp_release(kcp);
  ikcp_release(kcp);
  return 0;
}

TEST(ikcpTest, ReleaseFromInsideTheOutputCallbackWaitsForTheCallToReturn) {
  ReleasingPeer peer;
  peer.kcp = ikcp_create(kConv, &peer);
  ikcp_setoutput(peer.kcp, &ReleaseFromOutput);
  ikcp_nodelay(peer.kcp, 1, 10, 1, 1);
  ikcp_setmtu(peer.kcp, 100);
  // Three segments, one datagram each at an MTU of 100: the flush would call out three times.
  const Bytes message = Pattern(200, 3);
  ASSERT_EQ(ikcp_send(peer.kcp, reinterpret_cast<const char*>(message.data()), 200), 0);
  ikcp_update(peer.kcp, 1000);  // frees the object on return; ASan reports any use after that
  EXPECT_EQ(peer.calls, 1);
}

// Datagrams of an independent KCP implementation (the Go peer's "capture" mode, tests/net/kcp_echo_peer.go),
// tuned as below at a clock of 0: a push of "hello", and the receiver's acknowledgement of it.
constexpr const char* kGoPush = "11052220510080000000000000000000000000000500000068656c6c6f";
constexpr const char* kGoAck = "1105222052007f0000000000000000000100000000000000";

Bytes FromHex(const std::string& text) {
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
  return bytes;
}

int Capture(const char* buf, int len, ikcpcb*, void* user) {
  static_cast<std::vector<Bytes>*>(user)->emplace_back(buf, buf + len);
  return 0;
}

TEST(ikcpTest, PushAndAckAreByteForByteThoseOfAnIndependentImplementation) {
  std::vector<Bytes> sender;
  std::vector<Bytes> receiver;
  ikcpcb* a = ikcp_create(kConv, &sender);
  ikcpcb* b = ikcp_create(kConv, &receiver);
  for (ikcpcb* k : {a, b}) {
    ikcp_setoutput(k, &Capture);
    ikcp_nodelay(k, 1, 10, 1, 1);
    ikcp_wndsize(k, 128, 128);
    ikcp_setmtu(k, 1400);
  }
  ASSERT_EQ(ikcp_send(a, "hello", 5), 0);
  ikcp_update(a, 0);
  ASSERT_EQ(sender.size(), 1u);
  EXPECT_EQ(TestSupport::Hex(sender[0]), kGoPush);

  const Bytes push = FromHex(kGoPush);
  EXPECT_EQ(ikcp_input(b, reinterpret_cast<const char*>(push.data()), static_cast<long>(push.size())), 0);
  ikcp_update(b, 0);
  ASSERT_EQ(receiver.size(), 1u);
  EXPECT_EQ(TestSupport::Hex(receiver[0]), kGoAck);
  char hello[5];
  EXPECT_EQ(ikcp_recv(b, hello, 5), 5);
  EXPECT_EQ(std::string(hello, 5), "hello");

  // The Go acknowledgement empties our sender.
  const Bytes ack = FromHex(kGoAck);
  EXPECT_EQ(ikcp_input(a, reinterpret_cast<const char*>(ack.data()), static_cast<long>(ack.size())), 0);
  EXPECT_EQ(ikcp_waitsnd(a), 0);
  ikcp_release(a);
  ikcp_release(b);
}

}  // namespace
