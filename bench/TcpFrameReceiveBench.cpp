// Frames per second received over loopback by CSocketTCP, beside a plain blocking socket reader of the
// same stream from the same writer, for 16-byte and 64 KiB frames.
#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "core/CallBack.h"
#include "core/ThreadHelper.h"
#include "net/CSocket.h"
#include "net/CSocketStream.h"
#include "platform/engine/LogConsole.h"

namespace {

// Frames one benchmark iteration receives: about 160 KB of 16-byte frames, 4 MiB of 64 KiB ones.
std::int64_t FramesPerIteration(int payload) { return payload <= 16 ? 10'000 : 64; }

// A listening socket on 127.0.0.1 whose thread accepts one connection and writes frames of one size
// (varint length, payload) as fast as the reader takes them, until stopped.
class FrameWriter {
 public:
  explicit FrameWriter(int payload) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 1);
    socklen_t size = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);

    // About 256 KiB of whole frames, written again and again.
    std::vector<std::uint8_t> frame;
    for (std::uint32_t value = static_cast<std::uint32_t>(payload); ; value >>= 7) {
      if (value <= 0x7F) {
        frame.push_back(static_cast<std::uint8_t>(value));
        break;
      }
      frame.push_back(static_cast<std::uint8_t>((value & 0x7F) | 0x80));
    }
    for (int i = 0; i < payload; ++i) frame.push_back(static_cast<std::uint8_t>(i));
    while (block_.size() < 256 * 1024) block_.insert(block_.end(), frame.begin(), frame.end());

    thread_ = std::thread([this] {
      connection_ = ::accept(listener_, nullptr, nullptr);
      if (connection_ < 0) return;
      const int on = 1;
      ::setsockopt(connection_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      while (!stop_.load()) {
        if (::send(connection_, block_.data(), block_.size(), MSG_NOSIGNAL) <= 0) break;
      }
    });
  }
  ~FrameWriter() {
    stop_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    if (connection_ >= 0) ::shutdown(connection_, SHUT_RDWR);
    thread_.join();
    if (connection_ >= 0) ::close(connection_);
    ::close(listener_);
  }
  int Port() const { return port_; }

 private:
  int listener_ = -1;
  std::atomic<int> connection_{-1};
  int port_ = 0;
  std::vector<std::uint8_t> block_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void BM_CSocketTCP(benchmark::State& state) {
  const int payload = static_cast<int>(state.range(0));
  Engine::LogConsole::SetEcho(false);
  Core::ThreadHelper::ResetForTests();
  Core::ThreadHelper::Init();
  FrameWriter writer(payload);
  auto connection = Core::CSocket::CreateSocket(Core::CSocketType::SOCKET_TCP);
  std::atomic<std::int64_t> frames{0};
  std::atomic<std::int64_t> bytes{0};
  connection->SetOnThreadSocketRecived([&](Core::CSocketStream& stream) {
    bytes += stream.Length();
    frames.fetch_add(1, std::memory_order_release);
  });
  bool connected = false;
  connection->Connect("127.0.0.1", writer.Port(), Core::CallBack<bool>([&](bool ok) { connected = ok; }), 0);
  for (int i = 0; i < 200000 && !connected; ++i) {
    Core::ThreadHelper::Update();
    std::this_thread::yield();
  }
  if (!connected) {
    state.SkipWithError("connect failed");
    return;
  }
  const std::int64_t batch = FramesPerIteration(payload);
  std::int64_t target = frames.load();
  for (auto _ : state) {
    target += batch;
    while (frames.load(std::memory_order_acquire) < target) std::this_thread::yield();
  }
  state.SetItemsProcessed(state.iterations() * batch);
  state.SetBytesProcessed(state.iterations() * batch * payload);
  connection->Dispose();
  Core::ThreadHelper::ResetForTests();
}

// Arguments: the payload size, and the socket's receive buffer (0: the system's default; 8192: what
// CSocketTCP sets, which bounds the TCP window and so the throughput of any reader).
void BM_BlockingReader(benchmark::State& state) {
  const int payload = static_cast<int>(state.range(0));
  const int receiveBuffer = static_cast<int>(state.range(1));
  FrameWriter writer(payload);
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(writer.Port()));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    state.SkipWithError("connect failed");
    ::close(fd);
    return;
  }
  // Reads 64 KiB at a time and cuts frames out of it, carrying a partial frame over to the next read.
  std::vector<std::uint8_t> buffer(64 * 1024);
  std::vector<std::uint8_t> partial;  // bytes of an unfinished frame
  std::int64_t frames = 0;
  std::int64_t bytes = 0;
  const std::int64_t batch = FramesPerIteration(payload);
  for (auto _ : state) {
    const std::int64_t target = frames + batch;
    while (frames < target) {
      const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
      if (n <= 0) {
        state.SkipWithError("stream ended");
        break;
      }
      partial.insert(partial.end(), buffer.begin(), buffer.begin() + n);
      std::size_t at = 0;
      for (;;) {
        std::uint32_t length = 0;
        std::size_t header = 0;
        bool complete = false;
        for (int shift = 0; at + header < partial.size() && shift < 35; shift += 7) {
          const std::uint8_t b = partial[at + header++];
          length |= static_cast<std::uint32_t>(b & 0x7F) << shift;
          if (b < 0x80) {
            complete = true;
            break;
          }
        }
        if (!complete || partial.size() - at - header < length) break;
        benchmark::DoNotOptimize(partial.data() + at + header);
        at += header + length;
        bytes += length;
        ++frames;
      }
      partial.erase(partial.begin(), partial.begin() + static_cast<std::ptrdiff_t>(at));
    }
  }
  state.SetItemsProcessed(state.iterations() * batch);
  state.SetBytesProcessed(state.iterations() * batch * payload);
  ::close(fd);
}

BENCHMARK(BM_CSocketTCP)->Arg(16)->Arg(64 * 1024)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlockingReader)
    ->Args({16, 0})
    ->Args({64 * 1024, 0})
    ->Args({16, 8192})
    ->Args({64 * 1024, 8192})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
