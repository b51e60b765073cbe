// The stand-in of the engine's player class answers the package queries a launcher makes.
#include "platform/android/PlayerActivity.h"

#include "platform/android/ClassHandle.h"
#include "platform/android/JavaRegistry.h"

#include <gtest/gtest.h>

namespace {

using namespace Android;

// Installs the player class with a package path, name and version code, then follows a launcher's
// path from currentActivity through the package manager to the package info. The installed values
// must come back at the end, and a foreign package name must raise Android's own exception.
TEST(PlayerActivityTest, CurrentActivityAnswersThePackageQueries) {
  JavaRegistry::Reset();
  PlayerActivity::Install({"/data/app/com.example.game/base.apk", "com.example.game", 31});
  {
    ClassHandle player(PlayerActivity::PlayerClassName);
    ObjectHandle activity = player.GetStatic<ObjectHandle>("currentActivity");
    EXPECT_EQ(activity.Call<std::string>("getPackageResourcePath"), "/data/app/com.example.game/base.apk");
    const std::string name = activity.Call<std::string>("getPackageName");
    EXPECT_EQ(name, "com.example.game");
    ObjectHandle manager = activity.Call<ObjectHandle>("getPackageManager");
    // The name is the one the activity just reported, so both answers must agree.
    ObjectHandle info = manager.Call<ObjectHandle>("getPackageInfo", name, 0);
    EXPECT_EQ(info.Get<int>("versionCode"), 31);
    EXPECT_EQ(info.Get<std::string>("packageName"), "com.example.game");
    try {
      manager.Call<ObjectHandle>("getPackageInfo", "com.other", 0);
      ADD_FAILURE() << "no failure";
    } catch (const JavaException& e) {
      EXPECT_EQ(e.JavaClassName(), "android.content.pm.PackageManager$NameNotFoundException");
      EXPECT_EQ(e.JavaMessage(), "com.other");
    }
  }
  // The handles above ended with their block. An absolute 0 also requires that no earlier test in
  // the process left a handle alive.
  EXPECT_EQ(JavaHandle::LiveCount(), 0);
  PlayerActivity::Uninstall();
  // Uninstall takes the class out of the registry, so looking it up fails again.
  EXPECT_THROW(ClassHandle(PlayerActivity::PlayerClassName), JavaException);
}

}  // namespace
