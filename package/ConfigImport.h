// Loading of configuration tables and language files through the resource manager.
#pragma once

#include "core/CallBack.h"
#include "core/ConfigClass.h"

#include <memory>
#include <string>

namespace Engine {
class TextAsset;
}

namespace Core {

// In bundle mode a table or language file is a text asset holding an LZ4-wrapped binary image, whose bundle
// is unloaded at once after use; in resources mode a text asset holding the text. Main thread only.
class ConfigImport {
 public:
  // Imports started and not yet delivered; callers wait until it is back to 0.
  static inline int ImportingNum = 0;

  // Loads the text asset at `url` and registers it as the table of T (ConfigManager::ImportByteInfo or
  // ImportStrInfo, by the resource manager's mode when the asset arrives); counts in ImportingNum until
  // then. Without an asset (or without a resource manager) it logs an error and registers nothing. In
  // bundle mode the bundle of `url` is unloaded after the import, also when the import raised. `call`, when
  // given, runs last, also after a missing asset; it does not run when the import raised, whose failure
  // the resource manager logs.
  template <class T>
  static void ImportConfig(const std::string& url, CallBack0 call = {}) {
    Import(T::Class(), url, std::move(call));
  }

  // Hands a file the caller has loaded itself to `call` (when given): in bundle mode a
  // std::shared_ptr<ByteBuffer> over the unwrapped bytes, after which the bundle of `url` is unloaded at
  // once; in resources mode the asset's text as a std::string. A null asset logs an error and hands over
  // nothing (an empty Object). Lang::InitLanguage takes either form.
  static void ImportDirectText(const std::string& url, const std::shared_ptr<Engine::TextAsset>& asset,
                               const CallBack<Object>& call);

 private:
  static void Import(const ConfigClass& type, const std::string& url, CallBack0 call);
};

}  // namespace Core
