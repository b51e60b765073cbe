// Calendar fields of tick values, before and after 1970, and saturating arithmetic.
#include "core/DateTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>

namespace Core {
void PrintTo(const DateTime& value, std::ostream* out) { *out << "DateTime(" << value.Ticks() << " ticks)"; }
}  // namespace Core

namespace {

using Core::DateTime;

struct Fields {
  std::int64_t ticks;
  int year, month, day, hour, minute, second, millisecond;
};

// Ticks computed with Python: (datetime(...) - datetime(1970, 1, 1)) // timedelta(microseconds=1) * 10,
// plus the sub-microsecond ticks written out. For the int64 ends (beyond Python's years 1-9999), the day
// number ticks // 864000000000 was moved by whole 400-year cycles of 146097 days into Python's range,
// converted with date(1970, 1, 1) + timedelta(days=...), and the cycles added back to the year.
const Fields kFields[] = {
    {0, 1970, 1, 1, 0, 0, 0, 0},
    {-1, 1969, 12, 31, 23, 59, 59, 999},
    {-864000000000, 1969, 12, 31, 0, 0, 0, 0},
    {9518276967890000, 2000, 2, 29, 12, 34, 56, 789},
    {-22039776000000000, 1900, 2, 28, 0, 0, 0, 0},
    {-116709946769960000, 1600, 2, 29, 1, 2, 3, 4},
    {-621355968000000000, 1, 1, 1, 0, 0, 0, 0},
    {2534023007999990000, 9999, 12, 31, 23, 59, 59, 999},
    {21474836480000000, 2038, 1, 19, 3, 14, 8, 0},
    {std::numeric_limits<std::int64_t>::max(), 31197, 9, 14, 2, 48, 5, 477},
    {std::numeric_limits<std::int64_t>::min(), -27258, 4, 19, 21, 11, 54, 522},
};

TEST(DateTimeTest, FieldsMatchTheCalendarOnBothSidesOf1970) {
  for (const Fields& f : kFields) {
    SCOPED_TRACE(f.ticks);
    DateTime value = DateTime::FromTicks(f.ticks);
    EXPECT_EQ(value.Year(), f.year);
    EXPECT_EQ(value.Month(), f.month);
    EXPECT_EQ(value.Day(), f.day);
    EXPECT_EQ(value.Hour(), f.hour);
    EXPECT_EQ(value.Minute(), f.minute);
    EXPECT_EQ(value.Second(), f.second);
    EXPECT_EQ(value.Millisecond(), f.millisecond);
    if (f.ticks % DateTime::TicksPerMillisecond == 0 && f.year >= 1 && f.year <= 9999) {
      EXPECT_EQ(DateTime(f.year, f.month, f.day, f.hour, f.minute, f.second, f.millisecond), value);
    }
  }
}

TEST(DateTimeTest, DateIsTheMidnightThatBeginsTheDayAlsoBefore1970) {
  EXPECT_EQ(DateTime::FromTicks(-1).Date(), DateTime(1969, 12, 31));
  EXPECT_EQ(DateTime(1969, 12, 31).Date(), DateTime(1969, 12, 31));
  EXPECT_EQ(DateTime(1900, 3, 1, 0, 0, 1).AddDays(-1).Date(), DateTime(1900, 2, 28));  // 1900 has no 29 Feb
  EXPECT_EQ(DateTime(2000, 2, 28, 23).AddHours(1), DateTime(2000, 2, 29));
}

TEST(DateTimeTest, ArithmeticInEachUnitAndDifferences) {
  DateTime start(2023, 12, 31, 23, 59, 59, 999);
  EXPECT_EQ(start.AddMilliseconds(1), DateTime(2024, 1, 1));
  EXPECT_EQ(start.AddSeconds(-86400), DateTime(2023, 12, 30, 23, 59, 59, 999));
  EXPECT_EQ(start.AddHours(-24 * 365), DateTime(2022, 12, 31, 23, 59, 59, 999));
  EXPECT_EQ(DateTime(2024, 1, 1) - start, DateTime::Duration(10'000));
  EXPECT_EQ(DateTime() - DateTime(1970, 1, 2), std::chrono::hours(-24));
}

TEST(DateTimeTest, ArithmeticSaturatesAtTheEndsOfTheTickRange) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(DateTime().AddMilliseconds(kMax).Ticks(), kMax);
  EXPECT_EQ(DateTime().AddSeconds(kMin).Ticks(), kMin);
  EXPECT_EQ(DateTime::FromTicks(kMax).AddTicks(1).Ticks(), kMax);
  EXPECT_EQ(DateTime::FromTicks(-10).AddDays(kMax / 2).Ticks(), kMax);
  EXPECT_EQ((DateTime::FromTicks(kMin) - DateTime::FromTicks(1)).count(), kMin);
  EXPECT_EQ((DateTime::FromTicks(kMax) - DateTime::FromTicks(-1)).count(), kMax);
  EXPECT_EQ(DateTime::FromTicks(kMin).Date().Ticks(), kMin);  // its midnight lies beyond the range
}

}  // namespace
