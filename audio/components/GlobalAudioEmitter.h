// The global emitter: the scene object that carries the listener, plays every sound without an object, and runs the middleware's late-frame pass and mixer ramps.
#pragma once

#include "audio/components/TnComponent.h"
#include "core/CallBack.h"
#include "platform/engine/Object.h"

#include <map>
#include <string>
#include <vector>

namespace Tonalis::Components {

class GlobalAudioEmitter : public TnComponent {
 public:
  // Run first in every late-frame pass (the MIDI update when MIDI is on).
  static inline std::vector<Core::CallBack0> _audioUpdate;

  // The global emitter's object, its "Midi Input" child and the component; null when there is none.
  static Engine::SceneObject* SceneObject();
  static Engine::SceneObject* InstrumentRack();
  static void SetInstrumentRack(Engine::SceneObject* rack);
  static GlobalAudioEmitter* Instance();

  // The optional children of the global emitter's object: "Microphone Input" with the microphone
  // component; "Midi Input" as the instrument rack, with the MIDI update appended to _audioUpdate.
  static void AddMicrophone();
  static void AddMidi();

  // Ramps a mixer parameter linearly from `start` to `end` over `fadeTime` scaled seconds, stepped on the
  // fixed step; a ramp already on that name is replaced. At once without a fade or a live global emitter.
  static void SetAudioMixerVolume(const std::string& parameterName, float start, float end, float fadeTime);
  // Slews a mixer parameter from `current` towards `target` at (target - current) / fadeTime per second of
  // fixed steps; it ends on the target once the next step would pass it. At once as above.
  static void SetAudioMixerParameter(const std::string& parameterName, float current, float target, float fadeTime);

  // Parameter name -> routine id of the volume ramp running on it.
  std::map<std::string, int> MixerRamps;

  // The late-frame pass: audio updates, listener positions, the registry's pass.
  static void RunLateFramePass();

  static void ResetForTests();

 protected:
  void HandleWakeEvent() override;
  void HandleDestroyEvent() override;
  void OnLateUpdate() override;

 private:
  Engine::Routine Ramp(std::string parameterName, float start, float end, float fadeTime);
  Engine::Routine Slew(std::string parameterName, float current, float target, float fadeTime);
};

}  // namespace Tonalis::Components
