// Base of every configuration object of the middleware: a settings asset registered and looked up by its asset name.
#pragma once

#include "platform/engine/SettingsAsset.h"

namespace Tonalis::Configs {

// Has no fields of its own; its name is the asset's name. Lives as long as the bank that holds it.
class AudioConfig : public Engine::SettingsAsset {
 public:
  // 0 when `other` is not a live AudioConfig; else the ordinal comparison of the two names ignoring
  // ASCII case (-1, 0 or 1).
  virtual int CompareTo(const Engine::Object* other) const;
  // Editor hook, run by the content builder before it writes the asset; empty here.
  virtual void OnValidate() {}
  // Clears run-time links (parents, caches).
  virtual void CleanUp() = 0;
  // Whether the object can play or be used.
  virtual bool IsValid() const = 0;

  // Whether `object` is present and not destroyed: what "a live object" means for list entries.
  static bool IsLive(const Engine::Object* object) { return object != nullptr && !object->IsDestroyed(); }
};

}  // namespace Tonalis::Configs
