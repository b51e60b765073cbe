// Path settings of the middleware: the folder bank addresses are formed from, and the editor's import settings kept with it.
#pragma once

#include "audio/engine/AudioEnums.h"
#include "platform/engine/AnimationCurve.h"
#include "platform/engine/SettingsAsset.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Tonalis {

// Only BuildAssetsPath affects the running system; the rest are editor settings kept for completeness.
class AudioPathSettings : public Engine::SettingsAsset {
 public:
  static constexpr const char* TypeName = "AudioPathSettings";
  using AudioSampleRateSetting = Tonalis::AudioSampleRateSetting;

  std::string AudioResourcesPath = "Resources/Audio";  // editor source folder
  std::string BuildAssetsPath = "Resources/Audio";     // folder the bank and instrument paths derive from
  std::string StartScenePath;                          // empty; editor only
  GizmosColor GizmosSphereColor = GizmosColor::Red;    // Red; editor only
  bool GizmosIconScaling = true;                       // true; editor only
  int MusicQuality = 40, AmbienceQuality = 30, VoiceQuality = 20, UIQuality = 30, OthersQuality = 20;  // editor import
  int MusicComFormat = 1, VoiceComFormat = 1, AmbienceComFormat = 1, UIComFormat = 1, OthersComFormat = 1;  // 1: Vorbis
  int MusicLoadType = 2, VoiceLoadType = 2, AmbienceLoadType = 2, UILoadType = 1, OthersLoadType = 1;  // 2 streaming, 1 compressed
  AudioSampleRateSetting MusicSampleRateSetting = AudioSampleRateSetting::OptimizeSampleRate;
  std::uint32_t MusicSampleRateOverride = 48000;
  AudioSampleRateSetting VoiceSampleRateSetting = AudioSampleRateSetting::OptimizeSampleRate;
  std::uint32_t VoiceSampleRateOverride = 48000;
  AudioSampleRateSetting AmbienceSampleRateSetting = AudioSampleRateSetting::OptimizeSampleRate;
  std::uint32_t AmbienceSampleRateOverride = 48000;
  AudioSampleRateSetting UISampleRateSetting = AudioSampleRateSetting::OptimizeSampleRate;
  std::uint32_t UISampleRateOverride = 48000;
  AudioSampleRateSetting OthersSampleRateSetting = AudioSampleRateSetting::OptimizeSampleRate;
  std::uint32_t OthersSampleRateOverride = 48000;
  float MinDistance = 1, MaxDistance = 50, SpatialBlend = 1, SpreadWidth = 0;  // editor defaults of new sources
  int RollOffMode = 0;                                 // 0; the engine's roll-off mode
  Engine::AnimationCurve AttenuationCurve;             // no keys; editor default of new sources
  int StreamDurationThreshold = 5;                     // 5; seconds

  // BuildAssetsPath + "/SoundBanks" and BuildAssetsPath + "/Instruments".
  std::string SoundBanksPath() const { return BuildAssetsPath + "/SoundBanks"; }
  std::string MusicInstrumentsPath() const { return BuildAssetsPath + "/Instruments"; }

  // The installed settings; an empty asset (created with a warning) when none was installed.
  static std::shared_ptr<AudioPathSettings> Instance();
  static void SetInstance(std::shared_ptr<AudioPathSettings> settings);
  static void ResetForTests();

 protected:
  void Deserialize(const Engine::SerializedFields& fields) override;

 private:
  static inline std::shared_ptr<AudioPathSettings> instance_;  // null until installed or first asked for
};

}  // namespace Tonalis
