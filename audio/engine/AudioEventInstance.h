// Per-play scene components: the playback instance base with its fades and end step, and the sound, voice and music plays.
#pragma once

#include "audio/engine/AudioEnums.h"
#include "core/CallBack.h"
#include "platform/engine/AnimationCurve.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Engine {
class AudioSource;
class AudioLowPassFilter;
class AudioHighPassFilter;
class AudioMixerGroup;
class SceneObject;
}  // namespace Engine

namespace Tonalis {

namespace Configs {
class MusicTrack;
class SoundClip;
class VoiceEvent;
class VoiceLimiter;
struct AudioVoiceInstance;
}  // namespace Configs

// One live play of an event on a scene object; destroyed when the play ends, never reused. Owns its
// sources, filters and fade routines. Main thread only.
class AudioEventInstance : public Engine::Component {
 public:
  using EndCallback = Core::CallBack<Engine::SceneObject*>;

  Engine::Handle<Engine::AudioSource> AudioSource;              // none; the source that plays now
  Engine::Handle<Engine::SceneObject> Emitter;                  // none; the object the sound belongs to
  EndCallback OnAudioEnd;                                       // none; run once, with Emitter, when the play ends
  int TimeSamples = -1;                                         // -1; position seen at the last check; -1 after a stop
  Tonalis::PlayingStatus PlayingStatus = Tonalis::PlayingStatus::Idle;  // Idle
  Engine::Handle<Engine::AudioLowPassFilter> LowPassFilter;     // none; set when the play uses one
  Engine::Handle<Engine::AudioHighPassFilter> HighPassFilter;   // none; set when the play uses one

  // Faded when the fade time is above 0, this component is active and enabled and the emitter is present
  // and active in the hierarchy; immediate otherwise. Stop ends the play (OnAudioEndOrStop) after its
  // fade. An un-mute or resume after a faded mute or pause comes back to the volume the source had before
  // that fade-out, and cancels the fade-out still running (likewise a mute or pause cancels a running
  // fade-in), so opposite requests never fight over the source. During a faded stop the other requests
  // only set or clear their flag and leave the stop's fade running.
  virtual void Stop(float fadeOutTime);
  void Mute(float fadeOutTime);
  void UnMute(float fadeInTime);
  void Pause(float fadeOutTime);
  void Resume(float fadeInTime);
  enum class Request { Stop, Mute, UnMute, Pause, Resume };
  // The request of that name with that time.
  void Apply(Request request, float time);

  // Checks the play's state against its source once per late frame; the base does nothing.
  virtual void UpdatePlayingStatus() {}
  virtual void SetOutputBus(const std::shared_ptr<Engine::AudioMixerGroup>& group);
  virtual void SetVolume(float volume);
  virtual void SetPitch(float pitch);
  virtual void SetPan(float pan);
  // The cutoff of the play's own filter; nothing without one.
  void SetLowPassCutoff(float hz);
  void SetHighPassCutoff(float hz);

  // The end step: Idle, then this component is destroyed at the end of the frame. On a follower object
  // (name ending in FollowerSuffix) a component answering the message "AudioEnd" (argument: this
  // instance) decides instead; without one the instance is destroyed all the same.
  void OnAudioEndOrStop();
  static constexpr const char* FollowerSuffix = "(AudioSource)";
  // Whether the end callback has run.
  bool EndCalled() const { return endCalled_; }

 protected:
  // Runs OnAudioEnd once in the instance's life.
  void CallEnd();
  // Starts the source with a fade-in (routine) or at once.
  void StartSource(float fadeInTime);
  void StopFades();
  // Whether a fade may run: this component active and enabled, the emitter present and active.
  bool CanFade(float time) const;
  // Offers this play to `limiter` with `priority`, keeping its new entry in `entry`; true when admitted.
  bool OfferVoice(const std::shared_ptr<Configs::VoiceLimiter>& limiter, std::uint8_t priority,
                  std::shared_ptr<Configs::AudioVoiceInstance>& entry);
  // Destroys the filters and the current source.
  void DestroyOwned();

 private:
  // Runs `routine` as the fade-out or fade-in, stopping the opposite one first.
  void StartFadeOut(Engine::Routine routine);
  void StartFadeIn(Engine::Routine routine);
  void FadeOut(float time, bool pause);
  void FadeIn(float time, bool resume);

  bool endCalled_ = false;        // false; OnAudioEnd has run
  bool ended_ = false;            // false; the end step has run
  bool stopping_ = false;         // false; a faded stop runs
  int fadeIn_ = 0;                // 0; id of the running fade-in routine (play, un-mute, resume)
  int fadeOut_ = 0;               // 0; id of the running fade-out routine (stop, mute, pause)
  std::optional<float> restore_;  // none; the volume before the faded mute or pause still outstanding
};

// A play of one sound clip config.
class SoundClipInstance : public AudioEventInstance {
 public:
  std::shared_ptr<Configs::SoundClip> SoundClip;  // none; the clip config played
  float tempCutoffFrequency = 0;                  // 0; low-pass cutoff taken over from a filter found on the object
  std::optional<Engine::AnimationCurve> tempCustomCutoffCurve;  // none; its custom cutoff curve
  float tempLowpassResonanceQ = 0;                // 0; its resonance
  float tempHCutoffFrequency = 0;                 // 0; high-pass cutoff taken over
  float tempHighpassResonanceQ = 0;               // 0; its resonance
  std::shared_ptr<Configs::AudioVoiceInstance> AudioVoiceInstance;  // none; this play's entry in a voice limiter

  // Adds a source to the own object and sets it up from the clip; registers with the clip.
  virtual void Init(const std::shared_ptr<Configs::SoundClip>& clip, Engine::SceneObject* emitter);
  // Sets the end callback; plays when the voice limiter admits it, else runs the callback at once and
  // answers false.
  bool Play(float fadeInTime, EndCallback endCallback);
  void SeekPositionAndPlay(float fadeInTime);
  bool CheckVoiceLimiter();
  void InitAudioSource(Engine::AudioSource* source);
  void ApplySpatialSettings(Engine::AudioSource* source);
  void InitFilters();
  void InitFiltersAfter();
  void ClearFilters();
  // The name of the clip's outermost container; empty when the clip config is gone.
  std::string Name() const;

  // Ends the play once its source is gone or neither playing nor paused (a clip that ended within one
  // frame included); logs a loop when the position went back while it plays.
  void UpdatePlayingStatus() override;
  // The asset name of the clip config played; empty when none.
  virtual std::string ClipName() const;
  // Whether the clip config played is still a live object.
  virtual bool ClipIsLive() const;

 protected:
  void OnDisable() override;
  void OnDestroy() override;
  // The end check of one source: true when the play has ended.
  bool CheckEnd(Engine::AudioSource& source);
  // Releases what the play holds in its clip config: mappings, end callback, limiter entry, registration.
  void Release(Configs::SoundClip* registeredWith);
  bool registered_ = false;  // false; joined the clip's playing list
};

// A play of a voice event.
class VoiceEventInstance : public AudioEventInstance {
 public:
  std::shared_ptr<Configs::VoiceEvent> VoiceEvent;  // none; the event played
  std::shared_ptr<Configs::AudioVoiceInstance> AudioVoiceInstance;  // none; its limiter entry

  void Init(const std::shared_ptr<Configs::VoiceEvent>& event, Engine::SceneObject* emitter);
  bool Play(float fadeInTime, EndCallback endCallback);
  bool CheckVoiceLimiter();
  // Ends the line once its source is gone or neither playing nor paused; voices report no loops.
  void UpdatePlayingStatus() override;
  // The clip of the source; empty when none.
  virtual std::string ClipName() const;

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool registered_ = false;  // false; joined the event's playing list
};

// A play of a music track (MusicTrackInstance.cpp), on one source or, for a track that loops around its
// pick-up and exit position, on two that take turns so a new pass starts over the tail of the old one.
class MusicTrackInstance : public AudioEventInstance {
 public:
  std::shared_ptr<Configs::MusicTrack> MusicTrack;  // none; the track played
  float _volume = 1;                                // 1; level given to each start of a source
  Engine::Handle<Engine::AudioSource> _source1;     // none; the first source
  Engine::Handle<Engine::AudioSource> _source2;     // none; the second, for marker-style loops only

  // Adds the source(s) and filters to the own object and registers with the track.
  void Init(const std::shared_ptr<Configs::MusicTrack>& track);
  // Starts the track at `timeSamples` (0 when beyond the clip), on the other source when there are two;
  // with one source nothing happens while it plays.
  void Play(float fadeInTime, int timeSamples);
  void SetOutputBus(const std::shared_ptr<Engine::AudioMixerGroup>& group) override;
  void SetVolume(float volume) override;
  void SetPitch(float pitch) override;
  void SetPan(float pan) override;
  // The track's asset name; empty when none.
  virtual std::string TrackName() const;

 protected:
  void OnDestroy() override;

 private:
  bool registered_ = false;  // false; joined the registry through the track
};

}  // namespace Tonalis
