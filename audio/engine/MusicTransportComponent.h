// The one player of interactive music: track plays, the bar and beat clock, loops, transitions, sequences, switches, stingers.
#pragma once

#include "audio/engine/AudioEnums.h"
#include "audio/engine/BarAndBeat.h"
#include "audio/engine/MusicMarker.h"
#include "audio/engine/MusicTransitionData.h"
#include "audio/engine/MusicTransport.h"
#include "audio/engine/TransportData.h"
#include "core/CallBack.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class AudioMixerGroup;
class AudioSource;
}  // namespace Engine

namespace Tonalis {

namespace Configs {
class MusicContainer;
class MusicStinger;
class MusicTrack;
}  // namespace Configs

class MusicTrackInstance;

// Lives on its own scene object "Music Transport", kept across scene loads, and installs itself as the
// middleware's transport. Every musical point is a sample position of the play head (the source in use
// of the first playing instance) and is acted on in the first late frame after the source passed it.
// Waits use the engine's delayed invocation of the operations named below. Main thread only.
class MusicTransportComponent : public Engine::Component, public MusicTransport {
 public:
  using InstanceList = std::vector<Engine::Handle<MusicTrackInstance>>;
  using Callback = Core::CallBack0;
  using ContainerPtr = std::shared_ptr<Configs::MusicContainer>;

  std::optional<TransportData> ActiveMusicData;  // none; loop counter and marker cursor of the first active track
  std::optional<TransportData> QueuedMusicData;  // none; the same for the next sequence step
  ContainerPtr CurrentEvent;                     // none; the music that plays, as requested
  ContainerPtr QueuedEvent;                      // none; the node requested last
  Configs::MusicContainer* CurrentContainer = nullptr;  // none; innermost container above the active tracks (bank-owned)
  std::vector<std::shared_ptr<Configs::MusicTrack>> ActiveTracks;  // empty; tracks that play
  std::vector<std::shared_ptr<Configs::MusicTrack>> QueuedTracks;  // empty; tracks of the next sequence step
  Tonalis::PlayingStatus PlayingStatus = Tonalis::PlayingStatus::Idle;  // Idle
  Callback PlayCallback, LoopCallback, ExitCallback, StopCallback, BeatCallback, BarCallback;  // none each
  Tonalis::TransitioningStatus TransitioningStatus = Tonalis::TransitioningStatus::None;  // None
  int TransitionExitSample = 0;   // 0; play-head sample at which the outgoing music leaves
  int TransitionEnterSample = 0;  // 0; play-head sample at which the incoming music enters
  Tonalis::SwitchingStatus SwitchingStatus = Tonalis::SwitchingStatus::None;  // None
  int SwitchEnterSample = 0;      // 0; sample at which a pending switch starts
  Tonalis::SequencingStatus SequencingStatus = Tonalis::SequencingStatus::None;  // None
  int SequenceEnterSample = 0;    // 0; sample at which the next sequence step enters
  int SequenceExitSample = 0;     // 0; sample up to which the previous step sounds
  BarAndBeat PlayHeadPosition;    // (0, 0); bar and beat from the loop start, negative in a pick-up

  // The transport, made with its scene object on first use and after it was destroyed.
  static MusicTransportComponent* Instance();
  // Makes the transport reachable through MusicTransport::Current before its first use.
  static void InstallFactory();

  // Asks for `newMusic`: starts it from silence or prepares a transition. What was started or prepared, or empty.
  std::string SetMusicQueue(const ContainerPtr& newMusic, float fadeInTime);
  void Play(float fadeInTime);
  void Stop(float fadeOutTime) override;
  void ResetAll();
  void OnSwitchChanged(bool switchImmediately, bool toSamePosition, float crossFadeTime);
  void QueueStinger(Configs::MusicStinger& stinger) override;
  void Pause(float fadeOutTime);
  void Resume(float fadeInTime);
  void Mute(float fadeOutTime);
  void UnMute(float fadeInTime);
  void SetOutputBus(const std::shared_ptr<Engine::AudioMixerGroup>& group);
  void SetVolume(float volume);
  void SetPan(float pan);
  void SetLowPassCutoff(float hz);
  void SetHighPassCutoff(float hz);
  // The per-frame step, run by the late-frame pass while a music instance lives.
  void UpdateMusicPlayback() override;

  // MusicTransport, as the facade reaches it.
  std::string QueueMusic(Configs::MusicContainer& music, float fadeInTime) override;
  bool IsActive() const override { return PlayingStatus != Tonalis::PlayingStatus::Idle; }

  // Derived values; see the clock in the .cpp. Without active data lengths are 0 and the rate 44100 (warned).
  bool UseDefaultLoopStyle() const;
  int LoopCount() const;
  int RemainingLoops() const;
  void SetRemainingLoops(int loops);
  int SampleRate() const;
  int CurrentSample() const;
  Engine::AudioSource* PlayHeadAudioSource() const;
  const Configs::MusicMarker* CurrentMarker() const;
  BarAndBeat ExitPosition() const;
  int BeatsPerBar() const;
  int BeatDurationSamples() const;
  int PickUpLengthSamples() const;
  int ExitPositionSamples() const;
  int TrackLengthSamples() const;
  float FadeInTime() const;
  float EntryOffset() const;
  float FadeOutTime() const;
  float ExitOffset() const;
  TransitionInterval Interval() const;
  BarAndBeat GridLength() const;
  int GridLengthSamples() const;
  Configs::MusicKey CurrentKey() const;
  float SamplesToTime(int samples) const;
  int TimeToSamples(float seconds) const;

  const InstanceList& PlayingInstances() const { return *_playingInstances; }
  const InstanceList& ExitingInstances() const { return *_exitingInstances; }
  int TransitionGridSample() const { return _transitionGridSample; }
  int BeatSample() const { return _beatSample; }
  int TriggerStingerSample() const { return _triggerStingerSample; }
  const Configs::TransitionEntryData* CurrentEntryRule() const { return _currentTransitionEntryData ? &*_currentTransitionEntryData : nullptr; }
  const Configs::TransitionExitData* CurrentExitRule() const { return _currentTransitionExitData ? &*_currentTransitionExitData : nullptr; }

 protected:
  void OnWake() override;
  void OnDestroy() override;

 private:
  // Clock, loops and requests (MusicTransportComponent.cpp).
  void GetTracks(Configs::MusicContainer* node, std::vector<std::shared_ptr<Configs::MusicTrack>>& tracks);
  static Configs::MusicContainer* GetContainer(Configs::MusicContainer* node);
  void CreatePlayingInstances(float fadeInTime, int startSample);
  void OnBeat();
  void PreEntry();
  void OnLoopStartPosition();
  void OnPreEntryAgainPosition();
  void OnPostExitPosition();
  void OnDefaultLoopStyleEndPosition();
  void RepostRandom();
  void CancelTransition();
  void CancelSequence();
  void Log(Tools::Severity severity, Tools::AudioAction action, const std::string& name, const std::string& message = {});
  std::string FirstActiveTrackName() const;

  // Transitions, sequences, switches and stingers (MusicTransitions.cpp).
  void ChooseRules(Configs::MusicContainer& newMusic);
  void PrepareTransition();
  void TransitionExit();
  void TransitionEnter();
  void OnTransitionEnd();
  void SetSequence(Configs::MusicContainer* next);
  void SequenceEnter();
  void SequenceExit();
  void SwitchCrossFadeStart();
  void PlayStinger();

  std::shared_ptr<InstanceList> _playingInstances = std::make_shared<InstanceList>();  // empty; first is the play head
  std::shared_ptr<InstanceList> _exitingInstances = std::make_shared<InstanceList>();  // empty; leaving music
  std::optional<Configs::TransitionEntryData> _currentTransitionEntryData;  // none before the first request
  std::optional<Configs::TransitionExitData> _currentTransitionExitData;    // none before the first request
  int _transitionGridSample = 0;     // 0; sample of the last grid point passed
  bool _exitFirst = true;            // true; the exit comes no later than the entry
  bool _switchToSamePosition = false;  // false; a switch cross-fade starts at the play head's position
  float _crossFadeTime = 0;          // 0 s; cross-fade time of the switch in progress
  std::shared_ptr<Configs::MusicStinger> _queuedStinger;  // none; last stinger asked for
  int _triggerStingerSample = 0;     // 0; sample at which the queued stinger plays; 0 when none is scheduled
  int _beatSample = 0;               // 0; sample of the last beat passed
  int _segmentDepth = 0;             // 0; transition segments requested inside the current request
};

}  // namespace Tonalis
