// A calendar date and time without a zone, in 100-nanosecond ticks.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <ratio>

namespace Core {

// Ticks count from 1970-01-01 00:00:00 of the same calendar; negative values are earlier (proleptic
// Gregorian calendar). Arithmetic saturates at the ends of the 64-bit tick range (about 29,000 years
// either side of 1970) instead of wrapping.
class DateTime {
 public:
  using Duration = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;  // one tick = 100 ns

  static constexpr std::int64_t TicksPerMillisecond = 10'000;
  static constexpr std::int64_t TicksPerSecond = 10'000'000;
  static constexpr std::int64_t TicksPerHour = 3600 * TicksPerSecond;
  static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

  constexpr DateTime() = default;  // 1970-01-01 00:00:00
  // Precondition: the fields name a real calendar instant (month 1-12, day within the month, hour 0-23,
  // minute and second 0-59, millisecond 0-999).
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);

  static constexpr DateTime FromTicks(std::int64_t ticks) {
    DateTime value;
    value.ticks = ticks;
    return value;
  }
  // The device's local wall clock now (system clock plus the current local offset from UTC).
  static DateTime Now();

  constexpr std::int64_t Ticks() const { return ticks; }

  int Year() const;
  int Month() const;  // 1-12
  int Day() const;    // 1-31
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;

  // Midnight that begins this instant's calendar day.
  DateTime Date() const;

  DateTime AddTicks(std::int64_t value) const;
  DateTime AddMilliseconds(std::int64_t value) const;
  DateTime AddSeconds(std::int64_t value) const;
  DateTime AddHours(std::int64_t value) const;
  DateTime AddDays(std::int64_t value) const;

  // Saturating difference.
  friend Duration operator-(DateTime a, DateTime b);

  friend constexpr auto operator<=>(DateTime, DateTime) = default;

 private:
  std::int64_t ticks = 0;  // 100-ns units since 1970-01-01 00:00:00
};

}  // namespace Core
