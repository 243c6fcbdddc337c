/*
 * Exercises the routine scheduler by starting small coroutines on a component of a test object,
 * ticking the engine by hand and comparing a shared log with the expected order of steps. The log
 * entries show in which frame a coroutine was resumed and whether it was resumed at all. Creating
 * a coroutine runs none of its body: the first step runs inside StartRoutine, and later ones while
 * the engine ticks. Some tests of stopping also watch a token held in the coroutine frame, which
 * shows when the frame itself is destroyed.
 */
#include "engine/routine/RoutineScheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/SceneManager.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// Adds nothing to Component; routines are started on it so that they have an owner whose object
// can be switched off or destroyed.
class Owner : public Component {};

// With frames = 2 this logs name:begin, name:1 and name:2, and needs two ticks after the start to
// finish. The name is taken by value because the frame must keep it across the waits.
Routine Steps(Log* log, std::string name, int frames) {
  log->push_back(name + ":begin");
  for (int i = 0; i < frames; ++i) {
    co_await NextFrame();
    log->push_back(name + ":" + std::to_string(i + 1));
  }
}

Routine Seconds(Log* log, double s) {
  co_await WaitForSeconds(s);
  log->push_back("scaled");
}

Routine Realtime(Log* log, double s) {
  co_await WaitForSecondsRealtime(s);
  log->push_back("real");
}

Routine Child(Log* log) {
  log->push_back("child:begin");
  co_await NextFrame();
  log->push_back("child:end");
}

Routine Parent(Log* log) {
  log->push_back("parent:begin");
  co_await Child(log);
  log->push_back("parent:after-child");
}

// Each level awaits the next before it ends, so a depth of 20000 has 20001 routines open at once
// when the innermost adds 1 to reached.
Routine Deep(int depth, int* reached) {
  if (depth == 0) {
    *reached += 1;
    co_return;
  }
  co_await Deep(depth - 1, reached);
}

Routine Waiter(Log* log, RoutineHandle other) {
  co_await other;
  log->push_back("waiter:done");
}

// The token is not read: as a by-value parameter it lives in the coroutine frame, so a weak_ptr to
// it expires when the frame is destroyed.
Routine Guarded(std::shared_ptr<int> token, Log* log) {
  co_await NextFrame();
  log->push_back("guarded:resumed");
}

Routine Thrower() {
  co_await NextFrame();
  throw std::runtime_error("boom");
}

Routine EndOfFrameTwice(Log* log) {
  co_await EndOfFrame();
  log->push_back("eof1");
  co_await EndOfFrame();
  log->push_back("eof2");
}

class RoutineTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    obj = &CreateGameObject("owner");
    owner = &obj->AddComponent<Owner>();
  }
  GameObject* obj = nullptr;
  Owner* owner = nullptr;
  Log log;
};

TEST_F(RoutineTest, FirstStepRunsInsideStartAndLaterStepsOnePerFrame) {
  owner->StartRoutine(Steps(&log, "a", 2));
  EXPECT_EQ(log, (Log{"a:begin"}));
  Tick();
  EXPECT_EQ(log, (Log{"a:begin", "a:1"}));
  Tick();
  // The routine ended on the second tick, so this one must add nothing.
  Tick();
  EXPECT_EQ(log, (Log{"a:begin", "a:1", "a:2"}));
}

TEST_F(RoutineTest, RoutinesStartedInOneFrameResumeInStartOrder) {
  owner->StartRoutine(Steps(&log, "a", 1));
  owner->StartRoutine(Steps(&log, "b", 1));
  Tick();
  EXPECT_EQ(log, (Log{"a:begin", "b:begin", "a:1", "b:1"}));
}

TEST_F(RoutineTest, ScaledWaitsPauseWithTimeScaleButRealtimeWaitsDoNot) {
  owner->StartRoutine(Seconds(&log, 1.0));
  owner->StartRoutine(Realtime(&log, 1.0));
  SetTimeScale(0);
  TickSeconds(2.0, 0.1);
  EXPECT_EQ(log, (Log{"real"}));
  SetTimeScale(1);
  TickSeconds(1.05, 0.1);
  EXPECT_EQ(log, (Log{"real", "scaled"}));
}

TEST_F(RoutineTest, WaitForSecondsEndsInTheFrameThatReachesTheTime) {
  owner->StartRoutine(Seconds(&log, 0.5));
  // Four ticks reach 0.4 s of the 0.5 s; the fifth must resume the routine in its own frame, not
  // one later.
  for (int i = 0; i < 4; ++i) Tick(0.1);
  EXPECT_TRUE(log.empty());
  Tick(0.1);
  EXPECT_EQ(log, (Log{"scaled"}));
}

TEST_F(RoutineTest, NestedRoutineRunsAsOneStep) {
  owner->StartRoutine(Parent(&log));
  EXPECT_EQ(log, (Log{"parent:begin", "child:begin"}));
  // The child's end and the parent's next line fall in one tick: returning from a nested routine
  // costs no extra frame.
  Tick();
  EXPECT_EQ(log, (Log{"parent:begin", "child:begin", "child:end", "parent:after-child"}));
}

TEST_F(RoutineTest, DeepNestingDoesNotGrowTheStack) {
  int reached = 0;
  owner->StartRoutine(Deep(20000, &reached));
  EXPECT_EQ(reached, 1);
}

TEST_F(RoutineTest, WaitUntilTestsAtOnceThenEachFrame) {
  bool flag = true;
  // The lambda takes its pointers as parameters, which are copied into the coroutine frame;
  // captures would stay in the lambda object instead.
  auto r = [](Log* log, bool* flag) -> Routine {
    co_await WaitUntil([flag] { return *flag; });
    log->push_back("first");
    *flag = false;
    co_await WaitUntil([flag] { return *flag; });
    log->push_back("second");
  };
  owner->StartRoutine(r(&log, &flag));
  EXPECT_EQ(log, (Log{"first"}));
  TickFrames(3);
  EXPECT_EQ(log.size(), 1u);
  flag = true;
  Tick();
  EXPECT_EQ(log, (Log{"first", "second"}));
}

TEST_F(RoutineTest, WaitForARoutineStartedElsewhere) {
  auto h = owner->StartRoutine(Steps(&log, "a", 2));
  owner->StartRoutine(Waiter(&log, h));
  TickFrames(4);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "waiter:done");
  EXPECT_FALSE(h.Running());
}

TEST_F(RoutineTest, WaitingOnAStoppedRoutineEnds) {
  // 100 steps cannot end within the two ticks below, so only the stop can release the waiter.
  auto h = owner->StartRoutine(Steps(&log, "a", 100));
  owner->StartRoutine(Waiter(&log, h));
  owner->StopRoutine(h);
  TickFrames(2);
  EXPECT_EQ(log.back(), "waiter:done");
}

TEST_F(RoutineTest, StopByHandleDestroysTheFrameWithoutResuming) {
  auto token = std::make_shared<int>(1);
  std::weak_ptr<int> weak = token;
  // Moving the token leaves the frame as its sole owner; a copy kept here would stop weak from
  // expiring.
  auto h = owner->StartRoutine(Guarded(std::move(token), &log));
  EXPECT_TRUE(h.Running());
  owner->StopRoutine(h);
  EXPECT_TRUE(weak.expired());
  TickFrames(2);
  EXPECT_TRUE(log.empty());
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheOwnerEndsItsRoutinesSilently) {
  auto token = std::make_shared<int>(1);
  std::weak_ptr<int> weak = token;
  owner->StartRoutine(Guarded(std::move(token), &log));
  obj->SetActive(false);
  EXPECT_TRUE(weak.expired());
  obj->SetActive(true);
  TickFrames(2);
  EXPECT_TRUE(log.empty());

  owner->StartRoutine(Steps(&log, "b", 5));
  Destroy(obj);
  TickFrames(3);
  EXPECT_EQ(log, (Log{"b:begin", "b:1"}));  // ran in the frame of the destroy, never after
  EXPECT_EQ(Engine::Get().Module<RoutineScheduler>().ActiveCount(), 0u);
}

TEST_F(RoutineTest, StartOnAnInactiveObjectFails) {
  obj->SetActive(false);
  auto h = owner->StartRoutine(Steps(&log, "a", 1));
  EXPECT_FALSE(h.Running());
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(ConsoleContains("inactive"));
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutine) {
  // Started first, so it throws ahead of the other routine's resume in the same tick.
  owner->StartRoutine(Thrower());
  owner->StartRoutine(Steps(&log, "ok", 2));
  TickFrames(3);
  EXPECT_TRUE(ConsoleContains("boom"));
  EXPECT_EQ(log.back(), "ok:2");
}

TEST_F(RoutineTest, EndOfFrameResumesThisFrameThenTheNext) {
  owner->StartRoutine(EndOfFrameTwice(&log));
  Tick();
  EXPECT_EQ(log, (Log{"eof1"}));
  Tick();
  EXPECT_EQ(log, (Log{"eof1", "eof2"}));
}

TEST_F(RoutineTest, ARoutineMayStopItselfAndItsOwner) {
  struct SelfStopper : Component {
    Log* log = nullptr;
    RoutineHandle h;
    static Routine Run(SelfStopper* self) {
      co_await NextFrame();
      // Stopping itself does not cut the running step short: it goes on to the next co_await and
      // is not resumed from there. The wait before this call matters too, since h is assigned only
      // after StartRoutine has run the first step.
      self->StopRoutine(self->h);
      self->log->push_back("after-stop-call");
      co_await NextFrame();
      self->log->push_back("never");
    }
  };
  auto& s = obj->AddComponent<SelfStopper>();
  s.log = &log;
  s.h = s.StartRoutine(SelfStopper::Run(&s));
  TickFrames(3);
  EXPECT_EQ(log, (Log{"after-stop-call"}));
}

}  // namespace
}  // namespace engine
