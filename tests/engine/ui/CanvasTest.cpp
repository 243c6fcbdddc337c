/*
 * Checks the canvas from scaling to drawing: how a scaler turns the screen size into a scale and a
 * canvas size, in what order canvases are listed, and what the collected draw list holds. Scaling
 * is applied in a layout update, so tests change the screen or a factor first, then call
 * ForceUpdateCanvases or Tick, and read the transform after that. The ordering and draw list tests
 * query UiSystem, which fills a vector passed by the caller.
 */
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

using testing::ExpectNear;

class CanvasTest : public testing::UiFixture {};

// `scale` and `size` are the expected results, with size being the screen divided by scale.
struct ScalerCase {
  int w, h;
  float match;
  float scale;
  Vector2 size;
};

// Match 0 goes by width and 1 by height, against a reference of 1920 x 1080. For 2400 x 1080 at
// match 0 the scale is 2400 / 1920 = 1.25, which leaves a height of 1080 / 1.25 = 864.
TEST_F(CanvasTest, ScalerMatchesWidthOrHeightOfTheReferenceResolution) {
  const ScalerCase cases[] = {
      {1920, 1080, 0, 1, {1920, 1080}},
      {1280, 720, 0, 2.f / 3, {1920, 1080}},
      {2560, 1440, 1, 4.f / 3, {1920, 1080}},
      {2400, 1080, 1, 1, {2400, 1080}},
      {2400, 1080, 0, 1.25f, {1920, 864}},
      {1440, 1080, 1, 1, {1440, 1080}},
      // Halfway between width (0.5) and height (1) in log space: sqrt(0.5).
      {960, 1080, 0.5f, std::sqrt(0.5f), {960 / std::sqrt(0.5f), 1080 / std::sqrt(0.5f)}},
  };
  RectTransform& canvas = MakeCanvas();
  auto* scaler = canvas.GetComponent<CanvasScaler>();
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " match " << c.match);
    Screen::SetSize(c.w, c.h);
    scaler->SetMatchWidthOrHeight(c.match);
    // Neither the new screen size nor the new match value needs to reach the transform before this
    // update.
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(canvas.localScale().x, c.scale, 1e-4);
    EXPECT_NEAR(canvas.GetComponent<Canvas>()->scaleFactor(), c.scale, 1e-4);
    ExpectNear(canvas.rect().size(), c.size, 0.05f);
    // World space is screen pixels: the canvas covers the screen exactly.
    Vector3 corners[4];
    canvas.GetWorldCorners(corners);
    // Corner 0 is the bottom left and corner 2 the diagonally opposite top right, so these two fix
    // the whole rectangle.
    ExpectNear(corners[0], {0, 0, 0}, 0.05f);
    ExpectNear(corners[2], {static_cast<float>(c.w), static_cast<float>(c.h), 0}, 0.05f);
  }
}

// Adding the components does not apply the 1280 x 720 screen at once: the scale stays 1 until the
// frame's update makes it 1280 / 1920 = 2/3. The size is 1920 x 1080 both before and after.
TEST_F(CanvasTest, CanvasKeepsItsAuthoredScaleUntilTheFirstUpdate) {
  Screen::SetSize(1280, 720);
  GameObject& g = CreateGameObject("Canvas");
  auto& rt = g.AddComponent<RectTransform>();
  g.AddComponent<CanvasScaler>();
  g.AddComponent<Canvas>();
  EXPECT_FLOAT_EQ(rt.localScale().x, 1);
  ExpectNear(rt.rect().size(), {1920, 1080});
  Tick();  // the frame's layout phase updates it
  EXPECT_NEAR(rt.localScale().x, 2.f / 3, 1e-5);
  ExpectNear(rt.rect().size(), {1920, 1080}, 0.05f);
}

TEST_F(CanvasTest, CanvasWithoutScalerUsesItsOwnFactor) {
  GameObject& g = CreateGameObject("Canvas");
  auto& canvas = g.AddComponent<Canvas>();  // adds its RectTransform
  ASSERT_NE(canvas.rectTransform(), nullptr);
  canvas.SetScaleFactor(2);
  Canvas::ForceUpdateCanvases();
  // A factor of 2 halves the 1920 x 1080 screen in canvas units.
  ExpectNear(canvas.rectTransform()->rect().size(), {960, 540});
}

// A and C share order 5 and fall back to the order in which they were enabled. Popup sits below B,
// which has -1, but its override makes it a unit of its own with order 10. Nested is missing from
// the list because it draws as part of A.
TEST_F(CanvasTest, UnitsAreOrderedBySortingOrderThenByEnabling) {
  RectTransform& a = MakeCanvas("A", 5);
  RectTransform& b = MakeCanvas("B", -1);
  RectTransform& c = MakeCanvas("C", 5);
  // A nested canvas draws in place unless it overrides the sorting.
  RectTransform& nested = Stretch(a, "Nested");
  auto& nc = nested.gameObject().AddComponent<Canvas>();
  RectTransform& popup = Stretch(b, "Popup");
  auto& pc = popup.gameObject().AddComponent<Canvas>();
  pc.SetOverrideSorting(true);
  pc.SetSortingOrder(10);
  EXPECT_FALSE(nc.isRootCanvas());
  EXPECT_EQ(nc.rootCanvas(), a.GetComponent<Canvas>());

  std::vector<Canvas*> units;
  UiSystem::Get().GetCanvasUnits(units);
  std::vector<std::string> names;
  for (auto* u : units) names.push_back(u->gameObject().name());
  EXPECT_EQ(names, (std::vector<std::string>{"B", "A", "C", "Popup"}));

  a.GetComponent<Canvas>()->SetEnabled(false);
  c.gameObject().SetActive(false);
  UiSystem::Get().GetCanvasUnits(units);
  // B and Popup are left: a disabled canvas and one on an inactive object both drop out.
  EXPECT_EQ(units.size(), 2u);
}

TEST_F(CanvasTest, DrawListCarriesGroupAlphaMasksAndOrder) {
  RectTransform& canvas = MakeCanvas();
  RectTransform& panel = Box(canvas, "panel", {0, 0}, {400, 400});
  panel.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
  panel.gameObject().AddComponent<RectMask2D>();
  panel.gameObject().AddComponent<Image>();
  // Spans x from 250 to 350 while the panel ends at 200, so it lies wholly outside the mask. It is
  // still listed and carries the clip rectangle with it.
  RectTransform& inner = Box(panel, "inner", {300, 0}, {100, 100});
  auto& innerGroup = inner.gameObject().AddComponent<CanvasGroup>();
  innerGroup.SetAlpha(0.5f);
  inner.gameObject().AddComponent<Image>();
  RectTransform& hidden = Box(panel, "hidden", {0, 0}, {10, 10});
  hidden.gameObject().AddComponent<Image>().SetEnabled(false);

  std::vector<UiDrawItem> items;
  UiSystem::Get().CollectDrawList(items);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(&items[0].graphic->gameObject(), &panel.gameObject());
  EXPECT_FLOAT_EQ(items[0].alpha, 0.5f);
  EXPECT_FALSE(items[0].clipped);  // a mask clips what is below it, not itself
  EXPECT_FLOAT_EQ(items[1].alpha, 0.25f);
  ASSERT_TRUE(items[1].clipped);
  // The clip is in screen pixels as x, y, width and height: the panel's 400 x 400 around the
  // centre (960, 540) starts at 760, 340.
  ExpectNear(items[1].clip, {760, 340, 400, 400});

  // The panel's 0.5 no longer multiplies in, so the alpha rises from 0.25 to the group's own 0.5.
  innerGroup.SetIgnoreParentGroups(true);
  UiSystem::Get().CollectDrawList(items);
  EXPECT_FLOAT_EQ(items[1].alpha, 0.5f);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner.gameObject()), 0.5f);
}

}  // namespace
}  // namespace engine
