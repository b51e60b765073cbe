// The start-up load list: banks to load and events to post when the middleware starts.
#pragma once

#include "audio/engine/AudioReferences.h"
#include "platform/engine/SettingsAsset.h"

#include <vector>

namespace Tonalis {

class AudioInitLoadData : public Engine::SettingsAsset {
 public:
  static constexpr const char* TypeName = "AudioInitLoadData";
  static constexpr const char* Address = "Audio/Configs/AudioInitLoadData";

  bool LoadBanks = true;                               // true; load every entry of Banks
  std::vector<Configs::SoundBankReference> Banks;      // empty; loaded by name, in order
  bool PostEvents = false;                             // false; post every entry of AudioEvents
  std::vector<Configs::AudioEventReference> AudioEvents;  // empty; played by kind, in order

  // Loads the banks, then posts the events (no object, trigger Initialization).
  void LoadAudioData() const;

 protected:
  void Deserialize(const Engine::SerializedFields& fields) override;
};

}  // namespace Tonalis
