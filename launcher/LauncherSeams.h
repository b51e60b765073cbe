// Where the start-up hands over to the parts beside it: the version check and file update, the assembly
// hand-over, the login overlay, the login sound sources and the HTTP connection pool.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

#include <functional>
#include <string>
#include <vector>

class LauncherLoader;

// Each hook, when set, replaces what the launcher does at that point (tests set them to watch the order of
// the start-up without a network or game code); empty, the launcher does what is said for an empty hook.
// Main thread.
struct LauncherSeams {
  // Adds the updater to the loader's object with the loading screen's OnProgress and the loader's
  // OnUpdateCompleted as its callbacks and runs it with the domains and the operator game id and
  // operator id. Empty: LauncherUpdater2::RunForLoader.
  static inline std::function<void(LauncherLoader& loader, const std::vector<std::string>& webAddress,
                                   const std::string& opGameId, const std::string& opId)>
      RunUpdater;
  // Copies the updater's results (white list, addresses, compatibility, store address) into the loader
  // when its object carries an updater. Empty: LauncherUpdater2::CopyResultTo.
  static inline std::function<void(LauncherLoader& loader)> CopyUpdaterResult;
  // Closes every pooled HTTP connection. Empty: Core::HTTPConnections::FreeAllConnections.
  static inline std::function<void()> FreeAllConnections;
  // Loads the downloadable assemblies and hands over to their entry component. Empty: the launcher's own
  // load (checked metadata images and assemblies, then the start message).
  static inline std::function<void(LauncherLoader& loader)> LoadAssemblyDll;
  // Shows the login overlay (or re-applies its sound settings) in the content mode. Empty: no overlay.
  static inline std::function<void(bool isUseAssetBundle)> ShowLoginButtons;
  // The login sound component of an object (music and effect source), or null. Empty: none.
  static inline std::function<Engine::Component*(Engine::SceneObject& object)> FindPlayAudioSource;
  // Disables the component's effect source, then its music source.
  static inline std::function<void(Engine::Component& playAudioSource)> DisableAudioSources;
  // Fades the component's music out and stops it.
  static inline std::function<void(Engine::Component& playAudioSource)> StopMusic;

  // Tests: every hook empty.
  static void Reset();
};
