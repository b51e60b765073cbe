// Sound nodes: the play steps every container shares, descent to a clip, per-event voice limits, controls, loading and editing.
#include "audio/engine/SoundContainer.h"

#include "audio/components/GlobalAudioEmitter.h"
#include "audio/engine/AudioManager.h"
#include "audio/engine/ConfigFields.h"
#include "audio/engine/ParameterMapping.h"
#include "audio/engine/TnEngineHelper.h"
#include "audio/engine/VoiceLimiter.h"
#include "platform/engine/AudioMixer.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"

namespace Tonalis::Configs {

using Tools::TnEngineHelper;

// Takes a play from a container down to one clip. Play draws the probability, checks the emitting
// object, takes a voice, and then hands over to PlayChosen, which makes one choice per level
// through GetChildByPlayLogic, the step that subclasses supply. The end callback travels down with
// the play, because the release of the voice is attached to it. Stop, mute, pause and resume go
// the other way round, to every live child through Forward. Init has to cut rings before the
// recursive steps run, and OnValidate and CopySettings call each other to push settings and parent
// links down the tree.
bool SoundContainer::PassesProbability(int probability) {
  if (probability >= 100) return true;
  // The draw gives 0 to 99, so a probability of 30 passes on 0 to 29 and a probability of 0 fails
  // on every draw.
  return Engine::Random::Range(0, 100) < probability;
}

bool SoundContainer::WillPlayByProbability() const { return PassesProbability(Probability); }

bool SoundContainer::ReachVoiceLimit(Engine::SceneObject* soundSource) {
  return VoiceLimitReached(soundSource, Tools::AudioObjectType::SFX, Name());
}

bool SoundContainer::TakeVoice(Engine::SceneObject* soundSource, EndCallback& endCallback, VoiceCounts::Ticket& ticket) {
  // Without a limit the ticket stays empty and the end callback is left as it came.
  if (!EnableVoiceLimit) return true;
  if (ReachVoiceLimit(soundSource)) return false;
  // Take adds the release to the caller's endCallback, so this has to happen before Play passes
  // that callback on to PlayChosen.
  ticket = _voiceCount.Take(soundSource, endCallback);
  return true;
}

std::string SoundContainer::Play(Engine::SceneObject* soundSource, float fadeInTime, EndCallback endCallback) {
  // Drawn before the voice is taken, so a play that loses the draw uses up no place under the
  // limit.
  if (!PassesProbability(Probability)) return {};
  if (soundSource == nullptr || soundSource->IsDestroyed() || !soundSource->ActiveInHierarchy()) return {};
  VoiceCounts::Ticket ticket;
  if (!TakeVoice(soundSource, endCallback, ticket)) return {};
  // The container's own fade wins when it is positive: with FadeInTime 0.5 a caller's 2 becomes
  // 0.5, and with 0 the caller's 2 stands.
  const float fade = FadeInTime > 0 ? FadeInTime : fadeInTime;
  std::string played = PlayChosen(soundSource, fade, endCallback, 0);
  // When nothing started, no clip is left to run the end callback, so the place is given back
  // here; otherwise it would stay counted against the limit.
  if (played.empty()) VoiceCounts::Release(ticket);
  return played;
}

std::string SoundContainer::PlayChosen(Engine::SceneObject* soundSource, float fadeInTime, const EndCallback& endCallback,
                                       int depth) {
  // The top container is depth 0, so levels 0 to 31 may choose and a descent that gets to 32 is
  // given up.
  if (depth >= MaxDepth) {
    Engine::LogConsole::LogError("SoundContainer " + Name() + " nests deeper than " + std::to_string(MaxDepth) + " levels");
    return {};
  }
  SoundContainer* child = GetChildByPlayLogic(soundSource);
  if (child == nullptr || child->IsDestroyed()) return {};
  if (auto* clip = dynamic_cast<SoundClip*>(child)) {
    if (clip->Play(soundSource, fadeInTime, endCallback).empty()) return {};
    return clip->Name();
  }
  // A nested container is entered below its Play, so its own probability, fade-in and voice limit
  // are not applied; those of the top container cover the whole descent.
  return child->PlayChosen(soundSource, fadeInTime, endCallback, depth + 1);
}

SoundClip* SoundContainer::GetChild(Engine::SceneObject* soundSource, float fadeInTime, EndCallback endCallback) {
  return Descend(soundSource, fadeInTime, endCallback, 0);
}

SoundClip* SoundContainer::Descend(Engine::SceneObject* soundSource, float fadeInTime, const EndCallback& endCallback,
                                   int depth) {
  if (depth >= MaxDepth) return nullptr;
  // This is the same choice a play makes, so asking for the clip can also move a random or
  // sequence container on to its next child.
  SoundContainer* child = GetChildByPlayLogic(soundSource);
  if (child == nullptr || child->IsDestroyed()) return nullptr;
  if (auto* clip = dynamic_cast<SoundClip*>(child)) return clip;
  return child->Descend(soundSource, fadeInTime, endCallback, depth + 1);
}

// A container that does not override this plays nothing, since PlayChosen and Descend both take
// null as no choice.
SoundContainer* SoundContainer::GetChildByPlayLogic(Engine::SceneObject*) { return nullptr; }

std::string SoundContainer::OuterName() const {
  const SoundContainer* node = this;
  // The bound ends the walk even if the parent links form a ring.
  for (int i = 0; i < MaxDepth; ++i) {
    auto parent = node->ParentContainer.lock();
    if (!parent) break;
    node = parent.get();
  }
  return node->Name();
}

SoundContainer* SoundContainer::GetParentContainer() {
  SoundContainer* node = this;
  for (int i = 0; i < MaxDepth; ++i) {
    auto parent = node->ParentContainer.lock();
    // Tested before climbing, so an independent node answers itself even when it has a parent;
    // OuterName ignores that flag and climbs on.
    if (node->IndependentEvent || !parent) return node;
    node = parent.get();
  }
  return node;
}

void SoundContainer::Forward(const std::function<void(SoundContainer&)>& operation) {
  // A copy: an operation may change the list.
  const auto children = ChildEvents;
  // The copied list also shares ownership, so a child that the operation drops from ChildEvents
  // stays alive until the loop ends.
  for (const auto& child : children)
    if (IsLive(child.get())) operation(*child);
}

void SoundContainer::Stop(Engine::SceneObject* soundSource, float fadeOutTime) {
  // The fade is settled again at each nested container: if this one has none and the caller gives
  // 1, children get 1, but a nested container with its own 0.3 passes 0.3 on.
  const float fade = FadeOutTime > 0 ? FadeOutTime : fadeOutTime;
  Forward([&](SoundContainer& child) { child.Stop(soundSource, fade); });
}
void SoundContainer::StopAll(float fadeOutTime) {
  const float fade = FadeOutTime > 0 ? FadeOutTime : fadeOutTime;
  Forward([&](SoundContainer& child) { child.StopAll(fade); });
}
void SoundContainer::Mute(Engine::SceneObject* soundSource, float t) {
  Forward([&](SoundContainer& child) { child.Mute(soundSource, t); });
}
void SoundContainer::UnMute(Engine::SceneObject* soundSource, float t) {
  Forward([&](SoundContainer& child) { child.UnMute(soundSource, t); });
}
void SoundContainer::Pause(Engine::SceneObject* soundSource, float t) {
  Forward([&](SoundContainer& child) { child.Pause(soundSource, t); });
}
void SoundContainer::Resume(Engine::SceneObject* soundSource, float t) {
  Forward([&](SoundContainer& child) { child.Resume(soundSource, t); });
}

bool SoundContainer::Reaches(const SoundContainer* node, const SoundContainer* target, int depth) {
  // The depth limit also ends the search in a ring that does not include the target.
  if (node == nullptr || depth >= MaxDepth) return false;
  for (const auto& child : node->ChildEvents) {
    if (child.get() == target) return true;
    if (Reaches(child.get(), target, depth + 1)) return true;
  }
  return false;
}

void SoundContainer::Init() {
  for (auto& child : ChildEvents) {
    if (!IsLive(child.get())) {
      Engine::LogConsole::LogError("ChildEvent of SoundContainer " + Name() + " is missing!");
      continue;
    }
    // A child through which this container contains itself would make every play descend for ever (and
    // the assets own each other): the link is cut.
    if (child.get() == this || Reaches(child.get(), this, 0)) {
      Engine::LogConsole::LogError("ChildEvent " + child->Name() + " of SoundContainer " + Name() + " contains it again!");
      // The slot is emptied rather than erased, which keeps this loop's iterators and the other
      // children's indices valid. For A -> B -> A, Init on A empties A's slot for B, while B keeps
      // its link to A.
      child = nullptr;
      continue;
    }
    child->Init();
  }
}

void SoundContainer::Dispose() {
  for (const auto& child : ChildEvents)
    if (IsLive(child.get())) child->Dispose();
}

void SoundContainer::MixerControll() const {
  for (const auto& control : ControlData) {
    if (control.paramName.empty()) continue;
    if (control.paramType == ParamType::Volume) {
      // Stays 0 as the starting volume when no mixer is set.
      float current = 0;
      if (AudioManager::AudioMixer) AudioManager::AudioMixer->GetFloat(control.paramName, current);
      if (Components::GlobalAudioEmitter::Instance() != nullptr)
        Components::GlobalAudioEmitter::SetAudioMixerVolume(control.paramName, current, control.value, control.fadeTime);
    } else if (AudioManager::AudioMixer) {
      // Other parameter types are set at once; their fadeTime is not used.
      AudioManager::AudioMixer->SetFloat(control.paramName, control.value);
    }
  }
}

void SoundContainer::OnValidate() {
  for (auto& child : ChildEvents) {
    // CopySettings ends by validating the child, so a container listed as its own child would
    // recurse without end.
    if (child.get() == this) child = nullptr;
    if (IsLive(child.get())) CopySettings(*child);
  }
}

void SoundContainer::CopySettings(SoundContainer& child) {
  // shared_from_this needs this container to be owned by a shared_ptr already. A child listed
  // under two parents keeps the link to the one that copied last.
  child.ParentContainer = std::static_pointer_cast<SoundContainer>(shared_from_this());
  child.IndependentEvent = false;
  if (!child.OverrideSpatial) {
    child.Is3D = Is3D;
    // For a 2D parent only the flag is copied, and the child's distances and curve keep their
    // values.
    if (Is3D) {
      child.RollOffMode = RollOffMode;
      child.SpreadWidth = SpreadWidth;
      child.SpatialBlend = SpatialBlend;
      child.MinDistance = MinDistance;
      child.MaxDistance = MaxDistance;
      child.AttenuationCurve = AttenuationCurve;
    }
  }
  // Voice limits have no override flag, so the child's own switch is always replaced.
  child.EnableVoiceLimit = EnableVoiceLimit;
  if (EnableVoiceLimit) {
    child.VoiceLimiter = VoiceLimiter;
    child.Priority = Priority;
    child.VoiceLimitGlobal = VoiceLimitGlobal;
    child.VoiceLimitSceneObject = VoiceLimitSceneObject;
  }
  if (!child.OverrideControls) {
    child.LowPassFilter = LowPassFilter;
    child.LowPassCutoff = LowPassCutoff;
    child.LowPassResonance = LowPassResonance;
    child.UseCustomCurve = UseCustomCurve;
    child.LowPassCurve = LowPassCurve;
    child.HighPassFilter = HighPassFilter;
    child.HighPassCutoff = HighPassCutoff;
    child.HighPassResonance = HighPassResonance;
    child.Probability = Probability;
    child.Volume = Volume;
    child.RandomizeVolume = RandomizeVolume;
    child.VolumeRandomRange = VolumeRandomRange;
    child.Pitch = Pitch;
    child.RandomizePitch = RandomizePitch;
    child.PitchRandomRange = PitchRandomRange;
    child.SubMixer = SubMixer;
    child.AudioMixer = AudioMixer;
    child.Mappings = Mappings;
  }
  // Has to come last: the child now passes on what it has just received, so a volume set at the
  // top reaches grandchildren unless a node on the way overrides its controls.
  child.OnValidate();
}

void SoundContainer::CleanUp() {
  if (IndependentEvent) ParentContainer.reset();
  for (const auto& child : ChildEvents) {
    if (!IsLive(child.get())) {
      Engine::LogConsole::LogError("Child Event of Sound Container " + Name() + " is missing!");
      continue;
    }
    child->CleanUp();
  }
}

bool SoundContainer::IsValid() const {
  // One live direct child is enough; whether that child is itself valid is not asked.
  for (const auto& child : ChildEvents)
    if (IsLive(child.get())) return true;
  return false;
}


void SoundContainer::Deserialize(const Engine::SerializedFields& fields) {
  AudioEvent::Deserialize(fields);
  ChildEvents = detail::GetAssetList<SoundContainer>(fields, "ChildEvents");
  // Here and below the member's present value is the fallback for a field that is not stored.
  OverrideSpatial = fields.GetBool("OverrideSpatial", OverrideSpatial);
  ReadSpatialVoiceSettings(fields);
  RandomizeVolume = fields.GetBool("RandomizeVolume", RandomizeVolume);
  VolumeRandomRange = fields.GetFloat("VolumeRandomRange", VolumeRandomRange);
  RandomizePitch = fields.GetBool("RandomizePitch", RandomizePitch);
  PitchRandomRange = fields.GetFloat("PitchRandomRange", PitchRandomRange);
  Probability = ByteAt(fields, "Probability", Probability);
}

}  // namespace Tonalis::Configs
