// Validity of a timeline's sound emitter list.
#include "audio/components/TimelineSound.h"

#include "platform/engine/PlayableDirector.h"
#include "platform/engine/SceneObject.h"

namespace Tonalis::Components {

bool TimelineSound::IsValid() const {
  return Owner() != nullptr && Owner()->GetComponent<Engine::PlayableDirector>() != nullptr;
}

}  // namespace Tonalis::Components
