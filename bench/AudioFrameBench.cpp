// The middleware's late-frame pass with 64 and 256 registered plays beside the engine's render of the same frame with 32 playing sources: the pass's cost as a share of the render's, the render's share of real time, and allocations per frame after warm-up, counted by this program's operator new.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "audio/components/EmitterSound.h"
#include "audio/components/GlobalAudioEmitter.h"
#include "audio/engine/AudioEventInstance.h"
#include "audio/engine/EmitterManager.h"
#include "audio/engine/SoundContainer.h"
#include "audio/engine/SoundBank.h"
#include "audio/engine/TnAssetLoader.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchMain.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioListener.h"
#include "platform/engine/AudioRender.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace {

constexpr int kSources = 32;              // playing engine sources in every run
constexpr double kFrame = 1.0 / 60;       // seconds of one frame
constexpr int kAmbientEmitters = 16;      // ambient emitters measured every 30th pass

// A registered sound play that checks its source's state each pass, as a play's end detection does.
class BenchPlay : public Tonalis::SoundClipInstance {
 public:
  Engine::AudioSource* source = nullptr;  // not owned; the source it watches
  std::int64_t lastPosition = 0;          // the source's sample position at the last pass
  std::string ClipName() const override { return "Sfx_Bench"; }
  bool ClipIsLive() const override { return true; }
  void UpdatePlayingStatus() override {
    if (source == nullptr) return;
    const std::int64_t position = source->TimeSamples();
    if (!source->IsPlaying() || position < lastPosition) lastPosition = 0;
    lastPosition = position;
  }
};

struct Scene {
  std::vector<Engine::Handle<Engine::SceneObject>> objects;          // every object made here
  std::shared_ptr<Tonalis::Configs::SoundBank> bank;                 // the registered events
};

// A fresh engine with the global emitter, `plays` registered plays and events, kSources looping sources.
Scene Build(int plays) {
  Engine::FrameDriver::Reset();
  Engine::LogConsole::SetEcho(false);
  Tonalis::EmitterManager::ResetForTests();
  Tonalis::TnAssetLoader::ResetForTests();
  Tonalis::Components::GlobalAudioEmitter::ResetForTests();
  Scene scene;
  auto emitter = Engine::SceneObject::Create("Global Audio Emitter");
  emitter->AddComponent<Tonalis::Components::GlobalAudioEmitter>();
  emitter->AddComponent<Engine::AudioListener>();
  scene.objects.emplace_back(emitter);

  auto clip = Engine::AudioClip::Create("Tone", 44100, 1, 44100);
  std::vector<float> samples(44100);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = 0.25f * static_cast<float>(std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(i) / 44100));
  clip->SetData(samples, 0);
  std::vector<Engine::AudioSource*> sources;
  for (int i = 0; i < kSources; ++i) {
    auto object = Engine::SceneObject::Create("Source" + std::to_string(i));
    object->GetTransform()->SetPosition({static_cast<float>(i % 8) - 4, 0, static_cast<float>(i / 8) + 1});
    auto* source = object->AddComponent<Engine::AudioSource>();
    source->SetClip(clip);
    source->SetLoop(true);
    source->SetPitch(0.9f + 0.01f * static_cast<float>(i));  // a resampling ratio per source
    source->SetSpatialBlend(i % 2 == 0 ? 1.0f : 0.0f);
    source->Play();
    sources.push_back(source);
    scene.objects.emplace_back(object);
  }

  scene.bank = std::make_shared<Tonalis::Configs::SoundBank>();
  scene.bank->SetName("Bench");
  for (int i = 0; i < plays; ++i) {
    auto event = std::make_shared<Tonalis::Configs::SoundContainer>();
    event->SetName("Sfx_" + std::to_string(i));
    scene.bank->AudioEvents.push_back(event);
    auto object = Engine::SceneObject::Create("Play" + std::to_string(i));
    auto* play = object->AddComponent<BenchPlay>();
    play->source = sources[static_cast<std::size_t>(i % kSources)];
    Tonalis::EmitterManager::AddSoundInstance(play);
    scene.objects.emplace_back(object);
  }
  Tonalis::TnAssetLoader::DoLoadBank(scene.bank);
  for (int i = 0; i < kAmbientEmitters; ++i) {
    auto object = Engine::SceneObject::Create("Ambient" + std::to_string(i));
    object->GetTransform()->SetPosition({100.0f + static_cast<float>(i), 0, 0});  // out of range: measured only
    auto* ambient = object->AddComponent<Tonalis::Components::EmitterSound>();
    Tonalis::Configs::PostEventReference reference;
    reference.Name = "Sfx_Wind";
    ambient->Events = {reference};
    Tonalis::EmitterManager::AddEmitter(Tonalis::EmitterManager::EmitterKey("Sfx_Wind", *object.Get()), ambient);
    scene.objects.emplace_back(object);
  }
  Engine::FrameDriver::UseManualClock();
  for (int i = 0; i < 3; ++i) Engine::FrameDriver::Step(kFrame);  // components start, buffers grow
  return scene;
}

std::map<std::string, double>& SecondsPerFrame() {
  static std::map<std::string, double> seconds;
  return seconds;
}

// Times `work` once per iteration after 60 untimed frames; counts allocations per frame.
template <class Work>
void Measure(benchmark::State& state, const std::string& key, Work work) {
  for (int i = 0; i < 60; ++i) work();
  const auto before = BenchSupport::allocations.load();
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) work();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const auto counted = BenchSupport::allocations.load() - before;
  const auto frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(counted) / frames);
  SecondsPerFrame()[key] = seconds / frames;
}

void BM_LateFramePass(benchmark::State& state) {
  const int plays = static_cast<int>(state.range(0));
  Scene scene = Build(plays);
  Measure(state, "pass" + std::to_string(plays), [] { Tonalis::Components::GlobalAudioEmitter::RunLateFramePass(); });
  state.SetItemsProcessed(state.iterations() * plays);
}

void BM_EngineRender(benchmark::State& state) {
  const int plays = static_cast<int>(state.range(0));
  Scene scene = Build(plays);
  Measure(state, "render" + std::to_string(plays), [] { Engine::AudioRender::RenderFrame(kFrame); });
  state.SetItemsProcessed(state.iterations() * kSources);
}

BENCHMARK(BM_LateFramePass)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineRender)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

void Summary() {
  auto& seconds = SecondsPerFrame();
  for (int plays : {64, 256}) {
    const std::string pass = "pass" + std::to_string(plays);
    const std::string render = "render" + std::to_string(plays);
    if (!seconds.count(pass) || !seconds.count(render) || seconds[render] <= 0) continue;
    std::printf("late-frame pass with %d plays / render of %d sources: %.4f (goal under 0.1)\n", plays, kSources,
                seconds[pass] / seconds[render]);
    std::printf("render of %d sources, share of one core in real time: %.2f %% (goal under 5 %%)\n", kSources,
                100 * seconds[render] / kFrame);
  }
}

}  // namespace

int main(int argc, char** argv) { return BenchSupport::RunThen(argc, argv, Summary); }
