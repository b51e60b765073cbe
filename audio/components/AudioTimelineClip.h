// A timeline clip that posts events and sets switches when the timeline reaches it and when it is finished.
#pragma once

#include "audio/engine/AudioReferences.h"
#include "platform/engine/Object.h"
#include "platform/engine/TimelineAsset.h"

#include <memory>
#include <string>
#include <vector>

namespace Tonalis::Components {
class TimelineSound;
}

namespace Tonalis::Timeline {

class AudioTimelineClip : public Engine::PlayableAsset {
 public:
  std::vector<Configs::PostEventReference> StartEvents;   // empty; posted when the clip is reached
  std::vector<Configs::PostEventReference> EndEvents;     // empty; posted when it is finished
  std::vector<Configs::SetSwitchReference> StartSwitches;  // empty; set before the start events
  std::vector<Configs::SetSwitchReference> EndSwitches;    // empty; set before the end events
  bool GlobalSwitch = false;  // false; switches are set for every object instead of on the emitter
  int EmitterIndex = 0;       // 0: the timeline's own object; k >= 1: the k-th of the TimelineSound's Emitters
  double EndTime = 0;         // 0 s; the clip's end on the timeline
  Engine::Handle<Components::TimelineSound> _timelineSound;  // none; found or added on the timeline's object

  bool IsValid() const;
  // Finds or adds the TimelineSound, picks the emitter (none for an index out of range) and makes the behaviour.
  std::unique_ptr<Engine::PlayableBehaviour> CreatePlayable(Engine::PlayableDirector& director,
                                                            Engine::SceneObject& owner) override;
  // "Timeline", then each emitter's name or "Emitter is Missing!".
  std::vector<std::string> GetEmitterNames() const;
  // The first start event's name, else the first end event's, else "Empty Audio Clip".
  std::string AutoRename() const;
};

}  // namespace Tonalis::Timeline
