// Test helpers of the playback tests: constant-level test clips, clip and container configs made in code, a bank registered without a package, and the rendered level per frame.
#pragma once

#include "audio/components/GlobalAudioEmitter.h"
#include "audio/engine/AudioEventInstance.h"
#include "audio/engine/SoundBank.h"
#include "audio/engine/SoundContainer.h"
#include "audio/engine/TnAssetLoader.h"
#include "audio/engine/TnEngineHelper.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioHighPassFilter.h"
#include "platform/engine/AudioLowPassFilter.h"
#include "platform/engine/AudioRender.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/SceneObject.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace PlaybackFixtures {

constexpr double kFrame = 1.0 / 30;   // seconds per test frame
constexpr int kFrameSamples = 1600;   // render sample frames per test frame

// A mono 48 kHz clip of `frames` samples, all at `level` (no silence anywhere in it).
inline std::shared_ptr<Engine::AudioClip> Tone(const std::string& name, std::int64_t frames, float level = 0.5f,
                                               int frequency = 48000) {
  const auto value = static_cast<std::int16_t>(std::lround(level * 32767));
  return std::make_shared<Engine::AudioClip>(name, 1, frequency, frames,
                                             std::vector<std::int16_t>(static_cast<std::size_t>(frames), value));
}

template <class T>
std::shared_ptr<T> Config(const std::string& name) {
  auto config = std::make_shared<T>();
  config->SetName(name);
  return config;
}

inline std::shared_ptr<Tonalis::Configs::SoundClip> ClipConfig(const std::string& name,
                                                               std::shared_ptr<Engine::AudioClip> clip) {
  auto config = Config<Tonalis::Configs::SoundClip>(name);
  config->Clip = std::move(clip);
  return config;
}

// Largest absolute sample of the last rendered block.
inline float Peak() {
  float peak = 0;
  for (float sample : Engine::AudioRender::LastBlock()) peak = std::max(peak, std::fabs(sample));
  return peak;
}

// The whole process fresh, a global emitter whose late frame runs the middleware's pass, the manual clock.
class PlaybackFixture : public TestSupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Engine::FrameDriver::UseManualClock();
    Tonalis::Tools::TnEngineHelper::DebugLogLevel = Tonalis::Tools::Severity::Notification;
    auto global = Engine::SceneObject::Create("Global Audio Emitter");
    global->AddComponent<Tonalis::Components::GlobalAudioEmitter>();
    Engine::FrameDriver::Step(kFrame);  // the emitter starts, so its late frame runs from the next frame on
  }
  void TearDown() override {
    // The bank's configs are released with the process state; clear its lists first so no config
    // outlives the engine objects its plays were on.
    for (auto& bank : banks_) Tonalis::TnAssetLoader::UnloadBank(bank);
    banks_.clear();
    EngineFixture::TearDown();
  }

  // Registers events and controllers as a loaded bank does (Init on each, names in the registry).
  void Register(std::vector<std::shared_ptr<Tonalis::Configs::AudioEvent>> events,
                std::vector<std::shared_ptr<Tonalis::Configs::AudioController>> controllers = {}) {
    auto bank = Config<Tonalis::Configs::SoundBank>("Bank" + std::to_string(banks_.size()));
    bank->AudioEvents = std::move(events);
    bank->AudioControllers = std::move(controllers);
    Tonalis::TnAssetLoader::DoLoadBank(bank);
    banks_.push_back(bank);
  }

  static Engine::SceneObject* Object(const std::string& name) { return Engine::SceneObject::Create(name).Get(); }
  static void Frames(int count) { Engine::FrameDriver::StepFrames(count, kFrame); }
  template <class T = Tonalis::AudioEventInstance>
  static int Count(const Engine::SceneObject* object) {
    return object == nullptr ? 0 : static_cast<int>(object->GetComponents<T>().size());
  }

  std::vector<std::shared_ptr<Tonalis::Configs::SoundBank>> banks_;
};

}  // namespace PlaybackFixtures
