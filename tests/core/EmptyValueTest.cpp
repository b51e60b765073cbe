// Which values count as empty entries.
#include "core/EmptyValue.h"

#include "core/CallBack.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

TEST(EmptyValueTest, OnlyHandlesWithoutAnObjectAreEmpty) {
  int object = 0;
  EXPECT_TRUE(Core::IsEmptyValue(static_cast<int*>(nullptr)));
  EXPECT_FALSE(Core::IsEmptyValue(&object));
  EXPECT_TRUE(Core::IsEmptyValue(std::shared_ptr<int>()));
  EXPECT_FALSE(Core::IsEmptyValue(std::make_shared<int>(0)));
  EXPECT_TRUE(Core::IsEmptyValue(std::optional<int>()));
  EXPECT_FALSE(Core::IsEmptyValue(std::optional<int>(0)));
  EXPECT_TRUE(Core::IsEmptyValue(std::optional<int*>()));
  EXPECT_FALSE(Core::IsEmptyValue(std::optional<int*>(nullptr)));
  EXPECT_TRUE(Core::IsEmptyValue(Core::Object()));
  EXPECT_FALSE(Core::IsEmptyValue(Core::Object(0)));
  EXPECT_TRUE(Core::IsEmptyValue(Core::CallBack0()));
  EXPECT_FALSE(Core::IsEmptyValue(Core::CallBack0([] {})));
  EXPECT_TRUE(Core::IsEmptyValue(std::function<void()>()));
  // Values are never empty, zero and empty text included.
  EXPECT_FALSE(Core::IsEmptyValue(0));
  EXPECT_FALSE(Core::IsEmptyValue(false));
  EXPECT_FALSE(Core::IsEmptyValue(std::string()));
}

}  // namespace
