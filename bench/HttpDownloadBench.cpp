// Downloads from one nginx on loopback: 64 files of 1 MiB and one of 512 MiB through WebHelper::DownloadBinrary,
// beside curl fetching the same files in the same run (--parallel for the many), with wall time, CPU time and
// peak memory; a summary of the ratios of the medians follows the table.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/CallBack.h"
#include "core/ThreadHelper.h"
#include "core/TimerManager.h"
#include "net/HTTPConnections.h"
#include "net/WebHelper.h"
#include "platform/engine/LogConsole.h"
#include "tests/platform/runtime/ChildProcess.h"
#include "tests/platform/runtime/NginxProcess.h"
#include "bench/support/PeerFigures.h"

namespace {

using namespace BenchSupport;

namespace fs = std::filesystem;

constexpr int kManyFiles = 64;
constexpr std::size_t kMiB = 1 << 20;
constexpr std::size_t kBigSize = 512 * kMiB;

// The server and its files, made once for the whole run and removed at its end.
struct Setup {
  TestSupport::TempFolder folder{"http-bench"};  // first, so it is removed after nginx stopped
  std::string root = folder.Path();
  std::unique_ptr<TestSupport::NginxProcess> nginx;

  static Setup& Get() {
    static Setup setup;
    return setup;
  }
  std::string Url(const std::string& name) const {
    return "http://127.0.0.1:" + std::to_string(nginx->Port(0)) + "/files/" + name;
  }
  std::string Out() const { return root + "/out"; }

 private:
  Setup() {
    if (root.empty()) return;
    fs::create_directories(root + "/nginx/www/files");
    fs::create_directories(Out());
    std::vector<char> block(kMiB);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 2654435761u) >> 13);
    for (int i = 0; i < kManyFiles; ++i) {
      block[0] = static_cast<char>(i);
      std::ofstream(root + "/nginx/www/files/small" + std::to_string(i) + ".bin", std::ios::binary).write(block.data(), kMiB);
    }
    std::ofstream big(root + "/nginx/www/files/big.bin", std::ios::binary);
    for (std::size_t written = 0; written < kBigSize; written += kMiB) {
      block[0] = static_cast<char>(written / kMiB);
      big.write(block.data(), kMiB);
    }
    big.close();
    // Written back now, so the first runs do not share the disk with the write-back of 576 MiB of files.
    ::sync();
    nginx = std::make_unique<TestSupport::NginxProcess>(
        1,
        [](const std::vector<int>& ports, const std::string& folder) {
          return "  sendfile on;\n  tcp_nopush on;\n  keepalive_requests 10000;\n  server {\n    listen 127.0.0.1:" +
                 std::to_string(ports[0]) + ";\n    root " + folder + "/www;\n    location /files/ { }\n  }\n";
        },
        root + "/nginx");
    Core::ThreadHelper::Init();
    Engine::LogConsole::SetEnabled(false);  // per-connection lines would otherwise pile up unread
  }
};


void RemoveOutputs() {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(Setup::Get().Out(), ignored)) fs::remove(entry.path(), ignored);
}


// Our client: every file through DownloadBinrary at once (the pool runs MAX_CONNECTION_PRE_DOMAIN of them
// at a time), the main thread pumping its queue until every callback ran. Peak is the growth of resident
// memory over what the process held before.
void Ours(benchmark::State& state, const std::vector<std::string>& names, std::size_t bytes, const std::string& label) {
  Setup& setup = Setup::Get();
  if (!setup.nginx || !setup.nginx->Running()) {
    state.SkipWithError("nginx did not start");
    return;
  }
  for (auto _ : state) {
    RemoveOutputs();
    const long before = StatusKiB("VmRSS:");
    ResetPeak();
    const double cpu0 = SelfCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    int done = 0;
    int failed = 0;
    for (const auto& name : names) {
      Core::WebHelper::DownloadBinrary(setup.Url(name), setup.Out() + "/" + name, Core::CallBack<bool>([&](bool ok) {
                                         ++done;
                                         if (!ok) ++failed;
                                       }));
    }
    while (done < static_cast<int>(names.size())) {
      Core::ThreadHelper::Update();
      Core::TimerManager::Update();
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = SelfCpuSeconds() - cpu0;
    const double peak = static_cast<double>(StatusKiB("VmHWM:") - before) / 1024.0;
    if (failed > 0) state.SkipWithError("a download failed");
    Record(state, label, wall, cpu, peak);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
  RemoveOutputs();
  Core::HTTPConnections::FreeAllConnections();
}

// curl fetching the same files into the same folder over HTTP/1.1, `parallel` transfers at a time.
void Curl(benchmark::State& state, const std::vector<std::string>& names, std::size_t bytes, int parallel,
          const std::string& label) {
  Setup& setup = Setup::Get();
  if (!setup.nginx || !setup.nginx->Running()) {
    state.SkipWithError("nginx did not start");
    return;
  }
  for (auto _ : state) {
    RemoveOutputs();
    std::vector<std::string> argv = {"curl", "--silent", "--fail", "--http1.1"};
    if (names.size() > 1) argv.insert(argv.end(), {"--parallel", "--parallel-max", std::to_string(parallel)});
    for (const auto& name : names) argv.insert(argv.end(), {"-o", setup.Out() + "/" + name, setup.Url(name)});
    const auto start = std::chrono::steady_clock::now();
    TestSupport::ChildProcess curl(argv, true);
    const int code = curl.Wait(600000);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (code != 0) state.SkipWithError("curl failed");
    // ru_maxrss of the child: its whole resident peak (KiB).
    Record(state, label, wall, CpuSeconds(curl.Usage()), static_cast<double>(curl.Usage().ru_maxrss) / 1024.0);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
  RemoveOutputs();
}

std::vector<std::string> ManyNames() {
  std::vector<std::string> names;
  for (int i = 0; i < kManyFiles; ++i) names.push_back("small" + std::to_string(i) + ".bin");
  return names;
}

void BM_Ours_64x1MiB(benchmark::State& state) { Ours(state, ManyNames(), kManyFiles * kMiB, "ours 64x1MiB"); }
void BM_Curl_64x1MiB_Parallel4(benchmark::State& state) { Curl(state, ManyNames(), kManyFiles * kMiB, 4, "curl 64x1MiB p4"); }
void BM_Curl_64x1MiB_ParallelDefault(benchmark::State& state) {
  Curl(state, ManyNames(), kManyFiles * kMiB, 50, "curl 64x1MiB p50");
}
void BM_Ours_1x1MiB(benchmark::State& state) { Ours(state, {"small0.bin"}, kMiB, "ours 1x1MiB"); }
void BM_Ours_512MiB(benchmark::State& state) { Ours(state, {"big.bin"}, kBigSize, "ours 512MiB"); }
void BM_Curl_512MiB(benchmark::State& state) { Curl(state, {"big.bin"}, kBigSize, 1, "curl 512MiB"); }

BENCHMARK(BM_Ours_64x1MiB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Curl_64x1MiB_Parallel4)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Curl_64x1MiB_ParallelDefault)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Ours_1x1MiB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Ours_512MiB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Curl_512MiB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void PrintRatios() {
  std::printf("\nRatios (ours / curl; below 1 is faster or leaner):\n");
  BenchSupport::PrintRatio("ours 64x1MiB", "curl 64x1MiB p4");
  BenchSupport::PrintRatio("ours 64x1MiB", "curl 64x1MiB p50");
  BenchSupport::PrintRatio("ours 512MiB", "curl 512MiB");
  if (auto& results = Results(); results.count("ours 1x1MiB") && results.count("ours 512MiB"))
    std::printf("our peak memory growth: %.1f MiB for one 1 MiB file, %.1f MiB for the 512 MiB file\n",
                results["ours 1x1MiB"].peakMiB, results["ours 512MiB"].peakMiB);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  PrintRatios();
  benchmark::Shutdown();
  return 0;
}
