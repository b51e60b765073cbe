// Music nodes: the abstract base of every music event, and the stinger node; neutral until music playback supplies them.
#pragma once

#include "audio/engine/AudioEvent.h"

namespace Tonalis::Configs {

class MusicContainer : public AudioEvent {
 public:
  AudioEventType GetEventType() const override { return AudioEventType::Music; }
  // The music node a play resolves to; this node here.
  virtual MusicContainer* GetEvent() { return this; }
};

// A short musical phrase laid over the playing music on a musical point.
class MusicStinger : public MusicContainer {};

}  // namespace Tonalis::Configs
