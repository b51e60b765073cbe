// Clip nodes: a play adds its per-play component to the emitting object; controls reach that object's plays.
#include "audio/engine/SoundContainer.h"

#include "audio/engine/AudioEventInstance.h"
#include "audio/engine/AudioManager.h"
#include "audio/engine/ConfigFields.h"
#include "audio/engine/EmitterManager.h"
#include "audio/engine/LiveList.h"
#include "audio/engine/RandomLoopClipsInstance.h"
#include "audio/engine/SoundRandomContainer.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/SceneObject.h"

namespace Tonalis::Configs {

// Starts and controls the plays of one audio clip. Play passes its checks, takes a voice, adds an
// instance component to the emitting object, then initialises and starts it; an empty result means
// that nothing plays. The instance registers itself through AddInstance during its Init and leaves
// through RemoveInstance, so the list of playing instances is what the stop, mute and pause
// controls work on.
std::string SoundClip::Play(Engine::SceneObject* soundSource, float fadeInTime, EndCallback endCallback) {
  if (!PassesProbability(Probability)) return {};
  if (soundSource == nullptr || soundSource->IsDestroyed() || !AudioManager::SoundEnabled()) return {};
  // A clip config without an audio clip plays nothing rather than a play that ends at once.
  if (Clip == nullptr) return {};
  // The voice is taken only after the checks above, so a play dropped by probability or a missing
  // clip uses none.
  VoiceCounts::Ticket ticket;
  if (!TakeVoice(soundSource, endCallback, ticket)) return {};
  auto self = std::static_pointer_cast<SoundClip>(shared_from_this());
  auto parent = std::dynamic_pointer_cast<SoundRandomContainer>(ParentContainer.lock());
  SoundClipInstance* instance = nullptr;
  // The container that holds the clip decides the component: under a looping random container the
  // play must be able to chain further clips.
  if (parent && parent->loop)
    instance = soundSource->AddComponent<RandomLoopClipsInstance>();
  else
    instance = soundSource->AddComponent<SoundClipInstance>();
  // Init has to come before Play, since it creates the audio source that Play starts.
  instance->Init(self, soundSource);
  // The clip's own fade wins when it is set: 0.5 here against a requested 2 gives 0.5, while 0
  // here gives 2.
  const float fade = FadeInTime > 0 ? FadeInTime : fadeInTime;
  if (!instance->Play(fade, std::move(endCallback))) {
    // The instance's voice limiter refused the play, so the component is stopped without a fade
    // and the voice taken above is given back.
    instance->Stop(0);
    VoiceCounts::Release(ticket);
    return {};
  }
  return Clip->Name();
}

// Play answers the audio clip's name; this turns it into the name of the node and keeps empty as
// the sign of failure.
std::string SoundClip::PlayChosen(Engine::SceneObject* soundSource, float fadeInTime, const EndCallback& endCallback, int) {
  return Play(soundSource, fadeInTime, endCallback).empty() ? std::string() : Name();
}

std::vector<SoundClipInstance*> SoundClip::PlayingInstances() const { return detail::Live(_playingInstances); }

using Request = AudioEventInstance::Request;

void SoundClip::Stop(Engine::SceneObject* soundSource, float fadeOutTime) {
  detail::ApplyOn(_playingInstances, soundSource, Request::Stop, FadeOutTime > 0 ? FadeOutTime : fadeOutTime);
}
// PlayingInstances returns a separate vector, so a play that unregisters while stopping does not
// disturb this loop.
void SoundClip::StopAll(float fadeOutTime) {
  for (auto* play : PlayingInstances()) play->Stop(fadeOutTime);
}
void SoundClip::Mute(Engine::SceneObject* soundSource, float t) { detail::ApplyOn(_playingInstances, soundSource, Request::Mute, t); }
void SoundClip::UnMute(Engine::SceneObject* soundSource, float t) { detail::ApplyOn(_playingInstances, soundSource, Request::UnMute, t); }
void SoundClip::Pause(Engine::SceneObject* soundSource, float t) { detail::ApplyOn(_playingInstances, soundSource, Request::Pause, t); }
void SoundClip::Resume(Engine::SceneObject* soundSource, float t) { detail::ApplyOn(_playingInstances, soundSource, Request::Resume, t); }

// The play is entered both here and with the emitter manager, and RemoveInstance has to undo both.
void SoundClip::AddInstance(SoundClipInstance* instance) {
  if (instance == nullptr) return;
  _playingInstances.emplace_back(instance);
  EmitterManager::AddSoundInstance(instance);
}

void SoundClip::RemoveInstance(SoundClipInstance* instance) {
  detail::Remove(_playingInstances, instance);
  EmitterManager::RemoveSoundInstance(instance);
}

void SoundClip::Init() {
  _playingInstances.clear();
  if (Clip)
    Clip->LoadAudioData();
  else
    Engine::LogConsole::LogError("AudioClip of SoundClip " + Name() + " is missing!");
}

// Forgets the plays without stopping them, then unloads the audio data that Init loaded.
void SoundClip::Dispose() {
  _playingInstances.clear();
  if (Clip) Clip->UnloadAudioData();
}

void SoundClip::CleanUp() {
  ChildEvents.clear();
  if (!Clip) Engine::LogConsole::LogError("AudioClip of SoundClip " + Name() + " is missing!");
}

bool SoundClip::IsValid() const { return Clip != nullptr; }

void SoundClip::Deserialize(const Engine::SerializedFields& fields) {
  SoundContainer::Deserialize(fields);
  // A clip is a leaf, so children that the base class may have read are dropped; this has to
  // follow the base call.
  ChildEvents.clear();
  Clip = fields.GetAsset<Engine::AudioClip>("Clip");
  Loop = fields.GetBool("Loop", Loop);
  SeekRandomPosition = fields.GetBool("SeekRandomPosition", SeekRandomPosition);
}

}  // namespace Tonalis::Configs
