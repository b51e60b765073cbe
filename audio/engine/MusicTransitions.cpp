// The music transport's transitions between pieces, sequence steps, switch cross-fades and stingers.
#include "audio/engine/AudioEventInstance.h"
#include "audio/engine/MusicContainer.h"
#include "audio/engine/MusicSwitchContainer.h"
#include "audio/engine/MusicTime.h"
#include "audio/engine/MusicTrack.h"
#include "audio/engine/MusicTransportComponent.h"
#include "audio/engine/TnAssetLoader.h"
#include "audio/engine/TnEngineHelper.h"
#include "core/NumberCast.h"
#include "core/TextFormat.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/LogConsole.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Tonalis {

using Configs::MusicContainer;
using Configs::MusicTrack;
using Configs::TransitionEntryData;
using Configs::TransitionExitData;
using Tools::AudioAction;
using Tools::Severity;

namespace {

// Times changes of music against the current sample: transitions to a queued piece, sequence
// steps, switch cross-fades and stingers. Preparing methods store target samples and a pending
// status; the enter and exit methods then swap tracks and instances. ChooseRules has to set the
// exit and entry rules before PrepareTransition reads them, and _exitFirst decides whether
// TransitionExit schedules TransitionEnter or the other way round. Rules are matched by exact name
// first, then by an empty name, then by defaults. Transitions, steps and cross-fades share
// ActiveTracks and ActiveMusicData.
template <class Rule, class Key>
Rule FindRule(const std::shared_ptr<std::vector<Rule>>& rules, Key key, const std::string& name) {
  if (rules == nullptr) return Rule();
  for (const auto& rule : *rules)
    if ((rule.*key).Name == name) return rule;
  for (const auto& rule : *rules)
    if ((rule.*key).Name.empty()) return rule;
  return Rule();
}

// The first point at or after `now` reached from `start` in whole steps; `start` itself when the step is
// not above 0 (a zero grid cannot move the point, so it is taken as computed).
int StepTo(int start, int step, int now) {
  if (step <= 0 || start >= now) return start;
  // Rounds the number of steps up, in 64 bits so the sum cannot overflow. From start 1000 with
  // step 400 and now 1900, it takes (900 + 399) / 400 = 3 steps and returns 2200.
  const std::int64_t steps = (static_cast<std::int64_t>(now) - start + step - 1) / step;
  return Core::SaturatingToInt(static_cast<double>(start + steps * step));
}

std::string Seconds(float seconds) { return Core::ToText(static_cast<double>(seconds)); }

}  // namespace

void MusicTransportComponent::ChooseRules(MusicContainer& newMusic) {
  MusicContainer* searched = &newMusic;
  // For a switch container the rules come from the node it currently resolves to, which may be
  // null; the entry rule is then the default.
  if (dynamic_cast<Configs::MusicSwitchContainer*>(&newMusic) != nullptr) searched = GetContainer(&newMusic);
  // With nothing active there is no piece to leave, so the exit rule is the default and only an
  // entry rule with an empty source can match.
  if (ActiveTracks.empty() || !ActiveTracks.front()) {
    _currentTransitionExitData = TransitionExitData();
    _currentTransitionEntryData = FindRule(newMusic.TransitionEntryConditions, &TransitionEntryData::Source, std::string());
    return;
  }
  const auto& first = *ActiveTracks.front();
  // The leaving track supplies the exit rule, looked up by destination, and the new piece supplies
  // the entry rule, looked up by the leaving track's name. Only the first active track is
  // consulted.
  _currentTransitionExitData = FindRule(first.TransitionExitConditions, &TransitionExitData::Target,
                                        searched != nullptr ? searched->Name() : std::string());
  _currentTransitionEntryData = searched != nullptr
                                    ? FindRule(searched->TransitionEntryConditions, &TransitionEntryData::Source, first.Name())
                                    : TransitionEntryData();
}

void MusicTransportComponent::PrepareTransition() {
  const std::string& segmentName = _currentTransitionEntryData->TransitionSegment.Name;
  // One level of segments: a segment's own entry rule never asks for another segment.
  if (!segmentName.empty() && _segmentDepth == 0) {
    if (auto segment = std::dynamic_pointer_cast<MusicTrack>(TnAssetLoader::GetAudioEvent(segmentName))) {
      // Held here while the segment takes its place in the queue; SetSequence then makes the
      // requested piece the step that follows the segment.
      const ContainerPtr requested = QueuedEvent;
      ++_segmentDepth;
      SetMusicQueue(segment, 0);
      --_segmentDepth;
      SetSequence(requested.get());
      return;
    }
  }
  const int now = CurrentSample();
  const int rate = SampleRate();
  const int entryOffset = MusicTime::SecondsToSamples(EntryOffset(), rate);
  const int exitOffset = MusicTime::SecondsToSamples(ExitOffset(), rate);
  const int queuedPickUp = QueuedMusicData ? QueuedMusicData->PickUpLengthSamples() : 0;
  switch (Interval()) {
    case TransitionInterval::Immediate:
      // Negative offsets count as 0, because an immediate change cannot happen before now.
      TransitionEnterSample = now + std::max(0, entryOffset);
      TransitionExitSample = now + std::max(0, exitOffset);
      break;
    case TransitionInterval::NextBeat:
    case TransitionInterval::NextBar:
    case TransitionInterval::NextGrid: {
      const int grid = GridLengthSamples();
      const int point = _transitionGridSample + grid;
      // Entering early by the pick-up puts the new piece's first downbeat on the grid point: point
      // 96000 with a pick-up of 24000 and no offset gives 72000.
      TransitionEnterSample = point + entryOffset - queuedPickUp;
      // A missed entry moves on by whole grids, and the exit moves by the same amount to keep
      // their distance. With grid 96000 and now 80000, an entry at 72000 becomes 168000 and the
      // exit also shifts by 96000.
      const int moved = StepTo(TransitionEnterSample, grid, now);
      TransitionExitSample = point + exitOffset + (moved - TransitionEnterSample);
      TransitionEnterSample = moved;
      break;
    }
    case TransitionInterval::ExitCue: {
      const int exit = ExitPositionSamples();
      TransitionEnterSample = exit + entryOffset - queuedPickUp;
      TransitionExitSample = exit + exitOffset;
      break;
    }
  }
  TransitioningStatus = TransitioningStatus::PendingTransition;
  // On a tie the exit goes first and schedules the entry with a delay of 0.
  _exitFirst = TransitionExitSample <= TransitionEnterSample;
}

void MusicTransportComponent::TransitionExit() {
  if (!ActiveMusicData) return;
  // Iterates over a copy, so the loop stays valid if stopping an instance alters the shared list.
  const auto leaving = *_exitingInstances;
  for (const auto& handle : leaving)
    if (auto* instance = handle.Get()) instance->Stop(FadeOutTime());
  _exitingInstances->clear();
  if (_exitFirst) {
    // QueuedEvent stays set, because TransitionEnter returns without doing anything when it is
    // empty.
    CurrentEvent = QueuedEvent;
    TransitioningStatus = TransitioningStatus::Transitioning;
    Invoke("TransitionEnter", SamplesToTime(TransitionEnterSample - TransitionExitSample));
    return;
  }
  // Here the entry has already happened, so only the fade-out remains before the transition ends.
  Invoke("OnTransitionEnd", FadeOutTime());
}

void MusicTransportComponent::TransitionEnter() {
  if (!QueuedEvent) return;
  CurrentEvent = QueuedEvent;
  // Cleared so that another call does nothing until a new piece is queued.
  QueuedEvent = nullptr;
  ActiveTracks.clear();
  GetTracks(CurrentEvent.get(), ActiveTracks);
  if (ActiveTracks.empty()) {
    Engine::LogConsole::LogError(CurrentEvent->Name() + " has no music tracks.");
    return;
  }
  // Set before the sequence samples below are computed, since they have to be measured on the new
  // music.
  ActiveMusicData.emplace(ActiveTracks.front());
  QueuedMusicData.reset();
  // A step queued behind a transition segment counts from the segment, now that it is the active music.
  if (SequencingStatus == SequencingStatus::PendingSequence && !QueuedTracks.empty() && QueuedTracks.front()) {
    SequenceEnterSample = ExitPositionSamples() - TransportData(QueuedTracks.front()).PickUpLengthSamples();
    SequenceExitSample = TrackLengthSamples();
  }
  Log(Severity::Notification, AudioAction::TransitionEnter, CurrentEvent->Name(), Seconds(FadeInTime()) + "s fade in");
  CreatePlayingInstances(FadeInTime(), 0);
  PreEntry();
  // The exit came first and is done, so the transition ends here without a call to
  // OnTransitionEnd.
  if (_exitFirst) {
    if (TransitioningStatus == TransitioningStatus::Transitioning) TransitioningStatus = TransitioningStatus::None;
    return;
  }
  TransitioningStatus = TransitioningStatus::Transitioning;
  Invoke("TransitionExit", SamplesToTime(TransitionExitSample - TransitionEnterSample));
}

void MusicTransportComponent::OnTransitionEnd() {
  Log(Severity::Notification, AudioAction::TransitionExit, CurrentEvent ? CurrentEvent->Name() : std::string(),
      Seconds(FadeOutTime()) + "s fade out");
  // A transition prepared during the fade-out has already set PendingTransition, and that status
  // must survive.
  if (TransitioningStatus == TransitioningStatus::Transitioning) TransitioningStatus = TransitioningStatus::None;
}

void MusicTransportComponent::SetSequence(MusicContainer* next) {
  if (next == nullptr) return;
  SequencingStatus = SequencingStatus::PendingSequence;
  QueuedTracks.clear();
  GetTracks(next, QueuedTracks);
  if (!QueuedTracks.empty() && QueuedTracks.front())
    QueuedMusicData.emplace(QueuedTracks.front());
  else
    QueuedMusicData.reset();
  // The next step starts early by its pick-up, so its downbeat falls on the exit position: exit
  // 384000 with pick-up 24000 enters at 360000. The old step runs to the end of its track, which
  // lets its tail sound.
  SequenceEnterSample = ExitPositionSamples() - (QueuedMusicData ? QueuedMusicData->PickUpLengthSamples() : 0);
  SequenceExitSample = TrackLengthSamples();
}

void MusicTransportComponent::SequenceEnter() {
  if (QueuedTracks.empty() || !QueuedTracks.front()) return;
  if (!QueuedMusicData) QueuedMusicData.emplace(QueuedTracks.front());
  Log(Severity::Notification, AudioAction::SequenceEnter, QueuedTracks.front()->Name());
  ActiveTracks = std::move(QueuedTracks);
  // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
  QueuedTracks = {};
  ActiveMusicData = std::move(QueuedMusicData);
  QueuedMusicData.reset();
  SequencingStatus = SequencingStatus::None;
  // Handed over before CreatePlayingInstances runs, because SequenceExit stops whatever
  // _exitingInstances holds.
  _exitingInstances = _playingInstances;
  CreatePlayingInstances(0, 0);
  PreEntry();
  const float tail = SamplesToTime(SequenceExitSample - SequenceEnterSample);
  // With no tail left, the old step is stopped at once instead of through a delayed call.
  if (tail <= 0) {
    SequenceExit();
    return;
  }
  // The new step's loop start may already have queued the step after it; that one stays pending.
  if (SequencingStatus != SequencingStatus::PendingSequence) SequencingStatus = SequencingStatus::ChangingSequence;
  Invoke("SequenceExit", tail);
}

void MusicTransportComponent::SequenceExit() {
  if (!ActiveMusicData) return;
  const auto leaving = *_exitingInstances;
  std::string name;
  // The name comes from the leaving instance, since ActiveTracks already holds the new step, and
  // is read before Stop is called.
  if (!leaving.empty())
    if (auto* first = leaving.front().Get()) name = first->TrackName();
  Log(Severity::Notification, AudioAction::SequenceExit, name);
  for (const auto& handle : leaving)
    if (auto* instance = handle.Get()) instance->Stop(0);
  if (SequencingStatus != SequencingStatus::PendingSequence) SequencingStatus = SequencingStatus::None;
}

void MusicTransportComponent::OnSwitchChanged(bool switchImmediately, bool toSamePosition, float crossFadeTime) {
  // Reacts only when the current event is itself a switch container and music is active.
  if (!ActiveMusicData || dynamic_cast<Configs::MusicSwitchContainer*>(CurrentEvent.get()) == nullptr) return;
  _crossFadeTime = crossFadeTime;
  _switchToSamePosition = toSamePosition;
  // Drops any pending step, which was computed for the child chosen by the old switch value.
  SequencingStatus = SequencingStatus::None;
  if (switchImmediately || Interval() == TransitionInterval::Immediate) {
    SwitchCrossFadeStart();
    return;
  }
  const int point = Interval() == TransitionInterval::ExitCue ? ExitPositionSamples() - PickUpLengthSamples()
                                                                : _transitionGridSample + GridLengthSamples();
  // Centres the cross-fade on the point: a 0.5 s fade starts 0.25 s ahead of it.
  SwitchEnterSample = point - TimeToSamples(crossFadeTime / 2);
  SwitchingStatus = SwitchingStatus::PendingSwitch;
}

void MusicTransportComponent::SwitchCrossFadeStart() {
  SwitchingStatus = SwitchingStatus::SwitchCrossFading;
  const bool anyPlaying = std::any_of(_playingInstances->begin(), _playingInstances->end(),
                                      [](const auto& handle) { return handle.Get() != nullptr; });
  // With nothing sounding, a queued piece is entered first; without one this call returns at once.
  if (!anyPlaying) TransitionEnter();
  const bool samePosition = _switchToSamePosition && PlayHeadAudioSource() != nullptr;
  // Read before the playing instances are stopped and replaced, while the play head still belongs
  // to the old child.
  const int position = samePosition ? CurrentSample() : 0;
  const auto playing = *_playingInstances;
  for (const auto& handle : playing)
    if (auto* instance = handle.Get()) instance->Stop(_crossFadeTime);
  // The tracks are collected again so that the container resolves to the child for the new switch
  // value.
  ActiveTracks.clear();
  GetTracks(CurrentEvent.get(), ActiveTracks);
  if (!ActiveTracks.empty() && ActiveTracks.front()) ActiveMusicData.emplace(ActiveTracks.front());
  CreatePlayingInstances(_crossFadeTime, position);
  // A child starting at 0 needs its entry set up anew, while one that takes over the old position
  // skips that.
  if (!samePosition) PreEntry();
  Invoke("CancelSwitch", _crossFadeTime);
}

void MusicTransportComponent::QueueStinger(Configs::MusicStinger& stinger) {
  // Shares ownership, so the stinger stays alive until its trigger sample is reached.
  _queuedStinger = std::static_pointer_cast<Configs::MusicStinger>(stinger.shared_from_this());
  const TransitionInterval sync = stinger.TriggerSync;
  if (sync == TransitionInterval::Immediate) {
    PlayStinger();
    return;
  }
  // The other sync values leave the stinger queued without setting a trigger sample.
  if (sync != TransitionInterval::NextBeat && sync != TransitionInterval::NextBar) return;
  const int beat = BeatDurationSamples();
  const int step = sync == TransitionInterval::NextBeat ? beat : beat * BeatsPerBar();
  if (step <= 0) {
    // No beat to count on (no music, or a grid of zero samples): the trigger could never be placed.
    Log(Severity::Warning, AudioAction::Stinger, stinger.Name(), "Stinger won't play without a beat");
    return;
  }
  const float lead = stinger.PickUpLength * static_cast<float>(SampleRate());
  // Starts ahead of the beat by the stinger's pick-up. With _beatSample 96000, step 24000 and 0.25
  // s at 48000 Hz, first is 120000 - 12000 = 108000; if now is 110000, the trigger moves to
  // 132000.
  const int first = Core::SaturatingToInt(std::floor(static_cast<float>(_beatSample + step) - lead));
  const int now = CurrentSample();
  // Not beyond now: a point equal to now moves on by one more step.
  _triggerStingerSample = first > now ? first : StepTo(first, step, now + 1);
  Log(Severity::Notification, AudioAction::SetQueue, stinger.Name(),
      sync == TransitionInterval::NextBeat ? "Stinger will play next beat" : "Stinger will play next bar");
}

void MusicTransportComponent::PlayStinger() {
  // Reset before the checks, so the trigger is used up even when the stinger cannot play.
  _triggerStingerSample = 0;
  const bool anyPlaying = std::any_of(_playingInstances->begin(), _playingInstances->end(),
                                      [](const auto& handle) { return handle.Get() != nullptr; });
  if (!anyPlaying || _queuedStinger == nullptr) {
    Log(Severity::Warning, AudioAction::Stinger, _queuedStinger ? _queuedStinger->Name() : std::string(),
        "Stinger won't play without music");
    return;
  }
  const Configs::MusicKey key = CurrentKey();
  // Keys is a bit mask, so every assignment sharing a bit with the current key plays, and several
  // clips can sound together. PlayOneShot layers them over the music on the same source.
  if (auto* source = PlayHeadAudioSource())
    for (const auto& assignment : _queuedStinger->KeyAssignments)
      if ((static_cast<std::int32_t>(assignment.Keys) & static_cast<std::int32_t>(key)) != 0 && assignment.Clip)
        source->PlayOneShot(assignment.Clip, _queuedStinger->Volume);
  Log(Severity::Notification, AudioAction::Stinger, _queuedStinger->Name(), std::string(NameOf(key)));
}

}  // namespace Tonalis
