// The server-synchronised clock and the zone's calendar days.
#include "core/TimeKit.h"

#include "core/NumberCast.h"
#include "platform/engine/Time.h"

#include <limits>

namespace Core {
namespace {

// Keeps a millisecond clock as an offset, Timestamp, added to the engine's time since startup, and
// computes calendar boundaries relative to UNIXTIME. ResetTime sets the offset that the GetNow
// methods without a parameter read; SetTimeZone moves UNIXTIME, which every date conversion uses.
// CurrentTimeMillis reads the system clock instead and ignores the offset. The day and hour
// methods take and return seconds, not milliseconds.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Arithmetic on times handed in by callers saturates instead of overflowing.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // A sum overflows only when both operands have the same sign, so the sign of b tells which end
  // was passed.
  return b > 0 ? kMax : kMin;
}

std::int64_t SaturatingSub(std::int64_t a, std::int64_t b) {
  std::int64_t difference;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? kMax : kMin;
}

std::int64_t NowMillisecondsSinceStartup() {
  return SaturatingToLong(Engine::Time::RealtimeSinceStartup() * 1000.0f);
}

// Whole seconds from UNIXTIME to `instant`, truncated toward zero.
std::int64_t SecondsSinceZoneEpoch(DateTime instant) {
  return (instant - TimeKit::UNIXTIME).count() / DateTime::TicksPerSecond;
}

}  // namespace

void TimeKit::SetTimeZone(int timeZone) { UNIXTIME = DateTime().AddHours(timeZone); }

void TimeKit::ResetTime(std::int64_t clientTime, std::int64_t serverTime) {
  // Takes the server time as belonging to the midpoint between clientTime and now, so clientTime
  // must be in milliseconds since startup. With clientTime 1000, now 1200 and serverTime 50000,
  // Timestamp is 48900 and the clock reads 50100.
  std::int64_t sum = SaturatingAdd(clientTime, NowMillisecondsSinceStartup());
  Timestamp = SaturatingSub(serverTime, sum / 2);
}

std::int64_t TimeKit::GetNowUnixTime() { return SaturatingAdd(Timestamp, NowMillisecondsSinceStartup()); }

int TimeKit::GetNowSecondTime() { return static_cast<int>(GetNowUnixTime() / 1000); }

DateTime TimeKit::GetNowDateTime() { return UNIXTIME.AddMilliseconds(GetNowUnixTime()); }

std::int64_t TimeKit::CurrentTimeMillis() {
  std::int64_t ticks = (DateTime::Now() - UNIXTIME).count();
  std::int64_t whole = ticks / DateTime::TicksPerMillisecond;
  std::int64_t rest = ticks % DateTime::TicksPerMillisecond;
  // Division truncates toward zero; this turns it into a floor, so that rest is never negative and
  // the rounding below also works for instants before UNIXTIME.
  if (rest < 0) {
    rest += DateTime::TicksPerMillisecond;
    --whole;
  }
  constexpr std::int64_t half = DateTime::TicksPerMillisecond / 2;
  // Rounds to nearest, ties to even: 2.5 gives 2, 3.5 gives 4, and -2.5, held as -3 and a half,
  // gives -2.
  if (rest > half || (rest == half && whole % 2 != 0)) ++whole;
  return whole;
}

DateTime TimeKit::GetDateTimeMillis(std::int64_t milliseconds) {
  return UNIXTIME.AddMilliseconds(milliseconds);
}

std::int64_t TimeKit::GetTodayZeroDateTime(std::int64_t time) {
  // The day is cut in the zone's calendar, then counted from UNIXTIME again. With UNIXTIME at
  // 08:00, time 3600 is 09:00 and its midnight comes out as -28800.
  return SecondsSinceZoneEpoch(UNIXTIME.AddSeconds(time).Date());
}

std::int64_t TimeKit::GetNowHourTime(std::int64_t time) {
  DateTime t = UNIXTIME.AddSeconds(time);
  return SecondsSinceZoneEpoch(t.Date().AddHours(t.Hour()));
}

std::int64_t TimeKit::GetTomorrowZeroDateTime(std::int64_t time) {
  // A time exactly at midnight gives the following midnight, not itself.
  return SecondsSinceZoneEpoch(UNIXTIME.AddSeconds(time).Date().AddDays(1));
}

void TimeKit::ResetForTests() {
  UNIXTIME = DateTime::FromTicks(8 * DateTime::TicksPerHour);
  Timestamp = 0;
}

}  // namespace Core
