// Mixer snapshots: a named set of every group setting of one mixer, transitioned to over time.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/AudioMixerGroup.h"
#include "platform/engine/Object.h"

namespace Engine {

// A snapshot holds a value for every group setting of its mixer (made from the mixer's values at the
// time it was added). Transitioning moves each setting linearly, in its unit (decibels, Hz, Q), from
// its value now to the snapshot's over the given seconds of rendered audio; 0 s jumps at the next block.
// Settings an exposed parameter holds (AudioMixer::SetFloat) keep the parameter's value until it is
// cleared. Made and owned by its mixer.
class AudioMixerSnapshot : public Object {
 public:
  // Made only by AudioMixer.
  AudioMixerSnapshot(AudioMixer* mixer, std::string name);

  const std::string& Name() const { return name_; }
  std::shared_ptr<AudioMixer> Mixer() const;

  // The snapshot's value for a setting; false when the group is not of this snapshot's mixer or has no
  // such setting.
  bool GetValue(const AudioMixerGroup& group, AudioMixerProperty property, float& value) const;
  bool SetValue(const AudioMixerGroup& group, AudioMixerProperty property, float value);

  // Starts the transition from the mixer's present values to this snapshot's, replacing a transition
  // under way. Negative seconds count as 0.
  void TransitionTo(float seconds);

 private:
  friend class AudioMixer;

  AudioMixer* mixer_;  // non-owning: the mixer that owns this snapshot
  std::string name_;   // the snapshot's name
  int index_ = 0;      // 0; position in the mixer's list of snapshots
};

}  // namespace Engine
