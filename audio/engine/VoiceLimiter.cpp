// Voice limiters: admission and the removal rules.
#include "audio/engine/VoiceLimiter.h"

#include "audio/engine/AudioVoiceInstance.h"
#include "audio/engine/ConfigFields.h"
#include "audio/engine/ListenerManager.h"
#include "audio/engine/SoundContainer.h"
#include "audio/engine/TnEngineHelper.h"
#include "audio/engine/VoiceEvent.h"
#include "platform/engine/SceneObject.h"

#include <algorithm>

namespace Tonalis::Configs {

// Decides whether a new voice may join a capped list and which live voice gives way to it.
// AddVoice drops entries whose play is gone, admits while there is room, and otherwise lets the
// removal rule pick a victim or refuse. The rules compare voice records, which look up their play
// through handles on each call, so a record can outlive its play and then yields null. RemoveVoice
// frees the slot of a play that ends by itself.
AudioEventInstance* AudioVoiceInstance::Instance() const {
  if (auto* sound = SoundClipInstance.Get()) return sound;
  return VoiceEventInstance.Get();
}

Engine::SceneObject* AudioVoiceInstance::Emitter() const {
  auto* play = Instance();
  return play != nullptr ? play->Emitter.Get() : nullptr;
}

float AudioVoiceInstance::Distance() const {
  float blend = 1;
  if (auto* sound = SoundClipInstance.Get(); sound != nullptr && sound->SoundClip) blend = sound->SoundClip->SpatialBlend;
  if (auto* voice = VoiceEventInstance.Get(); voice != nullptr && voice->VoiceEvent) blend = voice->VoiceEvent->SpatialBlend;
  // A fully 2D voice counts as being at the listener, so the Farthest rule prefers any voice with
  // a positive distance over it.
  if (blend == 0) return 0;
  return ListenerManager::GetListenerDistance(Emitter());
}

std::string AudioVoiceInstance::LogName() const {
  if (auto* sound = SoundClipInstance.Get()) return sound->Name();
  if (auto* voice = VoiceEventInstance.Get(); voice != nullptr && voice->Owner() != nullptr) return voice->Owner()->Name();
  return {};
}

void VoiceLimiter::Prune() {
  std::erase_if(_voices, [](const auto& voice) { return voice == nullptr || voice->Instance() == nullptr; });
}

bool VoiceLimiter::AddVoice(const std::shared_ptr<AudioVoiceInstance>& voice) {
  if (voice == nullptr) return false;
  // Must precede the size test, or plays that no longer exist would still fill slots.
  Prune();
  // With a floor of 1, a list that fails the room test below holds at least one entry, so first
  // can be dereferenced.
  const std::size_t limit = std::max<std::size_t>(1, MaxVoicesLimit);
  if (_voices.size() < limit) {
    _voices.push_back(voice);
    return true;
  }
  newVoice = voice;
  // The candidate: the first voice of the new voice's kind, else the first of all.
  auto first = std::find_if(_voices.begin(), _voices.end(), [&](const auto& v) { return v->isVoice == voice->isVoice; });
  if (first == _voices.end()) first = _voices.begin();
  // Read from the candidate, not the new voice: if no voice of the new kind is live, the search
  // stays within the kind of the first entry.
  const bool kind = (*first)->isVoice;
  auto chosen = first;
  // A later voice of the same kind replaces the choice only when strictly better: ties keep the earlier.
  auto search = [&](auto better) {
    for (auto it = first; it != _voices.end(); ++it)
      if ((*it)->isVoice == kind && better(**it, **chosen)) chosen = it;
  };
  std::shared_ptr<AudioVoiceInstance> reported;  // whose name the line gives
  std::string message;
  bool refuse = false;
  switch (VoiceRemovalRule) {
    case VoiceRemovalRule::Oldest:
      // With play times 5, 3 and 3 the second entry is chosen; the third is not strictly smaller.
      search([](const AudioVoiceInstance& a, const AudioVoiceInstance& b) { return a.PlayTime < b.PlayTime; });
      message = "oldest voice stops";
      break;
    case VoiceRemovalRule::Farthest:
      search([](const AudioVoiceInstance& a, const AudioVoiceInstance& b) { return a.Distance() > b.Distance(); });
      // If the farthest live voice is at 20, a new one at 25 is refused, while one at exactly 20
      // still replaces it.
      if ((*chosen)->Distance() < voice->Distance()) return false;
      message = "farthest voice stops";
      break;
    case VoiceRemovalRule::LowestPriority:
      search([](const AudioVoiceInstance& a, const AudioVoiceInstance& b) { return a.Priority < b.Priority; });
      message = "voice with lowest priority stops";
      // With live priorities 5 and 2, a new voice of priority 1 is refused, but one of 2 stops the
      // live 2.
      if (voice->Priority < (*chosen)->Priority) {
        refuse = true;
        reported = voice;
      }
      break;
    case VoiceRemovalRule::DiscardNew:
      message = "new voices won't play";
      refuse = true;
      reported = *first;
      break;
  }
  // This copy keeps the record alive after its list entry is erased.
  auto victim = *chosen;
  if (!reported) reported = victim;
  Tools::TnEngineHelper::DebugToProfiler(Tools::Severity::Notification, Tools::AudioObjectType::SFX,
                                         Tools::AudioAction::VoiceLimit, Tools::AudioTriggerSource::Code,
                                         reported->LogName(), reported->Emitter(),
                                         "Voice limit of " + std::to_string(MaxVoicesLimit) + " reached, " + message);
  if (refuse) return false;
  // Erased before Stop, so a RemoveVoice call set off by the stop can't invalidate the chosen
  // iterator while it is still needed.
  _voices.erase(chosen);
  if (auto* play = victim->Instance()) play->Stop(FadeOutTime);
  _voices.push_back(voice);
  return true;
}

void VoiceLimiter::RemoveVoice(const std::shared_ptr<AudioVoiceInstance>& voice) {
  if (voice == nullptr) return;
  std::erase(_voices, voice);
}

void VoiceLimiter::Deserialize(const Engine::SerializedFields& fields) {
  VoiceRemovalRule = detail::GetEnum(fields, "VoiceRemovalRule", VoiceRemovalRule);
  // Clamped as an int before narrowing: 300 becomes 255 and 0 becomes 1, whereas a bare cast would
  // turn 256 into 0.
  MaxVoicesLimit = static_cast<std::uint8_t>(std::clamp(fields.GetInt("MaxVoicesLimit", MaxVoicesLimit), 1, 255));
  FadeOutTime = fields.GetFloat("FadeOutTime", FadeOutTime);
}

}  // namespace Tonalis::Configs
