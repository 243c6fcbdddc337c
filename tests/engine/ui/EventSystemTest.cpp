/*
 * Feeds simulated pointer input through the event system and checks which object reacts. Input is
 * queued with PointerDown, PointerMove and PointerUp and handled when a frame ticks; the event
 * system then finds the topmost graphic under the pointer and passes the event to it or to a
 * handler above it. The base fixture supplies an event system, a canvas and buttons that count
 * clicks. A derived fixture adds a scrolling list, to test how drags and clicks share the same
 * touch.
 */
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

// Screen point of a canvas position (the canvas is the 1920 x 1080 screen, centred).
Vector2 At(Vector2 canvasPos) { return {960 + canvasPos.x, 540 + canvasPos.y}; }

// Both pointers are set in SetUp and refer to objects of the scene, which the fixture does not
// delete itself.
class EventSystemTest : public testing::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    system = &CreateGameObject("EventSystem").AddComponent<EventSystem>();
    canvas = &MakeCanvas();
  }
  // The Image gives the button a graphic that can be hit. The listener keeps the `clicks` pointer,
  // so the counter must live as long as the button can be clicked.
  Button& MakeButton(RectTransform& parent, std::string name, Vector2 pos, Vector2 size, int* clicks) {
    RectTransform& rt = Box(parent, std::move(name), pos, size);
    rt.gameObject().AddComponent<Image>();
    auto& b = rt.gameObject().AddComponent<Button>();
    b.onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  // Has a graphic but no click handler: it can take a touch, not answer it.
  Image& Blocker(RectTransform& parent, Vector2 pos, Vector2 size) {
    return Box(parent, "blocker", pos, size).gameObject().AddComponent<Image>();
  }
  // Press and release go into separate frames, so the press is handled before the release arrives.
  void Tap(Vector2 screen, int finger = 0) {
    Input::PointerDown(finger, screen);
    Tick();
    Input::PointerUp(finger, screen);
    Tick();
  }
  EventSystem* system = nullptr;
  RectTransform* canvas = nullptr;
};

// The button covers x from 0 to 200 and y from -40 to 40 on the canvas, so 199.5 is still inside
// and 201 is not.
TEST_F(EventSystemTest, TapOnAButtonClicksIt) {
  int clicks = 0;
  Button& b = MakeButton(*canvas, "ok", {100, 0}, {200, 80}, &clicks);
  Tap(At({100, 0}));
  EXPECT_EQ(clicks, 1);
  Tap(At({199.5f, 39.5f}));  // inside, near the corner
  EXPECT_EQ(clicks, 2);
  Tap(At({201, 0}));
  EXPECT_EQ(clicks, 2);
  // The press shows while the finger is down.
  Input::PointerDown(0, At({100, 0}));
  Tick();
  EXPECT_TRUE(b.isPointerDown());
  EXPECT_TRUE(system->IsPointerOverGameObject(0));
  Input::PointerUp(0, At({100, 0}));
  Tick();
  EXPECT_FALSE(b.isPointerDown());
  EXPECT_EQ(clicks, 3);
}

// The press lands on the button, but the release is 300 above its centre, far beyond its half
// height of 40.
TEST_F(EventSystemTest, ReleasingAwayFromTheButtonDoesNotClick) {
  int clicks = 0;
  MakeButton(*canvas, "ok", {0, 0}, {200, 80}, &clicks);
  Input::PointerDown(0, At({0, 0}));
  Tick();
  Input::PointerMove(0, At({0, 300}));
  Tick();
  Input::PointerUp(0, At({0, 300}));
  Tick();
  EXPECT_EQ(clicks, 0);
}

// The cover spans x from 0 to 100, so it hides the button at 50 and leaves it free at -50. Drawing
// order decides who is hit, not visibility.
TEST_F(EventSystemTest, TheTopMostGraphicTakesTheTouch) {
  int clicks = 0;
  MakeButton(*canvas, "ok", {0, 0}, {200, 80}, &clicks);
  Image& cover = Blocker(*canvas, {50, 0}, {100, 100});  // a later sibling draws on top
  cover.SetColor(Color::clear());                        // invisible still blocks
  Tap(At({50, 0}));
  EXPECT_EQ(clicks, 0);
  Tap(At({-50, 0}));  // beside the cover
  EXPECT_EQ(clicks, 1);
  cover.SetRaycastTarget(false);
  Tap(At({50, 0}));
  EXPECT_EQ(clicks, 2);
  cover.SetRaycastTarget(true);
  cover.gameObject().SetAsFirstSibling();  // now drawn below the button
  Tap(At({50, 0}));
  EXPECT_EQ(clicks, 3);
}

// Both canvases cover the tapped point. At order 1 the blocker's canvas wins; at -1 it lies below
// the button's canvas.
TEST_F(EventSystemTest, CanvasSortingOrderDecidesBetweenCanvases) {
  int clicks = 0;
  MakeButton(*canvas, "ok", {0, 0}, {200, 80}, &clicks);
  RectTransform& over = MakeCanvas("Over", 1);
  Blocker(over, {0, 0}, {400, 400});
  Tap(At({0, 0}));
  EXPECT_EQ(clicks, 0);
  over.GetComponent<Canvas>()->SetSortingOrder(-1);
  Tap(At({0, 0}));
  EXPECT_EQ(clicks, 1);
  // A canvas without an enabled raycaster neither takes nor stops touches.
  over.GetComponent<Canvas>()->SetSortingOrder(1);
  over.GetComponent<GraphicRaycaster>()->SetEnabled(false);
  Tap(At({0, 0}));
  EXPECT_EQ(clicks, 2);
  // A disabled canvas is not drawn and not hit.
  over.GetComponent<GraphicRaycaster>()->SetEnabled(true);
  over.GetComponent<Canvas>()->SetEnabled(false);
  Tap(At({0, 0}));
  EXPECT_EQ(clicks, 3);
}

// Two buttons lie on top of each other, and the two counters show where a touch ended: in the
// upper button, in the lower one, or in neither when it is stopped without a click.
TEST_F(EventSystemTest, CanvasGroupsBlockOrPassTouches) {
  int clicks = 0, below = 0;
  MakeButton(*canvas, "below", {0, 0}, {300, 300}, &below);
  RectTransform& panel = Stretch(*canvas, "panel");
  auto& group = panel.gameObject().AddComponent<CanvasGroup>();
  Button& b = MakeButton(panel, "ok", {0, 0}, {200, 80}, &clicks);

  Tap(At({0, 0}));
  EXPECT_EQ(clicks, 1);
  group.SetInteractable(false);  // hit, so it still stops the touch, but does not click
  Tap(At({0, 0}));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(below, 0);
  group.SetInteractable(true);
  group.SetBlocksRaycasts(false);  // not hit at all: the touch reaches what is below
  Tap(At({0, 0}));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(below, 1);
  group.SetBlocksRaycasts(true);
  group.SetAlpha(0);  // transparency alone blocks nothing
  Tap(At({0, 0}));
  EXPECT_EQ(clicks, 2);
  // A button that is not interactable or is disabled still has its Image, which takes the touch.
  // Neither counter moves.
  b.SetInteractable(false);
  Tap(At({0, 0}));
  b.SetInteractable(true);
  b.SetEnabled(false);
  Tap(At({0, 0}));
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(below, 1);
}

// The label is drawn above the button's image and is hit first. It has no click handler, so the
// event climbs to its parent, the button.
TEST_F(EventSystemTest, TouchesOnAChildBubbleUpToTheButton) {
  int clicks = 0;
  Button& b = MakeButton(*canvas, "ok", {0, 0}, {200, 80}, &clicks);
  RectTransform& label = Stretch(*b.rectTransform(), "label");
  label.gameObject().AddComponent<Text>().SetText("OK");
  Tap(At({0, 0}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, NoEventSystemNoEvents) {
  int clicks = 0;
  MakeButton(*canvas, "ok", {0, 0}, {200, 80}, &clicks);
  // The tap made while the system is off is not kept for later: after enabling it again, the
  // second tap gives 1 click and not 2.
  system->SetEnabled(false);
  Tap(At({0, 0}));
  EXPECT_EQ(clicks, 0);
  system->SetEnabled(true);
  Tap(At({0, 0}));
  EXPECT_EQ(clicks, 1);
}

// Records the click count that comes with each click event, in order of arrival.
struct ClickCounter : Component, IPointerClickHandler {
  std::vector<int> counts;
  void OnPointerClick(PointerEventData& d) override { counts.push_back(d.clickCount); }
};

TEST_F(EventSystemTest, QuickRepeatedTapsCountUp) {
  RectTransform& rt = Box(*canvas, "area", {0, 0}, {100, 100});
  rt.gameObject().AddComponent<Image>();
  auto& counter = rt.gameObject().AddComponent<ClickCounter>();
  Tap(At({0, 0}));
  Tap(At({0, 0}));
  // Half a second is long enough to end the series, so the next tap starts again at 1.
  TickSeconds(0.5);
  Tap(At({0, 0}));
  EXPECT_EQ(counter.counts, (std::vector<int>{1, 2, 1}));
}

// A 400 x 400 view at the centre of the canvas shows a list 2000 high with 20 buttons as rows.
// Each row has its own counter in rowClicks.
class ScrollDispatchTest : public EventSystemTest {
 protected:
  void SetUp() override {
    EventSystemTest::SetUp();
    RectTransform& view = Box(*canvas, "Scroll", {0, 0}, {400, 400});
    view.gameObject().AddComponent<Image>();
    view.gameObject().AddComponent<RectMask2D>();
    scroll = &view.gameObject().AddComponent<ScrollRect>();
    content = &CreateUIObject(view.gameObject(), "Content");
    // Anchored along the view's top edge with the pivot at the top, the content has the view's
    // width and starts flush with its top. A positive y position then moves it up and brings lower
    // rows into view.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 2000});
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    // Rows of 100: row i centred 50 + 100 i below the content's top (the view's top at first).
    for (int i = 0; i < 20; ++i) {
      Button& b = MakeButton(*content, "row" + std::to_string(i), {0, 0}, {400, 90}, &rowClicks[i]);
      // The row is placed again relative to the content's top. Row 0 ends up at canvas y 200 - 50
      // = 150 and row 5 at 200 - 550 = -350.
      b.rectTransform()->SetAnchors({0.5f, 1}, {0.5f, 1});
      b.rectTransform()->SetAnchoredPosition({0, -50.f - 100.f * i});
    }
    // Runs one frame before the tests send input, so that the new layout is in effect.
    Tick();
  }
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  int rowClicks[20] = {};
};

// The press starts on a row's button, but once the pointer has moved far enough the scroll view
// takes the touch over and the button gets no click. Ten moves of 20 make 200, of which 180 scroll
// the content.
TEST_F(ScrollDispatchTest, DraggingScrollsInsteadOfClicking) {
  Vector2 p = At({0, 150});  // row 0
  Input::PointerDown(0, p);
  Tick();
  for (int i = 0; i < 10; ++i) {
    p.y += 20;
    Input::PointerMove(0, p);
    Tick();
  }
  EXPECT_TRUE(scroll->isDragging());
  EXPECT_NEAR(content->anchoredPosition().y, 180, 1e-3);  // the first 20 px were the threshold
  Input::PointerUp(0, p);
  Tick();
  EXPECT_FALSE(scroll->isDragging());
  EXPECT_EQ(rowClicks[0], 0);
  EXPECT_GT(scroll->velocity().y, 100);  // and it coasts on
}

TEST_F(ScrollDispatchTest, SmallMovesStillClickAndMasksHideWhatIsOutside) {
  Tap(At({0, 150}));
  EXPECT_EQ(rowClicks[0], 1);
  Input::PointerDown(0, At({0, 150}));
  Tick();
  // A move of 5 in both directions is about 7 pixels long, too short to begin a drag.
  Input::PointerMove(0, At({5, 155}));  // under the drag threshold
  Tick();
  Input::PointerUp(0, At({5, 155}));
  Tick();
  EXPECT_EQ(rowClicks[0], 2);
  // Row 5 lies below the view (y -350 on the canvas): the mask stops touches there.
  Tap(At({0, -350}));
  EXPECT_EQ(rowClicks[5], 0);
  // Moves row 5 from -350 up to 150, where row 0 was, so the same tap position now reaches a
  // different button.
  content->SetAnchoredPosition({0, 500});
  Tick();
  Tap(At({0, 150}));
  EXPECT_EQ(rowClicks[5], 1);
}

// The drag has to end when the system goes away and not wait for the release, which comes later
// with no active event system to handle it.
TEST_F(ScrollDispatchTest, DisablingTheEventSystemEndsADrag) {
  Vector2 p = At({0, 150});
  Input::PointerDown(0, p);
  Tick();
  for (int i = 0; i < 3; ++i) {
    p.y += 20;
    Input::PointerMove(0, p);
    Tick();
  }
  ASSERT_TRUE(scroll->isDragging());
  system->gameObject().SetActive(false);
  Tick();
  EXPECT_FALSE(scroll->isDragging());
  Input::PointerUp(0, p);
  Tick();
}

}  // namespace
}  // namespace engine
