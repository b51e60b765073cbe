// Load records per bank name: states, load counters, the list of loaded banks, the voice-language switch.
#pragma once

#include "audio/engine/AudioEnums.h"
#include "core/CallBack.h"
#include "platform/engine/Object.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class SceneObject;
}

namespace Tonalis {

namespace Configs {
class SoundBank;
}

// Main thread only. No operation raises an error; each reports through the middleware's log line.
class BankManager {
 public:
  // One per bank name, created NotLoaded the first time any operation names the bank; never removed.
  struct BankLoadData {
    std::shared_ptr<Configs::SoundBank> Bank;           // null until loaded
    BankLoadStatus LoadStatus = BankLoadStatus::NotLoaded;  // NotLoaded
    bool UseCounter = false;                            // false; the bank's UseLoadCounter when it loaded
    int LoadCount = 0;                                  // 0; loads counted since the last unload
    bool PendingUnload = false;                         // false; an unload by name arrived while loading
    Engine::Handle<Engine::SceneObject> PendingObject;  // the object of that unload, for its log line
    Tools::AudioTriggerSource PendingTrigger = Tools::AudioTriggerSource::Code;  // its trigger
  };

  // Asynchronous load by name; `completion` runs once the bank is registered (or at once when it already
  // is). A load while the bank is loading only warns; its completion never runs.
  static void LoadBank(const std::string& bankName, Core::CallBack0 completion = nullptr,
                       Engine::SceneObject* sceneObject = nullptr,
                       Tools::AudioTriggerSource trigger = Tools::AudioTriggerSource::Code);
  // Synchronous load of a bank the caller holds (trigger LoadBank).
  static void LoadBank(const std::shared_ptr<Configs::SoundBank>& bank, Engine::SceneObject* sceneObject = nullptr);
  // Unload by name. While the bank is loading the unload waits: the load completes and is answered as
  // usual, then the unload takes effect, unless a new load by name came first.
  static void UnloadBank(const std::string& bankName, Engine::SceneObject* sceneObject = nullptr,
                         Tools::AudioTriggerSource trigger = Tools::AudioTriggerSource::Code);
  static void UnloadBank(const std::shared_ptr<Configs::SoundBank>& bank, Engine::SceneObject* sceneObject = nullptr);
  // Unloads by name every known bank whose name contains `nameFilter` (ordinal).
  static void UnloadBanks(const std::string& nameFilter);
  // Unloads and loads again by name every known bank.
  static void RefreshAllBanks();
  // Switches the voice language: the language banks are unloaded under the old language, its bundle
  // released, and loaded again under the new one. Nothing when `language` is the current one.
  static void RefreshVoiceBanks(const std::string& language);

  // The names of the loaded banks, in load order.
  static const std::vector<std::string>& LoadedBankList();
  // The record of `bankName` (created when absent).
  static const BankLoadData& GetLoadData(const std::string& bankName);

  static void ResetForTests();

 private:
  struct State;
  static State& state();
  static BankLoadData& Record(const std::string& bankName);
  static void LoadRecord(const std::string& bankName, BankLoadData& record, const std::shared_ptr<Configs::SoundBank>& bank);
  static void UnloadRecord(const std::string& bankName, BankLoadData& record);
  static void OnLoaded(const std::string& bankName, const std::shared_ptr<Configs::SoundBank>& bank,
                       BankLoadStatus status, const Core::CallBack0& completion,
                       const Engine::Handle<Engine::SceneObject>& sceneObject, Tools::AudioTriggerSource trigger);
};

}  // namespace Tonalis
