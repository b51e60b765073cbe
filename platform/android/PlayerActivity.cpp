// The stand-in of the engine's Android player class and the package queries of its activity.
#include "platform/android/PlayerActivity.h"

#include "platform/android/JavaClass.h"
#include "platform/android/JavaObject.h"
#include "platform/android/JavaRegistry.h"

namespace Android {

void PlayerActivity::Install(const PackageFacts& facts) {
  auto infoClass = JavaClass::Create("android.content.pm.PackageInfo");
  auto managerClass = JavaClass::Create("android.content.pm.PackageManager");
  managerClass->AddMethod("getPackageInfo", [facts, infoClass](JavaObject&, const JavaArgs& args) -> JavaValue {
    const std::string name = ArgAs<std::string>(args, 0);
    ArgAs<std::int32_t>(args, 1);  // flags: no flag changes what the stand-in reports
    if (name != facts.packageName) {
      throw JavaException("android.content.pm.PackageManager$NameNotFoundException", name);
    }
    JavaRef info = JavaObject::Create(infoClass);
    info->SetField("packageName", facts.packageName);
    info->SetField("versionCode", facts.versionCode);
    return info;
  });

  auto activityClass = JavaClass::Create("android.app.Activity");
  activityClass->AddMethod("getPackageResourcePath",
                           [path = facts.packageResourcePath](JavaObject&, const JavaArgs&) -> JavaValue { return path; });
  activityClass->AddMethod("getPackageName",
                           [name = facts.packageName](JavaObject&, const JavaArgs&) -> JavaValue { return name; });
  activityClass->AddMethod("getPackageManager", [managerClass](JavaObject&, const JavaArgs&) -> JavaValue {
    return JavaObject::Create(managerClass);
  });

  auto player = JavaClass::Create(PlayerClassName);
  player->SetStaticField("currentActivity", JavaObject::Create(activityClass));
  JavaRegistry::Register(player);
}

void PlayerActivity::Uninstall() { JavaRegistry::Unregister(PlayerClassName); }

}  // namespace Android
