// Start and end of 1,000 one-shot plays of short clips over 100 frames, 64 alive at once: the middleware's cost per frame (plays and the late-frame pass) beside the engine's frame with its render, and allocations per play after warm-up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "audio/engine/AudioManager.h"
#include "audio/engine/EmitterManager.h"
#include "audio/engine/SoundBank.h"
#include "audio/engine/SoundContainer.h"
#include "audio/engine/SoundRandomContainer.h"
#include "audio/engine/TnAssetLoader.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchMain.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioListener.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/SceneObject.h"

namespace {

constexpr double kFrame = 1.0 / 60;   // seconds of one frame
constexpr int kFrames = 100;          // frames of one round
constexpr int kPlaysPerFrame = 10;    // 1,000 plays a round
constexpr int kEmitters = 16;         // objects the plays are spread over
constexpr int kClipSamples = 3600;    // 48 kHz samples of the shortest clip; the others are 1, 2, 3 frames longer,
                                      // so with the frame an end is found in about 64 plays are alive at once

struct Totals {
  double middleware = 0;  // seconds in plays and late-frame passes
  double engine = 0;      // seconds in the engine's frames (render, lifecycle, destroys)
  double plays = 0;       // plays started
  double alive = 0;       // sum over frames of the plays alive after the pass
  double frames = 0;
  std::uint64_t allocations = 0;
};

Totals& Measured() {
  static Totals totals;
  return totals;
}

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void BM_OneShotPlays(benchmark::State& state) {
  Engine::FrameDriver::Reset();
  Engine::LogConsole::SetEcho(false);
  Tonalis::EmitterManager::ResetForTests();
  Tonalis::TnAssetLoader::ResetForTests();
  Engine::FrameDriver::UseManualClock();
  auto listener = Engine::SceneObject::Create("Listener");
  listener->AddComponent<Engine::AudioListener>();

  // A random container of four short clips of 440 Hz squares, 4.5 to 7.5 frames long.
  auto pool = std::make_shared<Tonalis::Configs::SoundRandomContainer>();
  pool->SetName("Sfx_Shot");
  for (int c = 0; c < 4; ++c) {
    const int samples = kClipSamples + c * 800;
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i) pcm[static_cast<std::size_t>(i)] = (i / 55) % 2 == 0 ? 6000 : -6000;
    auto clip = std::make_shared<Tonalis::Configs::SoundClip>();
    clip->SetName("Sfx_Shot_" + std::to_string(c));
    clip->Clip = std::make_shared<Engine::AudioClip>("shot" + std::to_string(c), 1, 48000, samples, std::move(pcm));
    pool->ChildEvents.push_back(clip);
  }
  pool->OnValidate();
  auto bank = std::make_shared<Tonalis::Configs::SoundBank>();
  bank->SetName("Bench");
  bank->AudioEvents = {pool};
  Tonalis::TnAssetLoader::DoLoadBank(bank);
  std::vector<Engine::Handle<Engine::SceneObject>> emitters;
  for (int i = 0; i < kEmitters; ++i) emitters.push_back(Engine::SceneObject::Create("Emitter" + std::to_string(i)));

  Totals round;
  auto frame = [&](int index) {
    auto start = Clock::now();
    for (int p = 0; p < kPlaysPerFrame; ++p)
      Tonalis::AudioManager::PlaySound("Sfx_Shot", emitters[static_cast<std::size_t>((index + p) % kEmitters)].Get());
    // The pass the global emitter runs in its late frame, driven here so it is timed on its own.
    Tonalis::EmitterManager::UpdateAudioInstances();
    round.middleware += Since(start);
    start = Clock::now();
    Engine::FrameDriver::Step(kFrame);
    round.engine += Since(start);
    round.alive += static_cast<double>(Tonalis::EmitterManager::GetSoundInstancesList().size());
  };
  for (int i = 0; i < kFrames; ++i) frame(i);  // warm-up: lists and render buffers grow
  round = Totals();
  const auto before = BenchSupport::allocations.load();
  for (auto _ : state)
    for (int i = 0; i < kFrames; ++i) frame(i);
  round.allocations = BenchSupport::allocations.load() - before;
  round.frames = static_cast<double>(state.iterations()) * kFrames;
  round.plays = round.frames * kPlaysPerFrame;
  state.counters["allocs_per_play"] = benchmark::Counter(static_cast<double>(round.allocations) / round.plays);
  state.counters["alive"] = benchmark::Counter(round.alive / round.frames);
  state.SetItemsProcessed(static_cast<std::int64_t>(round.plays));
  Measured() = round;
  Tonalis::TnAssetLoader::UnloadBank(bank);
  Engine::FrameDriver::Reset();
}

BENCHMARK(BM_OneShotPlays)->Unit(benchmark::kMillisecond);

void Summary() {
  const Totals& t = Measured();
  if (t.frames <= 0 || t.engine <= 0) return;
  std::printf("plays alive per frame: %.1f\n", t.alive / t.frames);
  std::printf("middleware per frame: %.1f us; engine frame with its render: %.1f us; ratio %.3f\n",
              1e6 * t.middleware / t.frames, 1e6 * t.engine / t.frames, t.middleware / t.engine);
  std::printf("allocations per play after warm-up: %.1f (plays, their components, sources and ends)\n",
              static_cast<double>(t.allocations) / t.plays);
}

}  // namespace

int main(int argc, char** argv) { return BenchSupport::RunThen(argc, argv, Summary); }
