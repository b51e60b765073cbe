// The Android side's class registry: install, replace, remove, and release of what classes hold.
#include "platform/android/JavaRegistry.h"

#include "platform/android/JavaObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Android;

TEST(JavaRegistryTest, InstallReplaceAndRemove) {
  JavaRegistry::Reset();
  auto first = JavaClass::Create("com.example.A");
  auto second = JavaClass::Create("com.example.A");
  JavaRegistry::Register(first);
  EXPECT_EQ(JavaRegistry::Find("com.example.A"), first);
  JavaRegistry::Register(second);
  EXPECT_EQ(JavaRegistry::Find("com.example.A"), second);
  EXPECT_EQ(JavaRegistry::Find("com.example.B"), nullptr);
  JavaRegistry::Unregister("com.example.A");
  JavaRegistry::Unregister("com.example.A");
  EXPECT_EQ(JavaRegistry::Find("com.example.A"), nullptr);
}

TEST(JavaRegistryTest, ResetReleasesAClassThatHoldsItsOwnInstance) {
  // A singleton pattern: the class's static field holds an instance, which holds the class.
  std::weak_ptr<JavaClass> watched;
  {
    auto type = JavaClass::Create("com.example.Single");
    type->SetStaticField("instance", JavaObject::Create(type));
    watched = type;
    JavaRegistry::Register(type);
  }
  EXPECT_FALSE(watched.expired());
  JavaRegistry::Reset();
  EXPECT_TRUE(watched.expired());
}

}  // namespace
