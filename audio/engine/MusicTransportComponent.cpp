// The music transport's requests, clock, loops, stop and per-frame step.
#include "audio/engine/MusicTransportComponent.h"
#include "audio/engine/AudioEventInstance.h"
#include "audio/engine/AudioManager.h"
#include "audio/engine/EmitterManager.h"
#include "audio/engine/MusicContainer.h"
#include "audio/engine/MusicSwitchContainer.h"
#include "audio/engine/MusicTime.h"
#include "audio/engine/MusicTrack.h"
#include "audio/engine/TnEngineHelper.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/SceneObject.h"

#include <algorithm>

namespace Tonalis {

using Configs::MusicContainer;
using Configs::MusicTrack;
using Tools::AudioAction;
using Tools::AudioTriggerSource;
using Tools::Severity;

namespace {

// A function-local static is built on first use, so no start-up order between source files
// matters. The handle does not own the component, which is why Instance checks it on each call.
Engine::Handle<MusicTransportComponent>& InstanceHandle() {
  static Engine::Handle<MusicTransportComponent> instance;  // none; the transport, owned by its scene object
  return instance;
}

// SetFactory takes a function that returns the base interface. A pointer to Instance, which
// returns the derived type, would not convert to that, so this wrapper does the pointer
// conversion.
MusicTransport* MakeTransport() { return MusicTransportComponent::Instance(); }

// Deepest chain of GetEvent or parents the transport follows; trees with cycles are refused when loaded.
constexpr int kMaxDepth = 64;

}  // namespace

// Reuses the component behind the handle while it lives, else builds a new scene object and stores
// a fresh handle. Callers should ask again instead of keeping the pointer, because it does not
// outlive the component.
MusicTransportComponent* MusicTransportComponent::Instance() {
  auto& handle = InstanceHandle();
  if (auto* live = handle.Get()) return live;
  auto object = Engine::SceneObject::Create("Music Transport");
  object->KeepAcrossLoads();
  auto* transport = object->AddComponent<MusicTransportComponent>();
  handle = Engine::Handle<MusicTransportComponent>(transport);
  return transport;
}

void MusicTransportComponent::InstallFactory() { MusicTransport::SetFactory(&MakeTransport); }

// Binds the operation names to code. Invoke and CancelInvoke in this class find operations by
// these exact strings, so a renamed entry must be renamed at each use. "Stop" is bound without a
// fade, which is what OnPostExitPosition relies on to end the piece once its tail has sounded.
void MusicTransportComponent::OnWake() {
  InstallFactory();
  Answer("ResetAll", [this] { ResetAll(); });
  Answer("Stop", [this] { Stop(0); });
  Answer("TransitionEnter", [this] { TransitionEnter(); });
  Answer("TransitionExit", [this] { TransitionExit(); });
  Answer("OnTransitionEnd", [this] { OnTransitionEnd(); });
  Answer("SequenceExit", [this] { SequenceExit(); });
  Answer("CancelSwitch", [this] { SwitchingStatus = SwitchingStatus::None; });
}

// Ends the track instances and, through ResetAll, runs StopCallback before the component goes.
// When the transport is already Idle this does nothing.
void MusicTransportComponent::OnDestroy() { Stop(0); }

// ---- derived values ----

bool MusicTransportComponent::UseDefaultLoopStyle() const {
  return ActiveMusicData && ActiveMusicData->MusicTrack && ActiveMusicData->MusicTrack->UseDefaultLoopStyle;
}
int MusicTransportComponent::LoopCount() const {
  return ActiveMusicData && ActiveMusicData->MusicTrack ? ActiveMusicData->MusicTrack->LoopCount : 0;
}
int MusicTransportComponent::RemainingLoops() const { return ActiveMusicData ? ActiveMusicData->RemainingLoops : 0; }
// Has no effect without active data. The counter is held in eight bits, so pass 0 to 255.
void MusicTransportComponent::SetRemainingLoops(int loops) {
  if (ActiveMusicData) ActiveMusicData->RemainingLoops = static_cast<std::uint8_t>(loops);
}

int MusicTransportComponent::SampleRate() const {
  if (ActiveMusicData) return ActiveMusicData->SampleRate();
  Engine::LogConsole::LogWarning("Tonalis: Can't find Active Music Data! Use 44100 instead.");
  return 44100;
}

// Looks at the playing list first and falls back to the exiting list only when the playing list is
// empty. If the first handle of the list it settles on is dead, the answer is null, even when
// later instances still live.
Engine::AudioSource* MusicTransportComponent::PlayHeadAudioSource() const {
  for (const auto* list : {_playingInstances.get(), _exitingInstances.get()})
    if (!list->empty()) {
      if (auto* instance = list->front().Get()) return instance->AudioSource.Get();
      return nullptr;
    }
  return nullptr;
}

// Every comparison in UpdateMusicPlayback uses this position. Without a source it reads 0, so
// tests of the form "position passed" stay false for positive targets.
int MusicTransportComponent::CurrentSample() const {
  auto* source = PlayHeadAudioSource();
  return source != nullptr ? source->TimeSamples() : 0;
}

const Configs::MusicMarker* MusicTransportComponent::CurrentMarker() const {
  return ActiveMusicData ? ActiveMusicData->CurrentMarker() : nullptr;
}
BarAndBeat MusicTransportComponent::ExitPosition() const {
  return ActiveTracks.empty() || !ActiveTracks.front() ? BarAndBeat::Zero : ActiveTracks.front()->ExitPosition;
}
int MusicTransportComponent::BeatsPerBar() const {
  const auto* marker = CurrentMarker();
  return marker != nullptr ? marker->BeatsPerBar : 0;
}
// The length follows the marker under the cursor, so it can change in the middle of a track when
// OnBeat moves to the next marker.
int MusicTransportComponent::BeatDurationSamples() const {
  const auto* marker = CurrentMarker();
  return marker != nullptr ? MusicTime::BeatSamples(*marker, SampleRate()) : 0;
}
int MusicTransportComponent::PickUpLengthSamples() const { return ActiveMusicData ? ActiveMusicData->PickUpLengthSamples() : 0; }
// Counted from the start of the audio, not from the loop start. With a pick-up of 22050 samples
// and a loop of 176400, the exit lies at 198450; audio beyond that is the tail that
// OnPostExitPosition lets sound.
int MusicTransportComponent::ExitPositionSamples() const {
  if (ActiveTracks.empty() || !ActiveTracks.front()) return 0;
  return ActiveTracks.front()->LoopDurationSamples() + PickUpLengthSamples();
}
int MusicTransportComponent::TrackLengthSamples() const {
  return ActiveTracks.empty() || !ActiveTracks.front() ? 0 : ActiveTracks.front()->SampleCount();
}
// This and the next accessors read the rules held from the last request. Before there are any,
// they give neutral values: no fades, no offsets, an immediate interval and a zero grid.
float MusicTransportComponent::FadeInTime() const { return _currentTransitionEntryData ? _currentTransitionEntryData->FadeInTime : 0; }
float MusicTransportComponent::EntryOffset() const { return _currentTransitionEntryData ? _currentTransitionEntryData->EntryOffset : 0; }
float MusicTransportComponent::FadeOutTime() const { return _currentTransitionExitData ? _currentTransitionExitData->FadeOutTime : 0; }
float MusicTransportComponent::ExitOffset() const { return _currentTransitionExitData ? _currentTransitionExitData->ExitOffset : 0; }
TransitionInterval MusicTransportComponent::Interval() const {
  return _currentTransitionExitData ? _currentTransitionExitData->Interval : TransitionInterval::Immediate;
}
BarAndBeat MusicTransportComponent::GridLength() const {
  return _currentTransitionExitData ? _currentTransitionExitData->GridLength : BarAndBeat::Zero;
}
int MusicTransportComponent::GridLengthSamples() const {
  return MusicTime::GridLengthSamples(Interval(), GridLength(), BeatsPerBar(), BeatDurationSamples(), TrackLengthSamples());
}
Configs::MusicKey MusicTransportComponent::CurrentKey() const {
  const auto* marker = CurrentMarker();
  return marker != nullptr ? marker->KeyCenter : Configs::MusicKey::None;
}
// Both conversions use the pitch of the requested node in CurrentEvent, or 1 when there is none,
// so a delay computed here holds only while that pitch and the active data stay the same.
float MusicTransportComponent::SamplesToTime(int samples) const {
  return MusicTime::SamplesToTime(samples, CurrentEvent ? CurrentEvent->Pitch : 1.0f, SampleRate());
}
int MusicTransportComponent::TimeToSamples(float seconds) const {
  return MusicTime::TimeToSamples(seconds, CurrentEvent ? CurrentEvent->Pitch : 1.0f, SampleRate());
}

// ---- requests ----

std::string MusicTransportComponent::QueueMusic(Configs::MusicContainer& music, float fadeInTime) {
  // The node must already be owned by a shared_ptr, or shared_from_this has nothing to share. The
  // cast restores the container type, and the transport then shares ownership through QueuedEvent
  // and CurrentEvent.
  return SetMusicQueue(std::static_pointer_cast<MusicContainer>(music.shared_from_this()), fadeInTime);
}

// Walks down through GetEvent until it meets a track and appends it. A layer container first
// contributes the tracks of each live child by recursion. The depth limit counts anew in each
// recursive call. Tracks are added to the caller's vector, so clear it first for a fresh result.
void MusicTransportComponent::GetTracks(MusicContainer* node, std::vector<std::shared_ptr<MusicTrack>>& tracks) {
  for (int depth = 0; node != nullptr && depth < kMaxDepth; ++depth) {
    if (auto* track = dynamic_cast<MusicTrack*>(node)) {
      tracks.push_back(std::static_pointer_cast<MusicTrack>(track->shared_from_this()));
      return;
    }
    // Overwritten at each container on the way down, so a simple chain leaves the container
    // directly above the track. UpdateMusicPlayback reads it to decide whether the end of a pass
    // belongs to a random container.
    CurrentContainer = node;
    if (dynamic_cast<Configs::MusicLayerContainer*>(node) != nullptr)
      for (const auto& child : node->ChildEvents)
        if (Configs::AudioConfig::IsLive(child.get())) GetTracks(child.get(), tracks);
    node = node->GetEvent();
  }
}

// Follows the same path as GetTracks but leaves CurrentContainer alone. The temporary shared_ptr
// from lock ends with the statement, so the raw result is valid only while something else owns the
// parent; it is null if the parent is gone.
MusicContainer* MusicTransportComponent::GetContainer(MusicContainer* node) {
  for (int depth = 0; node != nullptr && depth < kMaxDepth; ++depth) {
    if (dynamic_cast<MusicTrack*>(node) != nullptr) return node->ParentContainer.lock().get();
    node = node->GetEvent();
  }
  return nullptr;
}

std::string MusicTransportComponent::SetMusicQueue(const ContainerPtr& newMusic, float fadeInTime) {
  if (!AudioManager::MusicEnabled() || newMusic == nullptr || newMusic->Refused) return {};
  // Asking again for the node requested last must not restart or reschedule it. While stopping,
  // the request goes on, because the music would otherwise fade out and end.
  if (newMusic == QueuedEvent && PlayingStatus != PlayingStatus::Stopping)
    return QueuedTracks.empty() || !QueuedTracks.front() ? std::string() : QueuedTracks.front()->Name();
  // The rules are chosen before QueuedEvent is overwritten and before PrepareTransition, which
  // comes later on the transition path.
  ChooseRules(*newMusic);
  QueuedEvent = newMusic;
  if (CurrentEvent && EmitterManager::HasMusicInstances()) {
    if (newMusic == CurrentEvent && PlayingStatus != PlayingStatus::Stopping) return {};
    // Music that is fading out can still be transitioned from. The delayed ResetAll must be
    // cancelled, or it would clear the state of the incoming music, and the status must leave
    // Stopping, or UpdateMusicPlayback would return at once and never reach the transition.
    if (PlayingStatus == PlayingStatus::Stopping) {
      CancelInvoke("ResetAll");
      PlayingStatus = PlayingStatus::Playing;
    }
    CancelTransition();
    SwitchingStatus = SwitchingStatus::None;
    if (newMusic != CurrentEvent) CancelSequence();
    // Reached with this status only when the current music is requested again, since
    // CancelSequence above sets None for other music. The step change under way is then finished
    // at once.
    if (SequencingStatus == SequencingStatus::ChangingSequence) SequenceExit();
    PrepareTransition();
    // Both pointers now share one list object. When CreatePlayingInstances later puts a new list
    // in _playingInstances, the old plays remain reachable here as the ones that leave.
    _exitingInstances = _playingInstances;
    return newMusic->Name();
  }
  CancelTransition();
  // A reset still pending from an earlier fade-out would end the music started now.
  CancelInvoke("ResetAll");
  CurrentEvent = newMusic;
  ActiveTracks.clear();
  QueuedTracks.clear();
  GetTracks(newMusic.get(), ActiveTracks);
  if (ActiveTracks.empty()) return {};
  // The first track sets the clock for all layers: sample rate, markers, pick-up and loop counter
  // come from it. Play needs this data, so it must be in place before the call.
  ActiveMusicData.emplace(ActiveTracks.front());
  Play(fadeInTime);
  return ActiveTracks.front()->Name();
}

// Expects ActiveTracks and ActiveMusicData to be set. PlayCallback runs last, when PlayingStatus
// is already PreEntry or Playing; without a pick-up, LoopCallback has run before it.
void MusicTransportComponent::Play(float fadeInTime) {
  CreatePlayingInstances(fadeInTime, 0);
  PreEntry();
  if (PlayCallback) PlayCallback();
}

void MusicTransportComponent::CreatePlayingInstances(float fadeInTime, int startSample) {
  if (ActiveTracks.empty()) return;
  Engine::SceneObject* owner = Owner();
  if (owner == nullptr) return;
  // A new list object is made instead of clearing the old one, because _exitingInstances may point
  // to the same object and would lose the plays it still has to stop.
  _playingInstances = std::make_shared<InstanceList>();
  for (const auto& track : ActiveTracks) {
    if (!track) continue;
    auto* instance = owner->AddComponent<MusicTrackInstance>();
    instance->Init(track);
    _playingInstances->push_back(Engine::Handle<MusicTrackInstance>(instance));
    instance->Play(fadeInTime, startSample);
  }
}

// Marks the state Stopping, stops playing and exiting instances, then resets now or after the
// fade. With a fade of 2 seconds IsActive stays true for those 2 seconds, and a new request in
// that time cancels the reset.
void MusicTransportComponent::Stop(float fadeOutTime) {
  if (PlayingStatus == PlayingStatus::Idle) return;
  PlayingStatus = PlayingStatus::Stopping;
  // Copies: a stop without a fade ends the instance inside the call. The two lists may be one object.
  auto playing = *_playingInstances;
  // When both pointers name one list, the second copy is left empty so that no instance is stopped
  // twice.
  auto exiting = _exitingInstances == _playingInstances ? InstanceList() : *_exitingInstances;
  for (const auto* list : {&playing, &exiting})
    for (const auto& handle : *list)
      if (auto* instance = handle.Get()) instance->Stop(fadeOutTime);
  if (fadeOutTime > 0)
    Invoke("ResetAll", fadeOutTime);
  else
    ResetAll();
}

// The Idle check makes a second call harmless, so StopCallback runs once per stop. ActiveTracks
// and QueuedTracks are not cleared here; SetMusicQueue clears them when it starts from silence.
void MusicTransportComponent::ResetAll() {
  if (PlayingStatus == PlayingStatus::Idle) return;
  PlayingStatus = PlayingStatus::Idle;
  CancelTransition();
  SwitchingStatus = SwitchingStatus::None;
  CancelSequence();
  PlayHeadPosition = BarAndBeat::Zero;
  QueuedEvent = nullptr;
  CurrentContainer = nullptr;
  CurrentEvent = nullptr;
  _playingInstances = std::make_shared<InstanceList>();
  _exitingInstances = std::make_shared<InstanceList>();
  ActiveMusicData.reset();
  QueuedMusicData.reset();
  // Runs after all state is cleared, so music started from the callback is not wiped by the rest
  // of this reset.
  if (StopCallback) StopCallback();
}

// Drops the delayed enter and exit along with the status; a leftover invocation would otherwise
// act on music that is no longer meant to change. The chosen rules stay.
void MusicTransportComponent::CancelTransition() {
  TransitioningStatus = TransitioningStatus::None;
  CancelInvoke("TransitionEnter");
  CancelInvoke("TransitionExit");
}

void MusicTransportComponent::CancelSequence() {
  SequencingStatus = SequencingStatus::None;
  CancelInvoke("SequenceExit");
}

template <class Apply>
static void ForEachPlaying(const MusicTransportComponent::InstanceList& list, Apply apply) {
  // Iterates over a copy so that an operation which changes the list cannot invalidate the loop.
  // Dead handles are skipped.
  const auto copy = list;
  for (const auto& handle : copy)
    if (auto* instance = handle.Get()) apply(*instance);
}

// Like the operations below, this reaches the playing list only; instances that are found solely
// in the exiting list keep their state.
void MusicTransportComponent::Pause(float fadeOutTime) {
  ForEachPlaying(*_playingInstances, [&](MusicTrackInstance& i) { i.Pause(fadeOutTime); });
}
void MusicTransportComponent::Resume(float fadeInTime) {
  ForEachPlaying(*_playingInstances, [&](MusicTrackInstance& i) { i.Resume(fadeInTime); });
}
void MusicTransportComponent::Mute(float fadeOutTime) {
  ForEachPlaying(*_playingInstances, [&](MusicTrackInstance& i) { i.Mute(fadeOutTime); });
}
void MusicTransportComponent::UnMute(float fadeInTime) {
  ForEachPlaying(*_playingInstances, [&](MusicTrackInstance& i) { i.UnMute(fadeInTime); });
}
void MusicTransportComponent::SetOutputBus(const std::shared_ptr<Engine::AudioMixerGroup>& group) {
  ForEachPlaying(*_playingInstances, [&](MusicTrackInstance& i) { i.SetOutputBus(group); });
}
void MusicTransportComponent::SetVolume(float volume) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  ForEachPlaying(*_playingInstances, [&](MusicTrackInstance& i) { i.SetVolume(volume); });
}
void MusicTransportComponent::SetPan(float pan) {
  pan = std::clamp(pan, -1.0f, 1.0f);
  ForEachPlaying(*_playingInstances, [&](MusicTrackInstance& i) { i.SetPan(pan); });
}
void MusicTransportComponent::SetLowPassCutoff(float hz) {
  // Keeps the cutoff between 10 and 22000 Hz, so a request for 30000 becomes 22000.
  hz = std::clamp(hz, 10.0f, 22000.0f);
  ForEachPlaying(*_playingInstances, [&](MusicTrackInstance& i) { i.SetLowPassCutoff(hz); });
}
void MusicTransportComponent::SetHighPassCutoff(float hz) {
  hz = std::clamp(hz, 10.0f, 22000.0f);
  ForEachPlaying(*_playingInstances, [&](MusicTrackInstance& i) { i.SetHighPassCutoff(hz); });
}

// ---- clock and loops ----

void MusicTransportComponent::OnBeat() {
  // Read before the marker can move, so the bar that ends is measured with its own metre and not
  // with that of the next marker.
  const int beatsPerBar = BeatsPerBar();
  // Advances by one beat length and not to the play head, so late frames add no drift. With 22050
  // samples per beat, a beat noticed at 22400 is recorded as 22050 and the next is due after
  // 44100.
  _beatSample += BeatDurationSamples();
  ++PlayHeadPosition.Beat;
  // With four beats per bar, (0, 3) becomes (0, 4) and rolls over to (1, 0). The marker moves
  // before the callbacks run, so they see the new bar and its metre, and the bar callback comes
  // before the beat callback.
  if (PlayHeadPosition.Beat >= beatsPerBar) {
    ++PlayHeadPosition.Bar;
    PlayHeadPosition.Beat = 0;
    if (ActiveMusicData && PlayHeadPosition.Bar >= ActiveMusicData->NextMarkerPosition()) ActiveMusicData->GoToNextMarker();
    if (BarCallback) BarCallback();
  }
  if (BeatCallback) BeatCallback();
}

// Chooses between sounding a pick-up first and going straight to the loop start. Tracks with the
// default loop style skip the pick-up phase.
void MusicTransportComponent::PreEntry() {
  if (PlayingStatus == PlayingStatus::PreEntry) return;
  _beatSample = 0;
  if (!UseDefaultLoopStyle() && PickUpLengthSamples() > 0) {
    PlayingStatus = PlayingStatus::PreEntry;
    const int beatsPerBar = BeatsPerBar();
    // The front track exists here: a pick-up length above 0 requires ActiveMusicData, which is
    // built from that track.
    const float beats = ActiveTracks.front()->PickupBeats;
    PlayHeadPosition = beatsPerBar > 0 ? BarAndBeat::ToBarAndBeat(beats, beatsPerBar).Negative(beatsPerBar) : BarAndBeat::Zero;
    Log(Severity::Notification, AudioAction::PreEntry, FirstActiveTrackName());
    return;
  }
  OnLoopStartPosition();
}

void MusicTransportComponent::OnLoopStartPosition() {
  PlayingStatus = PlayingStatus::Playing;
  PlayHeadPosition = BarAndBeat::Zero;
  // Grid and beats are counted from the loop start, which lies one pick-up length into the audio.
  _transitionGridSample = _beatSample = PickUpLengthSamples();
  // Iterates over a copy, which keeps the tracks alive and the loop valid even if OnPlay leads to
  // a change of ActiveTracks.
  const auto tracks = ActiveTracks;
  for (const auto& track : tracks)
    if (track) track->OnPlay();
  if (LoopCallback) LoopCallback();
  // One remaining loop means that this pass is the last, so the next sequence step is scheduled
  // now, while there is still a full pass to line it up with. Switch containers are looked through
  // to find the sequence; one that advances by step is left alone.
  if (ActiveMusicData && ActiveMusicData->RemainingLoops == 1) {
    MusicContainer* node = CurrentEvent.get();
    for (int depth = 0; depth < kMaxDepth && dynamic_cast<Configs::MusicSwitchContainer*>(node) != nullptr; ++depth)
      node = node->GetEvent();
    if (auto* sequence = dynamic_cast<Configs::MusicSequenceContainer*>(node); sequence != nullptr && !sequence->SequenceByStep)
      SetSequence(sequence->GetNextEvent());
    return;
  }
  Log(Severity::Notification, AudioAction::Loop, FirstActiveTrackName());
}

void MusicTransportComponent::OnPreEntryAgainPosition() {
  // A loop count of 0 repeats without end and leaves the counter untouched. Otherwise, a counter
  // of 2 drops to 1 after the first pass and the track plays again; after the second it reaches 0
  // and the music plays out to its exit.
  if (LoopCount() != 0) {
    if (ActiveMusicData) --ActiveMusicData->RemainingLoops;
    if (!ActiveMusicData || ActiveMusicData->RemainingLoops == 0) {
      PlayingStatus = PlayingStatus::PendingPostExit;
      return;
    }
  }
  PlayingStatus = PlayingStatus::PreEntryAgain;
  if (ActiveMusicData) ActiveMusicData->ResetMarker();
  // The instances start again from sample 0, so beats and markers must restart with them; a stale
  // beat sample would hold back the beat clock.
  _beatSample = 0;
  ForEachPlaying(*_playingInstances, [](MusicTrackInstance& i) { i.Play(0, 0); });
}

void MusicTransportComponent::OnPostExitPosition() {
  PlayingStatus = PlayingStatus::PostExit;
  // The delay is the length of the tail after the exit. At 44100 Hz and pitch 1, a track of 220500
  // samples with its exit at 198450 leaves 22050 samples, so the stop comes half a second later.
  Invoke("Stop", SamplesToTime(TrackLengthSamples() - ExitPositionSamples()));
  if (ExitCallback) ExitCallback();
  Log(Severity::Notification, AudioAction::PostExit, FirstActiveTrackName());
}

void MusicTransportComponent::RepostRandom() {
  // Stopping gets the repeated request past the checks in SetMusicQueue that return early for a
  // node already queued or playing.
  PlayingStatus = PlayingStatus::Stopping;
  AudioManager::PlayMusic(CurrentEvent->Name(), 0, nullptr, AudioTriggerSource::Code);
}

// Handles the point where a track with the default loop style has wrapped to its start: a pending
// transition comes first, then endless looping, then the loop counter, and last a new random pick
// or the end.
void MusicTransportComponent::OnDefaultLoopStyleEndPosition() {
  if (TransitioningStatus == TransitioningStatus::PendingTransition) {
    // The transition replaces the next pass; counting the pass on would stop the music it starts.
    if (_exitFirst)
      TransitionExit();
    else
      TransitionEnter();
    return;
  }
  if (LoopCount() == 0) {
    OnLoopStartPosition();
    return;
  }
  // The check for more than 0 keeps the unsigned counter from wrapping round.
  if (ActiveMusicData && ActiveMusicData->RemainingLoops > 0) --ActiveMusicData->RemainingLoops;
  if (ActiveMusicData && ActiveMusicData->RemainingLoops > 0) {
    OnLoopStartPosition();
    return;
  }
  auto* random = dynamic_cast<Configs::MusicRandomContainer*>(CurrentEvent.get());
  if (random != nullptr && random->RandomOnLoop)
    RepostRandom();
  else
    Stop(0);
}

// Runs the clock first, then stingers, transitions, switches and sequences, and the loop state
// last. The order matters because the later steps rely on the beat and grid samples, and on the
// tracks that the earlier ones may have replaced.
void MusicTransportComponent::UpdateMusicPlayback() {
  if (PlayingStatus == PlayingStatus::Stopping || PlayingStatus == PlayingStatus::Idle || ActiveTracks.empty()) return;
  if (_beatSample + BeatDurationSamples() < CurrentSample()) OnBeat();
  if (PlayingStatus == PlayingStatus::Playing || PlayingStatus == PlayingStatus::PreEntryAgain ||
      PlayingStatus == PlayingStatus::PendingPostExit) {
    // Left out during the first pick-up, because OnLoopStartPosition sets the first grid point.
    // With that point at 22050 and a grid of 88200, the next one is recorded once the play head is
    // beyond 110250.
    const int grid = GridLengthSamples();
    if (CurrentSample() > _transitionGridSample + grid) _transitionGridSample += grid;
  }
  if (_triggerStingerSample > 0 && CurrentSample() > _triggerStingerSample) PlayStinger();
  if (TransitioningStatus == TransitioningStatus::PendingTransition) {
    if (_exitFirst) {
      if (CurrentSample() >= TransitionExitSample) TransitionExit();
    } else if (CurrentSample() > TransitionEnterSample) {
      TransitionEnter();
    }
  }
  // During a transition, switches, sequence steps and loop handling wait; the beat, grid and
  // stinger work above still runs.
  if (TransitioningStatus == TransitioningStatus::Transitioning) return;
  if (SwitchingStatus == SwitchingStatus::PendingSwitch && TransitioningStatus == TransitioningStatus::None &&
      CurrentSample() > SwitchEnterSample)
    SwitchCrossFadeStart();
  // A step waits while a transition is pending: its samples belong to the music that enters.
  if (SequencingStatus == SequencingStatus::PendingSequence && TransitioningStatus == TransitioningStatus::None &&
      CurrentSample() >= SequenceEnterSample)
    SequenceEnter();
  if (ActiveTracks.empty()) return;
  // Read again because a transition, switch or step above may have put a different source at the
  // play head.
  const int now = CurrentSample();
  if (UseDefaultLoopStyle()) {
    // A play head behind the last counted beat has gone back to the start. With the last beat at
    // 154350, a position of 300 shows that a new pass has begun.
    if (PlayingStatus == PlayingStatus::Playing && now < _beatSample) OnDefaultLoopStyleEndPosition();
    return;
  }
  const int pickUp = PickUpLengthSamples();
  const int exit = ExitPositionSamples();
  switch (PlayingStatus) {
    case PlayingStatus::PreEntry:
    case PlayingStatus::PreEntryAgain:
      if (now > pickUp) OnLoopStartPosition();
      break;
    case PlayingStatus::Playing:
      // The next pass starts one pick-up before the exit so that its loop start meets the exit of
      // this one. With a pick-up of 22050 and an exit at 198450, it starts after 176400 and
      // reaches its own loop start 22050 samples later, at 198450.
      if (now > exit - pickUp) {
        // CurrentEvent is checked because RepostRandom dereferences it, and the dynamic_cast here
        // is what makes the static_cast below valid.
        if (CurrentEvent && dynamic_cast<Configs::MusicRandomContainer*>(CurrentContainer) != nullptr) {
          if (static_cast<Configs::MusicRandomContainer*>(CurrentContainer)->RandomOnLoop)
            RepostRandom();
          else
            PlayingStatus = PlayingStatus::PendingPostExit;  // the piece plays out its exit and ends
        } else if (TransitioningStatus == TransitioningStatus::PendingTransition) {
          // The transition takes the place of the next pass: a new pass would restart the play head and
          // leave the transition's samples, counted on this pass, unreached.
          PlayingStatus = PlayingStatus::PendingPostExit;
        } else {
          OnPreEntryAgainPosition();
        }
      }
      break;
    case PlayingStatus::PendingPostExit:
      if (now > exit) OnPostExitPosition();
      break;
    default: break;
  }
}

void MusicTransportComponent::Log(Severity severity, AudioAction action, const std::string& name, const std::string& message) {
  Tools::TnEngineHelper::DebugToProfiler(severity, Tools::AudioObjectType::Music, action, AudioTriggerSource::Code, name, Owner(),
                                         message);
}

// Gives empty text when there is no front track, so the log calls need no check of their own.
std::string MusicTransportComponent::FirstActiveTrackName() const {
  return ActiveTracks.empty() || !ActiveTracks.front() ? std::string() : ActiveTracks.front()->Name();
}

}  // namespace Tonalis
