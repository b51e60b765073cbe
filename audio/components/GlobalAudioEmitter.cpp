// The global emitter: its one instance, the late-frame pass and the mixer ramps on the fixed step.
#include "audio/components/GlobalAudioEmitter.h"

#include "audio/components/MicrophoneInput.h"
#include "audio/engine/AudioManager.h"
#include "audio/engine/EmitterManager.h"
#include "audio/engine/ListenerManager.h"
#include "audio/engine/MidiManager.h"
#include "platform/engine/AudioMixer.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

#include <cmath>

namespace Tonalis::Components {
namespace {

// Holds one global audio emitter and drives the per-frame audio work through it. The component
// that wakes last becomes the instance, and its handles sit in one shared record that the static
// methods read. The late update of that instance runs the update callbacks, then the listener
// positions, then the emitter registry. Mixer fades run as routines on the same instance and write
// through SetMixer at fixed steps; without an active instance the final value is written at once.
struct Globals {
  Engine::Handle<Engine::SceneObject> object;     // the global emitter's object
  Engine::Handle<Engine::SceneObject> rack;       // its "Midi Input" child, when MIDI is used
  Engine::Handle<GlobalAudioEmitter> instance;    // the component
};

// The record is built on first use, so callers do not depend on the order in which static objects
// are initialised.
Globals& globals() {
  static Globals instance;
  return instance;
}

// Without a mixer the value is dropped silently; the fades still run to their end.
void SetMixer(const std::string& name, float value) {
  if (AudioManager::AudioMixer != nullptr) AudioManager::AudioMixer->SetFloat(name, value);
}

}  // namespace

Engine::SceneObject* GlobalAudioEmitter::SceneObject() { return globals().object.Get(); }
Engine::SceneObject* GlobalAudioEmitter::InstrumentRack() { return globals().rack.Get(); }
void GlobalAudioEmitter::SetInstrumentRack(Engine::SceneObject* rack) { globals().rack = Engine::Handle<Engine::SceneObject>(rack); }
GlobalAudioEmitter* GlobalAudioEmitter::Instance() { return globals().instance.Get(); }

void GlobalAudioEmitter::HandleWakeEvent() {
  Globals& g = globals();
  Engine::SceneObject* earlier = g.object.Get();
  // The earlier object goes before the handles are moved to the new one. The comparison with
  // Owner() keeps a second component on the same object from destroying the object it sits on.
  if (earlier != nullptr && earlier != Owner()) Engine::SceneObject::DestroyNow(earlier);
  g.object = Engine::Handle<Engine::SceneObject>(Owner());
  g.instance = Engine::Handle<GlobalAudioEmitter>(this);
  if (auto* owner = Owner()) owner->KeepAcrossLoads();
}

void GlobalAudioEmitter::HandleDestroyEvent() {
  if (globals().instance.Get() == nullptr || globals().instance.Get() == this) {
    MixerRamps.clear();
  }
}

void GlobalAudioEmitter::AddMicrophone() {
  auto* emitter = SceneObject();
  if (emitter == nullptr) return;
  auto microphone = Engine::SceneObject::Create("Microphone Input");
  microphone->SetParent(emitter);
  microphone->AddComponent<MicrophoneInput>();
}

void GlobalAudioEmitter::AddMidi() {
  auto* emitter = SceneObject();
  if (emitter == nullptr) return;
  auto rack = Engine::SceneObject::Create("Midi Input");
  rack->SetParent(emitter);
  SetInstrumentRack(rack.Get());
  // Each call appends the update once more, so call this once per setup; after two calls MIDI
  // would be updated twice in a pass.
  _audioUpdate.push_back(Core::CallBack0(&MidiManager::Update));
}

void GlobalAudioEmitter::RunLateFramePass() {
  // By index over the list as it stands: an update may append further updates, which run next pass.
  const std::size_t count = _audioUpdate.size();
  // The second bound covers an update that shortens the list while the pass is running.
  for (std::size_t i = 0; i < count && i < _audioUpdate.size(); ++i) {
    // Called through a copy, because an update that appends to the list may reallocate it and
    // leave a reference to the running entry dangling.
    const Core::CallBack0 update = _audioUpdate[i];
    update();
  }
  ListenerManager::UpdateListenerPositions();
  EmitterManager::UpdateAudioInstances();
}

void GlobalAudioEmitter::OnLateUpdate() {
  // A component that is no longer the recorded instance stays idle here, so the pass is not
  // repeated within a frame.
  if (Instance() == this) RunLateFramePass();
}

void GlobalAudioEmitter::SetAudioMixerVolume(const std::string& parameterName, float start, float end, float fadeTime) {
  GlobalAudioEmitter* self = Instance();
  if (fadeTime <= 0 || self == nullptr || !self->IsActiveAndEnabled()) {
    SetMixer(parameterName, end);
    return;
  }
  if (auto running = self->MixerRamps.find(parameterName); running != self->MixerRamps.end()) {
    // The old ramp must stop before the new one starts. Otherwise both would write the same
    // parameter in turn, and the older one would erase the newer one's map entry when it finished.
    self->StopRoutine(running->second);
    self->MixerRamps.erase(running);
  }
  const int id = self->StartRoutine(self->Ramp(parameterName, start, end, fadeTime));
  // An id of 0 stands for no routine and is not recorded.
  if (id != 0) self->MixerRamps[parameterName] = id;
}

void GlobalAudioEmitter::SetAudioMixerParameter(const std::string& parameterName, float current, float target, float fadeTime) {
  GlobalAudioEmitter* self = Instance();
  if (fadeTime <= 0 || self == nullptr || !self->IsActiveAndEnabled()) {
    SetMixer(parameterName, target);
    return;
  }
  self->StartRoutine(self->Slew(parameterName, current, target, fadeTime));
}

// The name is taken by value because the routine lives on after the caller's string may be gone.
Engine::Routine GlobalAudioEmitter::Ramp(std::string parameterName, float start, float end, float fadeTime) {
  double elapsed = -1;  // scaled seconds since the ramp's first step; below 0 before it
  while (true) {
    co_yield Engine::Wait::NextFixedStep();
    // The first step counts as time 0 and writes the start value itself. For a ramp from 0 to 10
    // over 1 s with steps of 0.02 s, the 26th step has 0.5 s elapsed and writes 5.
    elapsed = elapsed < 0 ? 0 : elapsed + Engine::Time::FixedDeltaTime();
    if (elapsed < fadeTime) {
      SetMixer(parameterName, static_cast<float>(start + (end - start) * elapsed / fadeTime));
      continue;
    }
    // The end value is written as given, free of rounding from the interpolation.
    SetMixer(parameterName, end);
    // The entry goes with the routine, so a later ramp on this name does not try to stop an id
    // that has already finished.
    MixerRamps.erase(parameterName);
    co_return;
  }
}

Engine::Routine GlobalAudioEmitter::Slew(std::string parameterName, float current, float target, float fadeTime) {
  const float rate = (target - current) / fadeTime;  // units per second
  float value = current;
  // If current and target are equal the rate is 0 and the loop is not entered, so nothing is
  // written.
  while (std::fabs(value - target) > std::fabs(rate) * 0.01f) {
    co_yield Engine::Wait::NextFixedStep();
    // The step carries the sign of the rate, so the same code slews up and down. From 0 to 10 over
    // 2 s the rate is 5 per second, or 0.1 for a fixed step of 0.02 s.
    const float step = rate * Engine::Time::FixedDeltaTime();
    // A step that would reach or pass the target ends on it, so a long fixed step cannot overshoot.
    if (std::fabs(target - value) <= std::fabs(step)) {
      SetMixer(parameterName, target);
      co_return;
    }
    value += step;
    SetMixer(parameterName, value);
  }
}

// Resets the static state alone; a live component keeps its MixerRamps.
void GlobalAudioEmitter::ResetForTests() {
  globals() = Globals();
  _audioUpdate.clear();
}

}  // namespace Tonalis::Components
