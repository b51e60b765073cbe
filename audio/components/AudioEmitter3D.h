// Base of the components whose sounds sit on an object: their own, a follower that outlives it, or the global emitter.
#pragma once

#include "audio/components/TnTriggerHandler.h"
#include "platform/engine/Object.h"

#include <vector>

namespace Tonalis::Components {

class AudioEmitter3D : public TnTriggerHandler {
 public:
  bool IsUpdatePosition = true;  // true; the sound follows the object's position
  bool StopOnDestroy = true;     // true; the sound ends with the object

  // The object that carries this component's sounds, chosen on first use (and again once a follower
  // is gone). A play that needs a follower makes one (named after the own object + " (AudioSource)");
  // a later play on a live follower adds to its voice count. A stop or similar action before the first
  // play fixes the own object.
  Engine::SceneObject* GetSoundSource(bool isPlay);
  // Posts every reference on GetSoundSource(its action is Play).
  void PostEvents3D(const std::vector<Configs::PostEventReference>& events, Tools::AudioTriggerSource trigger);
  // The object chosen so far; null before the first use or once it is gone.
  Engine::SceneObject* CurrentSoundSource() const { return _emitter.Get(); }

 protected:
  Engine::Handle<Engine::SceneObject> _emitter;  // none; the object carrying the sounds
};

}  // namespace Tonalis::Components
