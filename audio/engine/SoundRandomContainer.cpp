// Random containers: the choice of a child.
#include "audio/engine/SoundRandomContainer.h"

#include "platform/engine/Random.h"

namespace Tonalis::Configs {

// Picks one child per play, by a random draw or in turn, with _lastPlayedIndex carrying the choice
// over to the next call.
SoundContainer* SoundRandomContainer::GetChildByPlayLogic(Engine::SceneObject*) {
  const int n = static_cast<int>(ChildEvents.size());
  if (n == 0) return nullptr;
  // Settled early because with a single child the redraw below could never find a different index.
  if (n < 2) return ChildEvents.front().get();
  if (random) {
    int r = Engine::Random::Range(0, n);
    if (!AvoidRepeat) return ChildEvents[r].get();
    while (r == _lastPlayedIndex) r = Engine::Random::Range(0, n);
    _lastPlayedIndex = static_cast<std::uint8_t>(r);
    return ChildEvents[r].get();
  }
  // With three children the initial 255 is not below 2, so the picks run 0, 1, 2 and then 0 again.
  const int r = _lastPlayedIndex < n - 1 ? _lastPlayedIndex + 1 : 0;
  _lastPlayedIndex = static_cast<std::uint8_t>(r);
  return ChildEvents[r].get();
}

void SoundRandomContainer::Deserialize(const Engine::SerializedFields& fields) {
  SoundContainer::Deserialize(fields);
  AvoidRepeat = fields.GetBool("AvoidRepeat", AvoidRepeat);
  RandomOnLoop = fields.GetBool("RandomOnLoop", RandomOnLoop);
  random = fields.GetBool("random", random);
  loop = fields.GetBool("loop", loop);
  CrossFadeTime = fields.GetFloat("CrossFadeTime", CrossFadeTime);
}

}  // namespace Tonalis::Configs
