// Base of every playable configuration (sounds, voices, music): shared controls and the play operations.
#pragma once

#include "audio/engine/AudioConfig.h"
#include "audio/engine/AudioEnums.h"
#include "audio/engine/MixerControlData.h"
#include "audio/engine/ParameterMapping.h"
#include "core/CallBack.h"
#include "platform/engine/AnimationCurve.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class SceneObject;
}

namespace Tonalis::Configs {

// Receives the emitting scene object when a play ends.
using EndCallback = Core::CallBack<Engine::SceneObject*>;

class AudioEvent : public AudioConfig {
 public:
  bool IndependentEvent = true;      // true; false on a child adopted by a container
  bool OverrideControls = false;     // false; a child keeps its own controls instead of its parent's
  float Volume = 1;                  // 1; linear gain
  float Pitch = 1;                   // 1; pitch factor
  float Pan = 0;                     // 0; stereo pan
  bool LowPassFilter = false;        // false; each play gets a low-pass filter
  float LowPassResonance = 1;        // 1; that filter's resonance
  bool UseCustomCurve = false;       // false; the cutoff follows the low-pass curve
  Engine::AnimationCurve LowPassCurve;  // no keys; cutoff curve handed to the engine's low-pass filter
  float LowPassCutoff = 22000;       // 22000; Hz
  bool HighPassFilter = false;       // false; each play gets a high-pass filter
  float HighPassResonance = 1;       // 1; that filter's resonance
  float HighPassCutoff = 10;         // 10; Hz
  bool SubMixer = false;             // false; editor switch that goes with AudioMixer
  std::string AudioMixer;            // empty; sub-group under the kind's mixer group that plays go to
  float FadeInTime = 0;              // 0; seconds; above 0 it replaces the caller's fade-in
  float FadeOutTime = 0;             // 0; seconds; the same for fade-outs
  bool EnableMixerControll = false;  // false; editor switch of ControlData
  std::vector<MixerControlData> ControlData;  // empty; mixer controls applied when the event plays
  std::vector<std::shared_ptr<ParameterMapping>> Mappings;  // empty; parameter mappings shared by every play

  // The operations answer neutrally (nothing happens, empty text) until a concrete node supplies them;
  // only the kind is left to each family of nodes.
  void CleanUp() override {}
  bool IsValid() const override { return true; }
  // Run-time set-up when the bank is registered, tear-down when it is unloaded.
  virtual void Init() {}
  virtual void Dispose() {}
  // Starts the event on `soundSource`; the name of what was started, or empty text.
  virtual std::string Play(Engine::SceneObject* soundSource, float fadeInTime, EndCallback endCallback);
  virtual void Stop(Engine::SceneObject* soundSource, float fadeOutTime) { (void)soundSource, (void)fadeOutTime; }
  virtual void StopAll(float fadeOutTime) { (void)fadeOutTime; }
  virtual void Mute(Engine::SceneObject* soundSource, float fadeOutTime) { (void)soundSource, (void)fadeOutTime; }
  virtual void UnMute(Engine::SceneObject* soundSource, float fadeInTime) { (void)soundSource, (void)fadeInTime; }
  virtual void Pause(Engine::SceneObject* soundSource, float fadeOutTime) { (void)soundSource, (void)fadeOutTime; }
  virtual void Resume(Engine::SceneObject* soundSource, float fadeInTime) { (void)soundSource, (void)fadeInTime; }
  virtual AudioEventType GetEventType() const = 0;

 protected:
  // Reads the fields above; subclasses call it before reading their own.
  void Deserialize(const Engine::SerializedFields& fields) override;
};

}  // namespace Tonalis::Configs
