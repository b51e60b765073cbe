// Mixer groups.
#include "platform/engine/AudioMixerGroup.h"

#include "platform/engine/AudioMixer.h"

namespace Engine {

// Joins the parent's finished path to the group's own name, so "Master" and "Music" give
// "Master/Music", and turns the raw mixer pointer into a shared one on request.
AudioMixerGroup::AudioMixerGroup(AudioMixer* mixer, AudioMixerGroup* parent, std::string name)
    : mixer_(mixer), parent_(parent), name_(std::move(name)) {
  path_ = parent != nullptr ? parent->path_ + "/" + name_ : name_;
}

std::shared_ptr<AudioMixer> AudioMixerGroup::Mixer() const {
  if (mixer_ == nullptr) return nullptr;
  return std::static_pointer_cast<AudioMixer>(mixer_->weak_from_this().lock());
}

}  // namespace Engine
