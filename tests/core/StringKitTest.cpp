// The shared text builder.
#include "core/StringKit.h"

#include <gtest/gtest.h>

namespace {

TEST(StringKitTest, OneSharedBuilderWithRoomFor512Bytes) {
  std::string& builder = Core::StringKit::StringBuilder();
  EXPECT_GE(builder.capacity(), 512u);
  // The builder is shared, so text left by an earlier user is dropped before appending, and its
  // own is dropped at the end.
  builder.clear();
  builder += "bundle/";
  builder += "ui";
  EXPECT_EQ(&Core::StringKit::StringBuilder(), &builder);
  EXPECT_EQ(Core::StringKit::StringBuilder(), "bundle/ui");
  builder.clear();
}

}  // namespace
