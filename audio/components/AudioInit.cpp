// The start-up component and the start-up sequence of the middleware.
#include "audio/components/AudioInit.h"

#include "audio/components/GlobalAudioEmitter.h"
#include "audio/engine/AudioInitLoadData.h"
#include "audio/engine/AudioInitSettings.h"
#include "audio/engine/AudioManager.h"
#include "audio/engine/AudioPathSettings.h"
#include "audio/engine/TnEngineHelper.h"
#include "platform/engine/AudioListener.h"
#include "platform/engine/Camera.h"
#include "platform/engine/SceneObject.h"

namespace Tonalis {

// Runs its steps once. When the settings disable audio it returns before Initialized is set, so a
// later call can still start everything once the setting has changed.
void AudioInitSettings::Initialize(bool loadData) {
  if (Initialized) return;
  auto settings = Instance();
  AudioManager::DisableAudio = settings->DisableAudio;
  if (settings->DisableAudio) return;
  // Set ahead of the steps below, so a nested call made from one of them returns at once.
  Initialized = true;
  Tools::TnEngineHelper::DebugLogLevel = settings->DebugLogLevel;
  AudioPathSettings::SetInstance(settings->PathSettings);
  AudioManager::AudioMixer = settings->AudioMixer;

  auto emitter = Engine::SceneObject::Create("Global Audio Emitter");
  emitter->AddComponent<Components::GlobalAudioEmitter>();
  // The main camera's listener gives way to the global emitter's (the first camera of the scene's order).
  const auto cameras = Engine::Camera::AllCameras();
  // DestroyNow removes the camera's listener before the emitter gets its own, so the two do not
  // exist side by side. Only the first camera is looked at, and without a camera, owner or
  // listener nothing is removed.
  if (!cameras.empty())
    if (auto* owner = cameras.front()->Owner())
      if (auto* listener = owner->GetComponent<Engine::AudioListener>()) Engine::SceneObject::DestroyNow(listener);
  emitter->AddComponent<Engine::AudioListener>();
  if (settings->UseMicrophone) Components::GlobalAudioEmitter::AddMicrophone();
  if (settings->UseMidi) Components::GlobalAudioEmitter::AddMidi();

  // Each setter receives the value its own getter returns: the settings stay as they are, and the
  // calls only pass them through the setters again. An empty voice language is the exception and
  // becomes "English".
  AudioManager::SetSoundEnabled(AudioManager::SoundEnabled());
  AudioManager::SetMusicEnabled(AudioManager::MusicEnabled());
  AudioManager::SetVoiceEnabled(AudioManager::VoiceEnabled());
  AudioManager::SetSoundVolume(AudioManager::SoundVolume());
  AudioManager::SetMusicVolume(AudioManager::MusicVolume());
  AudioManager::SetVoiceVolume(AudioManager::VoiceVolume());
  AudioManager::SetVoiceLanguage(AudioManager::VoiceLanguage().empty() ? std::string("English") : AudioManager::VoiceLanguage());
  AudioManager::RecoverAmbience();
  AudioManager::RecoverBattle();
  AudioManager::_musicSwitch = false;
  // Loading comes last, after switches, volumes and language have been applied, and is skipped
  // without a load list.
  if (loadData && settings->audioInitLoadData != nullptr) settings->audioInitLoadData->LoadAudioData();
}

}  // namespace Tonalis

namespace Tonalis::Components {

void AudioInit::OnWake() {
  // A settings object on the component replaces the installed one; a null one is filled from it.
  // This must precede Initialize, which reads Instance(). If the middleware already runs, the
  // settings are still installed but Initialize returns at once. The member has the same name as
  // the class, hence the Tonalis:: prefix.
  if (AudioInitSettings != nullptr)
    Tonalis::AudioInitSettings::SetInstance(AudioInitSettings);
  else
    AudioInitSettings = Tonalis::AudioInitSettings::Instance();
  if (InitOnAwake) Tonalis::AudioInitSettings::Initialize(LoadAudioData);
}

}  // namespace Tonalis::Components
