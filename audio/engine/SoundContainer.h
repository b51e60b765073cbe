// Sound nodes: the abstract base of every sound event; the concrete nodes supply its operations.
#pragma once

#include "audio/engine/AudioEvent.h"

namespace Tonalis::Configs {

class SoundClip;

class SoundContainer : public AudioEvent {
 public:
  AudioEventType GetEventType() const override { return AudioEventType::SFX; }
  // The clip a play resolves to; the child chosen by the container's logic. Null here.
  virtual SoundClip* GetChild(Engine::SceneObject* soundSource, float fadeInTime, EndCallback endCallback);
  virtual SoundContainer* GetChildByPlayLogic(Engine::SceneObject* soundSource);
};

// A single clip node; its playback lives in the per-play component.
class SoundClip : public SoundContainer {};

}  // namespace Tonalis::Configs
