/*
 * Builds small UI trees, runs a layout pass over them and compares the resulting positions and
 * sizes with values worked out by hand. A pass comes from Tick, which runs a frame, from
 * Canvas::ForceUpdateCanvases, or from ForceRebuildLayoutImmediate for a tree outside a canvas.
 * Changes to groups and layout elements show in the children's positions after such a pass, while
 * AspectRatioFitter modes and LayoutUtility queries are read back at once. The fixture supplies a
 * canvas, and its Row helper fills a group with three children whose pointers the tests then use.
 */
#include "engine/ui/Layout.h"

#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

using testing::ExpectNear;

class LayoutTest : public testing::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    canvas = &MakeCanvas();
  }
  // A row of three children with preferred widths 100, 50, 80 and height 40.
  template <class Group>
  Group& Row(Vector2 size) {
    RectTransform& g = Box(*canvas, "group", {0, 0}, size);
    auto& group = g.gameObject().AddComponent<Group>();
    const float widths[] = {100, 50, 80};
    for (int i = 0; i < 3; ++i) {
      RectTransform& c = CreateUIObject(g.gameObject(), "c" + std::to_string(i));
      // The children's own size of 30 x 30 differs from their preferred sizes, so a result shows
      // whether the group used the layout elements or left the children as they were.
      c.SetSizeDelta({30, 30});
      auto& le = c.gameObject().AddComponent<LayoutElement>();
      le.SetPreferredWidth(widths[i]);
      le.SetPreferredHeight(40);
      children.push_back(&c);
    }
    return group;
  }
  RectTransform* canvas = nullptr;
  // Row appends to this and does not clear it, so a test that builds several rows must clear it
  // first or index 0 still means the first row.
  std::vector<RectTransform*> children;
};

// A row layout and its expected outcome. x and y are the anchored positions of the children's
// centres, w and h their sizes; y and h are single values because the three children share them.
struct RowCase {
  const char* name;
  float width;
  TextAnchor alignment;
  bool forceExpandWidth;
  bool controlSize;
  float x[3];
  float w[3];
  float y;
  float h;
};

TEST_F(LayoutTest, HorizontalGroupPlacesAndSizesChildren) {
  // With padding 10 and spacing 20 the preferred row is 10 + 100 + 20 + 50 + 20 + 80 + 10 = 290
  // wide, leaving 210 spare in 500. Upper left puts the centres at 10 + 50 = 60, 130 + 25 = 155
  // and 200 + 40 = 240; centring adds 105 to each. Forced expansion gives each child 70 more. A
  // width of 200 leaves 140 for children that want 230, a factor of 0.6087. Without size control
  // they stay 30 wide and step by 50.
  const RowCase cases[] = {
      {"preferred, upper left",
       500,
       TextAnchor::UpperLeft,
       false,
       true,
       {60, 155, 240},
       {100, 50, 80},
       -25,
       40},
      {"preferred, centred",
       500,
       TextAnchor::MiddleCenter,
       false,
       true,
       {165, 260, 345},
       {100, 50, 80},
       -50,
       40},
      {"surplus to flexible children",
       500,
       TextAnchor::UpperLeft,
       true,
       true,
       {95, 260, 415},
       {170, 120, 150},
       -25,
       40},
      {"shrunk towards min",
       200,
       TextAnchor::UpperLeft,
       false,
       true,
       {10 + 30.4348f, 10 + 60.8696f + 20 + 15.2174f, 10 + 60.8696f + 20 + 30.4348f + 20 + 24.3478f},
       {60.8696f, 30.4348f, 48.6957f},
       -25,
       40},
      {"own sizes kept", 500, TextAnchor::UpperLeft, false, false, {25, 75, 125}, {30, 30, 30}, -20, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    children.clear();
    auto& group = Row<HorizontalLayoutGroup>({c.width, 100});
    group.SetPadding({10, 10, 5, 5});
    group.SetSpacing(20);
    group.SetChildAlignment(c.alignment);
    group.SetChildForceExpandWidth(c.forceExpandWidth);
    group.SetChildForceExpandHeight(false);
    group.SetChildControlWidth(c.controlSize);
    group.SetChildControlHeight(c.controlSize);
    Canvas::ForceUpdateCanvases();
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(children[i]->anchoredPosition().x, c.x[i], 1e-3) << i;
      EXPECT_NEAR(children[i]->rect().width, c.w[i], 1e-3) << i;
      // Measured down from the top edge: padding 5 plus half of 40 gives -25, half of an
      // uncontrolled 30 gives -20, and centring in a height of 100 gives -50.
      EXPECT_NEAR(children[i]->anchoredPosition().y, c.y, 1e-3) << i;
      EXPECT_NEAR(children[i]->rect().height, c.h, 1e-3) << i;
      // The group re-anchors its children to its top left corner, which is what gives the expected
      // x and y their meaning.
      ExpectNear(children[i]->anchorMin(), {0, 1});
    }
    // The group's current width plays no part: the 200 wide row still prefers 290. With own sizes
    // it is 20 padding + 40 spacing + 3 * 30 = 150.
    EXPECT_FLOAT_EQ(group.preferredWidth(), c.controlSize ? 290 : 150);
    // Takes this row out of the passes run for the later cases.
    group.gameObject().SetActive(false);
  }
}

TEST_F(LayoutTest, VerticalGroupStacksFromTheTop) {
  RectTransform& g = Box(*canvas, "column", {0, 0}, {200, 400});
  auto& group = g.gameObject().AddComponent<VerticalLayoutGroup>();
  group.SetSpacing(10);
  group.SetChildForceExpandHeight(false);
  RectTransform* kids[2];
  const float heights[] = {50, 70};
  for (int i = 0; i < 2; ++i) {
    kids[i] = &CreateUIObject(g.gameObject(), "k");
    kids[i]->gameObject().AddComponent<LayoutElement>().SetPreferredHeight(heights[i]);
  }
  Tick();
  // Width control and expansion are left at their defaults, so the children fill the 200 and
  // centre at 100. The second one's centre lies 50 + 10 + 35 = 95 below the top.
  ExpectNear(kids[0]->anchoredPosition(), {100, -25});
  ExpectNear(kids[1]->anchoredPosition(), {100, -95});
  ExpectNear(kids[0]->rect().size(), {200, 50});
  EXPECT_FLOAT_EQ(group.preferredHeight(), 130);

  // The spacing is read at every pass (a tween may drive it).
  group.SetSpacing(30);
  Tick();
  // 50 + 30 + 35 = 115 with the wider spacing.
  EXPECT_FLOAT_EQ(kids[1]->anchoredPosition().y, -115);
}

TEST_F(LayoutTest, IgnoredAndInactiveChildrenTakeNoPlace) {
  auto& group = Row<HorizontalLayoutGroup>({500, 100});
  group.SetChildForceExpandWidth(false);
  children[0]->gameObject().GetComponent<LayoutElement>()->SetIgnoreLayout(true);
  // A position the group would not choose, so finding it unchanged shows that the pass left this
  // child alone.
  children[0]->SetAnchoredPosition({-1, -1});
  Canvas::ForceUpdateCanvases();
  ExpectNear(children[0]->anchoredPosition(), {-1, -1});
  // The second child now starts the row, so its centre is half of its 50 width.
  EXPECT_FLOAT_EQ(children[1]->anchoredPosition().x, 25);
  // ignoreLayout counts even on a disabled layout element.
  children[0]->gameObject().GetComponent<LayoutElement>()->SetEnabled(false);
  children[1]->gameObject().SetActive(false);
  Canvas::ForceUpdateCanvases();
  // With the second child inactive as well, the third starts the row at half of 80, and the group
  // prefers just that child's 80.
  EXPECT_FLOAT_EQ(children[2]->anchoredPosition().x, 40);
  EXPECT_FLOAT_EQ(group.preferredWidth(), 80);
}

TEST_F(LayoutTest, DisabledGroupLeavesChildrenWhereItPutThem) {
  auto& group = Row<HorizontalLayoutGroup>({500, 100});
  group.SetChildForceExpandWidth(false);
  Tick();
  float x = children[1]->anchoredPosition().x;
  group.SetEnabled(false);
  // Changed while the group is off, so a pass that still reached the group would move the second
  // child from 125 to 325.
  children[0]->GetComponent<LayoutElement>()->SetPreferredWidth(300);
  Tick();
  EXPECT_FLOAT_EQ(children[1]->anchoredPosition().x, x);
  group.SetEnabled(true);
  Tick();
  // Enabling the group is enough to have it laid out again, with the width set in the meantime.
  EXPECT_FLOAT_EQ(children[1]->anchoredPosition().x, 300 + 25);
}

TEST_F(LayoutTest, ContentSizeFitterTakesTheGroupsPreferredSize) {
  auto& group = Row<HorizontalLayoutGroup>({10, 10});
  group.SetPadding({10, 10, 5, 5});
  group.SetSpacing(20);
  group.SetChildForceExpandWidth(false);
  auto& fitter = group.gameObject().AddComponent<ContentSizeFitter>();
  fitter.SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
  fitter.SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  Canvas::ForceUpdateCanvases();
  // The group starts at 10 x 10 and is resized to what it prefers: 290 wide as in the row cases,
  // and 40 + 5 + 5 = 50 high.
  ExpectNear(group.rectTransform()->rect().size(), {290, 50});
  fitter.SetHorizontalFit(ContentSizeFitter::FitMode::MinSize);
  Canvas::ForceUpdateCanvases();
  // The elements set no minimum width, so what remains is padding 20 plus two gaps of 20.
  EXPECT_FLOAT_EQ(group.rectTransform()->rect().width, 60);
}

TEST_F(LayoutTest, LayoutElementOverridesTextSizes) {
  RectTransform& t = Box(*canvas, "label", {0, 0}, {10, 10});
  auto& text = t.gameObject().AddComponent<Text>();
  text.SetText("Hello");
  text.SetFontSize(40);
  float textWidth = text.preferredWidth();
  // Guards the checks below: the text must be clearly wider than the overrides of 12 and 20, or
  // they would prove nothing.
  ASSERT_GT(textWidth, 50);
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(t), textWidth);
  auto& le = t.gameObject().AddComponent<LayoutElement>();
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(t), textWidth);  // unset values leave it
  le.SetPreferredWidth(12);
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(t), 12);
  le.SetMinWidth(20);
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(t), 20);  // never below min
  le.SetEnabled(false);
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(t), textWidth);
}

TEST_F(LayoutTest, AspectRatioFitterAppliesAtOnceAndFollowsItsParent) {
  RectTransform& parent = Box(*canvas, "parent", {0, 0}, {1000, 500});
  RectTransform& child = CreateUIObject(parent.gameObject(), "workspace");
  child.SetSizeDelta({300, 300});
  auto& fitter = child.gameObject().AddComponent<AspectRatioFitter>();
  fitter.SetAspectRatio(16.f / 9);
  fitter.SetAspectMode(AspectRatioFitter::AspectMode::FitInParent);
  // At 16:9 the full width of 1000 would need a height of 562.5, more than the parent's 500, so
  // the height decides: 500 * 16 / 9 = 888.889. Enveloping takes the other choice and overflows
  // the height.
  ExpectNear(child.rect().size(), {888.889f, 500});
  fitter.SetAspectMode(AspectRatioFitter::AspectMode::EnvelopeParent);
  ExpectNear(child.rect().size(), {1000, 562.5f});
  fitter.SetAspectMode(AspectRatioFitter::AspectMode::HeightControlsWidth);
  ExpectNear(child.rect().size(), {1000, 562.5f});  // height 562.5 gives width 1000
  child.SetSizeDelta({0, 300});
  // With both anchors at one point the size equals sizeDelta, so the height that drives the width
  // below is exactly 300.
  child.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  fitter.SetAspectMode(AspectRatioFitter::AspectMode::HeightControlsWidth);
  ExpectNear(child.rect().size(), {533.333f, 300});

  fitter.SetAspectMode(AspectRatioFitter::AspectMode::FitInParent);
  parent.SetSizeDelta({800, 900});
  Tick();
  // In the 800 x 900 parent the width is now the limit, and 800 * 9 / 16 = 450. The new size is
  // expected after a frame, not straight after the parent's setter.
  ExpectNear(child.rect().size(), {800, 450});
}

TEST_F(LayoutTest, RebuildImmediateLaysOutOneTreeWithoutACanvas) {
  RectTransform& root = CreateUIRoot("loose");
  root.SetSizeDelta({300, 100});
  auto& group = root.gameObject().AddComponent<HorizontalLayoutGroup>();
  group.SetChildForceExpandWidth(false);
  RectTransform& a = CreateUIObject(root.gameObject(), "a");
  a.gameObject().AddComponent<LayoutElement>().SetPreferredWidth(70);
  RectTransform& b = CreateUIObject(root.gameObject(), "b");
  b.gameObject().AddComponent<LayoutElement>().SetPreferredWidth(30);
  Tick();  // not under a canvas: the frame's pass does not reach it
  EXPECT_FLOAT_EQ(b.anchoredPosition().x, 0);
  LayoutRebuilder::ForceRebuildLayoutImmediate(root);
  // 70 for the first child plus half of the second one's 30.
  EXPECT_FLOAT_EQ(b.anchoredPosition().x, 85);
}

TEST_F(LayoutTest, DestroyedLayoutComponentsDropOutOfThePass) {
  auto& group = Row<HorizontalLayoutGroup>({500, 100});
  group.SetChildForceExpandWidth(false);
  Tick();
  Destroy(children[0]->GetComponent<LayoutElement>());
  Tick();  // destroyed at the end of this frame
  Tick();
  // The child still belongs to the row, unlike an ignored one, but with no layout element it
  // prefers nothing and gets width 0. The second child therefore starts at the left edge.
  EXPECT_FLOAT_EQ(children[0]->rect().width, 0);
  EXPECT_FLOAT_EQ(children[1]->anchoredPosition().x, 25);
}

}  // namespace
}  // namespace engine
