// Animation states by name.
#include "platform/engine/Animation.h"

#include "platform/engine/ComponentTypes.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

namespace Engine {
namespace {

// Runs with the static initialisers of this file, which the linker keeps whenever a program uses the
// type (its destructor, defined here, carries the type's identity).
[[maybe_unused]] const bool registered = [] {
  ComponentTypes::Register<Animation>("Animation", [](Animation& animation, const SerializedFields& fields) {
    const auto& clips = fields.GetJson("clips");
    // A value that is not an array adds no states.
    if (!clips.is_array()) return;
    // An entry without a string name is skipped, and a missing or non-numeric length becomes 0.
    // These states carry no clip, so Play with such a name returns false.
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
  // Written as a negated test so that NaN ends as 0 too, along with negative lengths.
  if (!(length > 0)) length = 0;
  for (auto& state : states_)
    if (state.name == name) {
      // Only the length changes: a clip already held under this name stays.
      state.length = length;
      return;
    }
  states_.push_back({name, length, nullptr});
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip, const std::string& name) {
  if (clip == nullptr) {
    LogConsole::LogError("Animation.AddClip: no clip for \"" + name + "\"");
    return;
  }
  // Finds or appends the state first, so the loop below has one to give the clip to. The length is
  // copied now; a later SetLength on the clip does not reach the state.
  AddClip(name, clip->Length());
  for (auto& state : states_)
    if (state.name == name) state.clip = std::move(clip);
}

std::shared_ptr<AnimationClip> Animation::GetClip(const std::string& name) const {
  const AnimationState* state = GetState(name);
  return state != nullptr ? state->clip : nullptr;
}

bool Animation::StartPlaying(std::shared_ptr<AnimationClip> clip) {
  // A refused start leaves whatever was playing untouched.
  if (clip == nullptr) return false;
  playing_ = std::move(clip);
  time_ = 0;
  fresh_ = true;
  // The first pose is applied at once, without asking Animates, so the object does not wait for
  // the next update to show it.
  if (Owner() != nullptr) playing_->SampleAnimation(*Owner(), 0);
  return true;
}

bool Animation::Play() { return StartPlaying(clip_); }

bool Animation::Play(const std::string& name) { return StartPlaying(GetClip(name)); }

void Animation::OnStart() {
  if (playAutomatically_ && clip_ != nullptr && playing_ == nullptr) Play();
}

bool Animation::Animates() const {
  if (cullingType_ == AnimationCullingType::AlwaysAnimate) return true;
  SceneObject* owner = Owner();
  if (owner == nullptr) return false;
  // O(objects below): the renderers on the object and its descendants.
  std::vector<SceneObject*> pending{owner};
  while (!pending.empty()) {
    SceneObject* object = pending.back();
    pending.pop_back();
    for (Renderer* renderer : object->GetComponents<Renderer>())
      if (renderer->IsVisible()) return true;
    pending.insert(pending.end(), object->Children().begin(), object->Children().end());
  }
  return false;
}

void Animation::OnUpdate() {
  if (playing_ == nullptr || Owner() == nullptr) return;
  const float from = time_;
  // The time is not wrapped here and keeps growing over the loops. With a looping clip of 2
  // seconds, a step from 1.8 to 2.3 samples the pose at 0.3, while the events get the unwrapped
  // range.
  time_ += Time::DeltaTime();
  WrapMode mode = playing_->GetWrapMode();
  bool loops = mode == WrapMode::Loop || mode == WrapMode::PingPong;
  if (Animates()) playing_->SampleAnimation(*Owner(), playing_->WrapTime(time_));
  // A copy: a handler may stop the play or change the clip.
  const std::shared_ptr<AnimationClip> clip = playing_;
  const float length = clip->Length();
  // Cleared before the events fire: a handler that starts a new play sets the flag again, and
  // clearing it afterwards would lose that.
  const bool includeFrom = std::exchange(fresh_, false);
  AnimationEvent::Fire(*Owner(), clip->Events(), from, loops ? time_ : std::min(time_, length), includeFrom, length,
                       loops, {});
  // A handler may have stopped the play, and the next line would then read a null clip. If it
  // switched clips, the time already belongs to the new one.
  if (playing_ != clip || Owner() == nullptr) return;
  // ClampForever stays playing at its last pose, so IsPlaying remains true until Stop or another
  // clip.
  if (!loops && mode != WrapMode::ClampForever && time_ >= playing_->Length()) playing_ = nullptr;
}

const AnimationState* Animation::GetState(const std::string& name) const {
  for (const auto& state : states_)
    if (state.name == name) return &state;
  return nullptr;
}

}  // namespace Engine
