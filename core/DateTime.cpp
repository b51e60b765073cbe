// Calendar date and time in 100-nanosecond ticks.
#include "core/DateTime.h"

#include <cassert>
#include <ctime>
#include <limits>

namespace Core {
namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

// Builds, splits and shifts calendar instants held as one signed tick count. The constructor, Now,
// the Add methods, Date and subtraction all compute through AddScaled, so they share its clamping
// at these two limits. The field readers split the ticks into a floored day number, which
// std::chrono turns into a date, and a non-negative rest that gives the time of day. Methods
// return new values and leave the object unchanged.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// ticks + value x unit, exact in 128 bits, then clamped to the 64-bit range.
std::int64_t AddScaled(std::int64_t ticks, std::int64_t value, std::int64_t unit) {
  // The product of two 64-bit values can exceed 64 bits, so it is widened before multiplying.
  __int128 sum = static_cast<__int128>(ticks) + static_cast<__int128>(value) * unit;
  if (sum > kMax) return kMax;
  if (sum < kMin) return kMin;
  return static_cast<std::int64_t>(sum);
}

// Floor division: ticks before 1970 belong to the day that began before them.
std::int64_t FloorDiv(std::int64_t value, std::int64_t unit) {
  std::int64_t quotient = value / unit;
  // C++ division truncates toward zero, so -1 tick would land in day 0; the step down gives day
  // -1, 1969-12-31. Exact multiples need no correction.
  if (value % unit != 0 && value < 0) --quotient;
  return quotient;
}

// Ticks since the midnight that began the day, 0 to TicksPerDay - 1.
std::int64_t TicksOfDay(std::int64_t ticks) {
  std::int64_t rest = ticks % DateTime::TicksPerDay;
  // The remainder takes the dividend's sign: -1 tick becomes 863,999,999,999, the last tick of the
  // day before.
  return rest < 0 ? rest + DateTime::TicksPerDay : rest;
}

// The tick range covers about 10.7 million days each way, which keeps years within what
// std::chrono::year can hold.
year_month_day CalendarDay(std::int64_t ticks) {
  return year_month_day(sys_days(days(FloorDiv(ticks, DateTime::TicksPerDay))));
}

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                      std::chrono::day(static_cast<unsigned>(day))};
  // Builds with NDEBUG drop this check, so callers must pass valid fields themselves.
  assert(date.ok() && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
         millisecond >= 0 && millisecond < 1000);
  std::int64_t dayNumber = sys_days(date).time_since_epoch().count();
  std::int64_t timeOfDay = hour * TicksPerHour + minute * 60 * TicksPerSecond + second * TicksPerSecond +
                           millisecond * TicksPerMillisecond;
  // For 1970-01-02 01:00 this adds 1 x 864,000,000,000 to 36,000,000,000; dates before 1970 have a
  // negative day number.
  ticks = AddScaled(timeOfDay, dayNumber, TicksPerDay);
}

DateTime DateTime::Now() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  // tm_gmtoff counts seconds east of UTC, daylight saving included; if the conversion fails, the
  // result stays in UTC.
  long offset = localtime_r(&seconds, &local) != nullptr ? local.tm_gmtoff : 0;
  std::int64_t utc = std::chrono::duration_cast<Duration>(now.time_since_epoch()).count();
  return FromTicks(AddScaled(utc, offset, TicksPerSecond));
}

int DateTime::Year() const { return static_cast<int>(CalendarDay(ticks).year()); }
int DateTime::Month() const { return static_cast<int>(static_cast<unsigned>(CalendarDay(ticks).month())); }
int DateTime::Day() const { return static_cast<int>(static_cast<unsigned>(CalendarDay(ticks).day())); }
int DateTime::Hour() const { return static_cast<int>(TicksOfDay(ticks) / TicksPerHour); }
// At 13:45 the division gives 825 whole minutes since midnight, and the remainder by 60 is 45.
int DateTime::Minute() const { return static_cast<int>(TicksOfDay(ticks) / (60 * TicksPerSecond) % 60); }
int DateTime::Second() const { return static_cast<int>(TicksOfDay(ticks) / TicksPerSecond % 60); }
int DateTime::Millisecond() const { return static_cast<int>(TicksOfDay(ticks) / TicksPerMillisecond % 1000); }

// One hour before 1970 the rest of the day is 23 hours, so subtracting it reaches midnight of
// 1969-12-31.
DateTime DateTime::Date() const { return FromTicks(AddScaled(ticks, -TicksOfDay(ticks), 1)); }

DateTime DateTime::AddTicks(std::int64_t value) const { return FromTicks(AddScaled(ticks, value, 1)); }
DateTime DateTime::AddMilliseconds(std::int64_t value) const {
  return FromTicks(AddScaled(ticks, value, TicksPerMillisecond));
}
DateTime DateTime::AddSeconds(std::int64_t value) const {
  return FromTicks(AddScaled(ticks, value, TicksPerSecond));
}
DateTime DateTime::AddHours(std::int64_t value) const {
  return FromTicks(AddScaled(ticks, value, TicksPerHour));
}
DateTime DateTime::AddDays(std::int64_t value) const {
  return FromTicks(AddScaled(ticks, value, TicksPerDay));
}

DateTime::Duration operator-(DateTime a, DateTime b) {
  // Scaling by -1 in 128 bits avoids negating b.ticks in 64 bits, which would overflow for the
  // smallest value.
  return DateTime::Duration(AddScaled(a.ticks, b.ticks, -1));
}

}  // namespace Core
