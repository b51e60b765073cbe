// Start-up settings of the middleware, and the start-up itself.
#pragma once

#include "audio/engine/AudioEnums.h"
#include "platform/engine/SettingsAsset.h"

#include <memory>

namespace Engine {
class AudioMixer;
}

namespace Tonalis {

class AudioInitLoadData;
class AudioPathSettings;

class AudioInitSettings : public Engine::SettingsAsset {
 public:
  static constexpr const char* TypeName = "AudioInitSettings";

  bool DisableAudio = false;    // false; copied to the facade; when set, start-up stops there
  bool UseMicrophone = false;   // false; add the microphone input object
  bool UseMidi = false;         // false; add the MIDI input object and drive MIDI each frame
  bool MultiLanguages = false;  // false; voice banks load per voice language
  std::shared_ptr<Engine::AudioMixer> AudioMixer;       // null; installed as the facade's mixer
  std::shared_ptr<AudioPathSettings> PathSettings;      // null; installed as the path settings
  std::shared_ptr<AudioInitLoadData> audioInitLoadData; // null; what to load and post at start-up
  Tools::Severity DebugLogLevel = Tools::Severity::Error;  // Error; installed as the log level

  // Set once start-up has run; never cleared.
  static inline bool Initialized = false;

  // The installed settings; an empty asset (created with a warning) when none was installed.
  static std::shared_ptr<AudioInitSettings> Instance();
  static void SetInstance(std::shared_ptr<AudioInitSettings> settings);
  // Starts the middleware once; with `loadData`, runs the load list's step.
  static void Initialize(bool loadData = false);

  static void ResetForTests();

 protected:
  void Deserialize(const Engine::SerializedFields& fields) override;

 private:
  static inline std::shared_ptr<AudioInitSettings> instance_;  // null until installed or first asked for
};

}  // namespace Tonalis
