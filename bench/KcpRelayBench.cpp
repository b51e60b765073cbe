// Round trips of small messages over KCP through a lossy loopback relay to a Go KCP echo peer: our library
// (CSocketKCP) beside the Go library's own client, at 0, 1 and 10 % loss, in the same run.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/CallBack.h"
#include "core/ThreadHelper.h"
#include "net/CSocket.h"
#include "net/CSocketStream.h"
#include "platform/engine/LogConsole.h"
#include "tests/net/GoKcpPeer.h"
#include "tests/net/UdpRelay.h"

namespace {

constexpr int kMessages = 200;  // round trips per iteration, one at a time
constexpr int kPayload = 64;    // bytes per message

const std::string& Program() {
  static const std::string program = [] {
    std::string error;
    std::string path = TestSupport::GoKcpPeer::Build(&error);
    if (path.empty()) std::fprintf(stderr, "%s\n", error.c_str());
    return path;
  }();
  return program;
}

void Report(benchmark::State& state, double seconds, std::int64_t roundTrips) {
  state.SetItemsProcessed(roundTrips);
  state.SetBytesProcessed(roundTrips * kPayload * 2);
  state.counters["rtt_us"] = benchmark::Counter(roundTrips > 0 ? seconds * 1e6 / static_cast<double>(roundTrips) : 0);
}

void BM_OurKcp(benchmark::State& state) {
  const int loss = static_cast<int>(state.range(0));
  if (Program().empty()) return state.SkipWithError("no Go peer");
  Engine::LogConsole::SetEcho(false);
  Core::ThreadHelper::ResetForTests();
  Core::ThreadHelper::Init();
  TestSupport::GoKcpPeer peer(Program());
  auto relay = TestSupport::UdpRelay::Start(peer.Port(), loss, 7);
  auto connection = Core::CSocket::CreateSocket(Core::CSocketType::SOCKET_KCP);
  std::atomic<std::int64_t> frames{0};
  connection->SetOnThreadSocketRecived([&](Core::CSocketStream&) { frames.fetch_add(1, std::memory_order_release); });
  bool connected = false;
  connection->Connect("127.0.0.1", relay->Port(), Core::CallBack<bool>([&](bool ok) { connected = ok; }), 5);
  for (int i = 0; i < 200000 && !connected; ++i) {
    Core::ThreadHelper::Update();
    std::this_thread::yield();
  }
  if (!connected) {
    relay->Close();
    return state.SkipWithError("connect failed");
  }
  std::vector<std::uint8_t> frame(kPayload + 1, 0x5A);
  frame[0] = kPayload;
  auto message = std::make_shared<const std::vector<std::uint8_t>>(frame);
  double total = 0;
  std::int64_t roundTrips = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kMessages; ++i) {
      const std::int64_t target = frames.load() + 1;
      connection->Send(message);
      // The owner's frame loop, unpaced: the KCP clock runs on every pass.
      while (frames.load(std::memory_order_acquire) < target) {
        connection->Update();
        std::this_thread::yield();
      }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
    roundTrips += kMessages;
  }
  Report(state, total, roundTrips);
  connection->Dispose();
  relay->Close();
  Core::ThreadHelper::ResetForTests();
}

void BM_GoKcp(benchmark::State& state) {
  const int loss = static_cast<int>(state.range(0));
  if (Program().empty()) return state.SkipWithError("no Go peer");
  TestSupport::GoKcpPeer peer(Program());
  double total = 0;
  std::int64_t roundTrips = 0;
  std::uint32_t seed = 7;
  for (auto _ : state) {
    // A relay of its own per client: the peer keys its sessions by the sender's address, and each client
    // starts its conversation from sequence number 0.
    auto relay = TestSupport::UdpRelay::Start(peer.Port(), loss, seed++);
    std::string output;
    const int code = TestSupport::ChildProcess::Run(
        {Program(), "client", std::to_string(relay->Port()), std::to_string(kMessages), std::to_string(kPayload)}, &output,
        false);
    relay->Close();
    const auto at = output.find("RTT_US ");
    if (at == std::string::npos) return state.SkipWithError(("Go client failed: " + std::to_string(code)).c_str());
    const double seconds = std::stod(output.substr(at + 7)) / 1e6;  // its own timing, without its start-up
    state.SetIterationTime(seconds);
    total += seconds;
    roundTrips += kMessages;
  }
  Report(state, total, roundTrips);
}

}  // namespace

BENCHMARK(BM_OurKcp)->Arg(0)->Arg(1)->Arg(10)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoKcp)->Arg(0)->Arg(1)->Arg(10)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
