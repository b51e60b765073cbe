// The registry and the late-frame pass over it.
#include "audio/engine/EmitterManager.h"

#include "audio/components/EmitterSound.h"
#include "audio/engine/AudioControllerInstance.h"
#include "audio/engine/AudioEventInstance.h"
#include "audio/engine/ListenerManager.h"
#include "audio/engine/MusicTransport.h"
#include "platform/engine/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace Tonalis {
namespace {

// Keeps weak lists of live plays and per-object controls and advances them once per frame.
// Components register and unregister themselves; the pass then updates sounds, voices, music,
// switches and parameters in that order, checks emitter distances and finally drops entries whose
// component is gone. Sound registration also feeds the emitters: a play matched to an emitter sets
// its Triggered flag, and the distance step reads that flag to avoid posting twice. All of it
// shares one static state, and switch registrations are diverted while the switch pass runs.
template <class T>
using List = std::vector<Engine::Handle<T>>;

template <class T>
void Add(List<T>& list, T* instance) {
  if (instance != nullptr) list.emplace_back(instance);
}

// Removes the entry and every entry whose component is gone.
template <class T>
void Remove(List<T>& list, T* instance) {
  // Matching on the live pointer lets one sweep also clear dead entries; the order of the rest is
  // kept.
  std::erase_if(list, [instance](const Engine::Handle<T>& entry) {
    T* live = entry.Get();
    return live == nullptr || live == instance;
  });
}

// Erasing shifts later entries down, so the pass calls this outside its index walks.
template <class T>
void DropGone(List<T>& list) {
  std::erase_if(list, [](const Engine::Handle<T>& entry) { return entry.Get() == nullptr; });
}

std::string ObjectName(const Engine::Component& component) {
  auto* owner = component.Owner();
  return owner != nullptr ? owner->Name() : std::string();
}

constexpr int DistanceCheckPasses = 30;   // passes between two distance checks
constexpr float EmitterRange = 65;        // units; emitters at this distance or more are stopped

}  // namespace

struct EmitterManager::State {
  List<SoundClipInstance> sounds;            // live sound plays, in registration order
  List<MusicTrackInstance> music;            // live music track plays
  List<VoiceEventInstance> voices;           // live voice plays
  List<AudioSwitchInstance> switches;        // per-object switch states
  List<AudioParameterInstance> parameters;   // per-object parameter states
  std::map<std::string, Engine::Handle<Components::EmitterSound>> emitters;  // ambient emitters by key
  bool switchLock = false;                   // false; true while the switch pass runs
  List<AudioSwitchInstance> heldBack;        // registrations made during the switch pass, in order
  int framecount = 0;                        // passes since the last distance check
  List<Components::EmitterSound> scratch;    // the distance step's copy of the emitters, reused
};

// Built on first use, so registrations do not depend on the order in which static objects are
// initialised.
EmitterManager::State& EmitterManager::state() {
  static State instance;
  return instance;
}

// The instance number keeps the same event on two objects apart: "Wind" on object 12 gives
// "Wind12".
std::string EmitterManager::EmitterKey(const std::string& eventName, const Engine::SceneObject& sceneObject) {
  return eventName + std::to_string(sceneObject.InstanceId());
}

namespace {

// The emitter the play belongs to: its first event is the event posted (the play's outermost name, not
// the clip chosen inside it) and the play sits on the object that carries the emitter's sounds. O(emitters).
Components::EmitterSound* EmitterOfPlay(const std::map<std::string, Engine::Handle<Components::EmitterSound>>& emitters,
                                        const SoundClipInstance& play) {
  // A play without an owner or a name can belong to no emitter, so both are ruled out before the
  // search.
  auto* owner = play.Owner();
  if (owner == nullptr) return nullptr;
  const std::string event = play.Name();
  if (event.empty()) return nullptr;
  for (const auto& [key, handle] : emitters) {
    auto* emitter = handle.Get();
    // Only the first event is compared, so plays of an emitter's later events leave its flag
    // alone. When several emitters match, the first in key order wins.
    if (emitter == nullptr || emitter->Events.empty() || emitter->Events.front().Name != event) continue;
    if (emitter->SoundSourceObject() == owner) return emitter;
  }
  return nullptr;
}

}  // namespace

void EmitterManager::AddSoundInstance(SoundClipInstance* instance) {
  if (instance == nullptr) return;
  Add(state().sounds, instance);
  // Marks the emitter as sounding, which keeps the distance step from posting it again while the
  // play is registered.
  if (auto* emitter = EmitterOfPlay(state().emitters, *instance)) emitter->Triggered = true;
}

// The instance must still be alive here, because its name and owner are read after it leaves the
// list. Clearing the flag lets the next distance check post the emitter again if it is in range.
void EmitterManager::RemoveSoundInstance(SoundClipInstance* instance) {
  if (instance == nullptr) return;
  Remove(state().sounds, instance);
  if (auto* emitter = EmitterOfPlay(state().emitters, *instance)) emitter->Triggered = false;
}

void EmitterManager::AddVoiceInstance(VoiceEventInstance* instance) { Add(state().voices, instance); }
void EmitterManager::RemoveVoiceInstance(VoiceEventInstance* instance) { Remove(state().voices, instance); }
void EmitterManager::AddMusicInstance(MusicTrackInstance* instance) { Add(state().music, instance); }
void EmitterManager::RemoveMusicInstance(MusicTrackInstance* instance) { Remove(state().music, instance); }
void EmitterManager::AddParameterInstance(AudioParameterInstance* instance) { Add(state().parameters, instance); }
void EmitterManager::RemoveParameterInstance(AudioParameterInstance* instance) { Remove(state().parameters, instance); }

// Holding additions back keeps the switch list from growing under its own walk, so a control
// created by a switch change is first checked in the next pass.
void EmitterManager::AddSwitchInstance(AudioSwitchInstance* instance) {
  Add(state().switchLock ? state().heldBack : state().switches, instance);
}

// Both lists are searched because a control may be registered and removed within the same switch
// pass, before it reaches the main list.
void EmitterManager::RemoveSwitchInstance(AudioSwitchInstance* instance) {
  Remove(state().switches, instance);
  Remove(state().heldBack, instance);
}

void EmitterManager::AddEmitter(const std::string& key, Components::EmitterSound* emitter) {
  if (emitter == nullptr || emitter->Events.empty()) return;
  auto& emitters = state().emitters;
  auto found = emitters.find(key);
  // A key whose emitter is gone counts as free, so a new emitter can take it over without a prior
  // removal.
  if (found != emitters.end() && found->second.Get() != nullptr) return;
  emitters[key] = Engine::Handle<Components::EmitterSound>(emitter);
}

void EmitterManager::RemoveEmitter(const std::string& key) { state().emitters.erase(key); }

void EmitterManager::UpdateAudioInstances() {
  State& s = state();
  // Walked by index with the size read again each turn, because an update may add plays and
  // reallocate the vector, which would invalidate iterators.
  for (std::size_t i = 0; i < s.sounds.size(); ++i)
    if (auto* play = s.sounds[i].Get()) play->UpdatePlayingStatus();
  for (std::size_t i = 0; i < s.voices.size(); ++i)
    if (auto* play = s.voices[i].Get()) play->UpdatePlayingStatus();
  // Gone tracks are dropped before the test so that they cannot keep the transport running. The
  // transport is updated once per pass, however many tracks are listed.
  DropGone(s.music);
  if (!s.music.empty())
    if (auto* transport = MusicTransport::Current()) transport->UpdateMusicPlayback();
  s.switchLock = true;
  for (std::size_t i = 0; i < s.switches.size(); ++i)
    if (auto* control = s.switches[i].Get()) control->CheckPendingSwitch();
  // Unlocked before the merge, so later registrations go straight to the main list.
  s.switchLock = false;
  // Every registration held back during the pass is kept, in the order it came.
  for (auto& held : s.heldBack) s.switches.push_back(std::move(held));
  s.heldBack.clear();
  // Only parameters still slewing are advanced; settled ones cost one test per pass.
  for (std::size_t i = 0; i < s.parameters.size(); ++i)
    if (auto* control = s.parameters[i].Get(); control != nullptr && control->IsSlewing())
      control->SlewValue(control->CurrentValue());
  UpdateEmittersDis();
  // Dropping waits until the walks and the distance step are over, so entries that died during
  // this pass go now too.
  DropGone(s.sounds);
  DropGone(s.voices);
  DropGone(s.switches);
  DropGone(s.parameters);
}

void EmitterManager::UpdateEmittersDis() {
  State& s = state();
  // The counter rises before the test: calls 1 to 29 return here, and call 30 resets it and checks
  // distances.
  if (++s.framecount < DistanceCheckPasses) return;
  s.framecount = 0;
  // By key order over a copy of the handles: posting and stopping may register and remove emitters.
  auto emitters = std::move(s.scratch);
  // The moved-in buffer keeps its capacity, so refilling it seldom allocates.
  emitters.clear();
  for (const auto& [key, emitter] : s.emitters) emitters.push_back(emitter);
  for (const auto& handle : emitters) {
    // Looked up again at each turn, since posting or stopping an earlier emitter may have
    // destroyed this one.
    auto* emitter = handle.Get();
    if (emitter == nullptr || emitter->Owner() == nullptr) continue;
    const float distance = ListenerManager::GetListenerDistance(emitter->Owner());
    // The negated test also sends a NaN distance to the stop branch. At 64.9 an untriggered
    // emitter is posted; at exactly 65 it is stopped.
    if (!(distance < EmitterRange))
      emitter->StopSound();
    else if (!emitter->Triggered)
      emitter->PostEvents3D(Tools::AudioTriggerSource::EmitterSound);
  }
  // Emptied before it is handed back, so no handles linger between checks and only the storage is
  // reused.
  emitters.clear();
  s.scratch = std::move(emitters);
}

namespace {

// Entries without an owner are left out, so each line has an object to name; `name` supplies the
// part before the "@".
template <class T, class Name>
std::vector<std::string> Listing(const List<T>& list, Name name) {
  std::vector<std::string> lines;
  for (const auto& entry : list)
    if (auto* live = entry.Get(); live != nullptr && live->Owner() != nullptr)
      lines.push_back(name(*live) + " @ " + ObjectName(*live));
  return lines;
}

}  // namespace

// Has its own loop because a sound must also have a live clip to be listed, a condition the shared
// helper lacks.
std::vector<std::string> EmitterManager::GetSoundInstances() {
  std::vector<std::string> lines;
  for (const auto& entry : state().sounds)
    if (auto* live = entry.Get(); live != nullptr && live->Owner() != nullptr && live->ClipIsLive())
      lines.push_back(live->ClipName() + " @ " + ObjectName(*live));
  return lines;
}

std::vector<std::string> EmitterManager::GetVoiceInstances() {
  return Listing(state().voices, [](const VoiceEventInstance& play) { return play.ClipName(); });
}

std::vector<std::string> EmitterManager::GetSwitchInstances() {
  return Listing(state().switches, [](const AudioSwitchInstance& control) { return control.GroupName(); });
}

std::vector<std::string> EmitterManager::GetParameterInstances() {
  return Listing(state().parameters, [](const AudioParameterInstance& control) { return control.ParameterName(); });
}

// Tracks are listed by name alone, so an owner is not required.
std::vector<std::string> EmitterManager::GetMusicInstances() {
  std::vector<std::string> names;
  for (const auto& entry : state().music)
    if (auto* live = entry.Get()) names.push_back(live->TrackName());
  return names;
}

// The pointers are raw and do not keep the plays alive; use them at once rather than storing them
// across frames.
std::vector<SoundClipInstance*> EmitterManager::GetSoundInstancesList() {
  std::vector<SoundClipInstance*> plays;
  for (const auto& entry : state().sounds)
    if (auto* live = entry.Get()) plays.push_back(live);
  return plays;
}

// Tests the handles rather than the list size, since gone tracks stay listed until a pass or a
// removal drops them.
bool EmitterManager::HasMusicInstances() {
  return std::any_of(state().music.begin(), state().music.end(), [](const auto& entry) { return entry.Get() != nullptr; });
}

// Assigning a fresh state also clears the switch lock, the held-back entries and the distance
// counter.
void EmitterManager::ResetForTests() { state() = State(); }

}  // namespace Tonalis
