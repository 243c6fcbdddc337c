/*
 * Tests a scroll view that lays its children out in a row or column, finds the one nearest to a
 * marker and glides to it. Build makes the scene and the builder, a test then adds the modules it
 * wants, and Start hands over the configuration and enables the controller. From then on Driver
 * updates the controller on each frame, so tests move the content or the velocity, tick, and read
 * the tiles. The speeds expected per frame rest on a default tick of 1/60 second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "tests/ui/support/UiSceneFixture.h"
#include "ui/snapscroll/SnapScrollBuilder.h"

namespace tickle {
namespace {

// A tile as the screens make them: a rectangle under the content.
class Tile : public engine::Component, public ISnapScrollElement {
 public:
  // Position and size go straight to the RectTransform, so the tests see the real layout.
  // Distance, visibility and alpha are only stored, for the tests to read back.
  void SetElementPosition(engine::Vector2 p) override { Rect()->SetAnchoredPosition(p); }
  void SetElementSize(engine::Vector2 s) override { Rect()->SetSizeDelta(s); }
  void SetElementDistanceToTarget(float d) override { distance = d; }
  void SetElementAlphaGraphicsVisibleState(bool state) override { visible = state; }
  void SetElementAlphaGraphicsAlphaColor(float a) override { alpha = a; }
  engine::Vector2 GetElementPosition() override { return Rect()->anchoredPosition(); }
  engine::Vector2 GetElementSize() override { return Rect()->sizeDelta(); }
  float GetElementDistanceToTarget() override { return distance; }
  // The index is the place among the siblings, so the order in which Build creates the tiles is
  // their order in the row.
  int GetElementIndex() override { return gameObject().GetSiblingIndex(); }
  engine::RectTransform* Rect() { return GetComponent<engine::RectTransform>(); }
  float distance = 0;
  bool visible = true;
  float alpha = 1;
};

class Driver : public engine::Component {
 public:
  SnapScrollController* controller = nullptr;
  void Update() override {
    // The pointer stays null until a test attaches a controller, so the tick inside Build updates
    // nothing.
    if (controller) controller->ScrollingUpdate();
  }
};

class SnapScrollTest : public testing::UiSceneFixture {
 protected:
  void Build(int tiles, float width = 400, float spacing = 50, float sizeScale = 1,
             bool withElements = true) {
    // The old builder points into the scene that is about to be replaced, so it goes first. This
    // lets a test call Build more than once.
    this->tiles.clear();
    builder.reset();
    LoadScene([&](engine::Scene& s) {
      auto& root = s.CreateObject("Canvas");
      root.AddComponent<engine::RectTransform>();
      root.AddComponent<engine::CanvasScaler>();
      root.AddComponent<engine::Canvas>();
      auto& view = engine::CreateUIObject(root, "Scroll");
      view.SetSizeDelta({1400, 500});
      scroll = &view.gameObject().AddComponent<engine::ScrollRect>();
      // Unrestricted movement keeps the scroll view from pulling the content back, so tests may
      // place it where they like.
      scroll->SetMovementType(engine::ScrollRect::MovementType::Unrestricted);
      scroll->SetVertical(false);
      content = &engine::CreateUIObject(view.gameObject(), "Content");
      // With the pivot at the left edge, the content's x is the position of its left edge: -450
      // brings a tile laid out at 450 to zero.
      content->SetPivot({0, 0.5f});
      scroll->SetContent(content);
      for (int i = 0; i < tiles; ++i) {
        auto& t = engine::CreateUIObject(content->gameObject(), "Tile" + std::to_string(i));
        t.SetAnchors({0, 0.5f}, {0, 0.5f});
        t.SetSizeDelta({width, 300});
        // Without these components the builder can't make a model, which the test of its errors
        // relies on.
        if (withElements) this->tiles.push_back(&t.gameObject().AddComponent<Tile>());
      }
      driver = &root.AddComponent<Driver>();
    });
    Tick();
    builder = std::make_unique<SnapScrollBuilder>(driver, "TestSnapScroll", scroll, content);
    // The values only wait here until Start passes them on, so a test can still change the
    // configuration after Build. Build sets just these two fields and leaves the others as they
    // were.
    config.LayoutElementsSpacing = spacing;
    config.SizeScaleModifier = sizeScale;
  }
  // The order matters: the model needs its configuration before Initialize, or it logs an error,
  // and the driver gets the controller last, when it is ready and enabled. Tests add their modules
  // before this call.
  SnapScrollController* Start() {
    auto* c = builder->snapScrollController();
    builder->Model()->SetConfig(config);
    builder->Model()->Initialize();
    c->Initialize();
    c->EnableSnapScroll();
    driver->controller = c;
    return c;
  }
  float ContentX() const { return content->anchoredPosition().x; }

  engine::ScrollRect* scroll = nullptr;
  engine::RectTransform* content = nullptr;
  Driver* driver = nullptr;
  std::vector<Tile*> tiles;
  std::unique_ptr<SnapScrollBuilder> builder;
  SnapScrollConfig config;
};

TEST_F(SnapScrollTest, LaysTilesOutInARowAndSizesTheContent) {
  Build(3);
  auto* c = Start();
  Tick();
  EXPECT_NEAR(tiles[0]->GetElementPosition().x, 0, 1e-4f);
  EXPECT_NEAR(tiles[1]->GetElementPosition().x, 450, 1e-4f);
  EXPECT_NEAR(tiles[2]->GetElementPosition().x, 900, 1e-4f);
  // Three widths and two gaps: 3 * 400 + 2 * 50 = 1300.
  testing::ExpectNear(content->sizeDelta(), {1300, 0});
  EXPECT_EQ(c->GetClosestLayoutElementIndex(), 0);
  EXPECT_EQ(c->GetContentPathProcent(), 0);
  content->SetAnchoredPosition({-450, 0});
  // The path runs from the first tile to the last, 900 units, and not over the full 1300. No tick
  // comes before this check, so the value is worked out from the content's present position.
  EXPECT_NEAR(c->GetContentPathProcent(), 450.f / 900.f, 1e-5f);
}

TEST_F(SnapScrollTest, NothingRunsUntilEnabled) {
  Build(3);
  auto* c = builder->snapScrollController();
  builder->Model()->SetConfig(config);
  c->Initialize();
  driver->controller = c;
  Tick();
  // EnableSnapScroll was left out, so the updates do nothing: -1 means that no nearest tile has
  // been found, and the tiles still lie where they were created.
  EXPECT_EQ(c->GetClosestLayoutElementIndex(), -1);
  EXPECT_NEAR(tiles[1]->GetElementPosition().x, 0, 1e-4f);
}

TEST_F(SnapScrollTest, EqualDistancesGoToTheLowerIndex) {
  Build(2, 400, 0);
  auto* c = Start();
  content->SetAnchoredPosition({-200, 0});  // halfway between tile 0 (x 0) and tile 1 (x 400)
  c->ManualScrolling(true);                 // held: no snapping
  Tick();
  EXPECT_EQ(c->GetClosestLayoutElementIndex(), 0);
}

TEST_F(SnapScrollTest, AFastFlingCoastsThenTheNearestTileIsGlidedToAt500PerSecond) {
  Build(6);
  builder->AddMagnetizeModule();
  auto* c = Start();
  Tick();
  c->ManualScrolling(true);
  Tick();
  c->ManualScrolling(false);
  // The velocity is set after the release, as a fling would leave it, and is far above the speed
  // at which snapping begins.
  scroll->SetVelocity({-3000, 0});
  Tick();
  EXPECT_TRUE(scroll->inertia());  // still too fast to snap
  float previous = ContentX();
  bool snapped = false;
  for (int i = 0; i < 600 && !snapped; ++i) {
    Tick();
    // Inertia switched off is the sign that snapping has begun. The position is stored on that
    // same frame, so the first glide step below is measured from the right place.
    if (!scroll->inertia()) snapped = true;
    previous = ContentX();
  }
  ASSERT_TRUE(snapped);
  EXPECT_EQ(scroll->velocity().x, 0);
  // From here the content moves at most 500 units per second, toward minus the nearest tile's x.
  const int nearest = c->GetClosestLayoutElementIndex();
  const float goal = -tiles[static_cast<std::size_t>(nearest)]->GetElementPosition().x;
  // At 500 / 60 = 8.33 units a frame, 240 frames cover up to 2000 units, far more than the 225
  // from halfway between two tiles to the nearest.
  for (int i = 0; i < 240; ++i) {
    Tick();
    EXPECT_LE(std::fabs(ContentX() - previous), 500.f / 60.f + 1e-3f);
    previous = ContentX();
  }
  EXPECT_NEAR(ContentX(), goal, 1e-3f);
  EXPECT_FALSE(scroll->inertia());
  // The next drag switches inertia back on.
  c->ManualScrolling(true);
  EXPECT_TRUE(scroll->inertia());
}

TEST_F(SnapScrollTest, TilesNearThePivotGrowAt300PerSecond) {
  Build(3, 400, 50, 1.2f);
  builder->AddResizeModule();
  auto* c = Start();
  c->ManualScrolling(true);
  Tick();
  // One straight step of 5 units toward (480, 360).
  EXPECT_NEAR(tiles[0]->GetElementSize().x, 404, 1e-2f);
  EXPECT_NEAR(tiles[0]->GetElementSize().y, 303, 1e-2f);
  TickFrames(60);
  EXPECT_NEAR(tiles[0]->GetElementSize().x, 480, 1e-2f);
  EXPECT_NEAR(tiles[0]->GetElementSize().y, 360, 1e-2f);
  EXPECT_NEAR(tiles[1]->GetElementSize().x, 400, 1e-2f);  // a tile width or more away
  // The row follows the grown size.
  EXPECT_NEAR(tiles[1]->GetElementPosition().x, 530, 1e-2f);
  // Moved to the second tile, the first one shrinks back.
  content->SetAnchoredPosition({-450, 0});
  TickFrames(60);
  EXPECT_NEAR(tiles[0]->GetElementSize().x, 400, 1e-2f);
  EXPECT_NEAR(tiles[1]->GetElementSize().x, 480, 1e-2f);
}

TEST_F(SnapScrollTest, TapToScrollGlidesAt1500PerSecondAndADragEndsIt) {
  Build(4);
  builder->AddMagnetizeModule()->AddManualMovingModule();
  auto* c = Start();
  Tick();
  c->OnClickLayoutElement(3);
  float previous = ContentX();
  for (int i = 0; i < 10; ++i) {
    Tick();
    EXPECT_NEAR(previous - ContentX(), 1500.f / 60.f, 1e-2f);
    previous = ContentX();
  }
  // About 1100 units are still to go, 44 frames at 25 units each. If this click were obeyed, the
  // content would head back to 0 and not to -1350.
  c->OnClickLayoutElement(0);  // ignored while a glide runs
  TickFrames(60);
  // The target is 3 * 450 = 1350; the tolerance lets the glide stop about a unit away from it.
  EXPECT_NEAR(ContentX(), -1350, 1.01f);
  c->OnClickLayoutElement(0);
  TickFrames(60);
  EXPECT_NEAR(ContentX(), 0, 1.01f);
  // A drag that begins during a glide ends it and turns inertia back on.
  c->OnClickLayoutElement(2);
  TickFrames(5);
  // Inertia is switched off by hand, so that the check below can only pass if the drag switches it
  // on.
  scroll->SetInertia(false);
  c->ManualScrolling(true);
  EXPECT_TRUE(scroll->inertia());
  const float stopped = ContentX();
  // The glide to tile 2 had covered about 125 of its 900 units, so any part of it still running
  // would show here.
  TickFrames(5);
  EXPECT_NEAR(ContentX(), stopped, 1e-3f);
}

TEST_F(SnapScrollTest, AColumnMeasuresItsNearestTileAndItsFlingOnTheVerticalAxis) {
  Build(3, 400, 50);  // tiles 300 high: tops at y 0, -350, -700
  scroll->SetHorizontal(false);
  scroll->SetVertical(true);
  config.snapScrollType = SnapScrollType::Vertical;
  // A tile's distance is now measured from its top to -100 and not to zero.
  config.PivotPosition = -100;  // a marker 100 below the top
  auto* c = Start();
  c->ManualScrolling(true);
  Tick();
  EXPECT_NEAR(tiles[2]->GetElementPosition().y, -700, 1e-4f);
  testing::ExpectNear(content->sizeDelta(), {0, 1000});
  struct Case {
    float contentY;
    int nearest;
  };
  // The tile whose top is nearest to the marker: content y 250 brings tile 1's top to it.
  for (const Case& k : {Case{0, 0}, Case{250, 1}, Case{420, 1}, Case{440, 2}, Case{600, 2}}) {
    content->SetAnchoredPosition({0, k.contentY});
    Tick();
    EXPECT_EQ(c->GetClosestLayoutElementIndex(), k.nearest) << k.contentY;
  }
  // Let go with a fast upward fling: it coasts until it has slowed to 500 per second.
  c->ManualScrolling(false);
  scroll->SetVelocity({0, 3000});
  Tick();
  EXPECT_TRUE(scroll->inertia());
  float speedBefore = 0, speedAtSnap = scroll->velocity().y;
  // speedAtSnap is read before each tick, so after the loop it holds the speed that the snapping
  // tick started from, and speedBefore the one a frame earlier. Together they show that snapping
  // began on the first frame at or below 500.
  for (int i = 0; i < 600 && scroll->inertia(); ++i) {
    speedBefore = speedAtSnap;
    speedAtSnap = scroll->velocity().y;
    Tick();
  }
  ASSERT_FALSE(scroll->inertia());
  EXPECT_LE(speedAtSnap, 500.f);
  EXPECT_GT(speedBefore, 500.f);
  EXPECT_EQ(scroll->velocity().y, 0);
}

TEST_F(SnapScrollTest, TheReplacedEventFiresOnTheFrameTheNearestTileChangesOnly) {
  Build(4);
  auto* c = Start();
  int replaced = 0;
  // Added before the first tick, so that the counter would catch an event from the change of -1 to
  // 2.
  c->OnClosestLayoutElementWasReplaced.Add([&] { ++replaced; });
  c->ManualScrolling(true);
  content->SetAnchoredPosition({-900, 0});
  Tick();  // the very first update: no event
  EXPECT_EQ(c->GetClosestLayoutElementIndex(), 2);
  EXPECT_EQ(replaced, 0);
  // Tile 2 now starts at -400 and tile 3 at 1350 - 1300 = 50, so tile 3 is the nearest.
  content->SetAnchoredPosition({-1300, 0});
  Tick();
  EXPECT_EQ(c->GetClosestLayoutElementIndex(), 3);
  EXPECT_EQ(replaced, 1);
  Tick();
  EXPECT_EQ(replaced, 1);
}

TEST_F(SnapScrollTest, FadingGraphicsAndTheVisibilityWindowFollowTheContent) {
  Build(5);
  builder->AddAlphaChangerModule()->AddGraphicsDisableModule();
  auto* c = Start();
  c->ManualScrolling(true);
  content->SetAnchoredPosition({-100, 0});
  Tick();
  // Alpha falls with the distance over one tile width: tile 0 is 100 away, 1 - 100 / 400 = 0.75;
  // tile 1 is 350 away, 1 - 350 / 400 = 0.125; tile 2 is 800 away and stays at 0.
  EXPECT_NEAR(tiles[0]->alpha, 0.75f, 1e-4f);
  EXPECT_NEAR(tiles[1]->alpha, 0.125f, 1e-4f);
  EXPECT_NEAR(tiles[2]->alpha, 0, 1e-4f);
  EXPECT_TRUE(tiles[0]->visible);
  // Tile 1 is hidden although its alpha is still above zero.
  EXPECT_FALSE(tiles[1]->visible);

  // The visibility window: tiles that start inside the scroll view's 1400 units.
  Build(5);
  // Taken after the second Build, because that call replaced the scroll view. The new builder also
  // starts without the two modules added above.
  auto* window = scroll->GetComponent<engine::RectTransform>();
  builder->AddGameObjectDisablerModule(window);
  c = Start();
  c->ManualScrolling(true);
  // This tick lays the tiles out before the content is moved.
  Tick();
  content->SetAnchoredPosition({-500, 0});
  Tick();
  // Starts: -500, -50, 400, 850, 1300; window start 0, end 1400.
  EXPECT_FALSE(tiles[0]->visible);  // ends at -100
  EXPECT_TRUE(tiles[1]->visible);   // ends at 350, inside
  EXPECT_TRUE(tiles[4]->visible);
  content->SetAnchoredPosition({0, 0});
  Tick();
  EXPECT_FALSE(tiles[4]->visible);  // starts at 1800
}

TEST_F(SnapScrollTest, BuilderErrorsAreLoggedAndFailedAddsReturnNull) {
  Build(2, 400, 50, 1, false);  // tiles without element components
  EXPECT_EQ(builder->Model(), nullptr);
  EXPECT_EQ(Logged("Err|SnapScrollBuilder: CreateSnapScrollModel LayoutElementView in Tile0 is null!"), 1);
  EXPECT_EQ(Logged("CreateSnapScrollController TestSnapScroll model is null!"), 1);
  // A successful add returns the builder, so that calls can be chained; null tells the caller that
  // nothing was added.
  EXPECT_EQ(builder->AddMagnetizeModule(), nullptr);
  EXPECT_EQ(Logged("AddMagnetizeModule at TestSnapScroll 'model' is null!"), 1);
  EXPECT_EQ(builder->snapScrollController(), nullptr);
  EXPECT_EQ(Logged("'snapScroll' not yet created!"), 1);

  Build(2);
  EXPECT_NE(builder->AddResizeModule(), nullptr);
  // A second module of the same kind is refused, with a log line and null.
  EXPECT_EQ(builder->AddResizeModule(), nullptr);
  EXPECT_EQ(Logged("TestSnapScroll has already ResizeModule!"), 1);
  EXPECT_EQ(builder->AddGameObjectDisablerModule(nullptr), nullptr);
  EXPECT_EQ(Logged("AddGameObjectDisablerModule at TestSnapScroll 'scrollRectTransform' is null!"), 1);

  // The constructor itself logs what is wrong. Content that is null is reported in the same way as
  // content without children.
  SnapScrollBuilder empty(driver, "Empty", scroll, nullptr);
  EXPECT_EQ(Logged("Err|SnapScrollView: layoutElementsContentRect.childCount == 0!"), 1);
  SnapScrollBuilder noView(driver, "NoView", nullptr, content);
  EXPECT_EQ(Logged("'scrollRect' is null!"), 1);
  EXPECT_EQ(Logged("CreateSnapScrollController NoView view is null!"), 1);
}

TEST_F(SnapScrollTest, AModelWithoutConfigurationSaysSo) {
  Build(2);
  // Start is not used here, so the config filled by Build never reaches the model.
  builder->Model()->Initialize();
  EXPECT_EQ(Logged("Err|SnapScrollModel: Initialize 'Config' is null"), 1);
}

}  // namespace
}  // namespace tickle
