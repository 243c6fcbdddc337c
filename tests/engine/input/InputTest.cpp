/*
 * Checks how pointer events, scripted touches and key presses sent between frames turn into the
 * touches and keys that a frame sees. The tests call the static functions of Input, advance time
 * with the fixture's Tick, and then read the result back. An event changes the visible touches at
 * the next Tick and not inside its own call, so the order of events, ticks and expectations
 * matters.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

class InputTest : public testing::EngineFixture {
 protected:
  // Reduces the current frame's touches to their phases, in touch order, so one comparison checks
  // both count and phases.
  std::vector<TouchPhase> Phases() {
    std::vector<TouchPhase> p;
    for (auto& t : Input::touches()) p.push_back(t.phase);
    return p;
  }
};

using P = std::vector<TouchPhase>;

TEST_F(InputTest, PointerEventsBecomeTouchPhasesFrameByFrame) {
  Input::PointerDown(0, {100, 200});
  EXPECT_EQ(Input::touchCount(), 0);  // counted at the next frame
  Tick();
  ASSERT_EQ(Phases(), P{TouchPhase::Began});
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 200));
  Input::PointerMove(0, {110, 195});
  Tick();
  ASSERT_EQ(Phases(), P{TouchPhase::Moved});
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, -5));
  EXPECT_EQ(Input::GetTouch(0).rawPosition, Vector2(100, 200));
  // Tick without an argument advances one sixtieth of a second.
  EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaTime, 1.f / 60);
  Tick();
  EXPECT_EQ(Phases(), P{TouchPhase::Stationary});
  Input::PointerUp(0, {120, 195});
  EXPECT_TRUE(Input::IsFingerDown(0) == false);
  Tick();
  ASSERT_EQ(Phases(), P{TouchPhase::Ended});
  // The release carries its own movement: from the last position (110, 195) to (120, 195) gives
  // (10, 0).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, 0));
  Tick();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ATapBetweenTwoFramesStillBeginsThenEnds) {
  Input::PointerDown(3, {5, 5});
  // Both events arrive before one Tick, yet the phases are spread over two frames, so code that
  // looks once per frame sees both.
  Input::PointerUp(3, {5, 5});
  Tick();
  EXPECT_EQ(Phases(), P{TouchPhase::Began});
  Tick();
  EXPECT_EQ(Phases(), P{TouchPhase::Ended});
  Tick();
  EXPECT_EQ(Phases(), P{});
}

TEST_F(InputTest, FingersKeepTheirIdsAndOrder) {
  Input::PointerDown(7, {1, 1});
  Tick();
  Input::PointerDown(2, {2, 2});
  // The canceled finger stays listed for one more frame and keeps index 0; finger 2 comes after it
  // although its id is lower.
  Input::PointerCancel(7);
  Tick();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  Tick();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
  // Events of fingers that are not down are ignored.
  Input::PointerMove(9, {0, 0});
  Input::PointerUp(9, {0, 0});
  Tick();
  EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(InputTest, ScriptedTouchesReplaceOneFrame) {
  Input::PointerDown(0, {10, 10});
  Touch a;
  a.fingerId = 4;
  a.position = {960, 540};
  a.phase = TouchPhase::Moved;
  // The list is taken as given: the same finger id may appear twice, and Moved needs no Began
  // before it.
  Input::SetNextFrameTouches({a, a});
  Tick();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 4);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
  Tick();  // the pointer's finger comes through afterwards, as new
  EXPECT_EQ(Phases(), P{TouchPhase::Began});
}

TEST_F(InputTest, ThePumpFeedsTheSameFrame) {
  int pumped = 0;
  Input::SetEventPump([&] {
    // Only the first call sends the event. Tick must run the pump before it gathers touches, or
    // the count would still be 0.
    if (pumped++ == 0) Input::PointerDown(0, {1, 2});
  });
  Tick();
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(pumped, 1);
  // The pump holds a reference to the local pumped, so it has to be removed before the test
  // returns.
  Input::SetEventPump(nullptr);
}

// A key pressed between frames is down for the next frame only, however often it was pressed.
TEST_F(InputTest, AKeyPressCountsForTheNextFrameOnly) {
  Input::KeyPressed(Key::Escape);
  Input::KeyPressed(Key::Escape);
  EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
  Tick();
  EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
  Tick();
  EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
}

TEST_F(InputTest, OutOfRangeTouchIsAnError) {
  Tick();
  // A bad index yields a touch with finger id 0 and a console message, not an exception.
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_TRUE(ConsoleContains("Input.GetTouch: index 0 out of range (touchCount 0)"));
}

}  // namespace
}  // namespace engine
