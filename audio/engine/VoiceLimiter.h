// Voice limiters: a shared cap on live voices of every event that uses one, with the rule that picks a voice to stop or refuses the new one.
#pragma once

#include "audio/engine/AudioConfig.h"
#include "audio/engine/AudioEnums.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tonalis::Configs {

struct AudioVoiceInstance;

// Stored as settings of type "VoiceLimiter". One asset can serve sound and voice events of many banks;
// its voice list lives only at run time. Main thread only.
class VoiceLimiter : public AudioConfig {
 public:
  static constexpr const char* TypeName = "VoiceLimiter";

  Configs::VoiceRemovalRule VoiceRemovalRule = Configs::VoiceRemovalRule::Oldest;  // Oldest
  std::vector<std::shared_ptr<AudioVoiceInstance>> _voices;      // empty; live voices in order of admission
  std::shared_ptr<AudioVoiceInstance> newVoice;                  // none; the last voice that met a full list
  std::uint8_t MaxVoicesLimit = 16;                              // 16; at least 1 (0 counts as 1)
  float FadeOutTime = 0.1f;                                      // 0.1 s; fade of a stopped victim

  // True when admitted: room left, or the rule stopped a victim (faded over FadeOutTime, out of the list
  // at once). False when the rule refuses the new voice.
  bool AddVoice(const std::shared_ptr<AudioVoiceInstance>& voice);
  void RemoveVoice(const std::shared_ptr<AudioVoiceInstance>& voice);

  void CleanUp() override { _voices.clear(); }
  bool IsValid() const override { return true; }

 protected:
  void Deserialize(const Engine::SerializedFields& fields) override;

 private:
  // Drops entries whose play is gone.
  void Prune();
};

}  // namespace Tonalis::Configs
