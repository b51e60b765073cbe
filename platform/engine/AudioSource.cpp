// Audio sources: settings, play state and the read positions the render advances.
#include "platform/engine/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioRegistry.h"
#include "platform/engine/AudioSourceState.h"
#include "platform/engine/AudioSpectrum.h"
#include "platform/engine/ComponentTypes.h"
#include "platform/engine/LogConsole.h"

namespace Engine {
namespace {

// Holds a source's settings and play state, which the render reads each block while it moves the
// voices on. The main voice plays clip_ and the one-shot voices play clips of their own; both sit
// in state_ beside the history of recent output. The main voice sounds only while playing_ and its
// active flag are both set, so the methods here change them together, and paused_ silences both
// kinds of voice. Float setters keep the old value when given NaN.
float Clamped(float value, float low, float high, float fallback) {
  return std::isnan(value) ? fallback : std::clamp(value, low, high);
}

// Loads an unloaded clip for playing; false when it has nothing to play.
bool Playable(const std::shared_ptr<AudioClip>& clip) {
  return clip && clip->HasData() && clip->LoadAudioData();
}

}  // namespace

AudioSource::AudioSource() : state_(std::make_unique<detail::AudioSourceState>()) {
  detail::AudioRegistry::Get().Add(this);
}

// The registry holds a raw pointer, so the slot must be emptied before the memory goes.
AudioSource::~AudioSource() { detail::AudioRegistry::Get().Remove(this); }

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  // Setting the same clip again leaves playback undisturbed; a different one stops the main voice
  // and rewinds it, while one-shots keep their own clips.
  if (clip == clip_) return;
  playing_ = false;
  paused_ = false;
  state_->main.active = false;
  state_->main.Restart(0);
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) { volume_ = Clamped(volume, 0, 1, volume_); }
void AudioSource::SetPitch(float pitch) { pitch_ = Clamped(pitch, 0, 3, pitch_); }
void AudioSource::SetPriority(int priority) { priority_ = std::clamp(priority, 0, 256); }
void AudioSource::SetPanStereo(float pan) { panStereo_ = Clamped(pan, -1, 1, panStereo_); }
void AudioSource::SetSpatialBlend(float blend) { spatialBlend_ = Clamped(blend, 0, 1, spatialBlend_); }
void AudioSource::SetSpread(float degrees) { spread_ = Clamped(degrees, 0, 360, spread_); }
void AudioSource::SetDopplerLevel(float level) { dopplerLevel_ = Clamped(level, 0, 5, dopplerLevel_); }
void AudioSource::SetMinDistance(float distance) { minDistance_ = Clamped(distance, 0, INFINITY, minDistance_); }
void AudioSource::SetMaxDistance(float distance) { maxDistance_ = Clamped(distance, 0, INFINITY, maxDistance_); }

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) {
    LogConsole::LogWarning("Can not play a disabled audio source");
    return;
  }
  if (!Playable(clip_)) return;
  auto& voice = state_->main;
  const bool restart = playing_ || paused_;
  // A playing or paused source starts over from 0; a stopped one starts at its stored position, so
  // SetTimeSamples before Play takes effect. The limit is the last frame, 999 for a clip of 1000
  // samples, and 0 for an empty one.
  voice.Restart(restart ? 0 : std::min(voice.Heard(), std::max<std::int64_t>(0, clip_->Samples() - 1)));
  voice.active = true;
  playing_ = true;
  paused_ = false;
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  state_->main.active = false;
  state_->main.Restart(0);
  // One-shots end as well, and each lets go of its clip.
  for (auto& shot : state_->oneShots) {
    shot->active = false;
    shot->clip.reset();
  }
}

void AudioSource::Pause() {
  // With nothing sounding the flag stays clear; otherwise the next Play would take the source for
  // paused and ignore a position set beforehand.
  if (playing_ || std::any_of(state_->oneShots.begin(), state_->oneShots.end(), [](auto& s) { return s->active; }))
    paused_ = true;
}

// The render leaves a paused source's voices unread, so they go on from where they stopped.
void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (!IsActiveAndEnabled()) {
    LogConsole::LogWarning("Can not play a disabled audio source");
    return;
  }
  if (!Playable(clip)) return;
  auto& shots = state_->oneShots;
  detail::AudioVoice* slot = nullptr;
  for (auto& shot : shots)
    if (!shot->active) slot = shot.get();
  if (slot == nullptr && static_cast<int>(shots.size()) < detail::AudioSourceState::kMaxOneShots) {
    shots.push_back(std::make_unique<detail::AudioVoice>());
    slot = shots.back().get();
  }
  if (slot == nullptr) {
    // Every slot is busy, so the one-shot started first, with the lowest order, is cut off and
    // reused.
    slot = std::min_element(shots.begin(), shots.end(), [](auto& a, auto& b) { return a->order < b->order; })->get();
  }
  slot->clip = clip;
  // There is no upper limit: 2 doubles the signal. Negative scales become 0 and NaN becomes 1.
  slot->volumeScale = std::isnan(volumeScale) ? 1 : std::max(0.0f, volumeScale);
  slot->order = ++state_->oneShotCount;
  slot->Restart(0);
  slot->active = true;
  // The pause belongs to the whole source, so a paused main voice resumes too.
  paused_ = false;
}

bool AudioSource::IsPlaying() const {
  if (paused_) return false;
  if (playing_) return true;
  return std::any_of(state_->oneShots.begin(), state_->oneShots.end(), [](auto& s) { return s->active; });
}

float AudioSource::Time() const {
  if (!clip_) return 0;
  return static_cast<float>(state_->main.heard / clip_->Frequency());
}

void AudioSource::SetTime(float seconds) {
  if (!clip_ || std::isnan(seconds)) return;
  // Rounds down to a whole frame: 0.00015 s at 44100 Hz is 6.6 frames, giving 6. The clamp comes
  // before the cast because converting an out-of-range double to int is undefined.
  const double frames = std::floor(static_cast<double>(seconds) * clip_->Frequency());
  SetTimeSamples(static_cast<int>(std::clamp(frames, 0.0, 2147483647.0)));
}

int AudioSource::TimeSamples() const { return clip_ ? static_cast<int>(state_->main.Heard()) : 0; }

void AudioSource::SetTimeSamples(int samples) {
  if (!clip_) return;
  // For an empty clip the max keeps the upper bound at 0, as std::clamp needs low <= high.
  const std::int64_t last = std::max<std::int64_t>(0, clip_->Samples() - 1);
  state_->main.Restart(std::clamp<std::int64_t>(samples, 0, last));
}

void AudioSource::GetSpectrumData(std::span<float> out, int channel, FFTWindow window) {
  const std::size_t size = out.size();
  // Accepts powers of two from 64 to 8192 and channels 0 and 1; otherwise out is left as it was.
  if (size < 64 || size > 8192 || (size & (size - 1)) != 0 || channel < 0 || channel > 1) return;
  auto& s = *state_;
  if (s.window.size() < 2 * size) s.window.resize(2 * size);
  // Takes two frames per output value: 1024 values come from the latest 2048 frames.
  GetOutputData(std::span<float>(s.window.data(), 2 * size), channel);
  detail::Spectrum(std::span<const float>(s.window.data(), 2 * size), window, out, s.fft);
}

void AudioSource::GetOutputData(std::span<float> out, int channel) {
  auto& s = *state_;
  std::fill(out.begin(), out.end(), 0.0f);
  if (channel < 0 || channel > 1) return;
  // The first call only switches recording on and returns zeros, so a caller has to ask again
  // after a later block.
  if (s.history.empty()) {
    // From now on the render keeps the latest output: zeros until then.
    s.history.assign(static_cast<std::size_t>(detail::AudioSourceState::kHistoryFrames) * 2, 0.0f);
    s.historyAt = 0;
    return;
  }
  const int count = static_cast<int>(std::min<std::size_t>(out.size(), detail::AudioSourceState::kHistoryFrames));
  const int frames = detail::AudioSourceState::kHistoryFrames;
  // A request longer than the history keeps zeros at its front, with the newest frame last.
  const std::size_t skip = out.size() - static_cast<std::size_t>(count);
  for (int i = 0; i < count; ++i) {
    // historyAt is the next slot to be written, one past the newest. With 8 frames, historyAt 1
    // and count 3, this reads slots 6, 7 and 0; adding frames keeps the remainder from going
    // negative.
    const int at = (s.historyAt - count + i + frames) % frames;
    out[skip + i] = s.history[static_cast<std::size_t>(at) * 2 + channel];
  }
}

void AudioSource::OnEnable() {
  if (playOnWake_) Play();
}

// Stop also rewinds, so a source enabled again with playOnWake_ set begins at the start of its
// clip.
void AudioSource::OnDisable() { Stop(); }

namespace {

// Scenes and templates add sources by the type name "AudioSource": "clip" (an audio clip reference),
// "volume", "pitch", "panStereo", "spatialBlend", "priority", "loop", "mute" and "playOnWake", each
// through its setter, so a scene's value is clamped as a caller's would be.
[[maybe_unused]] const bool registered = [] {
  ComponentTypes::Register<AudioSource>("AudioSource", [](AudioSource& source, const SerializedFields& fields) {
    if (auto clip = fields.GetAsset<AudioClip>("clip")) source.SetClip(std::move(clip));
    // The present value is the fallback, so a field the scene omits leaves its setting unchanged.
    source.SetVolume(fields.GetFloat("volume", source.Volume()));
    source.SetPitch(fields.GetFloat("pitch", source.Pitch()));
    source.SetPanStereo(fields.GetFloat("panStereo", source.PanStereo()));
    source.SetSpatialBlend(fields.GetFloat("spatialBlend", source.SpatialBlend()));
    source.SetPriority(fields.GetInt("priority", source.Priority()));
    source.SetLoop(fields.GetBool("loop", source.Loop()));
    source.SetMute(fields.GetBool("mute", source.Mute()));
    source.SetPlayOnWake(fields.GetBool("playOnWake", source.PlayOnWake()));
  });
  // The value itself is unused; initialising the constant is what runs the registration.
  return true;
}();

}  // namespace

}  // namespace Engine
