// The object that carries a component's sounds after its own object is gone: follows it, then plays out where it vanished.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Tonalis {
class AudioEventInstance;
}

namespace Tonalis::Components {

class AudioEmitter3D;

// Destroyed with its object once its last carried play ends, or half a second after its start when no
// play took (no engine audio source on the object).
class AudioTransformFollower : public Engine::Component {
 public:
  Engine::Handle<AudioEmitter3D> Master;  // none; the component whose object it follows
  int VoiceCount = 1;                     // 1; plays carried by the follower object

  AudioTransformFollower();
  // The end step of a play on the follower object: the count is brought down to the plays still live
  // on the object besides `instance`; at 0 the whole object goes, otherwise only that instance.
  void AudioEnd(AudioEventInstance* instance);
  // Destroys the follower object when it carries no engine audio source.
  void CheckVoiceExistence();

 protected:
  void OnStart() override;
  void OnLateUpdate() override;
};

}  // namespace Tonalis::Components
