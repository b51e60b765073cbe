// The microphone input component: recording, spectrum bands and the level of each block.
#include "audio/components/MicrophoneInput.h"

#include "audio/engine/AudioManager.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioMixerGroup.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/Microphone.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <cmath>

namespace Tonalis::Components {

// Records the microphone, plays it through a looping audio source and measures the sound. Starting
// launches a routine that waits for the first samples before it plays the clip; ending stops that
// wait, the source and the microphone. Each update fetches the source's spectrum into
// _frequencyBands, which the band methods sum up, while OnAudioBlock derives the level from raw
// samples.
void MicrophoneInput::HandleWakeEvent() {
  Instance = this;
  if (auto* owner = Owner()) {
    auto* source = owner->AddComponent<Engine::AudioSource>();
    source->SetLoop(true);
    _source = Engine::Handle<Engine::AudioSource>(source);
  }
  _frequencyBands.assign(static_cast<std::size_t>(std::max(0, FFTBands)), 0.0f);
}

void MicrophoneInput::HandleDestroyEvent() {
  // The component that woke last holds Instance, so an older one destroyed later must not clear
  // it.
  if (Instance == this) Instance = nullptr;
}

void MicrophoneInput::StartRecording() {
  IsRecording = true;
  if (Engine::Microphone::Devices().empty()) return;
  auto clip = Engine::Microphone::Start("", true, RecordingSeconds, RecordingFrequency);
  if (clip == nullptr) return;
  // A wait left from an earlier start is stopped first, so that two routines do not both set a
  // clip on the source.
  if (waitRoutine_ != 0) StopRoutine(waitRoutine_);
  waitRoutine_ = StartRoutine(PlayOnceRecording(std::move(clip)));
}

// Waits a frame at a time (never stalling the main thread) until the recording has delivered samples,
// then plays it; gives up with a warning when none arrive in time (a refused permission, say).
Engine::Routine MicrophoneInput::PlayOnceRecording(std::shared_ptr<Engine::AudioClip> clip) {
  const double start = Engine::Time::RealtimeSinceStartupAsDouble();
  while (Engine::Microphone::GetPosition("") <= 0) {
    // A recording that has ended is no failure, so the routine leaves without a warning.
    if (!Engine::Microphone::IsRecording("")) co_return;
    if (Engine::Time::RealtimeSinceStartupAsDouble() - start > RecordingWaitSeconds) {
      Engine::LogConsole::LogWarning("MicrophoneInput: the microphone delivered no samples");
      co_return;
    }
    co_yield Engine::Wait::NextFrame();
  }
  // The wait is over, so the id is cleared and EndRecording has no finished routine to stop.
  waitRoutine_ = 0;
  auto* source = _source.Get();
  // The source may have gone away during the wait.
  if (source == nullptr) co_return;
  source->SetClip(std::move(clip));
  source->SetOutputAudioMixerGroup(AudioManager::GetAudioMixer("Microphone"));
  source->Play();
}

void MicrophoneInput::EndRecording() {
  // The wait is stopped first, so it cannot start playback after the source has been stopped.
  if (waitRoutine_ != 0) StopRoutine(waitRoutine_);
  waitRoutine_ = 0;
  if (auto* source = _source.Get()) source->Stop();
  Engine::Microphone::End("");
  IsRecording = false;
}

void MicrophoneInput::OnUpdate() {
  if (auto* source = _source.Get()) {
    // Sized on every update, so a changed FFTBands takes effect at the next one. A negative value
    // counts as 0, since the cast to an unsigned size would otherwise give a huge number.
    _frequencyBands.resize(static_cast<std::size_t>(std::max(0, FFTBands)), 0.0f);
    source->GetSpectrumData(_frequencyBands, 0, Engine::FFTWindow::Blackman);
  }
}

void MicrophoneInput::OnAudioBlock(std::span<float> data, int) {
  _sampleBuffer.assign(data.begin(), data.end());
  double sum = 0;
  for (float sample : data) sum += static_cast<double>(sample) * sample;
  // The root of the mean square: samples 0.6 and -0.8 give a sum of 1, a mean of 0.5 and a level
  // of about 0.71. An empty block gives 0 rather than a division by zero.
  const float level = data.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(data.size())));
  // Relaxed order carries this number alone; a reader must not infer from it that other members
  // are up to date.
  amplitude_.store(level, std::memory_order_relaxed);
}

int MicrophoneInput::GetHighestFrequencyBand() const {
  int best = 0;
  float bestValue = 0;
  // The strict comparison keeps the lowest index among equal bands. An empty or silent spectrum
  // also returns 0, so the result alone does not tell whether there was any sound.
  for (std::size_t i = 0; i < _frequencyBands.size(); ++i)
    if (_frequencyBands[i] > bestValue) {
      bestValue = _frequencyBands[i];
      best = static_cast<int>(i);
    }
  return best;
}

namespace {

// Reads beyond either end count as silence, so the band sums need no bounds checks of their own.
float SpectrumAt(std::span<const float> spectrum, long long index) {
  return index >= 0 && index < static_cast<long long>(spectrum.size()) ? spectrum[static_cast<std::size_t>(index)] : 0.0f;
}

}  // namespace

std::vector<float> MicrophoneInput::GetFrequencyBands(int bandCount) const {
  return FrequencyBandsOf(_frequencyBands, bandCount);
}

std::vector<float> MicrophoneInput::GetEqualPowerBands(int bandCount) const {
  return EqualPowerBandsOf(_frequencyBands, bandCount);
}

std::vector<float> MicrophoneInput::FrequencyBandsOf(std::span<const float> spectrum, int bandCount) {
  if (bandCount <= 0) return {};
  std::vector<float> bands(static_cast<std::size_t>(bandCount), 0.0f);
  // Whole division drops the remainder: 10 values in 4 bands give a width of 2, and the last 2
  // values are not counted. With more bands than values the width is 0 and all bands stay 0.
  const long long width = static_cast<long long>(spectrum.size()) / bandCount;
  for (int i = 0; i < bandCount; ++i)
    for (long long k = 0; k < width; ++k) bands[static_cast<std::size_t>(i)] += SpectrumAt(spectrum, i * width + k);
  return bands;
}

// O(bandCount + spectrum size): the bands' widths add up to about the spectrum's size.
std::vector<float> MicrophoneInput::EqualPowerBandsOf(std::span<const float> spectrum, int bandCount) {
  if (bandCount <= 0) return {};
  std::vector<double> weights(static_cast<std::size_t>(bandCount));
  double total = 0;
  // The weights grow from 1 by a constant factor, so higher bands cover more of the spectrum. Two
  // bands weigh 1 and 32.
  for (int i = 0; i < bandCount; ++i) total += weights[static_cast<std::size_t>(i)] = std::pow(2.0, 10.0 * i / bandCount);
  const double scale = static_cast<double>(spectrum.size()) / total;
  std::vector<float> bands(static_cast<std::size_t>(bandCount), 0.0f);
  // An empty spectrum makes the scale 0, which is a divisor below; the bands are returned as
  // zeros.
  if (!(scale > 0)) return bands;
  long long position = 0;
  for (int i = 0; i < bandCount; ++i) {
    // With 66 values and weights 1 and 32 the scale is 2, so the bands take 2 and 64 values.
    // Rounding can carry the last band past the end, where SpectrumAt supplies zeros.
    const long long count = std::llround(scale * weights[static_cast<std::size_t>(i)]);
    double sum = 0;
    for (long long k = 0; k < count; ++k) sum += SpectrumAt(spectrum, position + k);
    position += count;
    // Divided by the common scale and not by the band's own count, so wide bands keep their larger
    // sums: a spectrum of 66 ones gives 1 and 32.
    bands[static_cast<std::size_t>(i)] = static_cast<float>(sum / scale);
  }
  return bands;
}

void MicrophoneInput::ResetForTests() {
  Instance = nullptr;
  IsRecording = false;
}

}  // namespace Tonalis::Components
