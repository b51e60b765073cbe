// The Android side of the engine's player: its class, the current activity and the installed package's facts.
#pragma once

#include <cstdint>
#include <string>

namespace Android {

// What the installed package reports about itself.
struct PackageFacts {
  std::string packageResourcePath;  // empty; path of the installed package file (the base package)
  std::string packageName;          // empty; the application's package name
  std::int32_t versionCode = 1;     // 1; the package's version code
};

// Installs, in JavaRegistry, the engine's player class PlayerClassName with the static field
// "currentActivity": an "android.app.Activity" whose "getPackageResourcePath" and "getPackageName"
// return the facts and whose "getPackageManager" returns an "android.content.pm.PackageManager". Its
// "getPackageInfo" (name: String, flags: int) returns an "android.content.pm.PackageInfo" with the fields
// "packageName" (String) and "versionCode" (int) for the package's own name, and raises
// "android.content.pm.PackageManager$NameNotFoundException" for any other name.
class PlayerActivity {
 public:
  static constexpr const char* PlayerClassName = "com.engine.player.EnginePlayer";

  // Replaces an installed player class.
  static void Install(const PackageFacts& facts);
  static void Uninstall();
};

}  // namespace Android
