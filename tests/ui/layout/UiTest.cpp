/*
 * Builds small interface trees through the ui helpers and reads the engine components back to see
 * that the described values arrived. A test makes a root of fixed size, hangs a rectangle under it
 * from a description and, for text, images and buttons, adds the component to such a rectangle.
 * Nothing is rendered and no frame is ticked, so the values have to be right as soon as the helper
 * returns.
 */
#include "ui/layout/Ui.h"

#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "tests/support/EngineFixture.h"

namespace tickle {
namespace {

class UiLayoutTest : public engine::testing::EngineFixture {
 protected:
  engine::RectTransform& Root() {
    auto& root = engine::CreateUIRoot("Root");
    root.SetSizeDelta({1000, 500});
    return root;
  }
};

TEST_F(UiLayoutTest, ARectIsAttachedAndLaidOutAsDescribed) {
  auto& root = Root();
  auto& r = ui::Rect(root, {.name = "Block",
                            .anchors = ui::kTopCenter,
                            .pivot = {0.5f, 1},
                            .position = {10, -20},
                            .size = {300, 80},
                            .rotation = 15,
                            .active = false});
  EXPECT_EQ(r.gameObject().parent(), &root.gameObject());
  EXPECT_EQ(r.gameObject().name(), "Block");
  EXPECT_EQ(r.anchorMin(), (engine::Vector2{0.5f, 1}));
  EXPECT_EQ(r.anchorMax(), (engine::Vector2{0.5f, 1}));
  EXPECT_EQ(r.pivot(), (engine::Vector2{0.5f, 1}));
  EXPECT_EQ(r.anchoredPosition(), (engine::Vector2{10, -20}));
  EXPECT_EQ(r.sizeDelta(), (engine::Vector2{300, 80}));
  EXPECT_NEAR(r.localEulerAngles().z, 15, 1e-5f);
  EXPECT_FALSE(r.gameObject().activeSelf());
}

TEST_F(UiLayoutTest, ALeftOutSizeFillsAStretchedAxisAndKeepsTheEngineDefaultOtherwise) {
  auto& root = Root();
  // A size is measured against the anchors, so 0 on a stretched axis fills the parent, while an
  // axis that is not stretched keeps 100. kTopStretch mixes both: 0 across the full width, 100
  // high.
  struct Case {
    ui::Anchors anchors;
    engine::Vector2 size;
  } cases[] = {{ui::kStretch, {0, 0}}, {ui::kTopStretch, {0, 100}}, {ui::kCenter, {100, 100}}};
  for (const auto& c : cases) {
    auto& r = ui::Rect(root, {.name = "R", .anchors = c.anchors});
    EXPECT_EQ(r.sizeDelta(), c.size);
  }
  // The offsets inset a stretched rectangle from its parent's lower left and upper right corners:
  // in the 1000 by 500 root this one is 1000 - 16 - 4 = 980 wide and 500 - 8 - 2 = 490 high.
  auto& inset =
      ui::Rect(root, {.name = "Inset", .anchors = ui::kStretch, .offsetMin = {16, 8}, .offsetMax = {-4, -2}});
  EXPECT_EQ(inset.offsetMin(), (engine::Vector2{16, 8}));
  EXPECT_EQ(inset.offsetMax(), (engine::Vector2{-4, -2}));
}

TEST_F(UiLayoutTest, LabelAndImageTakeTheirDescriptions) {
  auto& block = ui::Rect(Root(), {.name = "Block", .anchors = ui::kStretch});
  auto& text = ui::Label(block, {.text = "Hello",
                                 .fontSize = 40,
                                 .color = {1, 0, 0, 1},
                                 .alignment = engine::TextAnchor::UpperLeft,
                                 .wrap = false,
                                 .overflow = true});
  EXPECT_EQ(text.text(), "Hello");
  EXPECT_EQ(text.fontSize(), 40);
  EXPECT_EQ(text.alignment(), engine::TextAnchor::UpperLeft);
  // wrap = false shows up as horizontal overflow, while overflow = true governs the vertical
  // direction.
  EXPECT_EQ(text.horizontalOverflow(), engine::HorizontalWrapMode::Overflow);
  EXPECT_EQ(text.verticalOverflow(), engine::VerticalWrapMode::Overflow);
  // A label is no raycast target, so it does not catch touches meant for what it lies on; the
  // image below is one by default.
  EXPECT_FALSE(text.raycastTarget());
  auto& other = ui::Rect(block, {.name = "Bar"});
  auto& bar = ui::Image(other, {.type = engine::Image::Type::Filled, .fillAmount = 0.25f});
  EXPECT_EQ(bar.type(), engine::Image::Type::Filled);
  EXPECT_FLOAT_EQ(bar.fillAmount(), 0.25f);
  EXPECT_TRUE(bar.raycastTarget());
  engine::Button& button = ui::Button(other);
  EXPECT_EQ(&button, other.gameObject().GetComponent<engine::Button>());
}

}  // namespace
}  // namespace tickle
