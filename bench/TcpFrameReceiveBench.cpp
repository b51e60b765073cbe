// Frames per second received over loopback by CSocketTCP, beside plain blocking socket readers of the same
// stream from the same writer, for 16-byte and 64 KiB frames: one doing the same receives on a socket with
// the same 8,192-byte buffer (the peer the frame reader is measured against: medians of three runs, ratio
// printed at the end), and one reading 64 KiB at a time (what the socket itself can give).
#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/CallBack.h"
#include "core/ThreadHelper.h"
#include "net/CSocket.h"
#include "net/CSocketStream.h"
#include "platform/engine/LogConsole.h"
#include "bench/support/BenchMain.h"
#include "bench/support/PeerFigures.h"

namespace {

constexpr int kGameReceiveBuffer = 8192;  // what CSocketTCP sets on its sockets

// Frames per second of every run, per benchmark and payload, for the medians of the summary.
std::map<std::string, std::vector<double>>& Rates() {
  static std::map<std::string, std::vector<double>> rates;
  return rates;
}

void Keep(benchmark::State& state, const std::string& name, std::int64_t frames, double seconds) {
  if (seconds > 0) Rates()[name + "/" + std::to_string(state.range(0))].push_back(static_cast<double>(frames) / seconds);
}

// A blocking socket connected to the writer, with the receive buffer given (0: the system's).
int ConnectPlain(int port, int receiveBuffer) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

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
  // The main thread sleeps until the frame that ends its batch (a spinning waiter would take a core from
  // the reader and the writer): the reader counts, and wakes it at the target.
  std::atomic<std::int64_t> frames{0};
  std::atomic<std::int64_t> bytes{0};
  std::atomic<std::int64_t> target{-1};
  std::atomic<int> reached{0};
  connection->SetOnThreadSocketRecived([&](Core::CSocketStream& stream) {
    bytes += stream.Length();
    if (frames.fetch_add(1) + 1 == target.load()) {
      reached.fetch_add(1);
      reached.notify_one();
    }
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
  std::int64_t next = frames.load();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    next += batch;
    const int before = reached.load();
    target.store(next);
    // Passed already before the target was set: no wake-up will come, none is needed.
    if (frames.load() < next) reached.wait(before);
  }
  Keep(state, "ours", state.iterations() * batch, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  state.SetItemsProcessed(state.iterations() * batch);
  state.SetBytesProcessed(state.iterations() * batch * payload);
  connection->Dispose();
  Core::ThreadHelper::ResetForTests();
}

// The receives CSocketTCP makes, on a blocking socket with its buffer: at most 5 bytes for a header
// (the bytes after the varint are the payload's first), then exactly the rest of the payload; a frame is
// handed to nobody, but its bytes are there to read. Blocking, so no wait ever costs a completion.
void BM_SameReceivesReader(benchmark::State& state) {
  const int payload = static_cast<int>(state.range(0));
  FrameWriter writer(payload);
  const int fd = ConnectPlain(writer.Port(), kGameReceiveBuffer);
  if (fd < 0) {
    state.SkipWithError("connect failed");
    return;
  }
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::max(payload, 5)) + 5);
  const auto receive = [&](std::size_t at, std::size_t count) {
    const ssize_t n = ::recv(fd, buffer.data() + at, count, 0);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  };
  std::size_t held = 0;  // header bytes at the front
  std::int64_t frames = 0;
  const std::int64_t batch = FramesPerIteration(payload);
  bool ended = false;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const std::int64_t target = frames + batch;
    while (frames < target && !ended) {
      // Header: up to 5 bytes, until one has its high bit clear.
      std::size_t end = 0;
      while ((end = std::find_if(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(held),
                                 [](std::uint8_t b) { return b < 0x80; }) - buffer.begin()) == held) {
        const std::size_t got = receive(held, 5 - held);
        if (got == 0) {
          ended = true;
          break;
        }
        held += got;
      }
      if (ended) break;
      std::uint32_t length = 0;
      for (std::size_t i = 0; i <= end; ++i) length |= static_cast<std::uint32_t>(buffer[i] & 0x7F) << (7 * i);
      // The carried bytes go to the front; then exactly the missing payload bytes.
      std::size_t carried = held - (end + 1);
      std::memmove(buffer.data(), buffer.data() + end + 1, carried);
      while (carried < length) {
        const std::size_t got = receive(carried, length - carried);
        if (got == 0) {
          ended = true;
          break;
        }
        carried += got;
      }
      if (ended) break;
      benchmark::DoNotOptimize(buffer.data());
      // Bytes past the payload (from the header's read) begin the next header.
      held = carried - length;
      std::memmove(buffer.data(), buffer.data() + length, held);
      ++frames;
    }
  }
  if (ended) state.SkipWithError("stream ended");
  Keep(state, "same receives", frames, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  state.SetItemsProcessed(state.iterations() * batch);
  state.SetBytesProcessed(state.iterations() * batch * payload);
  ::close(fd);
}

// Arguments: the payload size, and the socket's receive buffer (0: the system's default; 8192: what
// CSocketTCP sets, which bounds the TCP window and so the throughput of any reader).
void BM_BlockingReader(benchmark::State& state) {
  const int payload = static_cast<int>(state.range(0));
  const int receiveBuffer = static_cast<int>(state.range(1));
  FrameWriter writer(payload);
  const int fd = ConnectPlain(writer.Port(), receiveBuffer);
  if (fd < 0) {
    state.SkipWithError("connect failed");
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

// A fixed number of iterations, so every repetition is one run of the function (its rate goes to the summary).
BENCHMARK(BM_CSocketTCP)->Arg(16)->Arg(64 * 1024)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(3);
BENCHMARK(BM_SameReceivesReader)->Arg(16)->Arg(64 * 1024)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(3);
BENCHMARK(BM_BlockingReader)
    ->Args({16, 0})
    ->Args({64 * 1024, 0})
    ->Args({16, 8192})
    ->Args({64 * 1024, 8192})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void PrintRatios() {
  std::printf("\nFrames per second, medians (ours / a plain reader making the same receives on an %d-byte buffer):\n",
              kGameReceiveBuffer);
  for (const int payload : {16, 64 * 1024}) {
    const double ours = BenchSupport::Median(Rates()["ours/" + std::to_string(payload)]);
    const double peer = BenchSupport::Median(Rates()["same receives/" + std::to_string(payload)]);
    if (ours > 0 && peer > 0)
      std::printf("%6d-byte frames: ours %.1f k/s, peer %.1f k/s, ratio %.2fx\n", payload, ours / 1e3, peer / 1e3, ours / peer);
  }
}

}  // namespace

int main(int argc, char** argv) { return BenchSupport::RunThen(argc, argv, PrintRatios); }
