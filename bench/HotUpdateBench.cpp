// The hot update of a 2,000-file content-server tree from nginx on loopback (https, two content-server origins)
// by LauncherUpdater2 into a fresh "GameRes", beside curl --parallel fetching the same files in the same run:
// wall time, CPU time and peak memory; a summary of the ratios follows the table.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/CallBack.h"
#include "core/ThreadHelper.h"
#include "core/TimerManager.h"
#include "launcher/LauncherUpdater2.h"
#include "net/HTTPConnections.h"
#include "platform/android/LaunchReporter.h"
#include "platform/engine/Application.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/runtime/Environment.h"
#include "platform/runtime/Md5.h"
#include "platform/runtime/ThreadPool.h"
#include "platform/runtime/TlsClient.h"
#include "tests/platform/runtime/ChildProcess.h"
#include "tests/platform/runtime/NginxProcess.h"
#include "bench/support/PeerFigures.h"
#include "tests/platform/runtime/TestCertificates.h"

namespace {

using namespace BenchSupport;

namespace fs = std::filesystem;

constexpr int kFiles = 2000;
constexpr int kLargeFiles = 4;
constexpr std::size_t kLargeSize = 8u << 20;  // 8 MiB each
constexpr std::size_t kSmallMin = 512;        // the rest: 512 B to 24 KiB, evenly spread
constexpr std::size_t kSmallMax = 24u << 10;

// The tree, the servers and the device folders, made once for the run and removed at its end.
struct Setup {
  TestSupport::TempFolder folder{"hot-update-bench"};  // first, so it is removed after nginx stopped
  std::string root = folder.Path();
  std::unique_ptr<TestSupport::TestCertificates> certificates;
  std::unique_ptr<TestSupport::NginxProcess> nginx;
  std::shared_ptr<Android::LaunchReporter> reporter;  // the launch reports the updater sends
  std::vector<std::string> paths;                     // every file of the tree, relative
  std::int64_t bytes = 0;                             // their total size

  static Setup& Get() {
    static Setup setup;
    return setup;
  }
  bool Ok() const { return nginx && nginx->Running(); }
  std::string Base(int server) const { return "https://127.0.0.1:" + std::to_string(nginx->Port(server)); }
  std::string Device() const { return root + "/device"; }
  std::string CurlOut() const { return root + "/curl"; }
  std::string CurlConfig() const { return root + "/curl.cfg"; }

 private:
  Setup() {
    if (root.empty()) return;
    const std::string www = root + "/nginx/www";
    fs::create_directories(www + "/cdn");
    fs::create_directories(root + "/certs");
    fs::create_directories(root + "/package");
    fs::create_directories(Device());
    certificates = std::make_unique<TestSupport::TestCertificates>(root + "/certs");
    if (!certificates->Ok()) return;
    WriteTree(www + "/cdn");
    // The configuration reply: this version's content servers are the two origins.
    nginx = std::make_unique<TestSupport::NginxProcess>(
        2,
        [this](const std::vector<int>& ports, const std::string& folder) {
          std::string servers = "  sendfile on;\n  keepalive_requests 100000;\n";
          for (int port : ports)
            servers += "  server {\n    listen 127.0.0.1:" + std::to_string(port) + " ssl;\n    ssl_certificate " +
                       certificates->Path("right.pem") + ";\n    ssl_certificate_key " + certificates->Path("right.key") +
                       ";\n    root " + folder + "/www;\n    location / { }\n  }\n";
          return servers;
        },
        root + "/nginx");
    if (!nginx->Running()) return;
    const std::string content = "{\"whiteList\":\"\",\"version\":\"1.0.0\",\"arraignmentVersion\":\"\","
                                "\"arraignmentOpGameId\":\"\",\"cdnArray2\":{\"1.2.0\":[\"" +
                                Base(0) + "/cdn\",\"" + Base(1) + "/cdn\"]}}";
    std::string escaped;
    for (char c : content) escaped += c == '"' ? std::string("\\\"") : std::string(1, c);
    fs::create_directories(www + "/cfg/100101");
    std::ofstream(www + "/cfg/100101/1001") << "{\"content\":\"" << escaped << "\"}";
    WriteCurlConfig();

    Runtime::TlsClient::AddTrustedCertificates(certificates->CaPem());
    Engine::Application::SetPlatform(Engine::Platform::AndroidDevice);
    Engine::Application::SetPersistentDataPath(Device());
    Engine::Application::SetStreamingAssetsPath(root + "/package");
    Engine::Application::SetVersion("1.2.0");
    Engine::Application::SetIdentifier("com.example.game");
    Engine::LogConsole::SetEcho(false);  // a line per file would otherwise flood the table
    reporter = Android::LaunchReporter::Install();
    Engine::FrameDriver::UseRealClock();
    Core::ThreadHelper::Init();
  }

  // kLargeFiles of kLargeSize, the rest small, in 40 folders, each file's bytes its own; the tree's
  // list.settings names them all.
  void WriteTree(const std::string& folder) {
    std::mt19937_64 random(7);
    std::string list;
    for (int i = 0; i < kFiles; ++i) {
      const std::size_t size =
          i < kLargeFiles ? kLargeSize : kSmallMin + (kSmallMax - kSmallMin) * static_cast<std::size_t>(i) / kFiles;
      std::string content(size, '\0');
      for (std::size_t at = 0; at + 8 <= size; at += 8) {
        const std::uint64_t word = random();
        std::memcpy(content.data() + at, &word, 8);
      }
      const std::string path = "bundles/d" + std::to_string(i % 40) + "/file" + std::to_string(i) + ".bytes";
      fs::create_directories(fs::path(folder + "/" + path).parent_path());
      std::ofstream(folder + "/" + path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(size));
      list += path + "|" + Runtime::Md5::HexOf(content) + "|" + std::to_string(size) + "\n";
      paths.push_back(path);
      bytes += static_cast<std::int64_t>(size);
    }
    std::ofstream(folder + "/list.settings", std::ios::binary) << list;
  }

  // curl's URL list: the same files, alternating between the two origins like the updater's rotation.
  void WriteCurlConfig() {
    std::ofstream out(CurlConfig());
    for (std::size_t i = 0; i < paths.size(); ++i)
      out << "url = \"" << Base(static_cast<int>(i % 2)) << "/cdn/" << paths[i] << "\"\noutput = \"" << CurlOut()
          << "/" << paths[i] << "\"\n";
  }
};



// Lines of the download record: one per file downloaded and checked.
int RecordedFiles() {
  std::ifstream in(Setup::Get().Device() + "/GameRes/list.settings");
  int lines = 0;
  for (std::string line; std::getline(in, line);) lines += line.empty() ? 0 : 1;
  return lines;
}

// One fresh start of the update: an empty "GameRes", no pooled connections, the configuration request, the
// list, then every file. Frames run on the real clock at `framesPerSecond` (30 as on the device; 0: unpaced,
// a frame whenever the main thread is free), each followed by the launcher's pump of timers and the
// main-thread queue. Over 5 MiB the updater asks the player first; the benchmark answers for the player by
// opening the download slots as the "download" button does. Peak is the growth of resident memory over
// what the process held before.
void Ours(benchmark::State& state, int framesPerSecond, const std::string& label) {
  Setup& setup = Setup::Get();
  if (!setup.Ok()) {
    state.SkipWithError("nginx did not start");
    return;
  }
  Engine::Time::SetTargetFrameRate(framesPerSecond > 0 ? framesPerSecond : -1);
  const int slots = std::max(8, 2 * Runtime::Environment::ProcessorCount());
  for (auto _ : state) {
    std::error_code ignored;
    fs::remove_all(setup.Device() + "/GameRes", ignored);
    Core::HTTPConnections::FreeAllConnections();
    const long before = StatusKiB("VmRSS:");
    ResetPeak();
    const double cpu0 = SelfCpuSeconds();
    const auto start = std::chrono::steady_clock::now();

    bool completed = false;
    auto object = Engine::SceneObject::Create("Updater");
    LauncherUpdater2* updater = object->AddComponent<LauncherUpdater2>();
    Engine::Handle<LauncherUpdater2> handle(updater);
    updater->OnUpdateCompleted = Core::CallBack0([&completed] { completed = true; });
    updater->Run({setup.Base(0) + "/cfg"}, "100101", "1001");
    const auto deadline = start + std::chrono::minutes(5);
    const int firstFrame = Engine::Time::FrameCount();
    Engine::FrameDriver::RunUntil(
        [&] {
          Core::TimerManager::Update();
          Core::ThreadHelper::Update();
          if (LauncherUpdater2* live = handle.Get(); live != nullptr && live->downloadThreadLimit == 0 &&
                                                      live->totalBytes > LauncherUpdater2::kConfirmBytes)
            live->downloadThreadLimit = slots;
          if (framesPerSecond <= 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
          return (completed && !handle) || std::chrono::steady_clock::now() > deadline;
        },
        std::numeric_limits<int>::max());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = SelfCpuSeconds() - cpu0;
    const double peak = static_cast<double>(StatusKiB("VmHWM:") - before) / 1024.0;
    state.counters["frames"] = Engine::Time::FrameCount() - firstFrame;
    if (!completed) state.SkipWithError("the update did not complete within 5 minutes");
    else if (RecordedFiles() != kFiles) state.SkipWithError("not every file was downloaded");
    if (Engine::SceneObject* left = Engine::SceneObject::Find("Updater")) Engine::SceneObject::DestroyNow(left);
    Record(state, label, wall, cpu, peak);
  }
  state.SetBytesProcessed(state.iterations() * setup.bytes);
  state.counters["files"] = kFiles;
  Core::HTTPConnections::FreeAllConnections();
  Runtime::ThreadPool::WaitForIdle();
}

// curl fetching the same files over HTTP/1.1 into a fresh folder, `parallel` transfers at a time (connections
// kept alive and reused, like the updater's pool).
void Curl(benchmark::State& state, int parallel, const std::string& label) {
  Setup& setup = Setup::Get();
  if (!setup.Ok()) {
    state.SkipWithError("nginx did not start");
    return;
  }
  for (auto _ : state) {
    std::error_code ignored;
    fs::remove_all(setup.CurlOut(), ignored);
    const auto start = std::chrono::steady_clock::now();
    TestSupport::ChildProcess curl({"curl", "--silent", "--show-error", "--fail", "--http1.1", "--create-dirs",
                                    "--cacert", setup.certificates->Path("ca.pem"), "--parallel", "--parallel-max",
                                    std::to_string(parallel), "--config", setup.CurlConfig()},
                                   true);
    const int code = curl.Wait(600000);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (code != 0) state.SkipWithError("curl failed");
    // ru_maxrss of the child: its whole resident peak (KiB).
    Record(state, label, wall, CpuSeconds(curl.Usage()), static_cast<double>(curl.Usage().ru_maxrss) / 1024.0);
  }
  state.SetBytesProcessed(state.iterations() * setup.bytes);
  std::error_code ignored;
  fs::remove_all(setup.CurlOut(), ignored);
}

// Our connections in flight: MAX_CONNECTION_PRE_DOMAIN per origin, two origins.
int OurConnections() { return 2 * Core::HTTPConnections::MAX_CONNECTION_PRE_DOMAIN; }

void BM_Ours_2000Files_30fps(benchmark::State& state) { Ours(state, 30, "ours 30 fps"); }
void BM_Ours_2000Files_Unpaced(benchmark::State& state) { Ours(state, 0, "ours unpaced"); }
void BM_Curl_2000Files_SameConnections(benchmark::State& state) { Curl(state, OurConnections(), "curl same conns"); }
void BM_Curl_2000Files_Parallel50(benchmark::State& state) { Curl(state, 50, "curl p50"); }

BENCHMARK(BM_Ours_2000Files_30fps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Ours_2000Files_Unpaced)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Curl_2000Files_SameConnections)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Curl_2000Files_Parallel50)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void PrintRatios() {
  std::printf("\n%d files, %.1f MiB; our connections: %d (curl \"same conns\" uses as many transfers at once)\n",
              kFiles, static_cast<double>(Setup::Get().bytes) / (1 << 20), OurConnections());
  std::printf("Ratios (ours / curl; below 1 is faster or leaner):\n");
  for (const char* ours : {"ours 30 fps", "ours unpaced"})
    for (const char* theirs : {"curl same conns", "curl p50"}) BenchSupport::PrintRatio(ours, theirs);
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
