// The loader: the registries of events, switches, parameters and instruments, bank addresses, bank registration.
#pragma once

#include "audio/engine/AudioEnums.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Engine {
class SceneObject;
}

namespace Tonalis {

namespace Configs {
class AudioEvent;
class AudioParameter;
class AudioSwitch;
class SoundBank;
}  // namespace Configs
class MusicInstrument;

// Registries hold weak links: an entry whose object is gone reads as absent. Names match exactly.
// Main thread only.
class TnAssetLoader {
 public:
  using BankLoaded = std::function<void(const std::shared_ptr<Configs::SoundBank>& bank, BankLoadStatus status)>;

  // The registered object of that name and kind, or null.
  static std::shared_ptr<Configs::AudioEvent> GetAudioEvent(const std::string& name);
  static std::shared_ptr<Configs::AudioParameter> GetAudioParameter(const std::string& name);
  static std::shared_ptr<Configs::AudioSwitch> GetAudioSwitch(const std::string& name);

  // Records a play request for an event not registered yet (an empty name is ignored); a second request
  // for the name replaces the first one's object. The object may be null.
  static void AddLoadingEvent(const std::string& name, Engine::SceneObject* sceneObject);
  static bool HasLoadingEvent(const std::string& name);
  // The recorded object, or null (also when it was recorded without one or is gone).
  static Engine::SceneObject* GetLoadingEventSceneObject(const std::string& name);
  static void RemoveLoadingEvent(const std::string& name);

  // Loads the bank asset from its address through the resource manager; `completion` (may be empty) gets
  // the bank and Loaded once it is registered, or null and NotFound. Without a resource manager the
  // answer is NotFound inside the call.
  static void LoadBank(const std::string& bankName, BankLoaded completion);
  // Registers a present bank: controllers, then events (playing the events requested while it loaded).
  static void DoLoadBank(const std::shared_ptr<Configs::SoundBank>& bank);
  // Unregisters the bank's entries (only those that are still this bank's objects) and releases its bundle.
  static void UnloadBank(const std::shared_ptr<Configs::SoundBank>& bank);

  // The registered instrument, or one loaded from the built-in resources and initialised for `channel`;
  // null (with an error line) when there is none.
  static std::shared_ptr<MusicInstrument> LoadInstrument(const std::string& name, std::uint8_t channel = 1);
  static void UnloadInstrument(const std::string& name);

  // The address part of a bank name: "<language>$<name>" for a language bank ("Voice_" or "Commander"
  // with multiple languages on and a voice language set), "ListeningTest$<name>" for "LT_", else the name.
  static std::string HandlBankName(const std::string& bankName, bool* isLanguageBank = nullptr);
  // Whether the name is that of a language bank ("Voice_" or "Commander" at its start).
  static bool IsLanguageBankName(const std::string& name);
  // ShortPath(SoundBanksPath) + "/" + HandlBankName(bankName), with the voice language of now.
  static std::string BankAddress(const std::string& bankName, bool* isLanguageBank = nullptr);
  // The path with "\" as "/", from its first "Audio" on (the whole path when it has none).
  static std::string ShortPath(const std::string& path);

  // Loads "Audio/Configs/AudioInitLoadData" and runs its load step when a live asset arrives.
  static void LoadAudioInitData();

  // Registers the settings types the middleware's configuration assets are stored as.
  static void RegisterConfigTypes();
  static void ResetForTests();

 private:
  struct State;
  static State& state();
};

}  // namespace Tonalis
