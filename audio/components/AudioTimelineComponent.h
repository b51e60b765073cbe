// The behaviour of one audio timeline clip: start actions when reached, end actions when it pauses finished.
#pragma once

#include "platform/engine/Object.h"
#include "platform/engine/PlayableBehaviour.h"

#include <memory>

namespace Engine {
class SceneObject;
}

namespace Tonalis::Timeline {

class AudioTimelineClip;

// The clip counts as finished when there is no director, the director's time is at or past the clip's
// end, or the time is back at 0 after a start (a stop): a pause in the middle runs no end actions.
class AudioTimelineComponent : public Engine::PlayableBehaviour {
 public:
  Engine::Handle<Engine::SceneObject> _emitter;  // none; the object the sound is posted on
  std::shared_ptr<AudioTimelineClip> _component;  // none; the clip
  bool _started = false;                          // false; start actions ran, end actions not yet
  Engine::Handle<Engine::PlayableDirector> _director;  // none; the timeline's director
  double _endTime = 0;                            // 0 s; copied from the clip

  // `emitter` null: the timeline object's emitter component's sound source, else the global emitter.
  void Setup(std::shared_ptr<AudioTimelineClip> clip, Engine::SceneObject* emitter, Engine::SceneObject& owner);
  void OnBehaviourPlay(Engine::PlayableDirector& director) override;
  void OnBehaviourPause(Engine::PlayableDirector& director) override;
};

}  // namespace Tonalis::Timeline
