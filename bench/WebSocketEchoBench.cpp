// Binary messages per second over WebSocket to a Python websockets echo peer: our transport (CSocketWSS)
// beside the peer library's own client, one message in flight at a time, in the same run.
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
#include "tests/platform/runtime/ChildProcess.h"
#include "tests/platform/runtime/WebSocketPeer.h"

namespace {

constexpr int kMessages = 500;  // echoes per iteration, one at a time
constexpr int kPayload = 64;    // bytes per message after the length header

// The counter is given a finished rate and no rate flag, so the library prints it as it stands.
// Zero seconds yields 0 instead of a division by zero.
void Report(benchmark::State& state, double seconds, std::int64_t messages) {
  state.SetItemsProcessed(messages);
  state.counters["msg_per_s"] = benchmark::Counter(seconds > 0 ? static_cast<double>(messages) / seconds : 0);
}

std::string EchoUrl(const TestSupport::WebSocketPeer& peer) { return "ws://127.0.0.1:" + std::to_string(peer.Port()) + "/"; }

void BM_OurWebSocket(benchmark::State& state) {
  TestSupport::WebSocketPeer peer({"--deadline", "120", "serve", "echo"});
  if (peer.Port() == 0) return state.SkipWithError("no websockets peer");
  Engine::LogConsole::SetEcho(false);
  Core::ThreadHelper::ResetForTests();
  Core::ThreadHelper::Init();
  auto connection = Core::CSocket::CreateSocket(Core::CSocketType::SOCKET_WEBSOCKET);
  std::int64_t received = 0;  // main thread: messages reach the callback there
  connection->SetOnThreadSocketRecived([&](Core::CSocketStream&) { ++received; });
  // Set on either outcome, so a refused connection ends the wait below at once instead of using up
  // all its rounds.
  bool done = false;
  bool connected = false;
  // The port argument is 0 because the URL already carries the port.
  connection->Connect(EchoUrl(peer), 0, Core::CallBack<bool>([&](bool ok) { connected = ok; done = true; }), 5);
  for (int i = 0; i < 2000000 && !done; ++i) {
    Core::ThreadHelper::Update();
    std::this_thread::yield();
  }
  if (!connected) return state.SkipWithError("connect failed");
  std::vector<std::uint8_t> frame(kPayload + 1, 0x5A);
  // The length 64 goes in a single byte, making each message 65 bytes. A kPayload above 255 would
  // not fit here.
  frame[0] = kPayload;
  auto message = std::make_shared<const std::vector<std::uint8_t>>(frame);
  double total = 0;
  std::int64_t messages = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kMessages; ++i) {
      // Waiting for one more echo than counted so far keeps a single message in flight, so the
      // figure measures round trips, not bulk throughput.
      const std::int64_t target = received + 1;
      connection->Send(message);
      // The frame loop, unpaced: the main-thread queue delivers the echo.
      while (received < target) {
        Core::ThreadHelper::Update();
        std::this_thread::yield();
      }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Manual timing requires this call in each iteration; it covers the 500 round trips and leaves
    // out the connect.
    state.SetIterationTime(seconds);
    total += seconds;
    messages += kMessages;
  }
  Report(state, total, messages);
  connection->Dispose();
  // The receive callback refers to locals of this function, so these rounds run while those locals
  // still exist, before the reset.
  for (int i = 0; i < 100; ++i) Core::ThreadHelper::Update();
  Core::ThreadHelper::ResetForTests();
}

void BM_PeerOwnClient(benchmark::State& state) {
  TestSupport::WebSocketPeer peer({"--deadline", "120", "serve", "echo"});
  if (peer.Port() == 0) return state.SkipWithError("no websockets peer");
  double total = 0;
  std::int64_t messages = 0;
  for (auto _ : state) {
    std::string output;
    // The size passed is kPayload + 1, or 65, so both clients echo messages of equal length.
    TestSupport::ChildProcess::Run({"/usr/bin/python3", TestSupport::RepoRoot() + "/tools/ws_peer.py", "client",
                                    EchoUrl(peer), std::to_string(kMessages), std::to_string(kPayload + 1)},
                                   &output, false);
    const auto at = output.find("RATE ");
    if (at == std::string::npos) return state.SkipWithError("the peer's client failed");
    // Skips the five characters of the marker and turns the rate back into time: 2,000 messages
    // per second gives 500 / 2,000 = 0.25 s.
    const double seconds = kMessages / std::stod(output.substr(at + 5));  // its own timing, without its start-up
    state.SetIterationTime(seconds);
    total += seconds;
    messages += kMessages;
  }
  Report(state, total, messages);
}

}  // namespace

BENCHMARK(BM_OurWebSocket)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
// Manual time keeps the launch of the Python process, repeated in each of the five iterations, out
// of the result.
BENCHMARK(BM_PeerOwnClient)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
