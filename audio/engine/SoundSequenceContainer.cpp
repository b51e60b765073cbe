// Sequence containers: the choice in turn.
#include "audio/engine/SoundSequenceContainer.h"

namespace Tonalis::Configs {

SoundContainer* SoundSequenceContainer::GetChildByPlayLogic(Engine::SceneObject*) {
  const std::size_t n = ChildEvents.size();
  _lastPlayedIndex = static_cast<std::uint8_t>(_lastPlayedIndex + 1);
  if (_lastPlayedIndex == n) _lastPlayedIndex = 0;
  // Children removed since the last play can leave the index past the end: nothing plays this time.
  return _lastPlayedIndex < n ? ChildEvents[_lastPlayedIndex].get() : nullptr;
}

}  // namespace Tonalis::Configs
