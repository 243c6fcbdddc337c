/*
 * Builds single tween models on UI elements and reads the elements back after stepped frames of
 * 0.05 s. A model is created with its end value before its start value; SetStartState writes the
 * start at once, while the tween from GetTweener moves the property once it is played. In between,
 * tests change end values, durations and the elements themselves to see what a model keeps from
 * its construction.
 */
#include "core/tweens/TweenModels.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/ui/Image.h"
#include "tests/core/tweens/TweenTestSupport.h"

namespace tickle {
namespace {

using engine::Color;
using engine::Ease;
using engine::Vector2;
using engine::Vector3;

class TweenModelsTest : public testing::TweenFixture {};

TEST_F(TweenModelsTest, AnAlphaModelKeepsTheColourItWasMadeWith) {
  auto& image = Add<engine::Image>("panel");
  image.SetColor(Color::red());
  GraphicAlphaChannelTweenModel model(image, 1, 0, 0.2f, Ease::Linear);
  // White is set after construction to show that SetStartState brings back red with the start
  // alpha of 0. The 0.2 s run takes four frames, so two give an alpha of 0.5.
  image.SetColor(Color::white());
  model.SetStartState();
  EXPECT_EQ(image.color(), Color(1, 0, 0, 0));
  model.GetTweener().Play();
  Frames(2);
  EXPECT_EQ(image.color(), Color(1, 0, 0, 0.5f));
  Frames(2);
  EXPECT_TRUE(model.IsObjectReachedTargetDestination());
}

TEST_F(TweenModelsTest, DisabledElementsAreNotWrittenDuringARunButTakeTheirStartState) {
  auto& image = Add<engine::Image>("panel");
  GraphicAlphaChannelTweenModel alpha(image, 0, 1, 0.2f, Ease::Linear);
  auto& group = Add<engine::HorizontalLayoutGroup>("row");
  GroupSpacingTweenModel spacing(group, 40, 10, 0.2f, Ease::Linear);
  image.SetEnabled(false);
  group.SetEnabled(false);
  alpha.GetTweener().Play();
  spacing.GetTweener().Play();
  Frames(2);
  EXPECT_EQ(image.color().a, 1.f);
  EXPECT_EQ(group.spacing(), 0.f);
  alpha.SetStartState();
  spacing.SetStartState();
  // The start alpha is 1, which the image has anyway, so it is changed to 0.3 first; only then
  // does the check prove a write to the disabled image.
  image.SetColor(image.color().WithAlpha(0.3f));
  alpha.SetStartState();
  EXPECT_EQ(image.color().a, 1.f);
  EXPECT_EQ(group.spacing(), 10.f);
}

TEST_F(TweenModelsTest, AnEqualEndValueRewindsTheFillModelButNotTheAlphaModel) {
  auto& image = Add<engine::Image>("bar");
  GraphicAlphaChannelTweenModel alpha(image, 1, 0, 1, Ease::Linear);
  FillAmountTweenModel fill(image, 1, 0, 1);
  alpha.GetTweener().Play();
  fill.GetTweener().Play();
  Frames(4);
  // Both models have run four frames, 0.2 s, towards 1 already. Given that same value again, alpha
  // keeps its elapsed time and fill returns to 0.
  alpha.ChangeEndValue(1);
  fill.ChangeEndValue(1);
  EXPECT_NEAR(alpha.GetTweener().Elapsed(), 0.2f, 1e-5);
  EXPECT_EQ(fill.GetTweener().Elapsed(), 0.f);
  EXPECT_TRUE(fill.GetTweener().IsPlaying());  // set back, still playing
}

TEST_F(TweenModelsTest, TheCounterShowsWholeNumbersAndEndsOnItsTarget) {
  auto& text = Add<engine::Text>("coins");
  IncreaseNumbersTweenModel counter(text, 180, 120, 1);
  counter.GetTweener().SetEase(Ease::Linear);
  counter.SetStartState();
  EXPECT_EQ(text.text(), "120");
  std::set<std::string> shown;
  counter.GetTweener().Play();
  for (int i = 0; i < 25; ++i) {
    Frames(1);
    shown.insert(text.text());
    // Text such as 1,000, 007 or 12.5 would not survive the round trip through an integer.
    EXPECT_EQ(text.text(), std::to_string(std::stoi(text.text())));  // plain digits
  }
  EXPECT_EQ(text.text(), "180");
  EXPECT_GT(shown.size(), 10u);
  EXPECT_TRUE(counter.IsObjectReachedTargetDestination());
  counter.SetStartState();
  EXPECT_FALSE(counter.IsObjectReachedTargetDestination());

  IncreaseNumbersTweenModel down(text, -3, 2, 0.2f);
  down.GetTweener().Play();
  Frames(5);
  EXPECT_EQ(text.text(), "-3");
}

TEST_F(TweenModelsTest, ASmoothFillChangeRunsOnFromWhereTheBarStopped) {
  auto& image = Add<engine::Image>("bar");
  FillAmountTweenModel fill(image, 0.4f, 0.1f, 0.2f);
  fill.GetTweener().SetEase(Ease::Linear);
  // Keeps the finished tween so that it can be played twice more below.
  fill.GetTweener().SetAutoKill(false);
  fill.GetTweener().Play();
  Frames(5);
  EXPECT_FLOAT_EQ(image.fillAmount(), 0.4f);
  // Takes the value reached, 0.4, as the new start: one frame of four gives 0.4 + 0.2 / 4 = 0.45.
  // SetStartState later drops that start for the original 0.1, and a frame then gives 0.1 + 0.5 /
  // 4 = 0.225.
  fill.ChangeEndValueSmooth(0.6f);
  fill.GetTweener().Play();
  Frames(1);
  EXPECT_NEAR(image.fillAmount(), 0.45f, 1e-5);  // a quarter of the way from 0.4, not from 0.1
  Frames(4);
  EXPECT_FLOAT_EQ(image.fillAmount(), 0.6f);
  fill.SetStartState();
  EXPECT_FLOAT_EQ(image.fillAmount(), 0.1f);
  fill.GetTweener().Play();
  Frames(1);
  EXPECT_NEAR(image.fillAmount(), 0.225f, 1e-5);  // from the construction start again, to 0.6
}

TEST_F(TweenModelsTest, AChangedPositionGoesBackToTheConstructionDuration) {
  auto& rt = Element("flying");
  AnchoredPositionTweenModel model(rt, {100, 0}, {0, 0}, 0.5f, Ease::Linear);
  model.ChangeSpeed(2);
  EXPECT_EQ(model.GetTweener().Duration(), 2.f);
  model.ChangeEndValue({200, 0});
  EXPECT_EQ(model.GetTweener().Duration(), 0.5f);
  model.GetTweener().Play();
  // Ten frames are exactly 0.5 s; with the 2 s from ChangeSpeed still in force, x would be only a
  // quarter of the way, at 50.
  Frames(10);
  EXPECT_TRUE(model.IsObjectReachedTargetDestination());
  EXPECT_EQ(rt.anchoredPosition(), Vector2(200, 0));
}

TEST_F(TweenModelsTest, RotationScaleOffsetsAndWidthWriteTheirProperties) {
  auto& rt = Element("card");
  RotationTweenModel rotation(rt, {0, 0, 90}, {0, 0, -90}, 0.2f, Ease::Linear);
  rotation.GetTweener().Play();
  Frames(2);
  EXPECT_NEAR(rt.eulerAngles().z, 0, 1e-4);  // each angle on its own, through 0
  rotation.ChangeStartValue(Vector2(10, 20));
  rotation.SetStartState();
  EXPECT_EQ(rt.eulerAngles(), Vector3(10, 20, 0));

  ScaleTweenModel scale(rt, {2, 2, 1}, {1, 1, 1}, 0.1f);
  OffsetMinTweenModel offsetMin(rt, {-10, -10}, {0, 0}, 0.1f);
  OffsetMaxTweenModel offsetMax(rt, {10, 10}, {0, 0}, 0.1f);
  WidthTweenModel width(rt, 300, 100, 0.1f);
  // The order matters because the offsets and the width write the same rect, and the last writer
  // of a frame wins.
  for (ITweenModel* m : std::initializer_list<ITweenModel*>{&scale, &offsetMin, &offsetMax, &width}) {
    m->SetStartState();
    m->GetTweener().Play();
  }
  Frames(3);
  EXPECT_EQ(rt.localScale(), Vector3(2, 2, 1));
  EXPECT_TRUE(scale.IsObjectReachedTargetDestination());
  EXPECT_EQ(rt.sizeDelta(), Vector2(300, 0));  // the width model runs last and writes (w, 0)
  EXPECT_TRUE(width.IsObjectReachedTargetDestination());
  EXPECT_FALSE(offsetMin.IsObjectReachedTargetDestination());  // overwritten by the width
}

TEST_F(TweenModelsTest, AModelKillsItsTweenWhenItEndsAndADestroyedElementIsLeftAlone) {
  engine::Tween kept;
  {
    auto& group = Add<engine::CanvasGroup>("fade");
    GroupAlphaChannelTweenModel model(group, 0, 1, 1);
    kept = model.GetTweener();
    EXPECT_TRUE(kept.IsActive());
    model.GetTweener().Play();
    // Destroyed while its tween is playing. The frames must end the tween, and the model itself
    // still has to take calls afterwards and report its target as not reached.
    engine::Destroy(&group.gameObject());
    Frames(3);
    EXPECT_FALSE(kept.IsActive());  // ended with its element: the setter never met it destroyed
    model.SetStartState();
    EXPECT_FALSE(model.IsObjectReachedTargetDestination());
  }
  EXPECT_FALSE(kept.IsActive());
}

TEST_F(TweenModelsTest, AModelOnAnInactiveElementRunsToItsTargetAndNamesNoTarget) {
  auto& rect = Element("hidden");
  rect.gameObject().SetActive(false);
  AnchoredPositionTweenModel model(rect, Vector2(10, 0), Vector2(0, 0), 0.1f, Ease::Linear);
  EXPECT_EQ(model.GetTweener().TargetGameObject(), nullptr);  // a sequence leaves it out only by a target set
  // Unlike a disabled component, an inactive object does not hold back the run, so the model
  // reaches its target.
  model.GetTweener().Play();
  Frames(3);
  EXPECT_TRUE(model.IsObjectReachedTargetDestination());
}

TEST_F(TweenModelsTest, APauseModelWritesNothingAndIsDoneWhenNotRunning) {
  PauseTweenModel pause(0.1f);
  pause.SetStartState();
  EXPECT_TRUE(pause.IsObjectReachedTargetDestination());
  pause.GetTweener().Play();
  // No frame has passed: playing alone makes it unfinished, since there is no property to compare
  // with a target.
  EXPECT_FALSE(pause.IsObjectReachedTargetDestination());
  EXPECT_EQ(pause.GetTweener().GetEase(), Ease::Unset);
}

}  // namespace
}  // namespace tickle
