// Start and end actions of an audio timeline clip.
#include "audio/components/AudioTimelineComponent.h"

#include "audio/components/AudioEmitter3D.h"
#include "audio/components/AudioTimelineClip.h"
#include "audio/components/GlobalAudioEmitter.h"
#include "platform/engine/PlayableDirector.h"
#include "platform/engine/SceneObject.h"

namespace Tonalis::Timeline {
namespace {

using Trigger = Tools::AudioTriggerSource;

// In the global case `emitter` is not used.
void SetSwitches(const std::vector<Configs::SetSwitchReference>& switches, bool global, Engine::SceneObject* emitter) {
  for (const auto& reference : switches) {
    if (global)
      reference.SetValueGlobal(Trigger::AudioTimelineClip);
    else
      reference.SetValue(emitter, Trigger::AudioTimelineClip);
  }
}

}  // namespace

void AudioTimelineComponent::Setup(std::shared_ptr<AudioTimelineClip> clip, Engine::SceneObject* emitter,
                                   Engine::SceneObject& owner) {
  _component = std::move(clip);
  _director = Engine::Handle<Engine::PlayableDirector>(owner.GetComponent<Engine::PlayableDirector>());
  // The end time is copied, so a later change of the clip's EndTime does not reach this behaviour
  // until Setup runs again.
  _endTime = _component != nullptr ? _component->EndTime : 0;
  Engine::SceneObject* target = nullptr;
  if (emitter != nullptr) {
    auto* carrier = emitter->GetComponent<Components::AudioEmitter3D>();
    // False asks for the source without making a follower or counting a voice. If the component
    // has not chosen one yet, this call fixes it: the global emitter when both of its flags are
    // off, otherwise its own object. An emitter object without such a component is used directly.
    target = carrier != nullptr ? carrier->GetSoundSource(false) : emitter;
  } else {
    auto* carrier = owner.GetComponent<Components::AudioEmitter3D>();
    target = carrier != nullptr ? carrier->GetSoundSource(false) : Components::GlobalAudioEmitter::SceneObject();
  }
  _emitter = Engine::Handle<Engine::SceneObject>(target);
}

void AudioTimelineComponent::OnBehaviourPlay(Engine::PlayableDirector& director) {
  (void)director;
  Engine::SceneObject* emitter = _emitter.Get();
  // The _started check keeps a resume after a pause in mid-clip from running the start actions
  // twice.
  if (emitter == nullptr || _started || _component == nullptr) return;
  _started = true;
  // The local copy keeps the clip alive through the loops, even if _component is replaced
  // meanwhile.
  const auto clip = _component;
  SetSwitches(clip->StartSwitches, clip->GlobalSwitch, emitter);
  for (const auto& event : clip->StartEvents) event.Post(emitter, Trigger::AudioTimelineClip);
}

void AudioTimelineComponent::OnBehaviourPause(Engine::PlayableDirector& director) {
  (void)director;
  Engine::SceneObject* emitter = _emitter.Get();
  if (emitter == nullptr || _component == nullptr) return;
  auto* player = _director.Get();
  // With an end time of 8, a pause at 5 is not finished and one at 8 is. A time of 0 counts only
  // after a start, which tells a stopped timeline from one that has not reached the clip; the
  // other two cases do not look at _started.
  const bool finished = player == nullptr || player->Time() >= _endTime || (player->Time() == 0 && _started);
  if (!finished) return;
  // Cleared so that the next play runs the start actions again, for example when the timeline is
  // replayed.
  _started = false;
  const auto clip = _component;
  SetSwitches(clip->EndSwitches, clip->GlobalSwitch, emitter);
  for (const auto& event : clip->EndEvents) event.Post(emitter, Trigger::AudioTimelineClip);
}

}  // namespace Tonalis::Timeline
