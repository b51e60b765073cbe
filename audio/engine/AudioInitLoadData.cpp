// The start-up load list: its load step and stored fields.
#include "audio/engine/AudioInitLoadData.h"

#include <nlohmann/json.hpp>

namespace Tonalis {

void AudioInitLoadData::LoadAudioData() const {
  // Copies: a load may answer inside the call and run foreign code.
  if (LoadBanks) {
    const auto banks = Banks;
    for (const auto& bank : banks) bank.Load(nullptr, nullptr, Tools::AudioTriggerSource::Initialization);
  }
  if (PostEvents) {
    const auto events = AudioEvents;
    for (const auto& event : events) event.Play(nullptr, Tools::AudioTriggerSource::Initialization);
  }
}

void AudioInitLoadData::Deserialize(const Engine::SerializedFields& fields) {
  LoadBanks = fields.GetBool("LoadBanks", LoadBanks);
  PostEvents = fields.GetBool("PostEvents", PostEvents);
  Banks.clear();
  AudioEvents.clear();
  if (const auto& banks = fields.GetJson("Banks"); banks.is_array())
    for (const auto& bank : banks) Banks.push_back(Configs::SoundBankReference::FromJson(bank));
  if (const auto& events = fields.GetJson("AudioEvents"); events.is_array())
    for (const auto& event : events) AudioEvents.push_back(Configs::AudioEventReference::FromJson(event));
}

}  // namespace Tonalis
