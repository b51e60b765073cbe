// The server-synchronised clock and the game zone's calendar days.
#pragma once

#include "core/DateTime.h"

#include <cstdint>

namespace Core {

// "Now in ms since start-up" below is the engine's real time since start-up (float seconds) times 1000
// in float arithmetic, truncated. Unix times are in the game's zone, the one UNIXTIME sets.
// Main thread: the engine's clocks are read there, and nothing here takes a lock.
class TimeKit {
 public:
  // The wall-clock reading of the Unix epoch in the game's zone; 1970-01-01 08:00:00 (UTC+8) by default.
  static inline DateTime UNIXTIME = DateTime::FromTicks(8 * DateTime::TicksPerHour);

  // UNIXTIME = 1970-01-01 00:00:00 + `timeZone` hours.
  static void SetTimeZone(int timeZone);
  static DateTime GetZoneEraTime() { return UNIXTIME; }

  // Synchronises with the server: `clientTime` is the ms-since-start-up reading taken when the request
  // was sent, `serverTime` the server's Unix time in ms from the reply, taken to belong to the midpoint
  // of the turnaround. Timestamp = serverTime - (clientTime + now) / 2, truncated toward zero.
  static void ResetTime(std::int64_t clientTime, std::int64_t serverTime);

  // Timestamp + now in ms since start-up: the server's Unix time in ms.
  static std::int64_t GetNowUnixTime();
  // GetNowUnixTime / 1000, truncated toward zero, kept in 32 bits (wraps after 2038-01-19).
  static int GetNowSecondTime();
  // The zone's wall clock now: UNIXTIME + GetNowUnixTime ms.
  static DateTime GetNowDateTime();
  // The device's local wall clock now minus UNIXTIME, in ms rounded to nearest (ties to even); not
  // synchronised with the server.
  static std::int64_t CurrentTimeMillis();
  // The zone's wall clock at Unix time `milliseconds`.
  static DateTime GetDateTimeMillis(std::int64_t milliseconds);

  // For Unix second `time`: the Unix second of the zone's midnight that begins its day, of the start of
  // its hour, and of the midnight that begins the next day.
  static std::int64_t GetTodayZeroDateTime(std::int64_t time);
  static std::int64_t GetNowHourTime(std::int64_t time);
  static std::int64_t GetTomorrowZeroDateTime(std::int64_t time);

  // Tests only: the default zone and no server offset.
  static void ResetForTests();

 private:
  static inline std::int64_t Timestamp = 0;  // ms; server Unix time minus the ms-since-start-up clock
};

}  // namespace Core
