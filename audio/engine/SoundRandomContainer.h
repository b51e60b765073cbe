// Random containers: a random child (never the same twice in a row on request), or the children in turn, or a seamless chain of clips.
#pragma once

#include "audio/engine/SoundContainer.h"

#include <cstdint>

namespace Tonalis::Configs {

class SoundRandomContainer : public SoundContainer {
 public:
  bool AvoidRepeat = true;           // true; a random choice never repeats the last one
  bool RandomOnLoop = false;         // false; kept for the editor, not read at run time
  bool random = true;                // true; random choice, else in turn
  bool loop = false;                 // false; the children play as one endless chain of clips
  float CrossFadeTime = 0.5f;        // 0.5 s; overlap of chained clips
  std::uint8_t _lastPlayedIndex = 255;  // 255; the last index chosen

  // With one child, that child; null without children.
  SoundContainer* GetChildByPlayLogic(Engine::SceneObject* soundSource) override;

 protected:
  void Deserialize(const Engine::SerializedFields& fields) override;
};

}  // namespace Tonalis::Configs
