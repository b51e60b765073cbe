// Mixer groups: one node of a mixer's group tree, with the volume (and low-pass) applied to what is routed to it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AudioBiquad.h"
#include "platform/engine/Object.h"

namespace Engine {

class AudioMixer;

// What a group's settings are; exposed parameters and snapshots address them.
enum class AudioMixerProperty {
  Volume,            // decibels, -80 (silence) .. 20; 0 by default
  LowPassCutoff,     // Hz, 10 .. 22000, of the group's low-pass; 22000 by default
  LowPassResonance,  // Q, 1 .. 10, of the group's low-pass; 1 by default
};

// A group mixes the sources routed to it and its child groups, runs the sum through its low-pass (when
// it has one) and its volume, and passes the result to its parent; the root group "Master" passes it to
// the render's output. So a source hears the chain of gains from its group up to the master.
// Made and owned by its mixer; holders keep std::weak_ptr (sources do) or std::shared_ptr. A source
// routed to a group whose mixer is gone plays to the render's output directly.
class AudioMixerGroup : public Object {
 public:
  // Made only by AudioMixer.
  AudioMixerGroup(AudioMixer* mixer, AudioMixerGroup* parent, std::string name);

  const std::string& Name() const { return name_; }
  // "Master", "Master/Music", "Master/Music/Battle": the names from the root down, joined by "/".
  const std::string& Path() const { return path_; }
  // The mixer that owns the group, or null once it is gone.
  std::shared_ptr<AudioMixer> Mixer() const;
  AudioMixerGroup* Parent() const { return parent_; }
  const std::vector<AudioMixerGroup*>& Children() const { return children_; }
  // Whether the group runs a low-pass section (given it by the mixer's description).
  bool HasLowPass() const { return hasLowPass_; }

 private:
  friend class AudioMixer;
  friend class AudioRender;

  AudioMixer* mixer_;                      // non-owning: the mixer that owns this group
  AudioMixerGroup* parent_;                // non-owning: the parent group in the same mixer; null for Master
  std::string name_;                       // the group's own name
  std::string path_;                       // the names from the root down, "/"-joined
  std::vector<AudioMixerGroup*> children_; // non-owning: child groups, in order of adding
  bool hasLowPass_ = false;                // false; the group filters its sum
  int index_ = 0;                          // 0; position in the mixer's pre-order list of groups
  std::vector<float> bus_;                 // empty; the render's sum for this group, stereo, grows only
  AudioBiquad lowPass_;                    // the render's low-pass section for this group
  float lastGain_ = -1;                    // -1 (none yet); the last block's linear gain, to ramp from
};

}  // namespace Engine
