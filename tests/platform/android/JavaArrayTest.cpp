// String arrays crossing to the Android side.
#include "platform/android/JavaArray.h"

#include "platform/android/JavaClass.h"
#include "platform/android/JavaObject.h"

#include <gtest/gtest.h>

namespace {

using Android::JavaArray;

// Sends string lists to the Android side and back, keeping order and empty strings. A null
// reference reads as an empty list, while an object that is not a string array raises
// JavaException.
TEST(JavaArrayTest, RoundTripsAndRefusesOtherObjects) {
  const std::vector<std::string> permissions = {"a", "", "android.permission.CAMERA"};
  EXPECT_EQ(JavaArray::ToStrings(JavaArray::FromStrings(permissions)), permissions);
  EXPECT_TRUE(JavaArray::ToStrings(JavaArray::FromStrings({})).empty());
  EXPECT_TRUE(JavaArray::ToStrings(nullptr).empty());
  auto other = Android::JavaObject::Create(Android::JavaClass::Create("java.lang.Object"));
  EXPECT_THROW(JavaArray::ToStrings(other), Android::JavaException);
}

}  // namespace
