/*
 * Checks the frame loop together with the random generator and clocks that go with it. A FrameLoop
 * is driven by Tick with a number of seconds, so phases, scaled time and fixed steps are tested
 * without waiting. Random is checked by running two generators from one seed side by side, and the
 * clocks by moving their time by hand.
 */
#include "engine/loop/FrameLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/Random.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

TEST(FrameLoopTest, PhasesRunInOrderAndTimeAdvances) {
  FrameLoop loop;
  std::vector<std::string> seen;
  // Handlers are added out of order on purpose, so the result must come from the phase and not
  // from registration. The returned objects are kept in variables because a handler lasts only as
  // long as its object.
  auto a = loop.AddPhaseHandler(FramePhase::LateUpdate, [&] { seen.push_back("late"); });
  auto b = loop.AddPhaseHandler(FramePhase::Update, [&] { seen.push_back("update"); });
  auto c = loop.AddPhaseHandler(FramePhase::EarlyUpdate, [&] { seen.push_back("early"); });
  auto d = loop.AddPhaseHandler(FramePhase::EndOfFrame, [&] { seen.push_back("end"); });
  loop.Tick(0.5);
  EXPECT_EQ(seen, (std::vector<std::string>{"early", "update", "late", "end"}));
  EXPECT_EQ(loop.Time().frameCount, 1);
  EXPECT_FLOAT_EQ(loop.Time().deltaTime, 0.5f);
  EXPECT_DOUBLE_EQ(loop.Time().time, 0.5);
}

TEST(FrameLoopTest, TimeScaleScalesOnlyScaledTime) {
  FrameLoop loop;
  loop.SetTimeScale(0);
  loop.Tick(1.0);
  EXPECT_FLOAT_EQ(loop.Time().deltaTime, 0);
  EXPECT_DOUBLE_EQ(loop.Time().time, 0);
  EXPECT_DOUBLE_EQ(loop.Time().unscaledTime, 1.0);
  loop.SetTimeScale(2);
  loop.Tick(0.25);
  // The first tick added 0 scaled seconds and this one adds 0.25 * 2 = 0.5. A negative scale is
  // then stored as 0.
  EXPECT_DOUBLE_EQ(loop.Time().time, 0.5);
  loop.SetTimeScale(-3);
  EXPECT_FLOAT_EQ(loop.Time().timeScale, 0);
}

TEST(FrameLoopTest, FixedStepsCatchUpWithScaledTime) {
  FrameLoop loop;
  loop.SetFixedDeltaTime(0.1f);
  int steps = 0;
  auto s = loop.AddPhaseHandler(FramePhase::FixedUpdate, [&] { ++steps; });
  // 0.25 s holds two steps of 0.1 s; the remaining 0.05 s is carried over, and the next tick of
  // 0.05 s completes the third step.
  loop.Tick(0.25);
  EXPECT_EQ(steps, 2);
  loop.Tick(0.05);
  EXPECT_EQ(steps, 3);
  loop.Tick(100.0);  // a stall does not spin for ever
  // 100 s would need about 1000 steps, but one tick may run at most 8.
  EXPECT_LE(steps, 3 + 8);
}

TEST(FrameLoopTest, RemovedHandlerStopsRunning) {
  FrameLoop loop;
  int n = 0;
  {
    // Leaving this block destroys s, which removes the handler, so the second tick must not count.
    auto s = loop.AddPhaseHandler(FramePhase::Update, [&] { ++n; });
    loop.Tick(0.1);
  }
  loop.Tick(0.1);
  EXPECT_EQ(n, 1);
}

TEST(RandomTest, RangesStayInBoundsAndRepeatForASeed) {
  Random a(7), b(7);
  for (int i = 0; i < 2000; ++i) {
    float v = a.Value();
    EXPECT_GE(v, 0.f);
    EXPECT_LE(v, 1.f);
    // The upper bound of an integer range is excluded: 1 and 2 can come up, 3 cannot.
    int r = a.Range(1, 3);
    EXPECT_TRUE(r == 1 || r == 2);
    // Generator b must draw in the same order as a, Value before Range, to stay in step.
    EXPECT_EQ(b.Value(), v);
    EXPECT_EQ(b.Range(1, 3), r);
  }
  EXPECT_EQ(a.Range(5, 5), 5);
  // An empty or reversed range gives its first argument.
  EXPECT_EQ(a.Range(5, 2), 5);
}

TEST(ClockTest, FakeClockGivesLocalTimeWithItsOffset) {
  using namespace std::chrono;
  // The offset is in seconds: 3600 moves 23:30 on the 27th to 00:30 on the 28th.
  FakeClock c(sys_days{year{2026} / 12 / 27} + hours{23} + minutes{30}, 3600);
  auto local = ToLocal(c, c.Now());
  EXPECT_EQ(local.year, 2026);
  EXPECT_EQ(local.month, 12);
  EXPECT_EQ(local.day, 28);
  EXPECT_EQ(local.hour, 0);
  EXPECT_EQ(local.minute, 30);
  c.Advance(seconds(90));
  EXPECT_EQ(ToUtc(c.Now()).minute, 31);
}

TEST(ClockTest, ElapsedClockMovesOnlyWithTheRunsSeconds) {
  using namespace std::chrono;
  const WallTime start = sys_days{year{2026} / 12 / 27} + hours{23} + minutes{59} + seconds{30};
  double elapsed = 0;
  // The clock reads elapsed through the callback, so assigning the variable moves the time. From
  // 23:59:30, 29.5 s stays on the 27th and 31 s gives 00:00:01 on the 28th.
  ElapsedClock c(start, [&] { return elapsed; });
  EXPECT_EQ(c.Now(), start);
  elapsed = 29.5;
  EXPECT_EQ(ToUtc(c.Now()).day, 27);
  elapsed = 31;  // the day turns over in the run's time, not the machine's
  EXPECT_EQ(ToUtc(c.Now()).day, 28);
  EXPECT_EQ(ToUtc(c.Now()).second, 1);
}

}  // namespace
}  // namespace engine
