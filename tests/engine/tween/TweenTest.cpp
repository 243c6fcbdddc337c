/*
 * Drives tweens frame by frame through the engine fixture and checks the values they write, their
 * state and their callbacks. A tween is made paused by Tweens().To with a getter, a setter, an end
 * value and a duration; Play starts it, and ticking frames advances it. The handle returned can
 * outlive its tween, so many tests ask it afterwards whether the tween is still active. With
 * linear easing and frames of 0.1 s, a tween from 0 to 10 over 1 s gains 1 per frame, and most
 * expected numbers follow from that.
 */
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/SceneManager.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

constexpr double kFrame = 0.1;  // frames of 0.1 s keep the arithmetic readable

// Linear ties a tween to the member `value`, counting getter calls in `reads` and logging setter
// calls in `writes`. Two tweens made by Linear in one test share these members, so such tests look
// at the handles or use a variable of their own for the second tween.
class TweenTest : public testing::EngineFixture {
 protected:
  // The tween comes back paused and with auto-kill on. Linear easing replaces the default curve so
  // that the value is start + (end - start) * elapsed / duration.
  Tweener<float> Linear(float end, float duration) {
    auto t = Tweens().To<float>(
        [this] {
          ++reads;
          return value;
        },
        [this](float x) {
          value = x;
          writes.push_back(x);
        },
        end, duration);
    t.SetEase(Ease::Linear);
    return t;
  }
  void Frames(int n) { TickFrames(n, kFrame); }

  float value = 0;
  int reads = 0;
  // Lets a test tell "wrote the same value again" from "wrote nothing", which `value` alone cannot
  // show.
  std::vector<float> writes;
};

// Creating the tween must not call the getter, or the 4 assigned later would be missed. Five
// frames are half of the duration, so the value is 4 + 6 * 0.5 = 7.
TEST_F(TweenTest, RunsOnlyOncePlayedAndReadsItsStartAtTheFirstRun) {
  auto t = Linear(10, 1);
  Frames(3);
  EXPECT_TRUE(writes.empty());
  EXPECT_EQ(reads, 0);
  EXPECT_FALSE(t.IsPlaying());

  value = 4;  // the start is what the getter says when the tween first runs
  t.Play();
  EXPECT_TRUE(t.IsPlaying());
  Frames(5);
  EXPECT_EQ(reads, 1);
  EXPECT_NEAR(value, 4 + 6 * 0.5f, 1e-4f);
}

TEST_F(TweenTest, CompletesOnTheExactEndValueAndCallsItsCallbackOnce) {
  // 0.35 s is no whole number of frames: three frames reach 0.3 s and the fourth would overshoot
  // to 0.4 s. The result must still be exactly 10, hence EXPECT_EQ and not EXPECT_NEAR.
  auto t = Linear(10, 0.35f);
  int completions = 0;
  t.OnComplete([&] {
    ++completions;
    EXPECT_EQ(value, 10.f);  // written before the callback
  });
  t.Play();
  Frames(3);
  EXPECT_EQ(completions, 0);
  Frames(1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(value, 10.f);
  // More frames after the end must not fire the callback again.
  Frames(5);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, AutoKillEndsACompletedTweenUnlessSwitchedOff) {
  auto killed = Linear(1, 0.1f);
  auto kept = Linear(1, 0.1f);
  kept.SetAutoKill(false);
  killed.Play();
  kept.Play();
  Frames(1);
  EXPECT_FALSE(killed.IsActive());
  EXPECT_FALSE(killed.IsComplete());  // a killed tween answers defaults
  EXPECT_TRUE(kept.IsActive());
  EXPECT_TRUE(kept.IsComplete());
  EXPECT_FALSE(kept.IsPlaying());
  // The killed tween has left the library's count; the kept one stays in it although it no longer
  // plays.
  EXPECT_EQ(Tweens().Count(), 1u);
}

TEST_F(TweenTest, PlayResumesWherePausedAndDoesNothingOnACompleteTween) {
  auto t = Linear(10, 1);
  t.SetAutoKill(false);
  t.Play();
  Frames(3);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  // The four frames spent paused do not count as elapsed time: three frames before and two after
  // give 0.5 s and the value 5.
  Frames(4);
  EXPECT_NEAR(value, 3, 1e-4f);
  t.Play();
  Frames(2);
  EXPECT_NEAR(value, 5, 1e-4f);
  EXPECT_NEAR(t.Elapsed(), 0.5f, 1e-5f);

  Frames(5);
  ASSERT_TRUE(t.IsComplete());
  // Emptying the log first makes any write by Play or the two frames after it visible, even one
  // that repeats the end value.
  writes.clear();
  t.Play();
  EXPECT_FALSE(t.IsPlaying());
  Frames(2);
  EXPECT_TRUE(writes.empty());
}

// Restart and Rewind both write the start value immediately, without waiting for a frame. They
// differ in what follows: Restart plays on, Rewind leaves the tween paused and no longer complete.
TEST_F(TweenTest, RestartRunsAgainFromTheSameStartAndRewindHoldsAtTheStart) {
  value = 2;
  auto t = Linear(12, 1);
  t.SetAutoKill(false);
  int completions = 0;
  t.OnComplete([&] { ++completions; });
  t.Play();
  Frames(10);
  ASSERT_EQ(completions, 1);

  value = 100;  // not read again: the start was taken at the first run
  t.Restart();
  EXPECT_EQ(value, 2.f);  // back at the beginning at once
  EXPECT_TRUE(t.IsPlaying());
  Frames(5);
  // Half of the way from the remembered start: 2 + 10 * 0.5 = 7. Had the getter been read again,
  // the run would have begun at 100.
  EXPECT_NEAR(value, 7, 1e-4f);
  Frames(5);
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(reads, 1);

  t.Rewind();
  EXPECT_EQ(value, 2.f);
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_FALSE(t.IsComplete());
  Frames(3);
  EXPECT_EQ(value, 2.f);
}

// An explicit start takes the place of the getter's value, so 50 plays no part and half of the run
// gives 5.
TEST_F(TweenTest, ChangeStartBeforeTheFirstRunMeansTheGetterIsNeverRead) {
  value = 50;
  auto t = Linear(10, 1);
  t.ChangeStartValue(0);
  EXPECT_EQ(value, 0.f);  // the new beginning is written
  t.Play();
  Frames(5);
  EXPECT_EQ(reads, 0);
  EXPECT_NEAR(value, 5, 1e-4f);
}

TEST_F(TweenTest, ChangesSetTheTweenBackToItsBeginningAndKeepItsPlayState) {
  value = 0;
  auto playing = Linear(10, 1);
  playing.Play();
  Frames(4);
  // At this point 0.4 s have passed. The change drops that time and writes the start again, so
  // five more frames are half of the run to 20 and give 10.
  playing.ChangeEndValue(20);
  EXPECT_TRUE(playing.IsPlaying());
  EXPECT_EQ(playing.Elapsed(), 0.f);
  EXPECT_EQ(value, 0.f);
  Frames(5);
  EXPECT_NEAR(value, 10, 1e-4f);

  // A separate variable is needed because the first tween is still running and writes `value`.
  float other = 0;
  auto paused = Tweens().To<float>([&] { return other; }, [&](float x) { other = x; }, 10, 1);
  paused.SetEase(Ease::Linear);
  paused.Play();
  Frames(4);
  paused.Pause();
  paused.ChangeStartValue(5);
  EXPECT_FALSE(paused.IsPlaying());
  EXPECT_EQ(other, 5.f);
  Frames(3);
  EXPECT_EQ(other, 5.f);
}

// A complete tween is not playing, and keeping that play state means the change does not set it
// going by itself. Auto-kill must be off, or there would be no tween left to change.
TEST_F(TweenTest, ChangingACompleteTweenLeavesItPausedAtItsBeginningUntilPlayed) {
  auto t = Linear(10, 0.2f);
  t.SetAutoKill(false);
  t.Play();
  Frames(2);
  ASSERT_TRUE(t.IsComplete());
  t.ChangeEndValue(20);
  EXPECT_FALSE(t.IsComplete());
  EXPECT_FALSE(t.IsPlaying());
  t.Play();
  Frames(2);
  EXPECT_EQ(value, 20.f);
}

TEST_F(TweenTest, ChangeValuesWithANewDuration) {
  auto t = Linear(10, 1);
  // Changed before its first run, the tween takes start, end and duration together. Ten frames are
  // 1 s of the new 2 s, halfway from 100 to 200.
  t.ChangeValues(100, 200, 2);
  EXPECT_EQ(t.Duration(), 2.f);
  EXPECT_EQ(t.StartValue(), 100.f);
  EXPECT_EQ(t.EndValue(), 200.f);
  t.Play();
  Frames(10);
  EXPECT_NEAR(value, 150, 1e-3f);
  t.ChangeEndValue(300, -1);  // a negative duration keeps it
  EXPECT_EQ(t.Duration(), 2.f);
}

// The int case shows that progress is kept as a fraction and rounded when written: 2.5 becomes 2
// at 0.5 s, 3.0 becomes 3 at 0.6 s. Accumulating rounded steps would drift.
TEST_F(TweenTest, EveryValueTypeInterpolatesComponentwise) {
  int i = 0;
  Vector2 v2;
  Vector3 v3;
  Color col = Color::black();
  auto ti = Tweens().To<int>([&] { return i; }, [&](int x) { i = x; }, 5, 1);
  auto t2 = Tweens().To<Vector2>([&] { return v2; }, [&](Vector2 x) { v2 = x; }, Vector2(2, -4), 1);
  auto t3 = Tweens().To<Vector3>([&] { return v3; }, [&](Vector3 x) { v3 = x; }, Vector3(1, 2, 3), 1);
  auto tc = Tweens().To<Color>([&] { return col; }, [&](Color x) { col = x; }, Color(1, 1, 1, 0), 1);
  // The four handles have different value types, so the loop sets them up through their common
  // base, Tween.
  for (Tween* t : std::initializer_list<Tween*>{&ti, &t2, &t3, &tc}) {
    t->SetEase(Ease::Linear);
    t->Play();
  }
  Frames(5);
  EXPECT_EQ(i, 2);  // 2.5 rounds to the even neighbour
  EXPECT_EQ(v2, Vector2(1, -2));
  EXPECT_EQ(v3, Vector3(0.5f, 1, 1.5f));
  EXPECT_EQ(col, Color(0.5f, 0.5f, 0.5f, 0.5f));
  Frames(1);
  EXPECT_EQ(i, 3);
  Frames(4);
  EXPECT_EQ(i, 5);
  EXPECT_EQ(col, Color(1, 1, 1, 0));
}

TEST_F(TweenTest, AnUnsetEaseRunsAsQuadOut) {
  auto t = Tweens().To<float>([&] { return value; }, [&](float x) { value = x; }, 1, 1);
  EXPECT_EQ(t.GetEase(), Ease::Unset);
  t.Play();
  Frames(5);
  // Quad out at half time is 1 - 0.5^2 = 0.75; a linear curve would give 0.5.
  EXPECT_NEAR(value, 0.75f, 1e-4f);
}

// The first run must report just the second callback. The restarted run completes after the
// callback was cleared with nullptr and adds nothing.
TEST_F(TweenTest, CallbacksCanBeReplacedAndCleared) {
  auto t = Linear(1, 0.1f);
  t.SetAutoKill(false);
  std::vector<int> calls;
  t.OnComplete([&] { calls.push_back(1); });
  t.OnComplete([&] { calls.push_back(2); });
  t.Play();
  Frames(1);
  t.OnComplete(nullptr);
  t.Restart();
  Frames(1);
  EXPECT_EQ(calls, std::vector<int>{2});
}

// Restart is called while the tween is being completed, so the completion must not overwrite the
// playing state that the callback sets. The callback restarts after runs 1 and 2 and stops at 3.
// Twenty frames would hold about ten runs of 0.2 s, so the count is limited by the callback and
// not by time.
TEST_F(TweenTest, ACallbackThatRestartsItsOwnTweenLoopsItOncePerRun) {
  auto t = Linear(1, 0.2f);
  t.SetAutoKill(false);
  int runs = 0;
  t.OnComplete([&] {
    if (++runs < 3) t.Restart();
  });
  t.Play();
  Frames(20);
  EXPECT_EQ(runs, 3);
  EXPECT_TRUE(t.IsComplete());
}

TEST_F(TweenTest, ATweenMadeInACallbackFirstRunsInTheNextFrame) {
  auto first = Linear(1, 0.1f);
  float second = 0;
  // Declared outside the callback so that the handle can be examined after the callback has
  // returned.
  Tweener<float> made;
  first.OnComplete([&] {
    made = Tweens().To<float>([&] { return second; }, [&](float x) { second = x; }, 1, 0.1f);
    made.Play();
  });
  first.Play();
  Frames(1);
  // The new tween lasts exactly one frame. Had it been advanced in the frame that created it, it
  // would be finished here.
  EXPECT_EQ(second, 0.f);
  EXPECT_TRUE(made.IsPlaying());
  Frames(1);
  EXPECT_EQ(second, 1.f);
}

class TweenTargetTest : public TweenTest {};

// Being skipped is not being paused: IsPlaying stays true and the tween goes on by itself from 2
// to 5 once the parent is active, with the five inactive frames not counted.
TEST_F(TweenTargetTest, ATweenOnAnInactiveObjectIsSkippedUntilItIsActiveAgain) {
  auto& parent = CreateGameObject("parent");
  auto& child = parent.AddChild("child");
  auto t = Linear(10, 1);
  t.SetTarget(child);
  EXPECT_EQ(t.TargetGameObject(), &child);
  t.Play();
  Frames(2);
  parent.SetActive(false);  // inactive in the hierarchy through its parent
  Frames(5);
  EXPECT_NEAR(value, 2, 1e-4f);
  EXPECT_TRUE(t.IsPlaying());
  parent.SetActive(true);
  Frames(3);
  EXPECT_NEAR(value, 5, 1e-4f);
}

TEST_F(TweenTargetTest, ATweenWhoseTargetIsDestroyedIsKilledWithoutItsCallback) {
  auto& g = CreateGameObject("g");
  auto t = Linear(10, 1);
  bool completed = false;
  t.OnComplete([&] { completed = true; });
  t.SetTarget(g);
  t.Play();
  Frames(2);
  Destroy(&g);
  Frames(2);  // destruction happens at the end of the frame; the tween notices in the next
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(t.Target(), nullptr);
  // The value reached is recorded and not computed, so the test does not depend on how far the
  // tween ran in the frame of the destruction.
  float at = value;
  Frames(10);
  EXPECT_EQ(value, at);
  EXPECT_FALSE(completed);
}

// A component without behaviour of its own, used as something for a tween to be tied to.
struct Plain : Component {};

TEST_F(TweenTargetTest, AComponentTargetStandsForItsObjectAndDiesWithIt) {
  auto& g = CreateGameObject("g");
  auto& c = g.AddComponent<Plain>();
  auto t = Linear(10, 1);
  t.SetTarget(c);
  EXPECT_EQ(t.Target(), &c);
  EXPECT_EQ(t.TargetGameObject(), &g);
  t.Play();
  g.SetActive(false);
  Frames(3);
  EXPECT_EQ(value, 0.f);
  g.SetActive(true);
  // Just the component is destroyed; its object lives on and is active, yet the tween ends.
  Destroy(&c);
  Frames(2);
  EXPECT_FALSE(t.IsActive());
}

// A link differs from a target in one respect: an inactive object does not hold the tween up,
// though the destruction of the linked component ends it just the same.
TEST_F(TweenTargetTest, ALinkedTweenRunsWhileItsObjectIsInactiveAndEndsWithItsComponent) {
  auto& g = CreateGameObject("g");
  auto& other = CreateGameObject("other");
  auto& c = g.AddComponent<Plain>();
  auto t = CreateLinkedTween<float>(
      c, [this] { return value; }, [this](float x) { value = x; }, 10.f, 1.f);
  t.SetEase(Ease::Linear);
  EXPECT_EQ(t.TargetGameObject(), nullptr);  // a sequence does not leave it out
  t.SetTarget(other);                        // a target set afterwards keeps the link
  t.Play();
  // `g` owns the linked component, while the target `other` stays active. The value still reaches
  // 3 in three frames.
  g.SetActive(false);
  Frames(3);
  EXPECT_NEAR(value, 3, 1e-4f);
  bool completed = false;
  t.OnComplete([&] { completed = true; });
  Destroy(&c);
  Frames(2);
  EXPECT_FALSE(t.IsActive());
  float at = value;
  Frames(10);
  EXPECT_EQ(value, at);
  EXPECT_FALSE(completed);
}

// The two scales multiply. Two frames at library scale 2 add 0.4 s and give 4; with the engine at
// 0.5 the product is 1, so two more frames add 0.2 s and give 6. Either scale at 0 stops the
// tween, and a negative library scale is stored as 0.
TEST_F(TweenTest, TheGlobalTimeScaleAppliesOnTopOfTheEngineTimeScale) {
  auto t = Linear(10, 1);
  t.Play();
  Tweens().SetTimeScale(0);
  Frames(5);
  EXPECT_EQ(value, 0.f);
  Tweens().SetTimeScale(2);
  Frames(2);
  EXPECT_NEAR(value, 4, 1e-4f);
  SetTimeScale(0.5f);  // the engine's scaled frame time drives the library
  Frames(2);
  EXPECT_NEAR(value, 6, 1e-4f);
  SetTimeScale(0);
  Frames(2);
  EXPECT_NEAR(value, 6, 1e-4f);
  Tweens().SetTimeScale(-3);
  EXPECT_EQ(Tweens().TimeScale(), 0.f);
}

TEST_F(TweenTest, ATimeScaleIndependentTweenRunsInRealTimeWhileTheOthersArePaused) {
  auto scaled = Linear(10, 1);
  float independentValue = 0;
  auto independent =
      Tweens().To<float>([&] { return independentValue; }, [&](float x) { independentValue = x; }, 10, 1);
  independent.SetEase(Ease::Linear);
  independent.SetTimeScaleIndependent(true);
  EXPECT_TRUE(independent.TimeScaleIndependent());
  EXPECT_FALSE(scaled.TimeScaleIndependent());
  scaled.Play();
  independent.Play();
  // Both scales are set to 0 because the independent tween has to ignore the one of the engine and
  // the one of the library.
  SetTimeScale(0);
  Tweens().SetTimeScale(0);
  Frames(3);
  EXPECT_EQ(value, 0.f) << "paused";
  EXPECT_NEAR(independentValue, 3, 1e-4f) << "three frames of real time";
  SetTimeScale(1);
  Tweens().SetTimeScale(2);
  // The scaled tween moves by 0.2 s in this frame and the independent one by 0.1 s, which gives 2
  // and 4.
  Frames(1);
  EXPECT_NEAR(value, 2, 1e-4f);
  EXPECT_NEAR(independentValue, 4, 1e-4f) << "nor sped up";
}

TEST_F(TweenTest, WhatACallbackStartsFirstAdvancesInTheNextFrameWhateverTheOrder) {
  // `later` was made after `first`, so the update reaches it after the callback played it.
  auto first = Linear(1, 0.1f);
  float other = 0;
  auto later = Tweens().To<float>([&] { return other; }, [&](float x) { other = x; }, 1, 0.2f);
  later.SetEase(Ease::Linear);
  first.OnComplete([&] { later.Play(); });
  first.Play();
  Frames(1);
  EXPECT_EQ(other, 0.f);
  EXPECT_TRUE(later.IsPlaying());
  Frames(1);
  EXPECT_NEAR(other, 0.5f, 1e-5);
}

// `b` was not played and is killed too. The log is cleared just before, so a final write to the
// start or end value would show up.
TEST_F(TweenTest, KillAllEndsEveryTweenWithoutWritingOrCallingBack) {
  auto a = Linear(10, 1);
  auto b = Linear(10, 1);
  bool called = false;
  a.OnComplete([&] { called = true; });
  a.Play();
  Frames(2);
  writes.clear();
  Tweens().KillAll();
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(b.IsActive());
  EXPECT_EQ(Tweens().Count(), 0u);
  a.Play();  // handles of killed tweens do nothing
  a.ChangeEndValue(3);
  Frames(20);
  EXPECT_TRUE(writes.empty());
  EXPECT_FALSE(called);
}

// `second` was made after `first` and is also playing, so the update would reach it later in the
// same frame. The callback empties the library while that update is under way, and the update must
// not go on to tweens that are gone.
TEST_F(TweenTest, KillAllInsideACallbackStopsTheRestOfTheFrame) {
  auto first = Linear(1, 0.1f);
  float other = 0;
  auto second = Tweens().To<float>([&] { return other; }, [&](float x) { other = x; }, 1, 1);
  first.OnComplete([] { Tweens().KillAll(); });
  first.Play();
  second.Play();
  Frames(1);
  EXPECT_EQ(other, 0.f);
  EXPECT_EQ(Tweens().Count(), 0u);
  Frames(3);
  EXPECT_EQ(other, 0.f);
}

// Covers both ways into a setter: a direct call through ChangeStartValue and the write made during
// a frame. In either case the tween is killed while its own setter is still running, so what
// follows the write has to cope with that.
TEST_F(TweenTest, ASetterThatKillsEverythingIsSafe) {
  Tweener<float> t = Tweens().To<float>([] { return 0.f; }, [](float) { Tweens().KillAll(); }, 1, 1);
  t.ChangeStartValue(0.5f);  // writes through the setter, which kills the tween it runs in
  EXPECT_FALSE(t.IsActive());
  auto u = Tweens().To<float>([] { return 0.f; }, [](float) { Tweens().KillAll(); }, 1, 1);
  u.Play();
  Frames(1);
  EXPECT_FALSE(u.IsActive());
}

// No time share can be computed from a duration of 0, so the tween goes straight to its end value
// in the first frame and is then killed as usual.
TEST_F(TweenTest, AZeroDurationTweenCompletesAtItsFirstRun) {
  auto t = Linear(7, 0);
  t.Play();
  Frames(1);
  EXPECT_EQ(value, 7.f);
  EXPECT_FALSE(t.IsActive());
}

}  // namespace
}  // namespace engine
