// The engine's audio render: one frame's block (1/60 s) with 1, 8 and 32 playing sources, as a share of the
// frame's real time, per source, with the allocations per frame after warm-up, counted by this program's
// operator new.
//
// Half the sources read 48 kHz clips straight, half read 44.1 kHz clips through the resampler with a pitch that
// changes every frame; every fourth has a low-pass filter on its object; all are routed to two mixer groups, one
// of them with its own low-pass, under a master group.
#include "platform/engine/AudioRender.h"

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchMain.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioLowPassFilter.h"
#include "platform/engine/AudioMixer.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/SceneObject.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <vector>

namespace {

constexpr double kFrameSeconds = 1.0 / 60;

std::shared_ptr<Engine::AudioClip> Tone(int rate, double hz, int channels) {
  auto clip = Engine::AudioClip::Create("tone", rate * 2, channels, rate);
  std::vector<float> samples(static_cast<std::size_t>(rate) * 2 * channels);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = 0.2f * static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i / channels) / rate));
  clip->SetData(samples, 0);
  return clip;
}

std::map<int, double> shareBySources;  // sources -> the render's share of real time

void BM_AudioRender(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Engine::FrameDriver::Reset();
  auto mixer = Engine::AudioMixer::FromJson("Bench", R"({"groups": [{"path": "Master"}, {"path": "Master/SFX"},
      {"path": "Master/Music", "lowPass": {"cutoff": 6000, "resonance": 1}}]})");
  const auto sfx = mixer->FindMatchingGroups("Master/SFX").front();
  const auto music = mixer->FindMatchingGroups("Master/Music").front();
  const auto direct = Tone(48000, 440, 1), resampled = Tone(44100, 660, 2);
  std::vector<Engine::AudioSource*> sources;
  for (int i = 0; i < count; ++i) {
    auto object = Engine::SceneObject::Create("source");
    auto* source = object->AddComponent<Engine::AudioSource>();
    source->SetClip(i % 2 == 0 ? direct : resampled);
    source->SetLoop(true);
    source->SetVolume(0.5f);
    source->SetPanStereo(static_cast<float>(i % 5) / 2 - 1);
    source->SetOutputAudioMixerGroup(i % 3 == 0 ? music : sfx);
    if (i % 4 == 0) object->AddComponent<Engine::AudioLowPassFilter>()->SetCutoffFrequency(1500);
    source->Play();
    sources.push_back(source);
  }
  int frame = 0;
  auto step = [&] {
    for (int i = 1; i < count; i += 2) sources[i]->SetPitch(1.0f + 0.05f * std::sin(0.1f * (frame + i)));
    Engine::AudioRender::RenderFrame(kFrameSeconds);
    ++frame;
  };
  for (int i = 0; i < 60; ++i) step();  // warm-up: buffers and resamplers reach their size
  std::uint64_t allocations = 0;  // counted around the render only: the benchmark's own loop allocates too
  std::int64_t frames = 0;
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const std::uint64_t before = BenchSupport::allocations.load();
    step();
    allocations += BenchSupport::allocations.load() - before;
    benchmark::DoNotOptimize(Engine::AudioRender::LastBlock().data());
    ++frames;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const double share = seconds / frames / kFrameSeconds;
  shareBySources[count] = share;
  state.counters["core_share"] = benchmark::Counter(share);
  state.counters["core_share_per_source"] = benchmark::Counter(share / count);
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / frames);
  Engine::FrameDriver::Reset();
}

BENCHMARK(BM_AudioRender)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

void PrintShares() {
  for (const auto& [count, share] : shareBySources)
    std::printf("audio render, %d sources: %.2f %% of one core in real time (%.3f %% per source)\n", count,
                share * 100, share * 100 / count);
  if (auto found = shareBySources.find(32); found != shareBySources.end())
    std::printf("goal: 32 sources under 5 %% of a core: %s\n", found->second < 0.05 ? "met" : "not met");
}

}  // namespace

int main(int argc, char** argv) { return BenchSupport::RunThen(argc, argv, PrintShares); }
