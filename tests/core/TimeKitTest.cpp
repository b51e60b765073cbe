// The server clock on the manual engine clock and the zone's days, against independently computed values.
#include "core/TimeKit.h"

#include "platform/engine/FrameDriver.h"
#include "tests/support/EngineFixture.h"

#include <chrono>
#include <cstdint>
#include <ctime>

namespace {

using Core::DateTime;
using Core::TimeKit;
using Engine::FrameDriver;

using TimeKitTest = TestSupport::EngineFixture;

TEST_F(TimeKitTest, ResetTimeTakesTheServerTimeAsTheMidpointOfTheTurnaround) {
  constexpr std::int64_t server = 1'700'000'000'123;
  FrameDriver::AdvanceClock(1.0);
  std::int64_t sent = 1000;  // ms since start-up when the request left
  FrameDriver::AdvanceClock(1.5);
  TimeKit::ResetTime(sent, server);
  EXPECT_EQ(TimeKit::GetNowUnixTime(), server + (2500 - sent) / 2);
  FrameDriver::AdvanceClock(0.25);
  EXPECT_EQ(TimeKit::GetNowUnixTime(), server + 750 + 250);
  EXPECT_EQ(TimeKit::GetNowSecondTime(), 1'700'000'001);
  // 2023-11-14 22:13:21.123 UTC (date -u -d @1700000001.123) is 2023-11-15 06:13:21.123 in UTC+8.
  DateTime now = TimeKit::GetNowDateTime();
  EXPECT_EQ(now, DateTime(2023, 11, 15, 6, 13, 21, 123));
}

TEST_F(TimeKitTest, HalfTheTurnaroundAndWholeSecondsTruncateTowardZero) {
  // Odd negative sum: (-3001 + 0) / 2 is -1500, not -1501.
  TimeKit::ResetTime(-3001, 0);
  EXPECT_EQ(TimeKit::GetNowUnixTime(), 1500);
  TimeKit::ResetTime(3001, 0);
  EXPECT_EQ(TimeKit::GetNowUnixTime(), -1500);
  EXPECT_EQ(TimeKit::GetNowSecondTime(), -1);  // -1.5 s truncates to -1
  // Beyond 2038-01-19 03:14:07 UTC the 32-bit seconds wrap.
  TimeKit::ResetTime(0, 2'147'483'648'000);
  EXPECT_EQ(TimeKit::GetNowSecondTime(), -2'147'483'647 - 1);
}

TEST_F(TimeKitTest, NowInMillisecondsIsTheFloatProductTruncated) {
  // 0.1 s as a float is 0.100000001490116; times 1000 in float gives 100.0 exactly, not 100.0000015.
  FrameDriver::AdvanceClock(0.1);
  EXPECT_EQ(TimeKit::GetNowUnixTime(), 100);
  // 1234.5678 s: the float 1234.5677490234375 times 1000 rounds (in float) to 1234567.75, truncated.
  FrameDriver::AdvanceClock(1234.4678);
  EXPECT_EQ(TimeKit::GetNowUnixTime(), 1234567);
}

struct DayCase {
  int zone;
  std::int64_t time, todayZero, hourStart, tomorrowZero;
};

// Computed with Python: d = datetime.fromtimestamp(time, timezone(timedelta(hours=zone)));
// int(d.replace(hour=0, minute=0, second=0).timestamp()), int(d.replace(minute=0, second=0).timestamp()),
// and the first plus timedelta(days=1). The local reading is in each comment.
const DayCase kDays[] = {
    {8, 0, -28800, 0, 57600},                              // 1970-01-01T08:00:00+08:00
    {8, -1, -28800, -3600, 57600},                         // 1970-01-01T07:59:59+08:00
    {8, -86401, -115200, -90000, -28800},                  // 1969-12-31T07:59:59+08:00
    {8, 1700000000, 1699977600, 1699999200, 1700064000},   // 2023-11-15T06:13:20+08:00
    {8, 57599, -28800, 54000, 57600},                      // 1970-01-01T23:59:59+08:00
    {8, 57600, 57600, 57600, 144000},                      // 1970-01-02T00:00:00+08:00
    {0, 0, 0, 0, 86400},                                   // 1970-01-01T00:00:00+00:00
    {0, -1, -86400, -3600, 0},                             // 1969-12-31T23:59:59+00:00
    {0, -86401, -172800, -90000, -86400},                  // 1969-12-30T23:59:59+00:00
    {0, 951868799, 951782400, 951865200, 951868800},       // 2000-02-29T23:59:59+00:00
    {-5, 0, -68400, 0, 18000},                             // 1969-12-31T19:00:00-05:00
    {-5, -1, -68400, -3600, 18000},                        // 1969-12-31T18:59:59-05:00
    {-5, 1709251199, 1709182800, 1709247600, 1709269200},  // 2024-02-29T18:59:59-05:00
    {9, -32401, -118800, -36000, -32400},                  // 1969-12-31T23:59:59+09:00
    {9, 1700000000, 1699974000, 1699999200, 1700060400},   // 2023-11-15T07:13:20+09:00
    {14, -50400, -50400, -50400, 36000},                   // 1970-01-01T00:00:00+14:00
    {14, 1700000000, 1699956000, 1699999200, 1700042400},  // 2023-11-15T12:13:20+14:00
    {-12, 4102444800, 4102401600, 4102444800, 4102488000}, // 2099-12-31T12:00:00-12:00
};

TEST_F(TimeKitTest, DayAndHourStartsInTheGameZone) {
  EXPECT_EQ(TimeKit::GetZoneEraTime(), DateTime(1970, 1, 1, 8));
  EXPECT_EQ(TimeKit::GetTodayZeroDateTime(0), -28800);  // the default zone is UTC+8
  for (const DayCase& c : kDays) {
    SCOPED_TRACE(testing::Message() << "zone " << c.zone << " time " << c.time);
    TimeKit::SetTimeZone(c.zone);
    EXPECT_EQ(TimeKit::GetTodayZeroDateTime(c.time), c.todayZero);
    EXPECT_EQ(TimeKit::GetNowHourTime(c.time), c.hourStart);
    EXPECT_EQ(TimeKit::GetTomorrowZeroDateTime(c.time), c.tomorrowZero);
  }
  TimeKit::SetTimeZone(-5);
  EXPECT_EQ(TimeKit::GetZoneEraTime(), DateTime(1969, 12, 31, 19));
}

TEST_F(TimeKitTest, DateTimeOfAUnixTimeIsTheZonesWallClock) {
  // date -u -d @-0.001 is 1969-12-31 23:59:59.999 UTC; in UTC+8 that is 07:59:59.999 on 1 January.
  EXPECT_EQ(TimeKit::GetDateTimeMillis(-1), DateTime(1970, 1, 1, 7, 59, 59, 999));
  TimeKit::SetTimeZone(-5);
  // date -u -d @951868799.5 is 2000-02-29 23:59:59.5 UTC; 18:59:59.500 in UTC-5.
  EXPECT_EQ(TimeKit::GetDateTimeMillis(951868799500), DateTime(2000, 2, 29, 18, 59, 59, 500));
}

TEST_F(TimeKitTest, CurrentTimeMillisIsTheDeviceWallClockInTheGameZone) {
  // Bracketed by two readings of the system clock and its local offset, shifted to UTC+8.
  auto localMs = [] {
    std::int64_t utc = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    return utc + local.tm_gmtoff * 1000 - 8 * 3600 * 1000;
  };
  std::int64_t before = localMs();
  std::int64_t value = TimeKit::CurrentTimeMillis();
  std::int64_t after = localMs();
  EXPECT_GE(value, before);
  EXPECT_LE(value, after + 1);  // rounding to nearest may pass the later truncated reading by one
}

}  // namespace
