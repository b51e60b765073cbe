// Start-up settings: installation and stored fields.
#include "audio/engine/AudioInitSettings.h"

#include "audio/engine/AudioInitLoadData.h"
#include "audio/engine/AudioPathSettings.h"
#include "audio/engine/ConfigFields.h"
#include "audio/engine/TnEngineHelper.h"
#include "platform/engine/AudioMixer.h"
#include "platform/engine/TextAsset.h"

#include <nlohmann/json.hpp>

namespace Tonalis {

// Holds one shared settings asset and fills it from its stored fields. The getter asks the helper
// for an asset only while none is held, so install the wanted settings before the first read. A
// later install changes what following reads get, while a pointer taken earlier still refers to
// the old asset.
std::shared_ptr<AudioInitSettings> AudioInitSettings::Instance() {
  if (instance_ == nullptr) instance_ = Tools::TnEngineHelper::GetOrCreateAsset<AudioInitSettings>("AudioInitSettings");
  return instance_;
}

void AudioInitSettings::SetInstance(std::shared_ptr<AudioInitSettings> settings) { instance_ = std::move(settings); }

void AudioInitSettings::ResetForTests() {
  instance_.reset();
  Initialized = false;
}

void AudioInitSettings::Deserialize(const Engine::SerializedFields& fields) {
  DisableAudio = fields.GetBool("DisableAudio", DisableAudio);
  UseMicrophone = fields.GetBool("UseMicrophone", UseMicrophone);
  UseMidi = fields.GetBool("UseMidi", UseMidi);
  MultiLanguages = fields.GetBool("MultiLanguages", MultiLanguages);
  PathSettings = fields.GetAsset<AudioPathSettings>("PathSettings");
  audioInitLoadData = fields.GetAsset<AudioInitLoadData>("audioInitLoadData");
  DebugLogLevel = detail::GetEnum(fields, "DebugLogLevel", DebugLogLevel);
  // The mixer: a description inline, or a text asset holding one.
  const auto& mixer = fields.GetJson("AudioMixer");
  // A text asset wins over an inline object and gives the mixer its own name. An inline one is
  // named after these settings, so Main gives MainMixer. With neither, the mixer already held
  // stays.
  if (auto text = fields.GetAsset<Engine::TextAsset>("AudioMixer"))
    AudioMixer = Engine::AudioMixer::FromJson(text->Name(), text->Text());
  else if (mixer.is_object())
    AudioMixer = Engine::AudioMixer::FromJson(Name() + "Mixer", mixer.dump());
}

}  // namespace Tonalis
