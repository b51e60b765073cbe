// The launcher's real sound steps on the login scene's PlayAudioSource.
#include "launcher/LauncherSounds.h"

#include "audio/components/PlayAudioSource.h"

using Tonalis::Components::PlayAudioSource;

Engine::Component* LauncherSounds::Find(Engine::SceneObject& object) { return object.GetComponent<PlayAudioSource>(); }

void LauncherSounds::DisableSources(Engine::Component& component) {
  auto* sounds = dynamic_cast<PlayAudioSource*>(&component);
  if (sounds == nullptr) return;
  if (auto* source = sounds->sfxsource.Get()) source->SetEnabled(false);
  if (auto* source = sounds->musicsource.Get()) source->SetEnabled(false);
}

void LauncherSounds::StopMusic(Engine::Component& component) {
  if (auto* sounds = dynamic_cast<PlayAudioSource*>(&component)) sounds->StopMusic();
}
