// Sound banks: the events and controllers that register together when a bank loads.
#pragma once

#include "audio/engine/AudioConfig.h"
#include "audio/engine/AudioController.h"
#include "audio/engine/AudioEvent.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class SceneObject;
}

namespace Tonalis::Configs {

// Stored as settings of type "SoundBank"; list entries are references to the event and controller
// assets, kept as null where a reference is missing.
class SoundBank : public AudioConfig {
 public:
  static constexpr const char* TypeName = "SoundBank";

  bool UseLoadCounter = false;                                    // false; loads and unloads are counted
  std::vector<std::shared_ptr<AudioEvent>> AudioEvents;           // empty; the bank's events
  std::vector<std::shared_ptr<AudioController>> AudioControllers; // empty; its switches and parameters
  std::string EventsFolder;                                       // empty; editor folder, no run-time use

  // Synchronous load and unload of this held bank through the bank manager, when it is valid.
  void Load(Engine::SceneObject* sceneObject = nullptr);
  void Unload(Engine::SceneObject* sceneObject = nullptr);
  // Drops entries that are no longer live objects from both lists.
  void CleanUp() override;
  // At least one entry of either list is a live object.
  bool IsValid() const override;
  // Orders both lists by AudioConfig::CompareTo (missing entries last).
  void Sort();
  void RegisterEvent(const std::shared_ptr<AudioEvent>& event);
  void UnregisterEvent(const std::shared_ptr<AudioEvent>& event);
  void RegisterController(const std::shared_ptr<AudioController>& controller);
  void UnRegisterController(const std::shared_ptr<AudioController>& controller);

 protected:
  void Deserialize(const Engine::SerializedFields& fields) override;
};

}  // namespace Tonalis::Configs
