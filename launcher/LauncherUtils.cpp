// Loading in both content modes, edition tests, size texts and the clearing of downloads after a build change.
#include "launcher/LauncherUtils.h"

#include "launcher/LauncherBuildSettings.h"
#include "package/BundleNaming.h"
#include "package/BundleSystem.h"
#include "platform/engine/Application.h"
#include "platform/engine/Caching.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextAsset.h"
#include "platform/runtime/ExceptionText.h"
#include "platform/runtime/File.h"
#include "platform/runtime/TextUtil.h"
#include "platform/ui/UIPackage.h"
#include "sdk/SDKTools.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace {

using Engine::LogConsole;

using Core::BundleNaming;

// Set only by ClearEngineCache and read by GetHotUpdateFolder, so every lookup that goes through
// that method switches to the package together. It is not persisted: a restart begins with false
// and the clearing decides again.
bool hotUpdateFolderUnusable = false;  // this run's build-change clearing left the hot-update folder in place

// A template because each edition's id list has its own length. The operator id is fetched on
// every call, so the answer follows a change of the id.
template <std::size_t N>
bool OpIdIn(const std::array<std::string_view, N>& ids) {
  const std::string opId = SDKModule::SDKTools::GetOpId();
  return std::find(ids.begin(), ids.end(), opId) != ids.end();
}

// `value` as the numeric format "0.00" writes a single-precision number: its seven significant digits,
// rounded half away from zero to two decimals.
std::string FixedTwo(float value) {
  // Six decimals in scientific form give a sign, 7 digits, a point and a short exponent, which
  // fits well within 48 characters. 1.5 is written as "1.500000e+00".
  char buffer[48];
  auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6);
  std::string text(buffer, written.ptr);  // [-]d.dddddde[+-]xx
  bool negative = text[0] == '-';
  if (negative) text.erase(0, 1);
  const auto e = text.find('e');
  // Dropping the point joins the digits into one integer: "1.500000" becomes "1500000". The sign
  // has to be gone by now, since these positions count from the first digit.
  std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
  // Only a "+" is skipped; a "-" stays and is parsed as part of the number.
  const int exponent =
      Runtime::Text::ParseInteger<int>(std::string_view(text).substr(e + 1 + (text[e + 1] == '+' ? 1 : 0))).value_or(0);
  std::int64_t n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  // value = n * 10^(exponent - 6); hundredths = n * 10^(exponent - 4).
  std::int64_t hundredths = 0;
  // For 1.5 the exponent is 0 and the shift -4, so the divisor is 10000 and (1500000 + 5000) /
  // 10000 = 150, written "1.50". For 12345.67 the exponent is 4 and the shift 0, so the seven
  // digits already are the hundredths.
  const int shift = exponent - 4;
  if (shift >= 0) {
    hundredths = n;
    // Sizes from FormatSize stay within 64 bits here: the largest magnitude, a negative 64-bit
    // size in KB, has exponent 15, thus eleven more digits on a seven-digit number.
    for (int i = 0; i < shift; ++i) hundredths *= 10;
  } else if (shift > -9) {
    // From shift -9 down the result stays 0, because seven digits are far below half of such a
    // divisor. The last shift that can still round up is -7: 0.005 has n = 5000000 and gives 1,
    // "0.01".
    std::int64_t divisor = 1;
    for (int i = 0; i < -shift; ++i) divisor *= 10;
    hundredths = (n + divisor / 2) / divisor;
  }
  // A small negative value such as -0.001 rounds to "0.00", without a minus sign.
  if (hundredths == 0) negative = false;
  std::string result = negative ? "-" : "";
  result += std::to_string(hundredths / 100) + ".";
  const auto cents = hundredths % 100;
  // 5 hundredths must read "05"; without the padding 1.05 would come out as "1.5".
  if (cents < 10) result += '0';
  result += std::to_string(cents);
  return result;
}

// Deletes `folder` with everything in it; empty when it is gone (or was never there), else the reason.
std::string RemoveFolder(const std::string& folder) {
  std::error_code error;
  // Only a definite "not there" ends early. When the existence test itself fails, the deletion is
  // still tried, and its outcome decides.
  if (!std::filesystem::exists(folder, error) && !error) return {};
  std::filesystem::remove_all(folder, error);
  // This second test writes into the same error object, so a folder whose absence cannot be
  // confirmed also counts as not deleted.
  if (!error && std::filesystem::exists(folder, error)) return "it is still there";
  return error ? error.message() : std::string();
}

// Deletes "GameRes" below `persistent`, else sets it aside; false (logged) when it is still in place.
bool ClearHotUpdateFolder(const std::string& persistent) {
  // Must name the same folder as GetHotUpdateFolder, here without the trailing slash.
  const std::string folder = persistent + "/GameRes";
  const std::string error = RemoveFolder(folder);
  if (error.empty()) return true;
  // What could not be deleted must not be read as this build's files: the folder is moved out of the
  // way in one rename (it needs no more than the persistent folder's own write permission).
  const std::string aside = persistent + "/" + std::string(LauncherUtils::ClearedFolderName);
  std::error_code moved;
  // The target name has to be free: a rename onto a folder that still has content fails.
  // ClearEngineCache therefore tries to delete an earlier set-aside folder before it gets here.
  std::filesystem::rename(folder, aside, moved);
  if (!moved) {
    LogConsole::LogError("ClearEngineCache: cannot delete " + folder + ": " + error + "; set aside as " + aside +
                         ", deleted at a later start");
    // Counts as cleared although the files still exist, so the caller stores the new key. The
    // leftover is still deleted later, because ClearEngineCache handles it before comparing keys.
    return true;
  }
  LogConsole::LogError("ClearEngineCache: cannot delete " + folder + ": " + error + "; nor set it aside: " +
                       moved.message() + "; its files are not used in this run and the clearing is tried again at the "
                       "next start");
  return false;
}

}  // namespace

std::string LauncherUtils::GetHotUpdateFolder() {
  const std::string& persistent = Engine::Application::PersistentDataPath();
  // Callers append a file name directly, so the trailing slash is part of the result. They must
  // test for the empty text first.
  return persistent.empty() || hotUpdateFolderUnusable ? std::string() : persistent + "/GameRes/";
}

std::string LauncherUtils::GetBundlePath(const std::string& fileName, bool includeUpdate) {
  if (includeUpdate) {
    const std::string folder = GetHotUpdateFolder();
    // The choice is made per file: a bundle that was not downloaded falls through to the package
    // even when the hot-update folder holds others.
    if (!folder.empty() && Runtime::File::Exists(folder + fileName)) return folder + fileName;
  }
  return Engine::Application::StreamingAssetsPath() + "/" + fileName;
}

std::shared_ptr<Engine::AssetBundle> LauncherUtils::LoadAssetBundle(const std::string& fileName, bool includeUpdate) {
  // Resolved outside the try block so that both failure messages can name the path.
  const std::string path = GetBundlePath(fileName, includeUpdate);
  try {
    auto stream = Core::BundleSystem::Open(path, true);
    auto bundle = Engine::AssetBundle::LoadFromStream(std::move(stream));
    if (!bundle) LogConsole::LogError("LoadAssetBundle failed: " + path);
    return bundle;
  } catch (...) {
    // Whatever opening or loading throws ends here as null, so callers need only a null test.
    LogConsole::LogError("LoadAssetBundle failed: " + path + " " + Runtime::CurrentExceptionText());
    return nullptr;
  }
}

bool LauncherUtils::CheckAssetBundle(const std::string& fileName, bool IsUseAssetBundle, bool includeUpdate) {
  if (!IsUseAssetBundle) return true;
  const std::string file = BundleNaming::PathBundleFile(fileName);
  const std::string folder = GetHotUpdateFolder();
  const std::string updatePath = folder.empty() ? std::string() : folder + file;
  const std::string packagePath = Engine::Application::StreamingAssetsPath() + "/" + file;
  // Both candidates are logged before any test, even when includeUpdate is false. An empty first
  // path means there is no usable hot-update folder.
  LogConsole::LogWarning("检查 路径 1 " + updatePath);
  LogConsole::LogWarning("检查 路径 2 " + packagePath);
  if (includeUpdate && !updatePath.empty() && Runtime::File::Exists(updatePath)) return true;
  try {
    // The package is asked through BundleSystem, which also opens the file in LoadAssetBundle,
    // whereas the hot-update folder is tested as plain files.
    return Core::BundleSystem::Exists(packagePath);
  } catch (...) {
    LogConsole::LogError("CheckAssetBundle failed: " + packagePath + " " + Runtime::CurrentExceptionText());
    return false;
  }
}

std::shared_ptr<Engine::Asset> LauncherUtils::LoadObject(const std::string& url, std::shared_ptr<Engine::AssetBundle>& bundle,
                                                         bool IsUseAssetBundle, bool includeUpdate,
                                                         const Engine::AssetType& type) {
  if (!IsUseAssetBundle) {
    bundle = nullptr;
    return Engine::Resources::Load(url, type);
  }
  // For "UI/Login/Icon" the bundle file is "ui/login.bytes" and the asset is "Icon". The caller's
  // handle is replaced even on failure, and the bundle stays loaded for the caller to unload, also
  // when the asset is not found in it.
  bundle = LoadAssetBundle(BundleNaming::DirectoryBundleFile(url), includeUpdate);
  if (!bundle) return nullptr;
  return bundle->LoadAsset(BundleNaming::LastSegment(url), type);
}

std::shared_ptr<Engine::Asset> LauncherUtils::LoadObjectByBundle(const std::string& url,
                                                                 const std::shared_ptr<Engine::AssetBundle>& bundle,
                                                                 bool IsUseAssetBundle, const Engine::AssetType& type) {
  if (!IsUseAssetBundle) return Engine::Resources::Load(url, type);
  // A shared handle can outlive the bundle's unloading, so being non-null is not enough.
  if (!bundle || bundle->IsDestroyed()) {
    LogConsole::LogError("LoadObjectByBundle: no bundle for " + url);
    return nullptr;
  }
  return bundle->LoadAsset(BundleNaming::LastSegment(url), type);
}

std::string LauncherUtils::LoadTextAsset(const std::string& url, bool isUseAssetBundle) {
  if (!isUseAssetBundle) {
    auto text = Engine::Resources::Load<Engine::TextAsset>(url);
    if (!text) LogConsole::LogError("LoadTextAsset: not found: " + url);
    return text ? text->Text() : std::string();
  }
  // Here the whole url names the bundle, not just its directory part: "Config/LauncherTipConfig"
  // is read from "config/launchertipconfig.bytes", and its last segment names the asset inside.
  auto bundle = LoadAssetBundle(BundleNaming::PathBundleFile(url), false);
  if (!bundle) return {};
  auto text = bundle->LoadAsset<Engine::TextAsset>(BundleNaming::LastSegment(url));
  // Passing false releases the bundle but keeps the loaded text asset, which is still read below.
  // Unloading before the null test covers the failure path too.
  bundle->Unload(false);
  if (!text) LogConsole::LogError("LoadTextAsset: no text asset " + BundleNaming::LastSegment(url) + " in " + url);
  return text ? text->Text() : std::string();
}

UI::UIPackage* LauncherUtils::LoadUIPackage(const std::string& url, std::shared_ptr<Engine::AssetBundle>& bundle,
                                            bool IsUseAssetBundle) {
  if (!IsUseAssetBundle) {
    bundle = nullptr;
    return UI::UIPackage::AddPackage(url);
  }
  // The bundle is left loaded on success; the caller unloads it once it has created what it needs,
  // as LoginButtonsWrap::Show does.
  bundle = LoadAssetBundle(BundleNaming::PathBundleFile(url), false);
  if (!bundle) return nullptr;
  return UI::UIPackage::AddPackage(bundle);
}

bool LauncherUtils::IsTaiWan() { return OpIdIn(LauncherBuildSettings::TaiWanOpIds); }
bool LauncherUtils::IsKorea() { return OpIdIn(LauncherBuildSettings::KoreaOpIds); }
bool LauncherUtils::IsJapan() { return OpIdIn(LauncherBuildSettings::JapanOpIds); }
bool LauncherUtils::IsArabic() { return OpIdIn(LauncherBuildSettings::ArabicOpIds); }
bool LauncherUtils::IsZQV() { return SDKModule::SDKTools::GetOpId() == LauncherBuildSettings::ZQVOpId; }
bool LauncherUtils::IsYongCe() { return SDKModule::SDKTools::GetOpId() == LauncherBuildSettings::YongCeOpId; }

std::string LauncherUtils::FormatSize(std::int64_t size, bool showGB) {
  // The limits are exclusive: exactly 1 GiB gives "1024.00MB", and 2 GiB without showGB gives
  // "2048.00MB". Small sizes stay in KB, so 500 bytes give "0.49KB" and 0 gives "0.00KB".
  if (size > 1073741824 && showGB) return FixedTwo(static_cast<float>(size) / 1073741824.0f) + "GB";
  if (size > 1048576) return FixedTwo(static_cast<float>(size) / 1048576.0f) + "MB";
  return FixedTwo(static_cast<float>(size) / 1024.0f) + "KB";
}

void LauncherUtils::ClearEngineCache() {
  // Reset before any return, so a failure from an earlier call does not outlast this one.
  hotUpdateFolderUnusable = false;
  if (Engine::Application::IsEditor()) return;
  const std::string& persistent = Engine::Application::PersistentDataPath();
  // Old-build files set aside by an earlier start go as soon as they can, whatever the build.
  if (!persistent.empty()) {
    const std::string aside = persistent + "/" + std::string(ClearedFolderName);
    if (const std::string error = RemoveFolder(aside); !error.empty())
      LogConsole::LogWarning("ClearEngineCache: cannot delete " + aside + " yet: " + error);
  }
  const std::string key = Engine::Application::Version() + "_" + Engine::Application::BuildGuid();
  // The key contains "_" and so never equals the empty default: a first start without a stored key
  // clears as well.
  if (Engine::PreferenceStore::GetString("APP_BUILD_GUID", "") == key) return;
  if (!persistent.empty() && !ClearHotUpdateFolder(persistent)) {
    // The key stays old: the next start clears again. Until then nothing of the folder is used.
    hotUpdateFolderUnusable = true;
    Engine::Caching::ClearCache();
    return;
  }
  Engine::Caching::ClearCache();
  // Stored only after the clearing, so a start interrupted before this point clears again next
  // time. With no persistent path, only the engine cache is cleared before the key is stored.
  Engine::PreferenceStore::SetString("APP_BUILD_GUID", key);
  Engine::PreferenceStore::Save();
}

float LauncherUtils::GetSettingMusicValue() {
  const std::string value = Engine::PreferenceStore::GetString("GAME_SETTINGMUSICBTN", "");
  if (value.empty()) return 1;
  // "0#1700000000" gives 0. Without a "#" the whole text is compared, and anything other than
  // exactly "0" counts as on.
  return value.substr(0, value.find('#')) == "0" ? 0.0f : 1.0f;
}
