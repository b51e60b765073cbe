// Animation states by name.
#include "platform/engine/Animation.h"

#include "platform/engine/ComponentTypes.h"

#include <nlohmann/json.hpp>

namespace Engine {
namespace {

// Runs with the static initialisers of this file, which the linker keeps whenever a program uses the
// type (its destructor, defined here, carries the type's identity).
[[maybe_unused]] const bool registered = [] {
  ComponentTypes::Register<Animation>("Animation", [](Animation& animation, const SerializedFields& fields) {
    const auto& clips = fields.GetJson("clips");
    if (!clips.is_array()) return;
    for (const auto& clip : clips)
      if (clip.is_object() && clip.contains("name") && clip["name"].is_string())
        animation.AddClip(clip["name"].get<std::string>(),
                          clip.contains("length") && clip["length"].is_number() ? clip["length"].get<float>() : 0.0f);
  });
  return true;
}();

}  // namespace

Animation::~Animation() = default;

void Animation::AddClip(const std::string& name, float length) {
  if (!(length > 0)) length = 0;
  for (auto& state : states_)
    if (state.name == name) {
      state.length = length;
      return;
    }
  states_.push_back({name, length});
}

const AnimationState* Animation::GetState(const std::string& name) const {
  for (const auto& state : states_)
    if (state.name == name) return &state;
  return nullptr;
}

}  // namespace Engine
