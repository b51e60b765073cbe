// Bank load records and their state table.
#include "audio/engine/BankManager.h"

#include "audio/engine/AudioManager.h"
#include "audio/engine/AudioPathSettings.h"
#include "audio/engine/SoundBank.h"
#include "audio/engine/TnAssetLoader.h"
#include "audio/engine/TnEngineHelper.h"
#include "package/ResourceManager.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/SceneObject.h"

#include <algorithm>

namespace Tonalis {
namespace {

using Tools::AudioAction;
using Tools::AudioTriggerSource;
using Tools::Severity;

// Keeps one record per bank name and moves it between not loaded, loading, loaded, unloading and
// not found. Loads by name go to TnAssetLoader and return through OnLoaded, while loads by bank
// object finish within the call; both end in LoadRecord, and releases go through UnloadRecord.
// Banks that use the load counter are released only when unloads have matched their loads. All
// records share one static state, and completions or the loader may call back into these methods,
// so the order of state changes around such calls matters.
void Line(Severity severity, AudioAction action, const std::string& bankName, AudioTriggerSource trigger,
          const Engine::SceneObject* sceneObject, const std::string& message) {
  Tools::TnEngineHelper::DebugToProfiler(severity, Tools::AudioObjectType::SoundBank, action, trigger, bankName,
                                         sceneObject, message);
}

}  // namespace

struct BankManager::State {
  std::map<std::string, BankLoadData> banks;  // by bank name; records are never removed
  std::vector<std::string> loadedBankList;    // names of the loaded banks, in load order
};

BankManager::State& BankManager::state() {
  // Built on first use, so calls made during the start-up of other static objects still find a
  // constructed table.
  static State instance;
  return instance;
}

// Looking a name up inserts a default record when there is none. That applies to GetLoadData too,
// so merely asking about a bank makes its name visible to the loops over all records.
BankManager::BankLoadData& BankManager::Record(const std::string& bankName) { return state().banks[bankName]; }

const BankManager::BankLoadData& BankManager::GetLoadData(const std::string& bankName) { return Record(bankName); }

const std::vector<std::string>& BankManager::LoadedBankList() { return state().loadedBankList; }

// Expects a bank that is not null. The count rises from the 0 that UnloadRecord leaves behind, so
// a fresh load starts at 1, and UseCounter is taken anew from the bank on each load.
void BankManager::LoadRecord(const std::string& bankName, BankLoadData& record,
                             const std::shared_ptr<Configs::SoundBank>& bank) {
  record.UseCounter = bank->UseLoadCounter;
  state().loadedBankList.push_back(bankName);
  record.Bank = bank;
  record.LoadCount += 1;
  record.LoadStatus = BankLoadStatus::Loaded;
}

void BankManager::UnloadRecord(const std::string& bankName, BankLoadData& record) {
  if (record.Bank == nullptr || !record.Bank->IsValid()) return;
  record.LoadCount = 0;
  // Set before the loader runs, so a load requested from inside the unload returns without effect
  // and a nested unload only logs a warning.
  record.LoadStatus = BankLoadStatus::Unloading;
  auto& list = state().loadedBankList;
  if (auto found = std::find(list.begin(), list.end(), bankName); found != list.end()) list.erase(found);
  // Moved into a local so the record no longer refers to the bank, while the bank itself stays
  // alive until the loader has finished with it.
  auto bank = std::move(record.Bank);
  record.Bank = nullptr;
  TnAssetLoader::UnloadBank(bank);
  // The record is looked up again: unregistering runs foreign code that may have named other banks.
  BankLoadData& again = Record(bankName);
  again.LoadStatus = BankLoadStatus::NotLoaded;
}

// The completion runs at once when the bank is already loaded, or after a successful load that
// this call started. In the loading, unloading and not-found states the call returns without
// running it.
void BankManager::LoadBank(const std::string& bankName, Core::CallBack0 completion, Engine::SceneObject* sceneObject,
                           AudioTriggerSource trigger) {
  BankLoadData& record = Record(bankName);
  switch (record.LoadStatus) {
    case BankLoadStatus::NotLoaded: {
      // Set before the loader is called: if the loader answers before returning, OnLoaded has
      // already set the final state, and a later write would overwrite it.
      record.LoadStatus = BankLoadStatus::Loading;
      record.PendingUnload = false;
      // The object may be destroyed before the load is answered, so the callback carries a handle
      // and resolves it then.
      Engine::Handle<Engine::SceneObject> object(sceneObject);
      TnAssetLoader::LoadBank(bankName, [bankName, completion, object, trigger](
                                            const std::shared_ptr<Configs::SoundBank>& bank, BankLoadStatus status) {
        OnLoaded(bankName, bank, status, completion, object, trigger);
      });
      return;
    }
    case BankLoadStatus::Loading:
      record.PendingUnload = false;  // a new load cancels an unload that waits for this one
      Line(Severity::Warning, AudioAction::Load, bankName, trigger, sceneObject, "Bank already loading");
      return;
    case BankLoadStatus::Loaded:
      if (record.UseCounter) {
        record.LoadCount += 1;
        Line(Severity::Warning, AudioAction::Load, bankName, trigger, sceneObject,
             "Load counter: " + std::to_string(record.LoadCount));
      } else {
        Line(Severity::Warning, AudioAction::Load, bankName, trigger, sceneObject, "Bank already loaded");
      }
      if (completion) completion();
      return;
    case BankLoadStatus::Unloading: return;
    // Neither loading nor unloading leaves this state, so a name that failed once keeps reporting
    // an error until the table is reset.
    case BankLoadStatus::NotFound:
      Line(Severity::Error, AudioAction::Load, bankName, trigger, sceneObject, "Bank not found");
      return;
  }
}

void BankManager::OnLoaded(const std::string& bankName, const std::shared_ptr<Configs::SoundBank>& bank,
                           BankLoadStatus status, const Core::CallBack0& completion,
                           const Engine::Handle<Engine::SceneObject>& sceneObject, AudioTriggerSource trigger) {
  BankLoadData& record = Record(bankName);
  if (status != BankLoadStatus::Loaded || bank == nullptr) {
    record.LoadStatus = BankLoadStatus::NotFound;
    // A waiting unload is dropped along with the failed load, since there is nothing to release,
    // and the completion is not run.
    record.PendingUnload = false;
    Line(Severity::Error, AudioAction::Load, bankName, trigger, sceneObject.Get(), "Bank not found");
    return;
  }
  LoadRecord(bankName, record, bank);
  Line(Severity::Notification, AudioAction::Load, bankName, trigger, sceneObject.Get(), "");
  // Runs before a waiting unload is carried out, so whoever asked for the load still sees the bank
  // loaded.
  if (completion) completion();
  BankLoadData& after = Record(bankName);
  // The completion may have unloaded the bank itself, so the state is tested again before the
  // waiting unload goes ahead.
  if (after.PendingUnload && after.LoadStatus == BankLoadStatus::Loaded) {
    after.PendingUnload = false;
    const Engine::Handle<Engine::SceneObject> object = after.PendingObject;
    // Takes the normal unload path, so the counter applies. If a counted bank was loaded again by
    // the completion, its count is 2, and this unload lowers it to 1 and keeps the bank.
    UnloadBank(bankName, object.Get(), after.PendingTrigger);
  }
}

// Loads a bank object already at hand, synchronously and without a completion. Log lines use the
// LoadBank trigger. A bank of the same name that is being loaded by name is left to that load.
void BankManager::LoadBank(const std::shared_ptr<Configs::SoundBank>& bank, Engine::SceneObject* sceneObject) {
  if (bank == nullptr) return;
  const std::string bankName = bank->Name();
  BankLoadData& record = Record(bankName);
  switch (record.LoadStatus) {
    case BankLoadStatus::NotLoaded:
      TnAssetLoader::DoLoadBank(bank);
      LoadRecord(bankName, Record(bankName), bank);
      Line(Severity::Notification, AudioAction::Load, bankName, AudioTriggerSource::LoadBank, sceneObject, "");
      return;
    case BankLoadStatus::Loaded:
      if (record.UseCounter) {
        record.LoadCount += 1;
        Line(Severity::Warning, AudioAction::Load, bankName, AudioTriggerSource::LoadBank, sceneObject,
             "Load counter: " + std::to_string(record.LoadCount));
      } else {
        Line(Severity::Warning, AudioAction::Load, bankName, AudioTriggerSource::LoadBank, sceneObject,
             "Bank already loaded");
      }
      return;
    case BankLoadStatus::Loading:
    case BankLoadStatus::Unloading:
    case BankLoadStatus::NotFound: return;
  }
}

// With the counter in use and a count of 3, the first two calls lower it to 2 and then 1, and the
// third releases the bank. Without the counter the first call releases it.
void BankManager::UnloadBank(const std::string& bankName, Engine::SceneObject* sceneObject, AudioTriggerSource trigger) {
  BankLoadData& record = Record(bankName);
  switch (record.LoadStatus) {
    case BankLoadStatus::NotLoaded:
      Line(Severity::Warning, AudioAction::Unload, bankName, trigger, sceneObject, "Bank already unloaded");
      return;
    case BankLoadStatus::Loading:
      // Nothing is held yet: the unload takes effect once the load has completed and been answered.
      record.PendingUnload = true;
      record.PendingObject = Engine::Handle<Engine::SceneObject>(sceneObject);
      record.PendingTrigger = trigger;
      return;
    case BankLoadStatus::Loaded:
      if (record.UseCounter && record.LoadCount >= 2) {
        record.LoadCount -= 1;
        Line(Severity::Warning, AudioAction::Unload, bankName, trigger, sceneObject,
             "Remaining counter: " + std::to_string(record.LoadCount));
        return;
      }
      UnloadRecord(bankName, record);
      Line(Severity::Notification, AudioAction::Unload, bankName, trigger, sceneObject, "");
      return;
    case BankLoadStatus::Unloading:
      Line(Severity::Warning, AudioAction::Unload, bankName, trigger, sceneObject, "Bank already unloading");
      return;
    case BankLoadStatus::NotFound:
      Line(Severity::Error, AudioAction::Unload, bankName, trigger, sceneObject, "Bank not found");
      return;
  }
}

// Works on the record for the bank's name, not on the pointer passed in. Unlike the overload by
// name, it does not queue an unload while a load is running.
void BankManager::UnloadBank(const std::shared_ptr<Configs::SoundBank>& bank, Engine::SceneObject* sceneObject) {
  if (bank == nullptr) return;
  const std::string bankName = bank->Name();
  BankLoadData& record = Record(bankName);
  switch (record.LoadStatus) {
    case BankLoadStatus::NotLoaded:
      Line(Severity::Warning, AudioAction::Unload, bankName, AudioTriggerSource::LoadBank, sceneObject,
           "Bank already unloaded");
      return;
    case BankLoadStatus::Loaded:
      if (record.UseCounter && record.LoadCount >= 2) {
        record.LoadCount -= 1;
        Line(Severity::Warning, AudioAction::Unload, bankName, AudioTriggerSource::LoadBank, sceneObject,
             "Remaining counter: " + std::to_string(record.LoadCount));
        return;
      }
      UnloadRecord(bankName, record);
      Line(Severity::Notification, AudioAction::Unload, bankName, AudioTriggerSource::LoadBank, sceneObject, "");
      return;
    case BankLoadStatus::Loading:
    case BankLoadStatus::Unloading:
    case BankLoadStatus::NotFound: return;
  }
}

// Matches the text anywhere in the name, with case, so "Amb" selects both "Amb_Forest" and
// "City_Amb"; an empty filter selects every record.
void BankManager::UnloadBanks(const std::string& nameFilter) {
  std::vector<std::string> names;
  for (const auto& [name, record] : state().banks)
    if (name.find(nameFilter) != std::string::npos) names.push_back(name);
  // Works from a copied list, so names recorded by code that runs during an unload are not
  // visited.
  for (const auto& name : names) UnloadBank(name);
}

void BankManager::RefreshAllBanks() {
  std::vector<std::string> names;
  for (const auto& [name, record] : state().banks) names.push_back(name);
  for (const auto& name : names) {
    UnloadBank(name);
    // For a bank still loading, the unload above is only queued and this call cancels it, so the
    // running load carries on undisturbed.
    LoadBank(name);
  }
}

// Swaps the language banks in a fixed order: unload under the old language, release the old
// bundle, switch the language, load again. Setting the current language again changes nothing.
void BankManager::RefreshVoiceBanks(const std::string& language) {
  const std::string old = AudioManager::VoiceLanguage();
  if (language == old) return;
  std::vector<std::string> names;
  for (const auto& [name, record] : state().banks)
    if (TnAssetLoader::IsLanguageBankName(name)) names.push_back(name);
  // Unloaded while the old language is current, so each release names the old language's bundle.
  for (const auto& name : names) UnloadBank(name);
  // Without a resource manager the bundle step is skipped, and the banks are still unloaded and
  // loaded again.
  if (auto* manager = Core::ResourceManager::Instance()) {
    const std::string address = TnAssetLoader::ShortPath(AudioPathSettings::Instance()->SoundBanksPath()) + "/" + old;
    if (!old.empty() && manager->GetBundleUnsafe(address) != nullptr) {
      // Clears the remaining references before the bundle is unloaded, whatever the count was, so
      // no other user of the old language's bundle may still depend on it here.
      manager->GetBundleUnsafe(address)->SetRefCount(0);
      manager->UnLoadBundle(address);
      Engine::LogConsole::LogWarning("holder :" + address + "=0");
    }
  }
  // Must come before the loads below, so that they are requested with the new language current.
  AudioManager::SetVoiceLanguage(language);
  for (const auto& name : names) LoadBank(name);
}

// Replaces the whole table, which also forgets banks marked not found. Loaded banks are not passed
// to the loader for unloading.
void BankManager::ResetForTests() { state() = State(); }

}  // namespace Tonalis
