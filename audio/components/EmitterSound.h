// Ambient emitters: a looping sound the registry's distance step posts and stops, or events posted at random intervals.
#pragma once

#include "audio/components/AudioEmitter3D.h"
#include "audio/engine/AudioEnums.h"
#include "audio/engine/AudioReferences.h"
#include "platform/engine/VisibilityReceiver.h"

#include <vector>

namespace Tonalis::Components {

// SingleLoop: registered with the registry while enabled, under the first event's name and the object's
// instance number; the registry posts the events within range while no sound of the first event plays
// on the emitter's sound source, and stops them beyond. PeriodTrigger: one routine per component posts
// the events after InitialDelay and then every MinInterval to MaxInterval seconds while enabled.
class EmitterSound : public AudioEmitter3D, public Engine::VisibilityReceiver {
 public:
  std::vector<Configs::PostEventReference> Events;  // empty; the emitter's events, the first naming its key
  float InitialDelay = 0;                           // 0 s; before the first periodic post
  float MinInterval = 5;                            // 5 s; shortest wait between periodic posts
  float MaxInterval = 10;                           // 10 s; longest wait (inclusive)
  EventPlayMode PlayMode = EventPlayMode::SingleLoop;  // SingleLoop
  bool _isPlaying = false;                          // false; the periodic routine runs
  bool PauseIfInvisible = false;                    // false; pause while the object's renderer is unseen
  bool Triggered = false;                           // false; a sound of the first event is live on the sound source

  bool IsValid() const override;
  // Posts the events unless one is live (no caller in the system besides tests).
  void PlaySound();
  // Cancels the events on the own object while the emitter is flagged as triggered.
  virtual void StopSound();
  // Posts every event on the sound source (the registry's distance step).
  virtual void PostEvents3D(Tools::AudioTriggerSource trigger);
  using AudioEmitter3D::PostEvents3D;
  // The object the registry matches the emitter's plays on: the chosen sound source, else the own object.
  Engine::SceneObject* SoundSourceObject() const;

  void OnBecameVisible() override;
  void OnBecameInvisible() override;

 protected:
  void HandleEnableEvent() override;
  void HandleDisableEvent() override;

 private:
  Engine::Routine Periodic();
  int routine_ = 0;  // 0; id of the periodic routine while it runs
};

}  // namespace Tonalis::Components
