// Adding the sound events to legacy clips and removing them again.
#include "audio/components/LegacyAnimationSound.h"

#include "platform/engine/Animation.h"
#include "platform/engine/AnimationEvent.h"
#include "platform/engine/SceneObject.h"

namespace Tonalis::Components {

// Places sound events on the timelines of legacy animation clips. At start each entry's clip is
// looked up by name and given an animation event that carries the sound's name as text and the
// function to call, as chosen by FunctionName. On destruction the same names are used to find the
// events and take them out, so an entry's ClipName and event name must stay unchanged in between.
bool LegacyAnimationSound::IsValid() const {
  for (const auto& entry : AudioEvents)
    if (entry.AudioEvent.IsValid()) return true;
  return false;
}

std::string LegacyAnimationSound::FunctionName(Configs::AudioEventAction action, Configs::AudioEventType type) {
  const bool play = action == Configs::AudioEventAction::Play;
  if (!play && action != Configs::AudioEventAction::Stop) return {};
  switch (type) {
    case Configs::AudioEventType::SFX: return play ? "PlaySound" : "StopSound";
    case Configs::AudioEventType::Music: return play ? "PlayMusic" : "StopMusic";
    case Configs::AudioEventType::Voice: return play ? "PlayVoice" : "StopVoice";
  }
  // Reached for a type outside the three cases; the empty name makes HandleStartEvent skip the
  // entry.
  return {};
}

void LegacyAnimationSound::HandleStartEvent() {
  RunStartStep();
  Engine::SceneObject* owner = Owner();
  auto* animation = owner != nullptr ? owner->GetComponent<Engine::Animation>() : nullptr;
  // FrameRate is the divisor for the event time below, so zero or less ends the step here.
  if (animation == nullptr || FrameRate <= 0) return;
  for (const auto& entry : AudioEvents) {
    auto clip = animation->GetClip(entry.ClipName);
    if (clip == nullptr) continue;
    const std::string& name = entry.AudioEvent.Name;
    bool present = false;
    // The name alone is compared, not the time: a second entry with the same name in the same clip
    // is skipped even if its frame differs.
    for (const auto& event : clip->Events()) present = present || event.stringParameter == name;
    if (present) continue;
    const std::string function = FunctionName(entry.AudioEvent.Action, entry.AudioEvent.Type);
    if (function.empty()) continue;
    Engine::AnimationEvent event;
    // Frame 15 at 30 frames per second lands at 0.5 s. The casts keep the division from truncating
    // to whole seconds.
    event.time = static_cast<float>(entry.Frame) / static_cast<float>(FrameRate);
    event.stringParameter = name;
    event.functionName = function;
    clip->AddEvent(std::move(event));
  }
}

void LegacyAnimationSound::HandleDestroyEvent() {
  Engine::SceneObject* owner = Owner();
  auto* animation = owner != nullptr ? owner->GetComponent<Engine::Animation>() : nullptr;
  if (animation == nullptr) return;
  for (auto entry = AudioEvents.rbegin(); entry != AudioEvents.rend(); ++entry) {
    auto clip = animation->GetClip(entry->ClipName);
    if (clip == nullptr) continue;
    // A copy is edited and then handed back through SetEvents.
    auto events = clip->Events();
    for (auto event = events.rbegin(); event != events.rend(); ++event)
      if (event->stringParameter == entry->AudioEvent.Name) {
        // The base of a reverse iterator points one element past the one it refers to, so it is
        // advanced once to erase the matched event itself.
        events.erase(std::next(event).base());
        clip->SetEvents(std::move(events));
        // Leaving the loop is required, since the erase invalidated the iterator and the list has
        // been moved from. One event is removed per entry.
        break;
      }
  }
  TnTriggerHandler::HandleDestroyEvent();
}

}  // namespace Tonalis::Components
