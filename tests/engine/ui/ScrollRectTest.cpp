/*
 * Drives a vertical scroll view with synthetic pointer events and velocities, then follows the
 * content's y and the velocity frame by frame. The content hangs from the view's top, so y is 0 at
 * the top end, grows as the content moves up, and reaches 2000 - 400 = 1600 at the bottom end.
 * Drag events move the content, and Tick advances the speed estimate, the inertia and the spring
 * back into range. The expected values assume 60 frames a second.
 */
#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Graphic.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

class ScrollRectTest : public testing::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    RectTransform& canvas = MakeCanvas();
    // A 400 x 400 view in the screen's centre (screen y 340..740) over a 400 x 2000 column.
    RectTransform& view = Box(canvas, "Scroll", {0, 0}, {400, 400});
    view.gameObject().AddComponent<RectMask2D>();
    scroll = &view.gameObject().AddComponent<ScrollRect>();
    content = &CreateUIObject(view.gameObject(), "Content");
    // Pinned to the view's top edge and stretched across its width, so the anchored y is the
    // scrolled distance.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 2000});
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    Tick();
  }
  // Drags from the view's centre upwards by `step` pixels a frame.
  void Drag(int frames, float step) {
    PointerEventData d;
    d.position = {960, 540};
    // The handlers are called directly in the order of a real gesture. A Tick follows each OnDrag
    // so that the view can measure a speed per frame; none follows OnEndDrag, so a test starts
    // with the velocity at release.
    scroll->OnInitializePotentialDrag(d);
    scroll->OnBeginDrag(d);
    for (int i = 0; i < frames; ++i) {
      d.position.y += step;
      scroll->OnDrag(d);
      Tick();
    }
    scroll->OnEndDrag(d);
  }
  float Y() const { return content->anchoredPosition().y; }
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
};

TEST_F(ScrollRectTest, DraggingMovesTheContentAndReportsBeginAndEnd) {
  int begins = 0, ends = 0;
  auto b = scroll->onBeginDrag.Subscribe([&](PointerEventData&) { ++begins; });
  auto e = scroll->onEndDrag.Subscribe([&](PointerEventData&) { ++ends; });
  Drag(10, 10);
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_FLOAT_EQ(Y(), 100);
  EXPECT_FALSE(scroll->isDragging());
  // The drag's speed: 10 units a frame at 60 frames a second, approached by blending.
  EXPECT_GT(scroll->velocity().y, 400);
  EXPECT_LT(scroll->velocity().y, 600.5f);
}

TEST_F(ScrollRectTest, InertiaDeceleratesByTheRatePerSecondAndStops) {
  Drag(10, 10);
  for (int i = 0; i < 5; ++i) {
    float v0 = scroll->velocity().y, y0 = Y();
    Tick();
    // 0.135 is the share of the speed left after a second, so a frame keeps 0.135 to the power
    // 1/60, about 0.967. The position check uses the slowed speed, which fixes the order:
    // decelerate first, then move.
    float v1 = v0 * std::pow(0.135f, 1.f / 60);
    EXPECT_NEAR(scroll->velocity().y, v1, 1e-2);
    EXPECT_NEAR(Y(), y0 + v1 / 60, 1e-2);
  }
  // Decay alone would only approach 0, so the view has to cut small speeds off to reach it
  // exactly. From 600 it takes about 192 frames to fall to 1, well under the limit of 400; the cap
  // of 1000 keeps a failure from looping forever.
  int frames = 0;
  while (scroll->velocity().y != 0 && frames < 1000) Tick(), ++frames;
  EXPECT_LT(frames, 400);
  float rest = Y();
  Tick();
  EXPECT_FLOAT_EQ(Y(), rest);
}

TEST_F(ScrollRectTest, SetVelocityFlingsAndInertiaOffStopsIt) {
  scroll->SetVelocity({0, 1200});
  Tick();
  // One frame at 1200 * 0.967 = 1161 units a second moves about 19.
  EXPECT_GT(Y(), 15);
  EXPECT_GT(scroll->velocity().y, 1100);
  scroll->SetInertia(false);
  float y = Y();
  Tick();
  EXPECT_EQ(scroll->velocity(), Vector2(0, 0));
  EXPECT_FLOAT_EQ(Y(), y);
}

TEST_F(ScrollRectTest, ElasticContentSpringsBackInside) {
  Drag(10, -10);  // pulled down past the top: rubber-banded, less than the pointer moved
  EXPECT_LT(Y(), 0);
  EXPECT_GT(Y(), -100);
  TickSeconds(1);
  EXPECT_NEAR(Y(), 0, 0.05);
  EXPECT_EQ(scroll->velocity(), Vector2(0, 0));
  // Flung past the bottom end: the content's bottom returns to the view's bottom.
  content->SetAnchoredPosition({0, 10});
  scroll->SetVelocity({0, 20000});
  TickSeconds(2);
  EXPECT_NEAR(Y(), 1600, 0.5);
}

TEST_F(ScrollRectTest, ClampedContentNeverLeavesTheBounds) {
  scroll->SetMovementType(ScrollRect::MovementType::Clamped);
  Drag(10, -10);
  EXPECT_FLOAT_EQ(Y(), 0);
  scroll->SetVelocity({0, 500000});
  Tick();
  // Unclamped, this single frame would move the content by more than 8000.
  EXPECT_FLOAT_EQ(Y(), 1600);
  EXPECT_NEAR(scroll->normalizedPosition().y, 0, 1e-4);  // at the bottom end
}

TEST_F(ScrollRectTest, DisabledDirectionsAndMissingContentAreIgnored) {
  scroll->SetVelocity({500, 0});
  Tick();
  // The fixture turned horizontal scrolling off, so a sideways velocity must not move the content.
  EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0);
  scroll->SetContent(nullptr);
  PointerEventData d;
  scroll->OnBeginDrag(d);
  EXPECT_FALSE(scroll->isDragging());
  // Passes if a frame without content runs through without touching a null pointer.
  Tick();
}

}  // namespace
}  // namespace engine
