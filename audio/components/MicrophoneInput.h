// The microphone input component of the global emitter: recording into a looping source, its level and spectrum.
#pragma once

#include "audio/components/TnComponent.h"
#include "platform/engine/AudioBlockReader.h"
#include "platform/engine/AudioSource.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Engine {
class AudioClip;
}

namespace Tonalis::Components {

// When it wakes it becomes Instance, adds a looping audio source to its object and allocates the
// spectrum. StartRecording records the default microphone into a 1 s looping clip at 44100 Hz; the
// source plays it (routed to the mixer group "Microphone") once the first samples have arrived, checked
// once a frame for at most RecordingWaitSeconds of real time. Every frame the spectrum of the source's
// first channel is taken under a Blackman window; every audio block of the sources on the object sets
// the level. Main thread, except OnAudioBlock, which the engine may call on its audio thread: it writes
// only the block copy and the atomic level.
class MicrophoneInput : public TnComponent, public Engine::AudioBlockReader {
 public:
  static constexpr int RecordingSeconds = 1;       // length of the looping clip
  static constexpr int RecordingFrequency = 44100; // its sample rate
  static constexpr float RecordingWaitSeconds = 5; // how long StartRecording waits for first samples

  static inline MicrophoneInput* Instance = nullptr;  // null; the component that woke last (cleared when destroyed)
  static inline bool IsRecording = false;             // false; between StartRecording and EndRecording

  int FFTBands = 512;  // 512; spectrum size, a power of two from 64 to 8192 (else the spectrum stays 0)

  void StartRecording();
  void EndRecording();
  // The index of the largest spectrum value (the lowest on ties); 0 when none is above 0.
  int GetHighestFrequencyBand() const;
  // `bandCount` sums of FFTBands / bandCount consecutive spectrum values each (whole numbers); empty for
  // a count of 0 or less, zeros for a count above FFTBands.
  std::vector<float> GetFrequencyBands(int bandCount) const;
  // `bandCount` bands whose widths grow as 2^(10 i / bandCount), scaled to cover FFTBands values; each
  // value is its band's sum divided by the scale. Empty for a count of 0 or less.
  std::vector<float> GetEqualPowerBands(int bandCount) const;
  // The band operations above over any spectrum (its size standing for FFTBands).
  static std::vector<float> FrequencyBandsOf(std::span<const float> spectrum, int bandCount);
  static std::vector<float> EqualPowerBandsOf(std::span<const float> spectrum, int bandCount);
  // Root mean square of the latest audio block; 0 before any.
  float Amplitude() const { return amplitude_.load(std::memory_order_relaxed); }
  const std::vector<float>& FrequencyBands() const { return _frequencyBands; }
  Engine::AudioSource* Source() const { return _source.Get(); }

  void OnAudioBlock(std::span<float> data, int channels) override;

  static void ResetForTests();

 protected:
  void HandleWakeEvent() override;
  void HandleDestroyEvent() override;
  void OnUpdate() override;

 private:
  Engine::Routine PlayOnceRecording(std::shared_ptr<Engine::AudioClip> clip);

  Engine::Handle<Engine::AudioSource> _source;  // none; the looping source added at wake
  std::vector<float> _frequencyBands;           // FFTBands zeros; the latest spectrum
  std::vector<float> _sampleBuffer;             // empty; the latest block (interleaved), audio thread only
  std::atomic<float> amplitude_ = 0;            // 0; the latest block's level
  int waitRoutine_ = 0;                         // 0; the routine waiting for the first samples
};

}  // namespace Tonalis::Components
