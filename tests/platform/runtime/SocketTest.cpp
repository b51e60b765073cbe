// Sockets over loopback: ordered asynchronous sends, receives, the synchronous send, close, UDP datagrams.
#include "platform/runtime/Socket.h"

#include "tests/platform/runtime/PeerProcess.h"
#include "platform/runtime/SocketException.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Runtime::AddressFamily;
using Runtime::IPAddress;
using Runtime::IPEndPoint;
using Runtime::ProtocolType;
using Runtime::Socket;
using Runtime::SocketError;
using Runtime::SocketType;
using Bytes = std::vector<std::uint8_t>;

// Shared state the completions fill in; the test waits (bounded) for a condition over it.
struct Observed {
  std::mutex lock;
  std::condition_variable changed;

  // Notifies under the lock: a waiter that sees its condition may end the state's life as soon as it has
  // the lock back, so the notification must be over by then.
  template <class F>
  void Update(F&& f) {
    std::lock_guard guard(lock);
    f();
    changed.notify_all();
  }
  template <class P>
  bool WaitFor(P&& done, int seconds = 10) {
    std::unique_lock guard(lock);
    return changed.wait_for(guard, std::chrono::seconds(seconds), done);
  }
};

std::shared_ptr<Socket> Tcp() {
  return std::make_shared<Socket>(AddressFamily::InterNetwork, SocketType::Stream, ProtocolType::Tcp);
}

// Connects `socket` to 127.0.0.1:port and waits for the result.
SocketError ConnectTo(const std::shared_ptr<Socket>& socket, int port) {
  Observed observed;
  bool done = false;
  SocketError result = SocketError::SocketError;
  socket->ConnectAsync(IPEndPoint(IPAddress::Loopback(), port), [&](SocketError error) {
    observed.Update([&] {
      result = error;
      done = true;
    });
  });
  EXPECT_TRUE(observed.WaitFor([&] { return done; }));
  return result;
}

// Receives until `want` bytes arrived or the stream ended; keeps the socket and buffer alive meanwhile.
struct Collector : std::enable_shared_from_this<Collector> {
  std::shared_ptr<Socket> socket;
  Observed observed;
  Bytes received;
  Bytes buffer = Bytes(4096);
  bool ended = false;
  SocketError lastError = SocketError::Success;

  void Start() {
    auto self = shared_from_this();
    socket->ReceiveAsync(buffer, [self](SocketError error, int bytes) {
      bool more = false;
      self->observed.Update([&] {
        if (error != SocketError::Success || bytes == 0) {
          self->ended = true;
          self->lastError = error;
        } else {
          self->received.insert(self->received.end(), self->buffer.begin(), self->buffer.begin() + bytes);
          more = true;
        }
      });
      if (more) self->Start();
    });
  }
};

TEST(SocketTest, QueuedSendsGoOutWholeAndInOrder) {
  TestSupport::PeerProcess peer({"serve", "echo"});
  ASSERT_GT(peer.Port(), 0);
  auto socket = Tcp();
  ASSERT_EQ(ConnectTo(socket, peer.Port()), SocketError::Success);
  EXPECT_TRUE(socket->Connected());
  EXPECT_EQ(socket->RemoteEndPoint().Port(), peer.Port());

  // 40 sends of 50,000 bytes each, all started before any completes: larger than the socket buffers, so
  // the system takes each in several pieces.
  constexpr int kSends = 40;
  constexpr std::size_t kSize = 50000;
  std::vector<Bytes> messages;
  Bytes expected;
  for (int m = 0; m < kSends; ++m) {
    Bytes message(kSize);
    for (std::size_t i = 0; i < kSize; ++i) message[i] = static_cast<std::uint8_t>(m * 7 + i * 13);
    expected.insert(expected.end(), message.begin(), message.end());
    messages.push_back(std::move(message));
  }
  auto collector = std::make_shared<Collector>();
  collector->socket = socket;
  collector->Start();

  // Completions run on any I/O thread, so they may be seen in any order; the bytes may not.
  Observed sends;
  int completed = 0;
  bool allWhole = true;
  for (int m = 0; m < kSends; ++m) {
    socket->SendAsync(messages[static_cast<std::size_t>(m)], [&](SocketError error, int bytes) {
      sends.Update([&] {
        ++completed;
        allWhole = allWhole && error == SocketError::Success && bytes == static_cast<int>(kSize);
      });
    });
  }
  ASSERT_TRUE(sends.WaitFor([&] { return completed == kSends; }));
  EXPECT_TRUE(allWhole);

  ASSERT_TRUE(collector->observed.WaitFor([&] { return collector->received.size() >= expected.size(); }, 20));
  EXPECT_EQ(collector->received, expected);

  // The synchronous send, and bytes that wait to be received.
  const Bytes more(3000, 0x5A);
  EXPECT_EQ(socket->Send(more), 3000);
  ASSERT_TRUE(collector->observed.WaitFor([&] { return collector->received.size() >= expected.size() + 3000; }));
  socket->Close();
}

TEST(SocketTest, WritingToAPeerThatHasGoneFailsWithoutSigpipe) {
  TestSupport::PeerProcess peer({"serve", "close"});
  ASSERT_GT(peer.Port(), 0);
  auto socket = Tcp();
  ASSERT_EQ(ConnectTo(socket, peer.Port()), SocketError::Success);
  auto collector = std::make_shared<Collector>();
  collector->socket = socket;
  collector->Start();
  ASSERT_TRUE(collector->observed.WaitFor([&] { return collector->ended; }));
  EXPECT_EQ(collector->lastError, SocketError::Success);  // end of stream: a read of 0 bytes
  EXPECT_TRUE(socket->Connected());                      // still ours until closed

  // The first writes may still be taken by the system; the peer's reset makes a later one fail. A
  // SIGPIPE would end this test program instead.
  const Bytes data(1000, 1);
  SocketError failure = SocketError::Success;
  for (int i = 0; i < 200 && failure == SocketError::Success; ++i) {
    try {
      socket->Send(data);
    } catch (const Runtime::SocketException& e) {
      failure = e.SocketErrorCode();
    }
  }
  EXPECT_TRUE(failure == SocketError::Shutdown || failure == SocketError::ConnectionReset) << Runtime::SocketErrorName(failure);

  Observed observed;
  bool done = false;
  SocketError asyncError = SocketError::Success;
  socket->SendAsync(data, [&](SocketError error, int) {
    observed.Update([&] {
      asyncError = error;
      done = true;
    });
  });
  ASSERT_TRUE(observed.WaitFor([&] { return done; }));
  EXPECT_NE(asyncError, SocketError::Success);
}

TEST(SocketTest, CloseEndsOperationsUnderWayAndLaterOnes) {
  TestSupport::PeerProcess peer({"serve"});
  ASSERT_GT(peer.Port(), 0);
  auto socket = Tcp();
  ASSERT_EQ(ConnectTo(socket, peer.Port()), SocketError::Success);
  auto collector = std::make_shared<Collector>();
  collector->socket = socket;
  collector->Start();  // nothing comes: stays under way
  EXPECT_EQ(socket->Available(), 0);
  socket->Close(0);
  ASSERT_TRUE(collector->observed.WaitFor([&] { return collector->ended; }));
  EXPECT_EQ(collector->lastError, SocketError::OperationAborted);
  EXPECT_FALSE(socket->Connected());
  EXPECT_TRUE(socket->IsClosed());
  socket->Close();  // again: nothing
  EXPECT_EQ(ConnectTo(socket, peer.Port()), SocketError::OperationAborted);
  EXPECT_THROW(socket->Send(Bytes(1)), std::logic_error);
}

TEST(SocketTest, AvailableCountsTheBytesWaitingToBeReceived) {
  TestSupport::PeerProcess peer({"serve", "send:0102030405"});
  ASSERT_GT(peer.Port(), 0);
  auto socket = Tcp();
  ASSERT_EQ(ConnectTo(socket, peer.Port()), SocketError::Success);
  // Bounded poll for the bytes to arrive over loopback.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (socket->Available() < 5 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(socket->Available(), 5);
  auto collector = std::make_shared<Collector>();
  collector->socket = socket;
  collector->Start();
  ASSERT_TRUE(collector->observed.WaitFor([&] { return collector->received.size() >= 5; }));
  EXPECT_EQ(collector->received, (Bytes{1, 2, 3, 4, 5}));
  EXPECT_EQ(socket->Available(), 0);
  socket->Close();
}

TEST(SocketTest, ConnectToAPortWithoutListenerIsRefused) {
  auto probe = Tcp();
  probe->Bind(IPEndPoint(IPAddress::Loopback(), 0));
  const int port = probe->LocalEndPoint().Port();
  probe->Close();
  auto socket = Tcp();
  EXPECT_EQ(ConnectTo(socket, port), SocketError::ConnectionRefused);
  EXPECT_FALSE(socket->Connected());
  EXPECT_EQ(ConnectTo(Tcp(), 65536), SocketError::InvalidArgument);  // not wrapped round to port 0
}

TEST(SocketTest, DatagramsCarryTheirSender) {
  auto a = std::make_shared<Socket>(AddressFamily::InterNetwork, SocketType::Dgram, ProtocolType::Udp);
  auto b = std::make_shared<Socket>(AddressFamily::InterNetwork, SocketType::Dgram, ProtocolType::Udp);
  a->Bind(IPEndPoint(IPAddress::Loopback(), 0));
  b->Bind(IPEndPoint(IPAddress::Loopback(), 0));

  Observed observed;
  Bytes buffer(2048);
  int got = -1;
  IPEndPoint from;
  b->ReceiveFromAsync(buffer, [&](SocketError error, int bytes, IPEndPoint sender) {
    observed.Update([&] {
      got = error == SocketError::Success ? bytes : -2;
      from = sender;
    });
  });
  const Bytes datagram = {1, 2, 3, 4, 5};
  a->SendToAsync(datagram, b->LocalEndPoint(), [](SocketError, int) {});
  ASSERT_TRUE(observed.WaitFor([&] { return got != -1; }));
  EXPECT_EQ(got, 5);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 5), datagram);
  EXPECT_EQ(from, a->LocalEndPoint());

  // A connected datagram socket sends to its peer without naming it.
  EXPECT_EQ(ConnectTo(a, b->LocalEndPoint().Port()), SocketError::Success);
  got = -1;
  b->ReceiveFromAsync(buffer, [&](SocketError error, int bytes, IPEndPoint) {
    observed.Update([&] { got = error == SocketError::Success ? bytes : -2; });
  });
  a->SendAsync(Bytes{9, 8}, [](SocketError, int) {});
  ASSERT_TRUE(observed.WaitFor([&] { return got != -1; }));
  EXPECT_EQ(got, 2);
  a->Shutdown(Runtime::SocketShutdown::Both);
  a->Close();
  b->Close();
}

TEST(SocketTest, OptionsAndMismatchedKinds) {
  auto socket = Tcp();
  socket->SetSendBufferSize(4096);
  socket->SetReceiveBufferSize(8192);
  EXPECT_GE(socket->SendBufferSize(), 4096);
  EXPECT_GE(socket->ReceiveBufferSize(), 8192);
  socket->SetNoDelay(true);
  socket->SetLinger(true, 10);
  EXPECT_TRUE(socket->Blocking());
  EXPECT_THROW(socket->Shutdown(Runtime::SocketShutdown::Both), Runtime::SocketException);  // not connected
  EXPECT_THROW(Socket(AddressFamily::InterNetwork, SocketType::Stream, ProtocolType::Udp), Runtime::SocketException);
}

}  // namespace
