// Sequence containers: the children in turn, wrapping around.
#pragma once

#include "audio/engine/SoundContainer.h"

#include <cstdint>

namespace Tonalis::Configs {

class SoundSequenceContainer : public SoundContainer {
 public:
  std::uint8_t _lastPlayedIndex = 255;  // 255; the last index chosen; the first play takes child 0

  // The next child in turn; null without children or at an index past the end.
  SoundContainer* GetChildByPlayLogic(Engine::SceneObject* soundSource) override;
};

}  // namespace Tonalis::Configs
