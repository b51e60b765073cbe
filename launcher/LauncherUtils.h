// Operations the launcher's parts share: loading in either content mode, edition tests, size texts, build-change clearing.
#pragma once

#include "platform/engine/Asset.h"
#include "platform/engine/AssetBundle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace UI {
class UIPackage;
}

// Two content modes: bundle mode reads asset bundles through BundleSystem (head descrambled), resource
// mode the engine's built-in resources folder by path. A bundle is looked for in the hot-update folder
// (GetHotUpdateFolder) when the caller allows it and the file is there, else in the package
// (streaming-assets path + "/" + file). Configuration texts and UI packages always come from the package.
// Failures are logged and give null, false or the empty text. Main thread; the downloaded logic calls
// these too.
class LauncherUtils {
 public:
  // Persistent data path + "/GameRes/"; empty when the persistent data path is not set (then there is
  // no hot-update folder: nothing is looked up, deleted or created at "/GameRes"), and in a run whose
  // build-change clearing could not remove the folder (its files are then not used).
  static std::string GetHotUpdateFolder();
  // Where the bundle file `fileName` is read from.
  static std::string GetBundlePath(const std::string& fileName, bool includeUpdate);

  // The bundle file, opened with head descrambling and loaded synchronously from that stream.
  static std::shared_ptr<Engine::AssetBundle> LoadAssetBundle(const std::string& fileName, bool includeUpdate);
  // True in resource mode; in bundle mode whether lower-case(fileName) + ".bytes" is in the hot-update
  // folder (with includeUpdate) or the package. Logs where it looked.
  static bool CheckAssetBundle(const std::string& fileName, bool IsUseAssetBundle, bool includeUpdate);

  // Bundle mode: the bundle of `url` (its lower-cased directory part + ".bytes"), handed out through
  // `bundle`, and in it the asset named by the part after the last "/"; resource mode: `bundle` is null
  // and `url` is loaded from the resources folder.
  static std::shared_ptr<Engine::Asset> LoadObject(const std::string& url, std::shared_ptr<Engine::AssetBundle>& bundle,
                                                   bool IsUseAssetBundle, bool includeUpdate, const Engine::AssetType& type);
  template <class T>
  static std::shared_ptr<T> LoadObject(const std::string& url, std::shared_ptr<Engine::AssetBundle>& bundle,
                                       bool IsUseAssetBundle, bool includeUpdate) {
    return std::dynamic_pointer_cast<T>(LoadObject(url, bundle, IsUseAssetBundle, includeUpdate, Engine::AssetType::Of<T>()));
  }
  // Bundle mode: the asset named by the part of `url` after the last "/" from `bundle`; resource mode:
  // `url` from the resources folder.
  static std::shared_ptr<Engine::Asset> LoadObjectByBundle(const std::string& url, const std::shared_ptr<Engine::AssetBundle>& bundle,
                                                           bool IsUseAssetBundle, const Engine::AssetType& type);
  template <class T>
  static std::shared_ptr<T> LoadObjectByBundle(const std::string& url, const std::shared_ptr<Engine::AssetBundle>& bundle,
                                               bool IsUseAssetBundle) {
    return std::dynamic_pointer_cast<T>(LoadObjectByBundle(url, bundle, IsUseAssetBundle, Engine::AssetType::Of<T>()));
  }
  // The text of the text asset `url`; in bundle mode from the package's bundle lower-case(url) + ".bytes",
  // which is unloaded again (the text kept).
  static std::string LoadTextAsset(const std::string& url, bool isUseAssetBundle);
  // Registers the UI package `url`: bundle mode from the package's bundle lower-case(url) + ".bytes",
  // handed out through `bundle`; resource mode by path (`bundle` null).
  static UI::UIPackage* LoadUIPackage(const std::string& url, std::shared_ptr<Engine::AssetBundle>& bundle,
                                      bool IsUseAssetBundle);

  // Editions, by the operator id (SDKTools::GetOpId).
  static bool IsTaiWan();
  static bool IsKorea();
  static bool IsJapan();
  static bool IsArabic();
  static bool IsZQV();
  static bool IsYongCe();

  // Above 1 GiB with showGB: "x.xxGB"; above 1 MiB: "x.xxMB"; else "x.xxKB" (exactly 1 MiB is
  // "1024.00KB"). Single precision, rounded half away from zero, "." as the decimal separator.
  static std::string FormatSize(std::int64_t size, bool showGB);

  // Outside the editor: when "APP_BUILD_GUID" differs from version + "_" + build id, deletes the
  // hot-update folder with everything in it, clears the engine's bundle cache and stores the new key.
  // A folder that cannot be deleted whole is renamed to ClearedFolderName beside it, so that nothing of
  // the old build is read in its place; a folder set aside so is deleted at every start until it is
  // gone. When the folder can be neither deleted nor set aside, the failure is logged, the key is not
  // stored (the next start clears again) and GetHotUpdateFolder is empty for this run.
  static void ClearEngineCache();
  // The name, in the persistent data folder, of a hot-update folder the clearing could not delete.
  static constexpr std::string_view ClearedFolderName = "GameRes.cleared~";

  // The stored music switch "GAME_SETTINGMUSICBTN": 0 when its part before the first "#" is "0", else 1
  // (also when the preference is empty or absent).
  static float GetSettingMusicValue();
};
