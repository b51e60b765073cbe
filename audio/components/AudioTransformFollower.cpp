// Following the master's position, counting carried plays, destroying the follower after the last one.
#include "audio/components/AudioTransformFollower.h"

#include "audio/components/AudioEmitter3D.h"
#include "audio/engine/AudioEventInstance.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/SceneObject.h"

#include <any>

namespace Tonalis::Components {

AudioTransformFollower::AudioTransformFollower() {
  Answer("CheckVoiceExistence", [this] { CheckVoiceExistence(); });
  Answer("AudioEnd", [this](const std::any& argument) {
    if (const auto* instance = std::any_cast<AudioEventInstance*>(&argument)) AudioEnd(*instance);
  });
}

void AudioTransformFollower::OnStart() { Invoke("CheckVoiceExistence", 0.5f); }

void AudioTransformFollower::OnLateUpdate() {
  auto* master = Master.Get();
  Engine::SceneObject* owner = Owner();
  if (master == nullptr || owner == nullptr || master->Owner() == nullptr) return;
  owner->GetTransform()->SetPosition(master->Owner()->GetTransform()->Position());
}

void AudioTransformFollower::CheckVoiceExistence() {
  Engine::SceneObject* owner = Owner();
  if (owner != nullptr && owner->GetComponent<Engine::AudioSource>() == nullptr) Engine::SceneObject::Destroy(owner);
}

void AudioTransformFollower::AudioEnd(AudioEventInstance* instance) {
  Engine::SceneObject* owner = Owner();
  if (owner == nullptr) return;
  // One play fewer; but a play posted on the follower may have made no instance here (refused, or an
  // unknown name), so the count is taken from the plays actually live on the object besides this one.
  int live = 0;
  for (auto* other : owner->GetComponents<AudioEventInstance>())
    if (other != instance && other->PlayingStatus != PlayingStatus::Idle) ++live;
  VoiceCount = live;
  if (VoiceCount <= 0)
    Engine::SceneObject::Destroy(owner);
  else if (instance != nullptr)
    Engine::SceneObject::Destroy(instance);
}

}  // namespace Tonalis::Components
