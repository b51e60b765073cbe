// The launcher's hold on the login scene's sounds: its PlayAudioSource component, found, silenced and stopped.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

// The real sound steps of the start-up (LauncherSteps). Each takes any component and does nothing unless
// it is a PlayAudioSource. Main thread.
struct LauncherSounds {
  // The object's PlayAudioSource, or null.
  static Engine::Component* Find(Engine::SceneObject& object);
  // Disables the effect source, then the music source.
  static void DisableSources(Engine::Component& playAudioSource);
  // Fades the music out and stops it.
  static void StopMusic(Engine::Component& playAudioSource);
};
