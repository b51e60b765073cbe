// Building an audio clip's behaviour and the clip's editor helpers.
#include "audio/components/AudioTimelineClip.h"

#include "audio/components/AudioTimelineComponent.h"
#include "audio/components/TimelineSound.h"
#include "audio/components/TnComponent.h"
#include "audio/engine/TnEngineHelper.h"
#include "platform/engine/SceneObject.h"

namespace Tonalis::Timeline {

// Only the events decide; a clip that holds nothing but switches is not valid.
bool AudioTimelineClip::IsValid() const {
  return Components::TnComponent::AnyValid(StartEvents) || Components::TnComponent::AnyValid(EndEvents);
}

std::unique_ptr<Engine::PlayableBehaviour> AudioTimelineClip::CreatePlayable(Engine::PlayableDirector& director,
                                                                             Engine::SceneObject& owner) {
  (void)director;
  auto* sound = Tools::TnEngineHelper::GetOrAddComponent<Components::TimelineSound>(&owner);
  _timelineSound = Engine::Handle<Components::TimelineSound>(sound);
  Engine::SceneObject* emitter = nullptr;
  // EmitterIndex counts from 1: with two emitters, 2 picks Emitters[1], while 0 and 3 leave
  // `emitter` null. An entry whose object is gone gives null too, and Setup then falls back to the
  // timeline's own object.
  if (sound != nullptr && EmitterIndex >= 1 && EmitterIndex <= static_cast<int>(sound->Emitters.size()))
    emitter = sound->Emitters[static_cast<std::size_t>(EmitterIndex - 1)].Get();
  auto behaviour = std::make_unique<AudioTimelineComponent>();
  // The behaviour shares ownership, so the clip outlives it. This requires the clip itself to be
  // held by a shared_ptr.
  behaviour->Setup(std::static_pointer_cast<AudioTimelineClip>(shared_from_this()), emitter, owner);
  return behaviour;
}

std::vector<std::string> AudioTimelineClip::GetEmitterNames() const {
  // A name's place in this list equals its EmitterIndex, with "Timeline" at 0. Missing emitters
  // keep a placeholder so that later names do not shift.
  std::vector<std::string> names{"Timeline"};
  if (auto* sound = _timelineSound.Get())
    for (const auto& emitter : sound->Emitters)
      names.push_back(emitter.Get() != nullptr ? emitter->Name() : "Emitter is Missing!");
  return names;
}

std::string AudioTimelineClip::AutoRename() const {
  if (!StartEvents.empty()) return StartEvents.front().Name;
  if (!EndEvents.empty()) return EndEvents.front().Name;
  return "Empty Audio Clip";
}

}  // namespace Tonalis::Timeline
