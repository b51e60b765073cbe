// The music transport's per-frame step with a layer of 8 tracks and a queued transition, beside the engine's frame with its render of the same music, and allocations per step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "audio/engine/EmitterManager.h"
#include "audio/engine/MusicContainer.h"
#include "audio/engine/MusicTrack.h"
#include "audio/engine/MusicTransportComponent.h"
#include "audio/engine/SoundBank.h"
#include "audio/engine/TnAssetLoader.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchMain.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioListener.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/SceneObject.h"

namespace {

constexpr double kFrame = 1.0 / 30;  // seconds of one frame
constexpr int kTracks = 8;           // layers
constexpr int kFrames = 300;         // frames of one round: 10 s of a 17 s piece

// Sums over all frames of one benchmark call, not averages; Summary divides them by the frame
// count.
struct Totals {
  double transport = 0;  // seconds in the transport's steps
  double engine = 0;     // seconds in the engine's frames (render included)
  double frames = 0;
  std::uint64_t allocations = 0;  // during the transport's steps
};

// Carries the figures from the benchmark to Summary. Each call of the benchmark replaces them, so
// the last call is the one printed.
Totals& Measured() {
  static Totals totals;
  return totals;
}

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::shared_ptr<Tonalis::Configs::MusicTrack> Layer(const std::string& name, int seed) {
  auto track = std::make_shared<Tonalis::Configs::MusicTrack>();
  track->SetName(name);
  track->PickupBeats = 1;
  track->ExitPosition = {8, 0};
  // 888,000 samples, 18.5 seconds at 48,000 per second, so the clip outlasts the 10 seconds of a
  // round.
  const int samples = 24000 * 37;
  std::vector<std::int16_t> pcm(static_cast<std::size_t>(samples));
  // A sawtooth from -2000 to 1980, well inside 16 bits. The seed sets its step: seed 0 advances by
  // 3 and repeats after 200 samples, seed 1 by 4 and repeats after 50, so the layers differ.
  for (int i = 0; i < samples; ++i) pcm[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(((i * (seed + 3)) % 200) * 20 - 2000);
  track->Clip = std::make_shared<Engine::AudioClip>(name + ".wav", 1, 48000, samples, std::move(pcm));
  return track;
}

void BM_TransportStep(benchmark::State& state) {
  Engine::FrameDriver::Reset();
  Engine::LogConsole::SetEcho(false);
  Tonalis::EmitterManager::ResetForTests();
  Tonalis::TnAssetLoader::ResetForTests();
  Engine::FrameDriver::UseManualClock();
  auto listener = Engine::SceneObject::Create("Listener");
  listener->AddComponent<Engine::AudioListener>();

  auto layers = std::make_shared<Tonalis::Configs::MusicLayerContainer>();
  layers->SetName("Layers");
  for (int i = 0; i < kTracks; ++i) layers->ChildEvents.push_back(Layer("Layer" + std::to_string(i), i));
  // A transition at the exit cue: queued for the whole round.
  layers->TransitionExitConditions->front().Interval = Tonalis::TransitionInterval::ExitCue;
  // Called once the children and the transition's interval are in place, so it sees the finished
  // container.
  layers->OnValidate();
  auto next = Layer("Next", 99);
  auto bank = std::make_shared<Tonalis::Configs::SoundBank>();
  bank->SetName("Bench");
  bank->AudioEvents = {layers, next};
  Tonalis::TnAssetLoader::DoLoadBank(bank);

  auto& transport = *Tonalis::MusicTransportComponent::Instance();
  Totals round;
  // One frame: the transport's step, then the engine's, each with its own start time. The
  // allocation counter is read right around the transport's step, so what the engine allocates is
  // not charged to it.
  auto frame = [&] {
    const auto before = BenchSupport::allocations.load();
    auto start = Clock::now();
    transport.UpdateMusicPlayback();
    round.transport += Since(start);
    round.allocations += BenchSupport::allocations.load() - before;
    start = Clock::now();
    Engine::FrameDriver::Step(kFrame);
    round.engine += Since(start);
  };
  for (auto _ : state) {
    // Every round starts over, untimed: stop, a frame, the layers, a frame, then the next piece.
    // No frame follows that last request, so the first measured step is the first to meet it.
    state.PauseTiming();
    transport.Stop(0);
    Engine::FrameDriver::Step(kFrame);
    transport.SetMusicQueue(layers, 0);
    Engine::FrameDriver::Step(kFrame);
    transport.SetMusicQueue(next, 0);
    state.ResumeTiming();
    for (int i = 0; i < kFrames; ++i) frame();
  }
  round.frames = static_cast<double>(state.iterations()) * kFrames;
  state.counters["allocs_per_step"] = benchmark::Counter(static_cast<double>(round.allocations) / round.frames);
  Measured() = round;
  // The music is stopped before the bank that holds its tracks is unloaded.
  transport.Stop(0);
  Tonalis::TnAssetLoader::UnloadBank(bank);
  Engine::FrameDriver::Reset();
}

// The library's own time covers a whole round of 300 frames, transport and engine together; the
// cost of a single step comes from Summary.
BENCHMARK(BM_TransportStep)->Unit(benchmark::kMillisecond);

void Summary() {
  const Totals& t = Measured();
  // The totals stay zero when the benchmark was filtered out, and both values are divisors below.
  if (t.frames <= 0 || t.engine <= 0) return;
  std::printf("transport step: %.2f us; engine frame with its render of %d layers: %.1f us; ratio %.4f\n",
              1e6 * t.transport / t.frames, kTracks, 1e6 * t.engine / t.frames, t.transport / t.engine);
  std::printf("allocations per transport step: %.2f\n", static_cast<double>(t.allocations) / t.frames);
}

}  // namespace

int main(int argc, char** argv) { return BenchSupport::RunThen(argc, argv, Summary); }
