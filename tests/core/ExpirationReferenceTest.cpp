// Reference count with expiry.
#include "core/ExpirationReference.h"

#include "tests/support/EngineFixture.h"

namespace {

using Engine::FrameDriver;

class Holder : public Core::ExpirationReference {};

using ExpirationReferenceTest = TestSupport::EngineFixture;

TEST_F(ExpirationReferenceTest, ExpiresAfterTheSettingCountedFromTheLastWrite) {
  Holder holder;
  holder.SetExpirationTime(5);
  FrameDriver::AdvanceClock(2.7);
  holder.SetRefCount(1);  // last write at whole second 2
  EXPECT_FALSE(holder.IsUnusedAndIsExpire());
  holder.SetRefCount(0);
  EXPECT_TRUE(holder.IsUnusedAndIsExpire());
  FrameDriver::AdvanceClock(4.2);  // 6.9 s
  EXPECT_FALSE(holder.IsExpired());
  FrameDriver::AdvanceClock(0.1);  // 7.0 s = 5 + 2
  EXPECT_TRUE(holder.IsExpired());
  holder.SetExpirationTime(-1);  // pinned
  EXPECT_FALSE(holder.IsUnusedAndIsExpire());
  holder.SetExpirationTime(2147483647);
  EXPECT_FALSE(holder.IsExpired());
}

}  // namespace
