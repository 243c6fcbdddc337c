/*
 * Tests radial layout, canvas fades and visibility checks on boxes placed under one canvas that
 * SetUp loads. The layout tests compute positions directly or through a setter and compare them
 * with points on a circle. The fade and tracking tests start work that goes on over later frames,
 * so they count ticks to pin down when values are written and callbacks arrive. The overlap and
 * corner tests need no further frame, since they query the boxes' current geometry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "tests/ui/support/UiSceneFixture.h"
#include "ui/scene/SceneCanvas.h"
#include "ui/widgets/CanvasGroupVisibilityController.h"
#include "ui/widgets/ContainerElementsVisibilityController.h"
#include "ui/widgets/RadialLayoutGroup.h"
#include "ui/widgets/RendererExtensions.h"

namespace tickle {
namespace {

using testing::ExpectNear;

class VisibilityWidgetsTest : public testing::UiSceneFixture {
 protected:
  void SetUp() override {
    UiSceneFixture::SetUp();
    LoadScene([this](engine::Scene& s) {
      auto& root = s.CreateObject("Canvas");
      canvas = &root.AddComponent<engine::RectTransform>();
      root.AddComponent<engine::CanvasScaler>();
      root.AddComponent<engine::Canvas>();
    });
    Tick();
  }
  // pos is the box's centre measured from the canvas's centre, so a box at x 50 with width 40
  // spans 30 to 70.
  engine::RectTransform& Box(std::string name, engine::Vector2 pos, engine::Vector2 size) {
    auto& rt = engine::CreateUIObject(canvas->gameObject(), std::move(name));
    rt.SetAnchoredPosition(pos);
    rt.SetSizeDelta(size);
    return rt;
  }
  engine::RectTransform* canvas = nullptr;
};

TEST_F(VisibilityWidgetsTest, RadialGroupPlacesChildrenOnItsCircle) {
  struct Case {
    float minAngle, maxAngle, startAngle;
    bool clockwise;
    std::vector<float> angles;
  };
  // The expected step is the range less 360/4, shared by the three gaps between four children. For
  // 0 to 360 that is 270 / 3 = 90; for 30 to 330 it is (300 - 90) / 3 = 70. The start angle shifts
  // all four, so 30 becomes 45, and clockwise negates the angles.
  const std::vector<Case> cases = {
      {0, 360, 0, false, {0, 90, 180, 270}},
      {30, 330, 0, false, {30, 100, 170, 240}},
      {30, 330, 15, false, {45, 115, 185, 255}},
      {0, 360, 0, true, {0, -90, -180, -270}},
  };
  for (const auto& c : cases) {
    auto& group = Box("Circle", {0, 0}, {10, 10});
    auto& radial = group.gameObject().AddComponent<RadialLayoutGroup>();
    std::vector<engine::RectTransform*> children;
    for (int i = 0; i < 4; ++i)
      children.push_back(&engine::CreateUIObject(group.gameObject(), "C" + std::to_string(i)));
    radial.SetRadius(100);
    radial.SetMinAngle(c.minAngle);
    radial.SetMaxAngle(c.maxAngle);
    radial.SetStartAngle(c.startAngle);
    radial.SetClockwise(c.clockwise);
    radial.SetExpandChildWidth(true);
    radial.CalculateRadial();
    // The group is resized from 10 to the circle's diameter, twice the radius of 100.
    ExpectNear(group.sizeDelta(), {200, 200});
    for (int i = 0; i < 4; ++i) {
      const float a = c.angles[static_cast<std::size_t>(i)] * engine::Mathf::Deg2Rad;
      engine::Vector3 p = children[static_cast<std::size_t>(i)]->localPosition();
      EXPECT_NEAR(p.x, 100 * std::cos(a), 1e-3f) << "child " << i << " min " << c.minAngle;
      EXPECT_NEAR(p.y, 100 * std::sin(a), 1e-3f) << "child " << i << " min " << c.minAngle;
    }
    // The width is the step in degrees, 90, not the arc length, which would be about 157 at this
    // radius. The condition picks the first case, the one with that step and direction.
    if (c.minAngle == 0 && !c.clockwise) EXPECT_NEAR(children[0]->rect().width, 90, 1e-3f);  // angular width
    engine::Destroy(&group.gameObject());
    Tick();
  }
}

// C1 and C2 drop out for different reasons, so C3 becomes the second placed child. It lands at 180
// degrees, x = 50 * cos 180 = -50, rather than at the fourth place, 270.
TEST_F(VisibilityWidgetsTest, AnInactiveOrIgnoredChildTakesNoPlaceOnTheCircle) {
  auto& group = Box("Circle", {0, 0}, {10, 10});
  auto& radial = group.gameObject().AddComponent<RadialLayoutGroup>();
  std::vector<engine::RectTransform*> c;
  for (int i = 0; i < 4; ++i)
    c.push_back(&engine::CreateUIObject(group.gameObject(), "C" + std::to_string(i)));
  c[1]->gameObject().SetActive(false);
  c[2]->gameObject().AddComponent<engine::LayoutElement>().SetIgnoreLayout(true);
  radial.SetRadius(50);
  radial.SetCustomRebuild(true);  // places at once
  // Two placed children: span 180, step 180.
  ExpectNear(engine::Vector2(c[0]->localPosition()), {50, 0});
  ExpectNear(engine::Vector2(c[3]->localPosition()), {-50, 0});
  // With custom rebuild on, a setter re-places at once.
  radial.SetStartAngle(90);
  ExpectNear(engine::Vector2(c[0]->localPosition()), {0, 50});
}

TEST_F(VisibilityWidgetsTest, RadialGroupTurnsAndSizesItsChildren) {
  auto& group = Box("Circle", {0, 0}, {10, 10});
  auto& radial = group.gameObject().AddComponent<RadialLayoutGroup>();
  auto& a = engine::CreateUIObject(group.gameObject(), "A");
  auto& b = engine::CreateUIObject(group.gameObject(), "B");
  radial.SetRadius(200);
  radial.SetRotateElements(true);
  radial.SetStartElementAngle(10);
  radial.SetExpandChildHeight(true);
  radial.SetChildHeightFromRadius(true);
  radial.CalculateRadial();
  // The element angle starts at 10 and grows with the place on the circle: two children lie 180
  // apart, so the second is turned by 10 + 180 = 190.
  EXPECT_NEAR(a.localEulerAngles().z, 10, 1e-4f);
  EXPECT_NEAR(b.localEulerAngles().z, 190, 1e-4f);
  // The height comes from the radius: 200 * 0.0025 * 100 = 50.
  EXPECT_NEAR(b.rect().height, 200 * 0.0025f * 100, 1e-3f);
  // The layout pass keeps them there.
  Tick();
  EXPECT_NEAR(b.localEulerAngles().z, 190, 1e-4f);
}

TEST_F(VisibilityWidgetsTest, FadeRunsFrameByFrameAndReportsOnceAFrameAfterTheEnd) {
  engine::CanvasGroup& group =
      Box("Screen", {0, 0}, {100, 100}).gameObject().AddComponent<engine::CanvasGroup>();
  group.SetAlpha(0);
  CanvasGroupVisibilityController fade(&group);
  int completions = 0;
  fade.OnVisibilityCompleted = [&] { ++completions; };
  fade.ShowLoadingScreen();  // 1 s to alpha 1
  EXPECT_NEAR(group.alpha(), 0, 1e-6f);
  // Thirty frames of 1/60 s are half of the one-second fade, so alpha should be near 0.5; the
  // bounds leave room for rounding.
  TickFrames(30, 1.0 / 60.0);
  EXPECT_GT(group.alpha(), 0.4f);
  EXPECT_LT(group.alpha(), 0.6f);
  int frames = 30;
  // The limit of 70 ends the loop if the fade stalls, and the frame check below then fails instead
  // of the test hanging.
  while (group.alpha() < 1 - 1e-5f && frames < 70) {
    Tick();
    ++frames;
  }
  EXPECT_NEAR(frames, 60, 1);  // about one second
  EXPECT_EQ(completions, 0);   // the end is seen one frame after the last write
  Tick();
  EXPECT_EQ(completions, 1);
  // The action was cleared: a second fade does not call it again.
  fade.HideLoadingScreen(0.5f);
  // Half a second is about 30 frames, so 40 also cover the later frame in which a completion would
  // be reported.
  TickFrames(40);
  EXPECT_NEAR(group.alpha(), 0, 1e-6f);
  EXPECT_EQ(completions, 1);
}

TEST_F(VisibilityWidgetsTest, FadeToTheShownAlphaCompletesBeforeTheCallReturns) {
  engine::CanvasGroup& group =
      Box("Screen", {0, 0}, {100, 100}).gameObject().AddComponent<engine::CanvasGroup>();
  CanvasGroupVisibilityController fade(&group);
  bool done = false;
  fade.OnVisibilityCompleted = [&] { done = true; };
  // The group's alpha is as created, already the value this fades to, so no frame is needed and
  // the callback must be set beforehand.
  fade.ShowLoadingScreen();
  EXPECT_TRUE(done);
}

TEST_F(VisibilityWidgetsTest, ANewFadeStopsTheRunningOne) {
  engine::CanvasGroup& group =
      Box("Screen", {0, 0}, {100, 100}).gameObject().AddComponent<engine::CanvasGroup>();
  group.SetAlpha(0);
  CanvasGroupVisibilityController fade(&group);
  fade.ShowLoadingScreen();
  TickFrames(20);
  // A duration of 0 brings alpha to 0 by the next frame. The ten frames after that would show it
  // rising again if the first fade were still writing.
  fade.HideLoadingScreen(0);
  Tick();
  EXPECT_NEAR(group.alpha(), 0, 1e-6f);
  TickFrames(10);
  EXPECT_NEAR(group.alpha(), 0, 1e-6f);
}

// Touching spans x from 100 to 200 and the zone ends at 100, so they share an edge but no area.
// The mirrored box has its left and right corners swapped by the negative scale and must still
// count as overlapping.
TEST_F(VisibilityWidgetsTest, OverlapNeedsPositiveAreaAndTracksEveryFrame) {
  auto& zone = Box("Zone", {0, 0}, {200, 200});
  auto& inside = Box("Inside", {50, 50}, {40, 40});
  auto& touching = Box("Touching", {150, 0}, {100, 100});  // left edge on the zone's right edge
  auto& mirrored = Box("Mirrored", {0, 0}, {50, 50});
  mirrored.SetLocalScale({-1, 1, 1});
  EXPECT_TRUE(RendererExtensions::WorldSpaceOverlaps(inside, zone));
  EXPECT_FALSE(RendererExtensions::WorldSpaceOverlaps(touching, zone));
  EXPECT_TRUE(RendererExtensions::WorldSpaceOverlaps(mirrored, zone));

  // The reported index is the place in this list: 0 for inside, 1 for touching.
  ContainerElementsVisibilityController tracker(&zone, {&inside, &touching});
  std::vector<std::pair<bool, int>> calls;
  tracker.StartTrackingElementsVisibilityInContainer([&](bool v, int i) { calls.emplace_back(v, i); });
  EXPECT_TRUE(calls.empty());  // first report at the end of the frame
  Tick();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], std::make_pair(true, 0));
  EXPECT_EQ(calls[1], std::make_pair(false, 1));
  Tick();
  EXPECT_EQ(calls.size(), 4u);  // every frame, changed or not
  tracker.StopTrackingElemntsVisibilitInContainer();
  Tick();
  EXPECT_EQ(calls.size(), 4u);

  // The tracking ends with its controller.
  auto gone = std::make_unique<ContainerElementsVisibilityController>(&zone, std::vector{&inside});
  gone->StartTrackingElementsVisibilityInContainer([&](bool v, int i) { calls.emplace_back(v, i); });
  // Destroyed without a stop call, before its first report was due, so the count must stay at 4.
  gone.reset();
  Tick();
  EXPECT_EQ(calls.size(), 4u);
}

TEST_F(VisibilityWidgetsTest, CornersVisibleOnTheScreen) {
  // The canvas covers the 1920 x 1080 screen, centred: (0, 0) is the screen's centre.
  auto& whole = Box("Whole", {0, 0}, {100, 100});
  // Spans x from 910 to 1010 while the screen ends at 960, so the two left corners are visible and
  // the two right ones are not.
  auto& half = Box("Half", {960, 0}, {100, 100});  // straddles the right edge
  auto& outside = Box("Outside", {2000, 0}, {100, 100});
  EXPECT_TRUE(RendererExtensions::IsFullyVisibleFrom(whole, nullptr));
  EXPECT_EQ(RendererExtensions::CountCornersVisibleFrom(half, nullptr), 2);
  EXPECT_FALSE(RendererExtensions::IsVisibleFrom(outside, nullptr));
}

}  // namespace
}  // namespace tickle
