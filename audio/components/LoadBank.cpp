// Loading and unloading the component's banks.
#include "audio/components/LoadBank.h"

#include "audio/engine/BankManager.h"
#include "audio/engine/SoundBank.h"
#include "platform/engine/SceneObject.h"

namespace Tonalis::Components {

using Trigger = Tools::AudioTriggerSource;

// Loads banks on activation and unloads them on deactivation, from one of two lists chosen by
// AsyncMode. The asynchronous list works through its references on the given source object, while
// the held banks go to BankManager with the component's owner.
bool LoadBank::IsValid() const {
  for (const auto& bank : AsyncBanks)
    if (bank.IsValid()) return true;
  for (const auto& bank : SyncBanks)
    if (bank != nullptr && bank->IsValid()) return true;
  return false;
}

void LoadBank::Activate(Engine::SceneObject* source) {
  if (AsyncMode) {
    for (const auto& bank : AsyncBanks) bank.Load(source, Trigger::LoadBank);
    return;
  }
  // Null and invalid entries are skipped, so gaps in the list do no harm.
  for (const auto& bank : SyncBanks)
    if (bank != nullptr && bank->IsValid()) BankManager::LoadBank(bank, Owner());
}

void LoadBank::Deactivate(Engine::SceneObject* source) {
  // The mode is read afresh here, so it must not change between activation and deactivation;
  // otherwise the list that was not loaded gets unloaded.
  if (AsyncMode) {
    for (const auto& bank : AsyncBanks)
      if (bank.UnloadOnDisable) bank.Unload(source, Trigger::LoadBank);
    return;
  }
  for (const auto& bank : SyncBanks)
    if (bank != nullptr && bank->IsValid()) BankManager::UnloadBank(bank, Owner());
}

void LoadBank::OnEdited() {
  // Clearing gives up this component's share in the held banks, which the asynchronous path does
  // not use.
  if (AsyncMode) SyncBanks.clear();
}

}  // namespace Tonalis::Components
