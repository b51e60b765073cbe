// Blend containers: every child plays at once.
#pragma once

#include "audio/engine/SoundContainer.h"

namespace Tonalis::Configs {

// The caller's end callback goes to the first child that plays; the play answers that child's name.
class SoundBlendContainer : public SoundContainer {
 protected:
  std::string PlayChosen(Engine::SceneObject* soundSource, float fadeInTime, const EndCallback& endCallback,
                         int depth) override;
  SoundClip* Descend(Engine::SceneObject* soundSource, float fadeInTime, const EndCallback& endCallback, int depth) override;
};

}  // namespace Tonalis::Configs
