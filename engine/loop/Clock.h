#pragma once
// The wall clock. The game reads local wall time through it (log stamps, energy recharge, daily
// rewards, retention); tests inject a fake that only moves when told.

#include <chrono>
#include <functional>
#include <memory>

namespace engine {

using WallTime = std::chrono::system_clock::time_point;

class IClock {
 public:
  virtual ~IClock() = default;
  // Current UTC instant.
  virtual WallTime Now() const = 0;
  // Offset of local time from UTC at `t`, in seconds (east positive).
  virtual long UtcOffsetSeconds(WallTime t) const = 0;
};

class SystemClock final : public IClock {
 public:
  WallTime Now() const override { return std::chrono::system_clock::now(); }
  long UtcOffsetSeconds(WallTime t) const override;
};

// A clock that stands still until advanced; local time is UTC plus a fixed offset.
class FakeClock final : public IClock {
 public:
  explicit FakeClock(WallTime start = WallTime{} + std::chrono::hours(24 * 365 * 56),
                     long utcOffsetSeconds = 0)
      : now_(start), offset_(utcOffsetSeconds) {}
  WallTime Now() const override { return now_; }
  long UtcOffsetSeconds(WallTime) const override { return offset_; }
  void Set(WallTime t) { now_ = t; }
  void Advance(std::chrono::system_clock::duration d) { now_ += d; }
  void SetUtcOffset(long seconds) { offset_ = seconds; }

 private:
  WallTime now_;
  long offset_;
};

// Wall time that moves with a run's own seconds: a start instant plus what `elapsed` reports.
// A fixed-step run reads it so that what depends on the time of day (energy recharge, daily
// rewards) follows the frames, the same way every run; local time is the system's.
class ElapsedClock final : public IClock {
 public:
  ElapsedClock(WallTime start, std::function<double()> elapsed)
      : start_(start), elapsed_(std::move(elapsed)) {}
  WallTime Now() const override {
    return start_ + std::chrono::duration_cast<WallTime::duration>(std::chrono::duration<double>(elapsed_()));
  }
  long UtcOffsetSeconds(WallTime t) const override { return system_.UtcOffsetSeconds(t); }

 private:
  WallTime start_;
  std::function<double()> elapsed_;
  SystemClock system_;
};

// Broken-down local time of a wall-clock instant.
struct LocalDateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
};
LocalDateTime ToLocal(const IClock& clock, WallTime t);
LocalDateTime ToUtc(WallTime t);

}  // namespace engine
