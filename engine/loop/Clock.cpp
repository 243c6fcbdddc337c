/*
 * Turns wall-clock instants into calendar fields, with local time computed as UTC shifted by the
 * clock's offset.
 */
#include "engine/loop/Clock.h"

#include <ctime>

namespace engine {

long SystemClock::UtcOffsetSeconds(WallTime t) const {
  std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  // The offset is the one in force at `t`, so it can differ between summer and winter.
  localtime_r(&tt, &local);
  return local.tm_gmtoff;
}

LocalDateTime ToUtc(WallTime t) {
  using namespace std::chrono;
  // floor keeps the remainder non-negative before 1970: one second before the epoch becomes
  // 1969-12-31 23:59:59.
  auto days = floor<std::chrono::days>(t);
  year_month_day ymd{days};
  auto rest = t - days;
  auto h = duration_cast<hours>(rest);
  rest -= h;
  auto m = duration_cast<minutes>(rest);
  rest -= m;
  auto s = duration_cast<seconds>(rest);
  rest -= s;
  auto ms = duration_cast<milliseconds>(rest);
  LocalDateTime out;
  out.year = static_cast<int>(ymd.year());
  out.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  out.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  out.hour = static_cast<int>(h.count());
  out.minute = static_cast<int>(m.count());
  out.second = static_cast<int>(s.count());
  out.millisecond = static_cast<int>(ms.count());
  return out;
}

LocalDateTime ToLocal(const IClock& clock, WallTime t) {
  // With an offset of 7200, 23:30 UTC becomes 01:30 of the next day.
  return ToUtc(t + std::chrono::seconds(clock.UtcOffsetSeconds(t)));
}

}  // namespace engine
