// The 3D settings and per-event voice limits that sound nodes and voice events both carry, with what they do to a source and to a play.
#pragma once

#include "audio/engine/AudioEnums.h"
#include "audio/engine/VoiceCounts.h"
#include "platform/engine/AnimationCurve.h"
#include "platform/engine/AudioSpatial.h"
#include "platform/engine/SerializedFields.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {
class AudioSource;
class SceneObject;
}  // namespace Engine

namespace Tonalis::Configs {

class VoiceLimiter;

struct SpatialVoiceSettings {
  bool Is3D = false;                                        // false; apply the spatial settings
  float MinDistance = 1;                                    // 1; roll-off minimum distance
  float MaxDistance = 50;                                   // 50; roll-off maximum distance
  float SpatialBlend = 1;                                   // 1; 0 = 2D, 1 = 3D
  float SpreadWidth = 0;                                    // 0; spread angle in degrees
  Engine::AudioRolloffMode RollOffMode = Engine::AudioRolloffMode::Logarithmic;  // Logarithmic
  Engine::AnimationCurve AttenuationCurve;                  // none; custom roll-off curve
  bool EnableVoiceLimit = false;                            // false; apply the limits below
  std::shared_ptr<Configs::VoiceLimiter> VoiceLimiter;      // none; shared voice cap
  std::uint8_t VoiceLimitGlobal = 8;                        // 8; most voices of this event in all
  std::uint8_t VoiceLimitSceneObject = 2;                   // 2; most voices per emitting object
  std::uint8_t Priority = 127;                              // 127; limiter priority, lower is less important
  VoiceCounts _voiceCount;                                  // live voices of this event, per play

  // Roll-off mode, distances, blend and spread (and the custom curve in custom mode) onto `source`.
  void ApplySpatialSettings(Engine::AudioSource& source) const;
  int CurrentVoicesGlobal() const { return _voiceCount.Global(); }
  int CurrentVoicesSceneObject(Engine::SceneObject* soundSource) const { return _voiceCount.OnObject(soundSource); }

 protected:
  // With voice limits on: whether a play on `soundSource` is refused, logged as a VoiceLimit line of
  // `type` naming `eventName`.
  bool VoiceLimitReached(Engine::SceneObject* soundSource, Tools::AudioObjectType type, const std::string& eventName);
  void ReadSpatialVoiceSettings(const Engine::SerializedFields& fields);
  // An integer field saturated to 0..255.
  static std::uint8_t ByteAt(const Engine::SerializedFields& fields, const char* key, std::uint8_t fallback);
};

}  // namespace Tonalis::Configs
