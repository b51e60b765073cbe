// The sub-mixer ducking component.
#include "audio/components/MixerController.h"

#include "audio/components/GlobalAudioEmitter.h"
#include "audio/engine/AudioManager.h"
#include "platform/engine/AudioMixer.h"

namespace Tonalis::Components {

// The three names are formed once here, so "Music" gives "MusicCutoff", "MusicResonance" and
// "MusicVolume". With an empty subMixerName they stay empty, and Apply takes an empty name as the
// sign to skip that step.
void MixerController::OnWake() {
  if (subMixerName.empty()) return;
  cutoffName = subMixerName + "Cutoff";
  resonanceName = subMixerName + "Resonance";
  mixerVolName = subMixerName + "Volume";
}

void MixerController::OnEnable() { Apply(true); }
void MixerController::OnDisable() { Apply(false); }

void MixerController::Apply(bool ducked) {
  auto& mixer = AudioManager::AudioMixer;
  // Disabling writes a fixed 22000 here, not the value the parameter had before the component was
  // enabled.
  if (!cutoffName.empty() && mixer != nullptr) mixer->SetFloat(cutoffName, ducked ? cutoffFreq : 22000.0f);
  if (!resonanceName.empty() && mixer != nullptr)
    if (auto snapshot = mixer->FindSnapshot(resonanceName)) snapshot->TransitionTo(resonance);
  if (mixerVolName.empty()) return;
  // Both ends of the volume ramp are computed from the music volume in decibels. With m = 0 and
  // fadevol = 10, enabling passes 0 and -10, and disabling passes -10 and 0.
  const float m = AudioManager::LinearToDecibel(AudioManager::MusicVolume());
  if (ducked)
    GlobalAudioEmitter::SetAudioMixerVolume(mixerVolName, m, m - fadevol, fadetime);
  else
    GlobalAudioEmitter::SetAudioMixerVolume(mixerVolName, m - fadevol, m, fadetime);
}

}  // namespace Tonalis::Components
