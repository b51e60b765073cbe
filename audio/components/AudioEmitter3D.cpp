// Choosing the object a component's sounds play on, and making followers.
#include "audio/components/AudioEmitter3D.h"

#include "audio/components/AudioTransformFollower.h"
#include "audio/components/GlobalAudioEmitter.h"
#include "platform/engine/SceneObject.h"

namespace Tonalis::Components {

// With StopOnDestroy the own object is chosen, whatever IsUpdatePosition says. Without it, a fixed
// position means the global emitter, and a followed position means a follower for a play but the
// own object for a stop.
Engine::SceneObject* AudioEmitter3D::GetSoundSource(bool isPlay) {
  Engine::SceneObject* own = Owner();
  if (_emitter.Get() == nullptr) {
    Engine::SceneObject* chosen = nullptr;
    if (IsUpdatePosition) {
      if (StopOnDestroy || !isPlay || own == nullptr) {
        chosen = own;
      } else {
        auto follower = Engine::SceneObject::Create(own->Name() + " (AudioSource)");
        // The follower copies the position only in its late update, so it is placed here to start
        // at the right spot.
        follower->GetTransform()->SetPosition(own->GetTransform()->Position());
        auto* carrier = follower->AddComponent<AudioTransformFollower>();
        carrier->Master = Engine::Handle<AudioEmitter3D>(this);
        chosen = follower.Get();
      }
    } else {
      chosen = StopOnDestroy ? own : GlobalAudioEmitter::SceneObject();
    }
    // The choice is kept while that object lives; changing the two flags later does not move the
    // sounds.
    _emitter = Engine::Handle<Engine::SceneObject>(chosen);
  } else if (isPlay && IsUpdatePosition && !StopOnDestroy) {
    // Only for a follower that already carried a play: a new follower starts at one voice.
    if (auto* follower = _emitter->GetComponent<AudioTransformFollower>()) ++follower->VoiceCount;
  }
  return _emitter.Get();
}

void AudioEmitter3D::PostEvents3D(const std::vector<Configs::PostEventReference>& events,
                                  Tools::AudioTriggerSource trigger) {
  // The source is asked for per event, so three plays on a new follower bring its VoiceCount to 3.
  for (const auto& event : events) event.Post(GetSoundSource(event.Action == Tonalis::Configs::AudioEventAction::Play), trigger);
}

}  // namespace Tonalis::Components
