/*
 * Plays sequences of short tweens in stepped frames of 0.05 s and checks which models start, when
 * the end action runs and where the elements stand. Models from the fixture go into groups with
 * Append or Join, and Play starts the first group within the call, so whatever is expected before
 * the first step has already happened there. Durations are whole multiples of a frame, so a step
 * count gives an exact moment, such as two frames for 0.1 s.
 */
#include "core/tweens/AnimationTweenSequence.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/tweens/TweenModels.h"
#include "tests/core/tweens/TweenTestSupport.h"

namespace tickle {
namespace {

using engine::Ease;
using engine::Vector2;
using Join = std::integral_constant<AnimationAddingType, AnimationAddingType::Join>;

class AnimationTweenSequenceTest : public testing::TweenFixture {
 protected:
  // A model that moves its own element from x = 0 to x = 100 and records when it starts.
  std::shared_ptr<AnchoredPositionTweenModel> Move(const std::string& name, float duration) {
    auto& rt = Element(name);
    rects.push_back(&rt);
    // The constructor takes the end value before the start value. With a linear ease, x is 100
    // times the elapsed share of the duration.
    auto m = std::make_shared<AnchoredPositionTweenModel>(rt, Vector2(100, 0), Vector2(0, 0), duration,
                                                          Ease::Linear);
    m->OnTweenModelStarted().AddListener([this, name] { started.push_back(name); });
    return m;
  }
  float X(int i) const { return rects[static_cast<std::size_t>(i)]->anchoredPosition().x; }

  AnimationTweenSequence sequence;
  // Filled in the order of the Move calls, which X() uses as its index; the order of adding or
  // starting plays no part.
  std::vector<engine::RectTransform*> rects;
  std::vector<std::string> started;
  int ends = 0;
};

// A sequence whose models are not added yet ends one frame later, after the caller has set its
// end action; stopped or played again before, the earlier play does not end.
TEST_F(AnimationTweenSequenceTest, AnEmptySequenceEndsInTheNextFrameAfterTheCallerSetItsEndAction) {
  sequence.Play(false);
  sequence.OnAnimationEnd = [this] { ++ends; };
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(sequence.IsPlaying());
  Frames(1);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(sequence.IsPlaying());
  Frames(3);
  EXPECT_EQ(ends, 1);

  sequence.Play(false);
  sequence.Stop();
  Frames(2);
  EXPECT_EQ(ends, 1) << "a stopped play does not end";
  sequence.Play(false);
  // The second Play replaces the end still pending from the first, so the count rises from 1 to 2
  // and not to 3.
  sequence.Play(false);
  Frames(2);
  EXPECT_EQ(ends, 2) << "played twice in a frame: it ends once";
}

TEST_F(AnimationTweenSequenceTest, JoinOpensTheFirstGroupAndAppendOfAnArrayMakesOneGroup) {
  sequence.AddTweenModel(Move("a", 0.1f), AnimationAddingType::Join);
  sequence.AddTweenModels({Move("b", 0.1f), Move("c", 0.1f)}, AnimationAddingType::Append);
  sequence.AddTweenModels({}, AnimationAddingType::Append);
  EXPECT_EQ(sequence.GroupCount(), 2);
  EXPECT_EQ(sequence.Models().size(), 3u);
  sequence.Play(false);
  EXPECT_EQ(started, (std::vector<std::string>{"a"}));
  Frames(2);
  EXPECT_EQ(started, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(AnimationTweenSequenceTest, AGroupEndsWithTheTweenAddedLast) {
  sequence.AddTweenModel(Move("long", 0.3f), AnimationAddingType::Append);
  // Join puts the short tween into the group of the long one. Being added last, it alone decides
  // when the group is over, though the other still has 0.2 s to go.
  sequence.AddTweenModel(Move("short", 0.1f), AnimationAddingType::Join);
  sequence.AddTweenModel(Move("next", 0.1f), AnimationAddingType::Append);
  sequence.OnAnimationEnd = [this] { ++ends; };
  sequence.Play(false);
  Frames(2);  // 0.1 s: the short tween is done, so the next group starts
  EXPECT_EQ(started, (std::vector<std::string>{"long", "short", "next"}));
  EXPECT_NEAR(X(0), 100.f / 3, 1e-3);  // the long one runs on
  Frames(2);
  EXPECT_EQ(ends, 1);
  EXPECT_NEAR(X(0), 200.f / 3, 1e-3);
  Frames(2);
  EXPECT_EQ(X(0), 100.f);
}

TEST_F(AnimationTweenSequenceTest, TweensOnSwitchedOffObjectsAreLeftOut) {
  auto off = Move("off", 0.1f);
  auto last = Move("last", 0.2f);
  // A model names no target by itself, so the object is set here; without it the sequence would
  // start the tween although the object is off.
  off->GetTweener().SetTarget(rects[0]->gameObject());
  rects[0]->gameObject().SetActive(false);
  sequence.AddTweenModels({off, last}, AnimationAddingType::Append);
  sequence.AddTweenModel(Move("after", 0.1f), AnimationAddingType::Append);
  sequence.Play(false);
  EXPECT_EQ(started, (std::vector<std::string>{"last"}));  // the group is still waited for
  Frames(3);
  EXPECT_EQ(started, (std::vector<std::string>{"last"}));
  Frames(1);
  EXPECT_EQ(started, (std::vector<std::string>{"last", "after"}));
  EXPECT_EQ(X(0), 0.f);
}

// Neither group has anything to wait for, so Play runs through both and calls the end action
// before it returns. A sequence without models ends a frame later instead.
TEST_F(AnimationTweenSequenceTest, WhenEveryGroupEndsOnASwitchedOffTargetThePlayEndsInsidePlay) {
  for (const char* name : {"a", "b"}) {
    auto m = Move(name, 0.1f);
    m->GetTweener().SetTarget(rects.back()->gameObject());
    rects.back()->gameObject().SetActive(false);
    sequence.AddTweenModel(m, AnimationAddingType::Append);
  }
  sequence.OnAnimationEnd = [this] { ++ends; };
  sequence.Play(false);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(sequence.IsPlaying());

  int late = 0;
  sequence.OnAnimationEnd = nullptr;
  sequence.Play(false);
  sequence.OnAnimationEnd = [&] { ++late; };  // assigned after Play: too late for this play
  Frames(5);
  EXPECT_EQ(late, 0);
}

TEST_F(AnimationTweenSequenceTest, ALoopCallsTheEndEveryPassAndCancelLoopFinishesThePass) {
  sequence.AddTweenModel(Move("a", 0.1f), AnimationAddingType::Append);
  sequence.AddTweenModel(Move("b", 0.1f), AnimationAddingType::Append);
  sequence.OnAnimationEnd = [this] { ++ends; };
  sequence.Play(true);
  // One pass is two tweens of two frames each. The frame after these twelve brings the loop into
  // its fourth pass, which CancelLoop lets run out; the ten frames that follow would be enough for
  // a fifth if the loop went on.
  Frames(12);  // three passes of 0.2 s
  EXPECT_EQ(ends, 3);
  Frames(1);
  sequence.CancelLoop();
  Frames(10);
  EXPECT_EQ(ends, 4);
  EXPECT_FALSE(sequence.IsPlaying());
}

TEST_F(AnimationTweenSequenceTest, ALoopThatWaitsForNothingStopsInsteadOfSpinning) {
  auto m = Move("off", 0.1f);
  m->GetTweener().SetTarget(rects[0]->gameObject());
  rects[0]->gameObject().SetActive(false);
  sequence.AddTweenModel(m, AnimationAddingType::Append);
  sequence.OnAnimationEnd = [this] { ++ends; };
  sequence.Play(true);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(sequence.IsPlaying());
  EXPECT_EQ(Logged("no group of the looping sequence is waited for"), 1);
}

TEST_F(AnimationTweenSequenceTest, StopAndPlayAgainRestartsFromTheFirstGroup) {
  sequence.AddTweenModel(Move("a", 0.1f), AnimationAddingType::Append);
  sequence.AddTweenModel(Move("b", 0.4f), AnimationAddingType::Append);
  sequence.Play(false);
  Frames(6);  // a done after two frames, b half way after four more
  sequence.Stop();
  EXPECT_FALSE(sequence.IsPlaying());
  Frames(4);
  EXPECT_EQ(X(1), 50.f);  // paused where it stood
  // Play writes both start values but leaves b's elapsed time alone. When its turn comes two
  // frames later, b goes on from 0.2 s, and one more frame makes 0.25 / 0.4 of the way, or 62.5,
  // where a fresh start would give 12.5.
  sequence.Play(false);
  EXPECT_EQ(X(0), 0.f);  // start states written, a restarts from its beginning
  EXPECT_EQ(X(1), 0.f);
  Frames(2);
  EXPECT_EQ(X(0), 100.f);
  Frames(1);
  EXPECT_NEAR(X(1), 62.5f, 1e-3);  // b resumed from where it was paused, written from there on
}

TEST_F(AnimationTweenSequenceTest, TheStartOfTheModelAddedFirstWins) {
  auto& rt = Element("shared");
  auto first = std::make_shared<AnchoredPositionTweenModel>(rt, Vector2(1, 1), Vector2(5, 5), 0.1f);
  auto second = std::make_shared<AnchoredPositionTweenModel>(rt, Vector2(2, 2), Vector2(9, 9), 0.1f);
  sequence.AddTweenModel(first, AnimationAddingType::Append);
  sequence.AddTweenModel(second, AnimationAddingType::Append);
  // Both models write the same element, so only one start can remain: (5, 5) from the first,
  // although the second would start at (9, 9).
  sequence.ResetTweenModels();
  EXPECT_EQ(rt.anchoredPosition(), Vector2(5, 5));
}

TEST_F(AnimationTweenSequenceTest, APauseModelIsAGapBetweenGroups) {
  sequence.AddTweenModel(Move("a", 0.1f), AnimationAddingType::Append);
  sequence.AddTweenModel(std::make_shared<PauseTweenModel>(0.1f), AnimationAddingType::Append);
  sequence.AddTweenModel(Move("b", 0.1f), AnimationAddingType::Append);
  sequence.Play(false);
  Frames(3);
  EXPECT_EQ(started, (std::vector<std::string>{"a"}));
  Frames(1);
  EXPECT_EQ(started, (std::vector<std::string>{"a", "b"}));
}

TEST_F(AnimationTweenSequenceTest, AnEndCallbackMayStopOrPlayOtherSequences) {
  AnimationTweenSequence other;
  other.AddTweenModel(Move("other", 0.1f), AnimationAddingType::Append);
  sequence.AddTweenModel(Move("a", 0.1f), AnimationAddingType::Append);
  sequence.OnAnimationEnd = [&] {
    // This empties the slot while its own callable is running and then still reads a capture, so
    // the sequence must keep the callable alive until it returns.
    sequence.OnAnimationEnd = nullptr;  // callers commonly clear the slot first
    other.Play(false);
  };
  sequence.Play(true);
  Frames(2);
  EXPECT_TRUE(other.IsPlaying());
  Frames(4);
  // The loop starts a at 0, 0.1, 0.2 and 0.3 s. The entry for other comes before the second a
  // because the end action runs before the next pass begins.
  EXPECT_EQ(started, (std::vector<std::string>{"a", "other", "a", "a", "a"}));
  sequence.OnAnimationEnd = [&] { sequence.Stop(); };
  Frames(2);
  EXPECT_FALSE(sequence.IsPlaying());
}

TEST_F(AnimationTweenSequenceTest, KilledTweensEndTheSequenceForGoodAndALateCompletionIsSafe) {
  auto seq = std::make_unique<AnimationTweenSequence>();
  auto model = Move("a", 0.2f);
  seq->AddTweenModel(model, AnimationAddingType::Append);
  seq->Play(false);
  Frames(1);
  // Ownership is shared, so the local pointer keeps the model alive. The tween needs three more
  // frames and completes with its sequence gone.
  seq.reset();  // the model (and its tween) outlive the sequence
  Frames(5);    // its completion reaches no sequence
  EXPECT_EQ(X(0), 100.f);

  sequence.AddTweenModel(Move("b", 0.1f), AnimationAddingType::Append);
  sequence.OnAnimationEnd = [this] { ++ends; };
  sequence.Play(true);
  engine::Tweens().KillAll();  // the scene cleaner
  Frames(10);
  EXPECT_EQ(ends, 0);
}

}  // namespace
}  // namespace tickle
