// The start-up's steps that reach beyond the launcher: the update, the HTTP pool, the hand-over, the login overlay and its sounds.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

#include <functional>
#include <string>
#include <vector>

class LauncherLoader;

// One set per launcher. A launcher starts with the real steps (LauncherLoader::RealSteps); a test puts its
// own in place of any of them before the launcher wakes, to follow the start-up without a network or game
// code. An empty member is skipped (one with a result then gives none). Main thread.
struct LauncherSteps {
  // Starts the update with the configuration-service domains and the operator game id and operator id.
  // Real: LauncherLoader::StartUpdater.
  std::function<void(LauncherLoader& loader, const std::vector<std::string>& webAddress, const std::string& opGameId,
                     const std::string& opId)>
      RunUpdater;
  // Copies the results of the update into the loader. Real: LauncherLoader::CopyUpdaterResult.
  std::function<void(LauncherLoader& loader)> CopyUpdaterResult;
  // Closes every pooled HTTP connection. Real: Core::HTTPConnections::FreeAllConnections.
  std::function<void()> FreeAllConnections;
  // Loads the downloadable assemblies and hands over to their entry component. Real: the launcher's own
  // load (checked metadata images and assemblies, then the start message).
  std::function<void(LauncherLoader& loader)> LoadAssemblyDll;
  // Shows the login overlay (or re-applies its sound settings) in the content mode. Real:
  // LoginButtonsWrap::Show.
  std::function<void(bool isUseAssetBundle)> ShowLoginButtons;
  // The login sound component of an object (music and effect source), or null. Real: its PlayAudioSource.
  std::function<Engine::Component*(Engine::SceneObject& object)> FindPlayAudioSource;
  // Disables the component's effect source, then its music source. Real: both PlayAudioSource sources.
  std::function<void(Engine::Component& playAudioSource)> DisableAudioSources;
  // Fades the component's music out and stops it. Real: PlayAudioSource::StopMusic.
  std::function<void(Engine::Component& playAudioSource)> StopMusic;
};
