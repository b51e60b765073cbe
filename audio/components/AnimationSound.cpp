// Animation event operations: condition parsing, plays on the sound source or the own object, the audio state.
#include "audio/components/AnimationSound.h"

#include "audio/engine/AudioManager.h"
#include "audio/engine/TnEngineHelper.h"
#include "platform/engine/Animation.h"
#include "platform/engine/AnimationEvent.h"
#include "platform/engine/Animator.h"
#include "platform/engine/SceneObject.h"

#include <any>
#include <vector>

namespace Tonalis::Components {
namespace {

using Trigger = Tools::AudioTriggerSource;

// Empty pieces are kept: "Step.Run" gives {"Step", "Run"}, "Step." gives {"Step", ""} and "" gives
// {""}. The list begins with one empty string, so the result has at least one part and a caller
// may use front() without a check.
std::vector<std::string> SplitAtFullStops(const std::string& text) {
  std::vector<std::string> parts{std::string()};
  for (char c : text) {
    if (c == '.')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

// The event an animation event carries, or one made of a plain text argument.
Engine::AnimationEvent EventOf(const std::any& argument) {
  // The pointer form of any_cast gives null on a type mismatch instead of throwing. An argument
  // that is neither an event nor a std::string therefore ends as a default event with an empty
  // text.
  if (const auto* event = std::any_cast<Engine::AnimationEvent>(&argument)) return *event;
  Engine::AnimationEvent made;
  if (const auto* text = std::any_cast<std::string>(&argument)) made.stringParameter = *text;
  return made;
}

}  // namespace

// The handlers capture this, so they are usable only while this object lives at the same address.
// The music and stop handlers pass on only the text, so conditions and the integer have no effect
// there.
AnimationSound::AnimationSound() {
  Answer("PlaySound", [this](const std::any& argument) { PlaySound(EventOf(argument)); });
  Answer("PlayVoice", [this](const std::any& argument) { PlayVoice(EventOf(argument)); });
  Answer("PlayMusic", [this](const std::any& argument) { PlayMusic(EventOf(argument).stringParameter); });
  Answer("StopSound", [this](const std::any& argument) { StopSound(EventOf(argument).stringParameter); });
  Answer("StopVoice", [this](const std::any& argument) { StopVoice(EventOf(argument).stringParameter); });
  Answer("StopMusic", [this](const std::any& argument) { StopMusic(EventOf(argument).stringParameter); });
}

bool AnimationSound::IsValid() const {
  const Engine::SceneObject* owner = Owner();
  return owner != nullptr && (owner->GetComponent<Engine::Animator>() != nullptr ||
                              owner->GetComponent<Engine::Animation>() != nullptr);
}

// Each matching condition counts, duplicates too: in audio state Run and animator state Walk,
// "Step.Run.Walk" and "Step.Run.Run" both give 2, while "Step.Idle" gives 0. `name` is set in
// every case, even when the result is 0.
int AnimationSound::Plays(const Engine::AnimationEvent& event, bool soundRule, std::string& name) const {
  const auto parts = SplitAtFullStops(event.stringParameter);
  name = parts.front();
  if (parts.size() >= 2) {
    const std::string_view state = NameOf(_animationAudioState);
    int plays = 0;
    // The empty check keeps the empty condition in "Step." from matching an event that carries no
    // animator state name. A condition equal to both names still counts once.
    for (std::size_t i = 1; i < parts.size(); ++i)
      if (parts[i] == state || (!event.animatorStateName.empty() && parts[i] == event.animatorStateName)) ++plays;
    return plays;
  }
  if (event.intParameter == 0) return 1;
  // The + 1 leaves 0 free to mean "always": an integer of 3 plays only while the state's value is
  // 2. With soundRule false, any integer other than 0 gives no play.
  return soundRule && event.intParameter == static_cast<int>(_animationAudioState) + 1 ? 1 : 0;
}

void AnimationSound::PlaySound(const Engine::AnimationEvent& event) {
  std::string name;
  for (int plays = Plays(event, true, name); plays > 0; --plays) {
    // Read again before each play, and ahead of GetSoundSource, so a disabled component neither
    // makes a follower nor raises its voice count.
    if (disablesound) return;
    // GetSoundSource(true) is called once per play because it also counts voices: two matches on a
    // new follower leave its VoiceCount at 2.
    AudioManager::PlaySound(name, GetSoundSource(true), 0, nullptr, Trigger::AnimationSound);
  }
}

void AnimationSound::PlayVoice(const Engine::AnimationEvent& event) {
  std::string name;
  for (int plays = Plays(event, false, name); plays > 0; --plays) {
    if (disablesound) return;
    // Voices go on the own object and not on the sound source, so no follower carries them.
    AudioManager::PlayVoice(name, Owner(), 0, nullptr, Trigger::AnimationSound);
  }
}

void AnimationSound::PlayMusic(const std::string& eventName) {
  if (!disablesound) AudioManager::PlayMusic(eventName, 0, Owner(), Trigger::AnimationSound);
}

void AnimationSound::StopSound(const std::string& eventName) {
  // Passing false keeps a stop from creating a follower or adding a voice to a live one.
  AudioManager::StopSound(eventName, GetSoundSource(false), 0.2f, Trigger::AnimationSound);
}

void AnimationSound::StopVoice(const std::string& eventName) {
  AudioManager::StopVoice(eventName, Owner(), 0.2f, Trigger::AnimationSound);
}

void AnimationSound::StopMusic(const std::string& eventName) {
  (void)eventName;  // every music stops
  AudioManager::StopMusic(0.5f, Owner(), Trigger::AnimationSound);
}

void AnimationSound::SetAnimationState(AnimationAudioState newState) {
  if (newState == _animationAudioState) return;
  _animationAudioState = newState;
  Tools::TnEngineHelper::DebugToProfiler(Tools::Severity::Notification, Tools::AudioObjectType::AudioState,
                                         Tools::AudioAction::SetValue, Trigger::AudioState,
                                         std::string(NameOf(newState)), Owner(), "");
}

}  // namespace Tonalis::Components
