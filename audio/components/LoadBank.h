// Bank loaders: banks loaded on activation and unloaded on deactivation, by name asynchronously or from held assets at once.
#pragma once

#include "audio/components/AudioEmitter3D.h"

#include <memory>
#include <vector>

namespace Tonalis::Configs {
class SoundBank;
}

namespace Tonalis::Components {

class LoadBank : public AudioEmitter3D {
 public:
  bool AsyncMode = true;                                     // true; load by name through the facade
  std::vector<std::shared_ptr<Configs::SoundBank>> SyncBanks;  // empty; held banks loaded at once
  std::vector<Configs::LoadBankReference> AsyncBanks;          // empty; banks loaded by name

  bool IsValid() const override;
  void Activate(Engine::SceneObject* source) override;
  // Async: the entries with UnloadOnDisable; sync: every held bank.
  void Deactivate(Engine::SceneObject* source) override;
  // Editing with AsyncMode set empties SyncBanks.
  void OnEdited();
};

}  // namespace Tonalis::Components
