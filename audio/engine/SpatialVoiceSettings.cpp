// Shared 3D settings and per-event voice limits.
#include "audio/engine/SpatialVoiceSettings.h"

#include "audio/engine/ConfigFields.h"
#include "audio/engine/TnEngineHelper.h"
#include "audio/engine/VoiceLimiter.h"
#include "platform/engine/AudioSource.h"

#include <algorithm>

namespace Tonalis::Configs {

// Carries the 3D and voice-limit settings of an event or sound node: it reads them from stored
// fields, pushes the 3D part onto an audio source and answers whether a new play is over the
// limit. The limit check only asks; a caller that goes on to play must take its own ticket from
// _voiceCount, or the play goes uncounted.
void SpatialVoiceSettings::ApplySpatialSettings(Engine::AudioSource& source) const {
  source.SetRolloffMode(RollOffMode);
  source.SetMinDistance(MinDistance);
  source.SetMaxDistance(MaxDistance);
  source.SetSpatialBlend(SpatialBlend);
  source.SetSpread(SpreadWidth);
  if (RollOffMode == Engine::AudioRolloffMode::Custom) source.SetCustomRolloffCurve(AttenuationCurve);
}

bool SpatialVoiceSettings::VoiceLimitReached(Engine::SceneObject* soundSource, Tools::AudioObjectType type,
                                             const std::string& eventName) {
  if (!EnableVoiceLimit) return false;
  const std::string message = _voiceCount.LimitReached(soundSource, VoiceLimitGlobal, VoiceLimitSceneObject);
  if (message.empty()) return false;
  // A Notification line, so under the default log level of Error the refusal is silent.
  Tools::TnEngineHelper::DebugToProfiler(Tools::Severity::Notification, type, Tools::AudioAction::VoiceLimit,
                                         Tools::AudioTriggerSource::Code, eventName, soundSource, message);
  return true;
}

std::uint8_t SpatialVoiceSettings::ByteAt(const Engine::SerializedFields& fields, const char* key, std::uint8_t fallback) {
  // Clamped before the cast: 300 becomes 255, where a bare cast would wrap it to 44, and -5
  // becomes 0.
  return static_cast<std::uint8_t>(std::clamp(fields.GetInt(key, fallback), 0, 255));
}

void SpatialVoiceSettings::ReadSpatialVoiceSettings(const Engine::SerializedFields& fields) {
  Is3D = fields.GetBool("Is3D", Is3D);
  MinDistance = fields.GetFloat("MinDistance", MinDistance);
  MaxDistance = fields.GetFloat("MaxDistance", MaxDistance);
  SpatialBlend = fields.GetFloat("SpatialBlend", SpatialBlend);
  SpreadWidth = fields.GetFloat("SpreadWidth", SpreadWidth);
  RollOffMode = detail::RolloffAt(fields.Json(), "RollOffMode", RollOffMode);
  // The curve and, below, the limiter get no current value as fallback, so reading replaces
  // whatever they held.
  AttenuationCurve = detail::CurveAt(fields.Json(), "AttenuationCurve");
  EnableVoiceLimit = fields.GetBool("EnableVoiceLimit", EnableVoiceLimit);
  VoiceLimiter = fields.GetAsset<Configs::VoiceLimiter>("VoiceLimiter");
  VoiceLimitGlobal = ByteAt(fields, "VoiceLimitGlobal", VoiceLimitGlobal);
  VoiceLimitSceneObject = ByteAt(fields, "VoiceLimitSceneObject", VoiceLimitSceneObject);
  Priority = ByteAt(fields, "Priority", Priority);
}

}  // namespace Tonalis::Configs
