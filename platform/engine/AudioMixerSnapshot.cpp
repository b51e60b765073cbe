// Mixer snapshots.
#include "platform/engine/AudioMixerSnapshot.h"

#include "platform/engine/AudioMixer.h"

namespace Engine {

// Reads and writes the mixer's snapshotValues_ table, where this snapshot's index_ picks the set,
// then the group's index and the property's enum value pick the number. The values live in the
// mixer, which also runs the transitions.
AudioMixerSnapshot::AudioMixerSnapshot(AudioMixer* mixer, std::string name) : mixer_(mixer), name_(std::move(name)) {}

std::shared_ptr<AudioMixer> AudioMixerSnapshot::Mixer() const {
  if (mixer_ == nullptr) return nullptr;
  return std::static_pointer_cast<AudioMixer>(mixer_->weak_from_this().lock());
}

bool AudioMixerSnapshot::GetValue(const AudioMixerGroup& group, AudioMixerProperty property, float& value) const {
  const int g = mixer_->IndexOf(group);
  // Volume applies to every group of the mixer, the low-pass settings only to a group that has
  // one; on false, value stays untouched.
  if (g < 0 || (property != AudioMixerProperty::Volume && !group.HasLowPass())) return false;
  value = mixer_->snapshotValues_[index_][g][static_cast<int>(property)];
  return true;
}

bool AudioMixerSnapshot::SetValue(const AudioMixerGroup& group, AudioMixerProperty property, float value) {
  const int g = mixer_->IndexOf(group);
  if (g < 0 || (property != AudioMixerProperty::Volume && !group.HasLowPass())) return false;
  mixer_->snapshotValues_[index_][g][static_cast<int>(property)] = AudioMixer::ClampValue(property, value);
  return true;
}

void AudioMixerSnapshot::TransitionTo(float seconds) { mixer_->StartTransition(index_, seconds); }

}  // namespace Engine
