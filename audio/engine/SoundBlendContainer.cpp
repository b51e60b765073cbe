// Blend containers: all children play.
#include "audio/engine/SoundBlendContainer.h"

namespace Tonalis::Configs {

// Starts the live children in list order and answers the name of the first one that played, or an
// empty string if none did.
std::string SoundBlendContainer::PlayChosen(Engine::SceneObject* soundSource, float fadeInTime,
                                            const EndCallback& endCallback, int depth) {
  if (depth >= MaxDepth) return {};
  std::string first;
  // A copy: a child's play may change the list.
  const auto children = ChildEvents;
  for (const auto& child : children) {
    if (!IsLive(child.get())) continue;
    // If A refuses and B and C play, A and B are offered the callback, C gets an empty one, and
    // the answer is B's name.
    if (child->Play(soundSource, fadeInTime, first.empty() ? endCallback : EndCallback()).empty()) continue;
    if (first.empty()) first = child->Name();
  }
  return first;
}

SoundClip* SoundBlendContainer::Descend(Engine::SceneObject* soundSource, float fadeInTime, const EndCallback& endCallback,
                                        int depth) {
  PlayChosen(soundSource, fadeInTime, endCallback, depth);
  // The children are already started, so there is no single clip to hand back.
  return nullptr;
}

}  // namespace Tonalis::Configs
