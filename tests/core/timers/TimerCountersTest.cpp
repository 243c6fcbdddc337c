/*
 * Checks countdowns that step per frame, per second and by the wall clock, and the facades and
 * text timers on top of them. Config() ties a countdown to the fixture's `owner` and records its
 * ticks and end in the fixture's fields. The tests then move game time with Tick, TickFrames or
 * TickSeconds, or the wall clock with clock().Advance(). A game-time step reports the time left
 * and then lowers it, so the value read from a counter is one step ahead of the last tick.
 */
#include "core/timers/TimerCounters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "core/timers/TextTimers.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle {
namespace {

using namespace std::chrono_literals;

struct Owner : engine::Component {};

class TimerTest : public testing::LoggerFixture {
 protected:
  void SetUp() override {
    LoggerFixture::SetUp();
    owner = &engine::CreateGameObject("owner").AddComponent<Owner>();
  }
  TimerCounterConfig Config(float seconds) {
    TimerCounterConfig c;
    c.Owner = owner;
    c.Seconds = seconds;
    c.OnTickEvent = [this](float s) {
      ticks.push_back(s);
      // The frame number is kept beside the value, so that a test can place the end relative to
      // the last tick.
      tickFrames.push_back(engine::FrameCount());
    };
    c.OnTimeEndEvent = [this] {
      ++ends;
      endFrame = engine::FrameCount();
      endTime = engine::Time().time;
    };
    return c;
  }

  Owner* owner = nullptr;
  std::vector<float> ticks;
  std::vector<std::int64_t> tickFrames;
  int ends = 0;
  std::int64_t endFrame = -1;
  double endTime = -1;
};

TEST_F(TimerTest, APerFrameCountdownTicksWithFallingValuesAndEndsAFrameAfterTheLast) {
  Tick();  // frame time is 1/60 from here on
  FloatTimerCounter counter;
  counter.StartTimer(Config(0.05f));
  ASSERT_EQ(ticks.size(), 1u);  // the first tick comes inside StartTimer, with the full value
  EXPECT_FLOAT_EQ(ticks[0], 0.05f);
  TickFrames(10);
  ASSERT_GE(ticks.size(), 3u);
  // 0.05 s in steps of 1/60 gives 0.05, 0.033 and 0.017; rounding may leave a sliver above zero
  // and with it a fourth tick.
  ASSERT_LE(ticks.size(), 4u);
  for (std::size_t i = 1; i < ticks.size(); ++i) EXPECT_LT(ticks[i], ticks[i - 1]);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(endFrame, tickFrames.back() + 1);
}

TEST_F(TimerTest, APausedGameHoldsAPerFrameCountdown) {
  Tick();
  FloatTimerCounter counter;
  counter.StartTimer(Config(1));
  engine::SetTimeScale(0);
  TickFrames(120);
  EXPECT_EQ(ends, 0);
  // StartTimer has already taken off one frame; at a time scale of 0 the 120 frames take off
  // nothing more.
  EXPECT_FLOAT_EQ(counter.Seconds(), 1 - 1.f / 60);
}

TEST_F(TimerTest, APerSecondCountdownTicksWholeSeconds) {
  struct Case {
    float start;
    std::vector<float> ticks;
  };
  // 2.5 takes three steps like 3 does: the tick at 0.5 is followed by a full second, so both end
  // after 3 s.
  for (const Case& c : {Case{3, {3, 2, 1}}, Case{2.5f, {2.5f, 1.5f, 0.5f}}}) {
    ticks.clear();
    ends = 0;
    const double startedAt = engine::Time().time;
    IntegerTimerCounter counter;
    counter.StartTimer(Config(c.start));
    TickSeconds(5, 0.05);
    EXPECT_EQ(ticks, c.ticks) << c.start;
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(endTime - startedAt, 3.0, 0.051) << c.start;
  }
}

TEST_F(TimerTest, TheFacadeReadsTheRemainingTimeAndStopsWithoutTheEnd) {
  TimerFacade facade(std::make_shared<IntegerTimerCounter>());
  bool ended = false;
  facade.StartTimerWithoutDisplay({owner, 3, [&] { ended = true; }});
  TickSeconds(1.5, 0.05);
  // Ticks at 0 s and 1 s took 3 down to 2 and then 1; the next is due at 2 s.
  EXPECT_EQ(facade.GetRemainingTimeWithoutDisplay(), 1.f);
  facade.StopTimerWithoutDisplay();
  TickSeconds(5, 0.05);
  EXPECT_EQ(facade.GetRemainingTimeWithoutDisplay(), 1.f);  // the value at the stop
  EXPECT_FALSE(ended);
}

TEST_F(TimerTest, StartValuesOfZeroOrLessEndInsideTheStart) {
  for (float start : {0.f, -2.f}) {
    ends = 0;
    ticks.clear();
    FloatTimerCounter counter;
    // The end callback runs before StartTimer returns, with no tick, and the handle it gives has
    // already stopped.
    auto handle = counter.StartTimer(Config(start));
    EXPECT_EQ(ends, 1) << start;
    EXPECT_TRUE(ticks.empty());
    EXPECT_FALSE(handle.Running());
  }
}

TEST_F(TimerTest, ARestartReplacesTheRunningCountdown) {
  Tick();
  FloatTimerCounter counter;
  counter.StartTimer(Config(10));
  TickFrames(5);
  bool restarted = false;
  auto config = Config(0.5f);
  config.OnTickEvent = [&](float s) {
    ticks.push_back(s);
    if (!restarted) {
      restarted = true;
      counter.StartTimer(Config(2));  // restarted from inside its own tick
    }
  };
  ticks.clear();
  counter.StartTimer(config);
  // 0.5 from the countdown that is replaced inside its own tick, then 2 from its successor, which
  // starts within that callback.
  EXPECT_EQ(ticks, (std::vector<float>{0.5f, 2.f}));
  EXPECT_FLOAT_EQ(counter.Seconds(), 2 - 1.f / 60);  // lowered once, by the new countdown
  TickSeconds(3);
  // Three countdowns were started, and the last one alone reaches its end.
  EXPECT_EQ(ends, 1);
}

TEST_F(TimerTest, ACountdownEndsSilentlyWithItsOwner) {
  FloatTimerCounter counter;
  counter.StartTimer(Config(1));
  engine::Destroy(&owner->gameObject());
  TickSeconds(2);
  EXPECT_EQ(ends, 0);
}

TEST_F(TimerTest, AWallClockCountdownFollowsTheClockEvenWhenTheGameIsPaused) {
  const auto now = clock().Now();
  IndependentTimerCounterConfig c;
  c.Owner = owner;
  c.StartDateTime = now;
  c.EndDateTime = now + 10s;
  c.OnTickEvent = [this](float s) { ticks.push_back(s); };
  c.OnTimeEndEvent = [this] { ++ends; };
  IndependentTimerCounter counter;
  counter.StartTimer(c);
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_FLOAT_EQ(ticks[0], 10);
  engine::SetTimeScale(0);
  // The clock is moved by hand, with game time stopped, so a change can come from the clock alone.
  clock().Advance(4s);
  Tick();
  EXPECT_FLOAT_EQ(ticks.back(), 10);  // a tick tells the time left as of the step before
  Tick();
  EXPECT_FLOAT_EQ(ticks.back(), 6);
  clock().Advance(30s);  // the app was away
  Tick();
  Tick();
  // The values are 10, 10, 6 and 6: the first frame after the jump still tells 6, and the second
  // ends without a tick.
  EXPECT_EQ(ticks.size(), 4u);
  EXPECT_EQ(ends, 1);
}

TEST_F(TimerTest, AWallClockCountdownWhoseEndIsPastEndsAtOnce) {
  IndependentTimerCounterConfig c;
  c.Owner = owner;
  c.StartDateTime = clock().Now();
  c.EndDateTime = c.StartDateTime - 1s;
  c.OnTickEvent = [this](float s) { ticks.push_back(s); };
  c.OnTimeEndEvent = [this] { ++ends; };
  IndependentTimerFacade facade(std::make_shared<IndependentTimerCounter>(), nullptr);
  facade.StartTimerWithoutDisplay(c);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(ticks.empty());
}

TEST_F(TimerTest, TextTimersShowTheRemainingTime) {
  auto& label = engine::CreateGameObject("label");
  label.AddComponent<engine::RectTransform>();
  auto& text = label.AddComponent<engine::Text>();
  // The facade and the text timer share one counter, so the text shows the countdown the facade
  // runs.
  auto counter = std::make_shared<IntegerTimerCounter>();
  TimerFacade facade(counter, std::make_shared<TextTimer>(counter, &text));
  bool ended = false;
  facade.StartTimerWithTextDisplay({owner, 3725, "hh:mm:ss", [&] { ended = true; }});
  EXPECT_EQ(text.text(), "01:02:05");
  TickSeconds(1.05, 0.05);
  EXPECT_EQ(text.text(), "01:02:04");
  // The text shows the last tick, 3724, while the counter has already been lowered for the next.
  EXPECT_EQ(facade.GetRemainingTimeWithDisplay(), 3723.f);
  facade.StopTimerWithTextDisplay();

  auto wall = std::make_shared<IndependentTimerCounter>();
  IndependentTimerFacade independent(wall, std::make_shared<IndependentTextTimer>(wall, &text));
  independent.StartTimerWithTextDisplay({owner, clock().Now(), clock().Now() + 90s, "m:ss", nullptr});
  EXPECT_EQ(text.text(), "1:30");
  engine::Destroy(&label);  // a destroyed text is left alone
  Tick();
  clock().Advance(10s);
  Tick();
  independent.StopTimerWithTextDisplay();
  EXPECT_FALSE(ended);
}

TEST_F(TimerTest, ATextStartWithoutATextTimerIsReported) {
  TimerFacade facade(std::make_shared<FloatTimerCounter>());
  facade.StartTimerWithTextDisplay({owner, 3, "s", nullptr});
  EXPECT_EQ(Logged("Err|TimerFacade: StartTimerWithTextDisplay failed, cuz 'textTimer' is null!"), 1);
}

}  // namespace
}  // namespace tickle
