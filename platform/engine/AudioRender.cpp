// The engine's audio render: per frame, every source through its filters, gains and pan into the mixer groups and out.
#include "platform/engine/AudioRender.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/engine/AudioBlockReader.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioHighPassFilter.h"
#include "platform/engine/AudioListener.h"
#include "platform/engine/AudioLowPassFilter.h"
#include "platform/engine/AudioMixer.h"
#include "platform/engine/AudioRegistry.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/AudioSourceState.h"
#include "platform/engine/AudioSpatial.h"
#include "platform/engine/AudioWavOutput.h"
#include "platform/engine/Microphone.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector3.h"

namespace Engine {
namespace {

struct Pose {
  Vector3 position;           // world position
  Vector3 right{1, 0, 0};     // world direction of the local +x axis
};

// Where a scene object is in the world, for the render's spatial gains.
Pose PoseOf(const SceneObject& object) {
  const Transform* transform = object.GetTransform();
  return {transform->Position(), transform->Right()};
}

struct RenderState {
  double remainder = 0;            // 0; fractional sample frames carried to the next frame
  int blockFrames = 0;             // 0; frames in the last block
  std::int64_t rendered = 0;       // 0; frames rendered since the reset
  std::vector<float> output;       // the last block, stereo interleaved; grows only
  std::vector<float> voice;        // one voice's read, up to 8 channels; grows only
  std::vector<float> signal;       // one source's signal before its gains, up to 2 channels; grows only
};

RenderState& State() {
  static RenderState state;
  return state;
}

void Grow(std::vector<float>& buffer, std::size_t size) {
  if (buffer.size() < size) buffer.resize(size);
}

float DecibelsToGain(float db) { return db <= -80 ? 0.0f : static_cast<float>(std::pow(10.0, db / 20.0)); }

// Adds `frames` stereo frames of `from` into `to`, the gains moving linearly from (l0, r0) to (l1, r1)
// over the block (so a change of volume or pan does not click).
void MixInto(float* to, const float* from, int frames, int fromChannels, float l0, float r0, float l1, float r1) {
  const float step = frames > 0 ? 1.0f / static_cast<float>(frames) : 0;
  for (int i = 0; i < frames; ++i) {
    const float t = static_cast<float>(i + 1) * step;
    const float l = l0 + (l1 - l0) * t, r = r0 + (r1 - r0) * t;
    if (fromChannels == 1) {
      to[2 * i] += from[i] * l;
      to[2 * i + 1] += from[i] * r;
    } else {
      to[2 * i] += from[2 * i] * l;
      to[2 * i + 1] += from[2 * i + 1] * r;
    }
  }
}

// Reads one voice and adds it to the source's signal of `channels` channels, scaled by `scale`. A mono
// voice in a stereo signal goes to both sides at -3.01 dB, as the constant-power centre would place it.
void AddVoice(detail::AudioVoice& voice, const AudioClip& clip, bool loop, double ratio, int frames, int channels,
              float scale) {
  RenderState& r = State();
  const int clipChannels = clip.Channels();
  Grow(r.voice, static_cast<std::size_t>(frames) * clipChannels);
  voice.Read(clip, loop, ratio, r.voice.data(), frames);
  float* signal = r.signal.data();
  const float* in = r.voice.data();
  if (channels == 1) {
    for (int i = 0; i < frames; ++i) signal[i] += in[static_cast<std::size_t>(i) * clipChannels] * scale;
  } else if (clipChannels == 1) {
    const float g = scale * std::numbers::sqrt2_v<float> / 2;
    for (int i = 0; i < frames; ++i) {
      signal[2 * i] += in[i] * g;
      signal[2 * i + 1] += in[i] * g;
    }
  } else {
    for (int i = 0; i < frames; ++i) {
      signal[2 * i] += in[static_cast<std::size_t>(i) * clipChannels] * scale;
      signal[2 * i + 1] += in[static_cast<std::size_t>(i) * clipChannels + 1] * scale;
    }
  }
}

}  // namespace

class AudioRender::Access {
 public:
  static void RenderSource(AudioSource& source, int frames, const Pose& listener, bool haveListener);
  // Where a source's block goes: its group's sum when the group's mixer lives, else the output.
  static float* Destination(const AudioSource& source, int frames) {
    auto group = source.OutputAudioMixerGroup();
    if (group && group->Mixer() && group->bus_.size() >= static_cast<std::size_t>(frames) * kChannels)
      return group->bus_.data();
    return State().output.data();
  }
};

void AudioRender::Access::RenderSource(AudioSource& source, int frames, const Pose& listener, bool haveListener) {
  auto& s = *source.state_;
  const bool paused = source.paused_;
  const bool live = source.IsActiveAndEnabled();
  auto& main = s.main;
  const bool mainOn = source.playing_ && main.active && source.clip_ != nullptr;
  bool anyShot = false;
  for (auto& shot : s.oneShots) anyShot = anyShot || shot->active;
  if (!live || paused || (!mainOn && !anyShot)) {
    // Silent: the next sound starts at its own gains, with its filters' past forgotten.
    s.gainsKnown = false;
    s.lowPass.ClearState();
    s.highPass.ClearState();
    return;
  }
  RenderState& r = State();
  // A block reader may destroy the source's object: the source stays alive to the end of this call.
  const std::shared_ptr<Object> keep = source.shared_from_this();

  // The signal's channels: stereo when any voice is.
  int channels = 1;
  if (mainOn && source.clip_->Channels() > 1) channels = 2;
  for (auto& shot : s.oneShots)
    if (shot->active && shot->clip->Channels() > 1) channels = 2;
  Grow(r.signal, static_cast<std::size_t>(frames) * 2);
  std::fill_n(r.signal.begin(), static_cast<std::size_t>(frames) * channels, 0.0f);

  const double pitch = source.pitch_;
  auto ratioFor = [&](const AudioClip& clip) {
    return pitch > 0 ? static_cast<double>(kSampleRate) / (clip.Frequency() * pitch) : 0.0;
  };
  if (mainOn) {
    if (pitch > 0) {
      AddVoice(main, *source.clip_, source.loop_, ratioFor(*source.clip_), frames, channels, 1);
      if (main.ended) {
        // The end is the render's: the source stops and its position goes back to the start.
        main.active = false;
        main.Restart(0);
        source.playing_ = false;
      }
    }
  }
  for (auto& shot : s.oneShots) {
    if (!shot->active || pitch <= 0) continue;
    AddVoice(*shot, *shot->clip, false, ratioFor(*shot->clip), frames, channels, shot->volumeScale);
    if (shot->ended) {
      shot->active = false;
      shot->clip.reset();
    }
  }

  // Spatial settings.
  float distance = 0, rightward = 0;
  SceneObject* owner = source.Owner();
  if (owner != nullptr && source.spatialBlend_ > 0) {
    const Pose at = PoseOf(*owner);
    const Vector3 to = at.position - (haveListener ? listener.position : Vector3{});
    distance = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
    if (distance > 1e-6f) {
      const Vector3 right = haveListener ? listener.right : Vector3{1, 0, 0};
      rightward = (to.x * right.x + to.y * right.y + to.z * right.z) / distance;
    }
  }

  // The object's filters, then its block reader.
  if (owner != nullptr && !source.bypassEffects_) {
    if (auto* filter = owner->GetComponent<AudioLowPassFilter>(); filter != nullptr && filter->IsActiveAndEnabled()) {
      float cutoff = filter->CutoffFrequency();
      if (filter->CustomCutoffCurve() && source.spatialBlend_ > 0 && source.maxDistance_ > 0)
        cutoff = std::clamp(filter->CustomCutoffCurve()->Evaluate(std::clamp(distance / source.maxDistance_, 0.0f, 1.0f)) *
                                22000.0f,
                            10.0f, 22000.0f);
      const float q = filter->LowpassResonanceQ();
      if (!s.lowPass.DesignedFor(AudioBiquad::Kind::LowPass, cutoff, q, kSampleRate))
        s.lowPass.Design(AudioBiquad::Kind::LowPass, cutoff, q, kSampleRate);
      for (int c = 0; c < channels; ++c) s.lowPass.Process(r.signal.data(), frames, channels, c);
    } else {
      s.lowPass.ClearState();
    }
    if (auto* filter = owner->GetComponent<AudioHighPassFilter>(); filter != nullptr && filter->IsActiveAndEnabled()) {
      const float cutoff = filter->CutoffFrequency(), q = filter->HighpassResonanceQ();
      if (!s.highPass.DesignedFor(AudioBiquad::Kind::HighPass, cutoff, q, kSampleRate))
        s.highPass.Design(AudioBiquad::Kind::HighPass, cutoff, q, kSampleRate);
      for (int c = 0; c < channels; ++c) s.highPass.Process(r.signal.data(), frames, channels, c);
    } else {
      s.highPass.ClearState();
    }
  }
  if (owner != nullptr) {
    if (auto* reader = owner->GetComponent<AudioBlockReader>(); reader != nullptr) {
      auto* component = dynamic_cast<Component*>(reader);
      if (component != nullptr && component->IsActiveAndEnabled())
        reader->OnAudioBlock(std::span<float>(r.signal.data(), static_cast<std::size_t>(frames) * channels), channels);
    if (source.IsDestroyed()) return;
    }
  }

  // Gains: volume, roll-off and pan (AudioSpatial.h).
  const float blend = source.spatialBlend_;
  const float rolloff = blend > 0 ? AudioSpatial::RolloffGain(source.rolloffMode_, distance, source.minDistance_,
                                                              source.maxDistance_, source.customRolloff_)
                                  : 1.0f;
  const float gain = source.mute_ ? 0.0f : source.volume_ * AudioSpatial::BlendGain(blend, rolloff);
  const float pan = AudioSpatial::BlendPan(blend, source.panStereo_, AudioSpatial::SpatialPan(rightward, source.spread_));
  const StereoGains sides = channels == 1 ? AudioSpatial::ConstantPowerPan(pan) : AudioSpatial::StereoBalance(pan);
  const float left = gain * sides.left, right = gain * sides.right;
  if (!s.gainsKnown) {
    s.lastLeft = left;
    s.lastRight = right;
    s.gainsKnown = true;
  }
  float* to = Destination(source, frames);
  const float l0 = s.lastLeft, r0 = s.lastRight;
  MixInto(to, r.signal.data(), frames, channels, l0, r0, left, right);
  s.lastLeft = left;
  s.lastRight = right;

  // The latest output, for GetOutputData and GetSpectrumData.
  if (!s.history.empty()) {
    const int size = detail::AudioSourceState::kHistoryFrames;
    const float step = 1.0f / static_cast<float>(frames);
    for (int i = 0; i < frames; ++i) {
      const float t = static_cast<float>(i + 1) * step;
      const float l = l0 + (left - l0) * t, rr = r0 + (right - r0) * t;
      const float a = r.signal[channels == 1 ? i : 2 * i], b = r.signal[channels == 1 ? i : 2 * i + 1];
      s.history[static_cast<std::size_t>(s.historyAt) * 2] = a * l;
      s.history[static_cast<std::size_t>(s.historyAt) * 2 + 1] = b * rr;
      s.historyAt = (s.historyAt + 1) % size;
    }
  }
}

std::span<const float> AudioRender::LastBlock() {
  const RenderState& r = State();
  return {r.output.data(), static_cast<std::size_t>(r.blockFrames) * kChannels};
}

int AudioRender::LastBlockFrames() { return State().blockFrames; }

std::int64_t AudioRender::RenderedFrames() { return State().rendered; }

void AudioRender::RenderFrame(double unscaledDelta) {
  RenderState& r = State();
  if (!(unscaledDelta > 0)) unscaledDelta = 0;
  const double exact = unscaledDelta * kSampleRate + r.remainder;
  // A millionth of a frame of slack: a clock that sums 1/44 s eleven times lands on 12000 frames, not
  // one below it.
  double whole = std::floor(exact + 1e-6);
  r.remainder = std::max(0.0, exact - whole);
  if (whole > kMaxBlockFrames) {
    whole = kMaxBlockFrames;
    r.remainder = 0;
  }
  const int frames = static_cast<int>(whole);
  r.blockFrames = frames;
  r.rendered += frames;
  const std::size_t samples = static_cast<std::size_t>(frames) * kChannels;
  Grow(r.output, samples);
  std::fill_n(r.output.begin(), samples, 0.0f);
  Microphone::Advance(unscaledDelta);
  if (frames == 0) return;

  auto& registry = detail::AudioRegistry::Get();
  registry.Sweep();
  for (auto& weak : registry.mixers) {
    auto mixer = weak.lock();
    if (!mixer) continue;
    for (auto& group : mixer->groups_) {
      Grow(group->bus_, samples);
      std::fill_n(group->bus_.begin(), samples, 0.0f);
    }
  }

  Pose listener;
  AudioListener* active = AudioListener::Active();
  const bool haveListener = active != nullptr && active->Owner() != nullptr;
  if (haveListener) listener = PoseOf(*active->Owner());
  // By index: a block reader may make or destroy sources (new ones sound from the next block).
  const std::size_t count = registry.sources.size();
  for (std::size_t i = 0; i < count && i < registry.sources.size(); ++i)
    if (AudioSource* source = registry.sources[i]) Access::RenderSource(*source, frames, listener, haveListener);

  // Groups, children before parents: low-pass, volume, into the parent or the output.
  for (auto& weak : registry.mixers) {
    auto mixer = weak.lock();
    if (!mixer) continue;
    for (auto it = mixer->groups_.rbegin(); it != mixer->groups_.rend(); ++it) {
      AudioMixerGroup& group = **it;
      if (group.hasLowPass_) {
        const float cutoff = *mixer->Value(group, AudioMixerProperty::LowPassCutoff);
        const float q = *mixer->Value(group, AudioMixerProperty::LowPassResonance);
        if (!group.lowPass_.DesignedFor(AudioBiquad::Kind::LowPass, cutoff, q, kSampleRate))
          group.lowPass_.Design(AudioBiquad::Kind::LowPass, cutoff, q, kSampleRate);
        group.lowPass_.Process(group.bus_.data(), frames, 2, 0);
        group.lowPass_.Process(group.bus_.data(), frames, 2, 1);
      }
      const float gain = DecibelsToGain(*mixer->Value(group, AudioMixerProperty::Volume));
      const float from = group.lastGain_ < 0 ? gain : group.lastGain_;
      float* to = group.parent_ != nullptr ? group.parent_->bus_.data() : r.output.data();
      MixInto(to, group.bus_.data(), frames, 2, from, from, gain, gain);
      group.lastGain_ = gain;
    }
    mixer->AdvanceTransition(static_cast<double>(frames) / kSampleRate);
  }

  if (AudioWavOutput::IsOpen()) AudioWavOutput::Write(r.output.data(), frames);
}

void AudioRender::ResetState() {
  AudioWavOutput::Stop();
  Microphone::RemoveTestDevices();
  AudioClip::FailNextLoads(0);
  RenderState& r = State();
  r.remainder = 0;
  r.blockFrames = 0;
  r.rendered = 0;
  detail::AudioRegistry::Get().Sweep();
}

}  // namespace Engine
