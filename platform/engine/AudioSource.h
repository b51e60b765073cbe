// Audio sources: a component that plays clips through the render, with volume, pitch, pan, 3D settings and routing.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/engine/AnimationCurve.h"
#include "platform/engine/AudioSpatial.h"
#include "platform/engine/Component.h"

namespace Engine {

class AudioClip;
class AudioMixerGroup;
namespace detail {
struct AudioVoice;
struct AudioSourceState;
}

// Windows for GetSpectrumData.
enum class FFTWindow { Rectangular, Triangle, Hamming, Hanning, Blackman, BlackmanHarris };

// Everything here is main-thread state that the render (AudioRender.h) reads at the start of the next
// frame: a source played during a frame sounds from the first sample of the next frame's block, and its
// position, play state and end are the render's. Positions count sample frames of the clip.
// Operations on a source whose object is inactive or that is disabled do nothing (Play writes a warning);
// disabling a source stops it.
class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
  // Changing the clip stops the source (a source never plays on into another clip).
  void SetClip(std::shared_ptr<AudioClip> clip);

  float Volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to 0..1
  float Pitch() const { return pitch_; }
  void SetPitch(float pitch);    // clamped to 0..3; 0 holds the position (and is silent)
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool Mute() const { return mute_; }
  void SetMute(bool mute) { mute_ = mute; }  // silent, the position still advances
  int Priority() const { return priority_; }
  void SetPriority(int priority);  // clamped to 0..256; kept for the caller, the render plays all
  float PanStereo() const { return panStereo_; }
  void SetPanStereo(float pan);  // clamped to -1..1
  float SpatialBlend() const { return spatialBlend_; }
  void SetSpatialBlend(float blend);  // clamped to 0..1
  float Spread() const { return spread_; }
  void SetSpread(float degrees);  // clamped to 0..360
  float DopplerLevel() const { return dopplerLevel_; }
  void SetDopplerLevel(float level);  // clamped to 0..5; kept, the render applies no Doppler shift
  float MinDistance() const { return minDistance_; }
  void SetMinDistance(float distance);  // at least 0
  float MaxDistance() const { return maxDistance_; }
  void SetMaxDistance(float distance);  // at least 0
  AudioRolloffMode RolloffMode() const { return rolloffMode_; }
  void SetRolloffMode(AudioRolloffMode mode) { rolloffMode_ = mode; }
  const AnimationCurve& CustomRolloffCurve() const { return customRolloff_; }
  void SetCustomRolloffCurve(AnimationCurve curve) { customRolloff_ = std::move(curve); }
  bool BypassEffects() const { return bypassEffects_; }
  void SetBypassEffects(bool bypass) { bypassEffects_ = bypass; }  // skips the object's filters
  bool BypassListenerEffects() const { return bypassListenerEffects_; }
  void SetBypassListenerEffects(bool bypass) { bypassListenerEffects_ = bypass; }  // kept; no listener effects
  bool BypassReverbZones() const { return bypassReverbZones_; }
  void SetBypassReverbZones(bool bypass) { bypassReverbZones_ = bypass; }  // kept; no reverb zones
  bool PlayOnWake() const { return playOnWake_; }
  void SetPlayOnWake(bool play) { playOnWake_ = play; }  // plays when the component is enabled

  // The mixer group the source is routed to; null for the render's output directly.
  std::shared_ptr<AudioMixerGroup> OutputAudioMixerGroup() const { return group_.lock(); }
  void SetOutputAudioMixerGroup(const std::shared_ptr<AudioMixerGroup>& group) { group_ = group; }

  // Plays the clip: from the start when playing or paused, else from the position set while stopped.
  void Play();
  // Stops the clip and every one-shot; the position goes back to 0.
  void Stop();
  void Pause();    // holds the clip and the one-shots where they are
  void UnPause();  // goes on from where Pause held them
  // Plays `clip` once beside the source's own clip, with the source's settings and volume x `volumeScale`.
  // It neither changes the clip nor the position; Stop ends it. Up to 16 at a time on one source: a
  // seventeenth replaces the one that started first.
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);

  // Playing the clip or a one-shot, not paused.
  bool IsPlaying() const;
  bool IsPaused() const { return paused_; }
  // The clip's position in seconds and sample frames. Setting it (clamped to the clip) moves a playing
  // source at the next block; 0 without a clip.
  float Time() const;
  void SetTime(float seconds);
  int TimeSamples() const;
  void SetTimeSamples(int samples);

  // The spectrum of the source's latest output on `channel` (0 left, 1 right): magnitudes of the FFT of
  // the last 2 x out.size() samples under `window`, bin i at i x 24000 / out.size() Hz. The size must be
  // a power of two from 64 to 8192, else nothing is written. Zeros before the source has sounded.
  void GetSpectrumData(std::span<float> out, int channel, FFTWindow window);
  // The source's latest out.size() output samples of `channel`, oldest first.
  void GetOutputData(std::span<float> out, int channel);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioRender;

  std::shared_ptr<AudioClip> clip_;            // none; the clip Play plays
  float volume_ = 1;                           // 1; linear gain 0..1
  float pitch_ = 1;                            // 1; playback speed factor
  bool loop_ = false;                          // false; the clip wraps around at its end
  bool mute_ = false;                          // false; silent while set
  int priority_ = 128;                         // 128; 0 most important .. 256 least
  float panStereo_ = 0;                        // 0; -1 left .. 1 right
  float spatialBlend_ = 0;                     // 0; 0 = 2D, 1 = 3D
  float spread_ = 0;                           // 0; degrees of spread of a 3D source
  float dopplerLevel_ = 1;                     // 1; kept only
  float minDistance_ = 1;                      // 1; distance below which the roll-off gain is 1
  float maxDistance_ = 500;                    // 500; distance at which the roll-off ends
  AudioRolloffMode rolloffMode_ = AudioRolloffMode::Logarithmic;  // Logarithmic
  AnimationCurve customRolloff_;               // none; gain over distance / max in Custom mode
  bool bypassEffects_ = false;                 // false; skip the object's filter components
  bool bypassListenerEffects_ = false;         // false; kept only
  bool bypassReverbZones_ = false;             // false; kept only
  bool playOnWake_ = false;                    // false; play when enabled
  std::weak_ptr<AudioMixerGroup> group_;       // none; the output group
  bool playing_ = false;                       // false; the clip sounds (or waits to) in the render
  bool paused_ = false;                        // false; held by Pause
  std::unique_ptr<detail::AudioSourceState> state_;  // the render's state: voices, resamplers, filters
};

}  // namespace Engine
