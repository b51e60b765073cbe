// The resource manager: 500 loads with shared dependencies from a built package, and the release pass over 1,024 holders.
//
// Loads run beside the engine's own loads of the same files; the pass beside a plain walk, with its
// allocations counted by this program's replaced global operator new.
#include "package/ResourceManager.h"

#include "package/BundleSystem.h"
#include "package/ResourceHolder.h"
#include "platform/android/PlayerActivity.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextAsset.h"
#include "platform/runtime/ThreadPool.h"
#include "tools/content/ContentBuilder.h"
#include "bench/support/AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

using BenchSupport::allocations;

namespace Core {
// This program's window on the manager: the release pass, its late-frame callback and the bundle table.
struct ResourceManagerTestAccess {
  static float Pass(ResourceManager& manager) { return manager.UnLoadUnusedAssets(); }
  static void LateFrame(ResourceManager& manager) { manager.OnLateUpdate(); }
  static auto& Bundles(ResourceManager& manager) { return manager.bundles.holders; }
};
}  // namespace Core

namespace {

namespace fs = std::filesystem;
using Core::ResourceHolder;
using Core::ResourceManager;
using Access = Core::ResourceManagerTestAccess;
using Holder = std::shared_ptr<ResourceHolder>;
using nlohmann::json;

constexpr int kLeaves = 500;   // bundles loaded per iteration
constexpr int kShared = 20;    // bundles the leaves depend on, three each
constexpr int kHolders = 1024;  // holders walked by the release pass

std::string LeafPath(int i) {
  char text[32];
  std::snprintf(text, sizeof text, "Bench/L%03d", i);
  return text;
}
std::string SharedPath(int i) {
  char text[32];
  std::snprintf(text, sizeof text, "Bench/S%02d", i);
  return text;
}

// The built package, installed as the Android device's, once per program.
struct Package {
  fs::path folder;
  Tools::BuiltContent built;
  std::vector<std::string> files;  // every bundle url below the streaming-assets path, shared ones first
  bool ok = false;

  static Package& Get() {
    static Package package;
    return package;
  }

 private:
  Package() {
    folder = fs::temp_directory_path() / ("resource-manager-bench-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "content");
    std::ofstream(folder / "content/x.txt") << "x";
    auto text = [](const std::string& name) {
      return json::array({{{"type", "text"}, {"name", name}, {"text", std::string(2048, 'x')}}});
    };
    json bundles = json::array();
    for (int i = 0; i < kShared; ++i) bundles.push_back({{"path", SharedPath(i)}, {"assets", text("S")}});
    for (int i = 0; i < kLeaves; ++i) {
      const std::string path = LeafPath(i);
      bundles.push_back({{"path", path},
                         {"assets", text(path.substr(path.rfind('/') + 1))},
                         {"dependencies", {SharedPath(i % kShared), SharedPath((i + 7) % kShared), SharedPath((i + 13) % kShared)}}});
    }
    std::ofstream(folder / "description.json") << json{{"bundles", bundles}}.dump();
    Tools::ContentOptions options;
    options.contentFolder = (folder / "content").string();
    options.descriptionFile = (folder / "description.json").string();
    options.packageOutput = (folder / "out").string();
    built = Tools::BuildContent(options);

    Engine::LogConsole::SetEnabled(false);
    Engine::Application::SetPlatform(Engine::Platform::AndroidDevice);
    Engine::Application::SetStreamingAssetsPath(built.package.streamingAssetsPath);
    Engine::Application::SetPersistentDataPath((folder / "persist").string());
    fs::create_directories(folder / "persist/GameRes");
    Android::PackageFacts facts;
    facts.packageResourcePath = built.package.packagePath;
    facts.packageName = "com.example.game";
    Android::PlayerActivity::Install(facts);
    Core::BundleSystem::Initialize();
    for (int i = 0; i < kShared; ++i) files.push_back(ResourceManager::GetPhysicalBundleUrl(SharedPath(i)));
    for (int i = 0; i < kLeaves; ++i) files.push_back(ResourceManager::GetPhysicalBundleUrl(LeafPath(i)));
    ok = true;
  }
  ~Package() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

// A fresh engine and a manager in bundle mode (the manifest read), outside the timed part.
ResourceManager& FreshManager() {
  Engine::FrameDriver::Reset();
  auto* manager = Engine::SceneObject::Create("Root")->AddComponent<ResourceManager>();
  manager->SetIsUseAssetBundle(true);
  return *manager;
}

void Finish(const std::function<bool()>& done) {
  while (!done()) {
    Runtime::ThreadPool::WaitForIdle();
    Engine::FrameDriver::Step();
  }
}

void PerLoad(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kLeaves);
  state.counters["per_load"] =
      benchmark::Counter(kLeaves, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// LoadBundle of the 500 leaves in one frame; their 20 shared dependencies are loaded once and counted.
void BM_ManagerLoadBundle500(benchmark::State& state) {
  if (!Package::Get().ok) return state.SkipWithError("no package");
  for (auto _ : state) {
    state.PauseTiming();
    ResourceManager& manager = FreshManager();
    state.ResumeTiming();
    int answered = 0, loaded = 0;
    for (int i = 0; i < kLeaves; ++i)
      manager.LoadBundle(LeafPath(i), Core::CallBack<Holder>([&](Holder holder) {
                           ++answered;
                           loaded += holder != nullptr ? 1 : 0;
                         }));
    Finish([&] { return answered == kLeaves; });
    if (loaded != kLeaves) state.SkipWithError("a bundle failed");
  }
  PerLoad(state);
}

// Load<TextAsset> of the 500 leaves: bundle, dependencies and one asset request each.
void BM_ManagerLoadAsset500(benchmark::State& state) {
  if (!Package::Get().ok) return state.SkipWithError("no package");
  for (auto _ : state) {
    state.PauseTiming();
    ResourceManager& manager = FreshManager();
    state.ResumeTiming();
    int answered = 0, loaded = 0;
    for (int i = 0; i < kLeaves; ++i)
      manager.Load<Engine::TextAsset>(LeafPath(i), Core::CallBack<std::shared_ptr<Engine::TextAsset>>([&](auto asset) {
                                        ++answered;
                                        loaded += asset != nullptr ? 1 : 0;
                                      }));
    Finish([&] { return answered == kLeaves; });
    if (loaded != kLeaves) state.SkipWithError("an asset failed");
  }
  PerLoad(state);
}

// Peer: the engine's own asynchronous loads of the same 520 packaged files, without the manager.
void BM_EngineLoadSameFiles(benchmark::State& state) {
  Package& package = Package::Get();
  if (!package.ok) return state.SkipWithError("no package");
  const std::string root = Engine::Application::StreamingAssetsPath() + "/";
  for (auto _ : state) {
    state.PauseTiming();
    Engine::FrameDriver::Reset();
    state.ResumeTiming();
    int done = 0, loaded = 0;
    for (const auto& file : package.files) {
      auto stream = Core::BundleSystem::Open(root + file, true);
      const auto size = ResourceManager::CalculateBufferSize(stream->Length());
      Engine::AssetBundle::LoadFromStreamAsync(std::move(stream), static_cast<std::uint32_t>(size))
          ->OnCompleted([&](Engine::AsyncOperation& operation) {
            ++done;
            loaded += static_cast<Engine::AssetBundleCreateRequest&>(operation).GetAssetBundle() != nullptr ? 1 : 0;
          });
    }
    Finish([&] { return done == static_cast<int>(package.files.size()); });
    if (loaded != done) state.SkipWithError("a bundle failed");
  }
  PerLoad(state);
}

// 1,024 holders that stay: half pinned, half in use by a dependent.
ResourceManager& ManagerWithHolders(bool unused) {
  Engine::FrameDriver::Reset();
  auto* manager = Engine::SceneObject::Create("Root")->AddComponent<ResourceManager>();
  manager->IsUseAssetBundle = true;
  auto& bundles = Access::Bundles(*manager);
  for (int i = 0; i < kHolders; ++i) {
    char name[48];
    std::snprintf(name, sizeof name, "textures/atlas_%04d.bytes", i);
    auto holder = std::make_shared<ResourceHolder>(nullptr);
    if (!unused) {
      if (i % 2 == 0)
        holder->SetExpirationTime(-1);
      else
        holder->SetRefCount(1);
    }
    bundles.emplace(name, std::move(holder));
  }
  return *manager;
}

void AllocationsPerPass(benchmark::State& state, std::uint64_t counted) {
  state.counters["allocs_per_pass"] =
      benchmark::Counter(static_cast<double>(counted) / static_cast<double>(state.iterations()));
}

// The steady state: a pass over 1,024 holders that releases nothing.
void BM_ReleasePassSteady1024(benchmark::State& state) {
  ResourceManager& manager = ManagerWithHolders(false);
  std::uint64_t counted = 0;
  for (auto _ : state) {
    const auto before = allocations.load(std::memory_order_relaxed);
    benchmark::DoNotOptimize(Access::Pass(manager));
    counted += allocations.load(std::memory_order_relaxed) - before;
  }
  if (manager.GetBundleCount() != kHolders) state.SkipWithError("a holder was released");
  AllocationsPerPass(state, counted);
  state.SetItemsProcessed(state.iterations() * kHolders);
}

// The late-frame callback as it runs every frame once the first 30 seconds are over.
void BM_LateFramePassSteady1024(benchmark::State& state) {
  ResourceManager& manager = ManagerWithHolders(false);
  Engine::FrameDriver::AdvanceClock(ResourceManager::GCInterval + 1);
  std::uint64_t counted = 0;
  for (auto _ : state) {
    const auto before = allocations.load(std::memory_order_relaxed);
    Access::LateFrame(manager);
    counted += allocations.load(std::memory_order_relaxed) - before;
  }
  if (manager.GetBundleCount() != kHolders) state.SkipWithError("a holder was released");
  AllocationsPerPass(state, counted);
  state.SetItemsProcessed(state.iterations() * kHolders);
}

// A pass that releases all 1,024 unused holders (refilled, untimed, before each pass).
void BM_ReleasePassReleasing1024(benchmark::State& state) {
  std::uint64_t counted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ResourceManager& manager = ManagerWithHolders(true);
    state.ResumeTiming();
    const auto before = allocations.load(std::memory_order_relaxed);
    benchmark::DoNotOptimize(Access::Pass(manager));
    counted += allocations.load(std::memory_order_relaxed) - before;
    if (manager.GetBundleCount() != 0) state.SkipWithError("holders left");
  }
  AllocationsPerPass(state, counted);
  state.SetItemsProcessed(state.iterations() * kHolders);
}

// Peer: the same test of count and pin over 1,024 holders in a plain vector.
void BM_PlainWalk1024(benchmark::State& state) {
  std::vector<Holder> holders;
  for (int i = 0; i < kHolders; ++i) {
    holders.push_back(std::make_shared<ResourceHolder>(nullptr));
    holders.back()->SetRefCount(1);
  }
  for (auto _ : state) {
    int unused = 0;
    for (const auto& holder : holders) unused += holder->IsUnusedAndIsExpire() ? 1 : 0;
    benchmark::DoNotOptimize(unused);
  }
  state.SetItemsProcessed(state.iterations() * kHolders);
}

BENCHMARK(BM_ManagerLoadBundle500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ManagerLoadAsset500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EngineLoadSameFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReleasePassSteady1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LateFramePassSteady1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReleasePassReleasing1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainWalk1024)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
