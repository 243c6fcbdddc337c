/*
 * Checks the arithmetic that turns anchors, pivot, anchored position and size delta into
 * rectangles, local positions and world corners, then the mapping between world, screen and local
 * points. The tests store values on a RectTransform, read derived ones back, and in several cases
 * write the derived values to see the stored ones return. Expected numbers assume y pointing up
 * and a 1920 x 1080 screen, whose centre (960, 540) is the origin of a screen space canvas. The
 * camera tests at the end rely on the same screen size.
 */
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "engine/ui/Camera.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

using testing::ExpectNear;

class RectTransformTest : public testing::UiFixture {
 protected:
  // A 400 x 300 root centred on the origin.
  RectTransform& Parent() {
    RectTransform& p = CreateUIRoot("Parent");
    p.SetSizeDelta({400, 300});
    return p;
  }
};

// Inputs first, then what must follow from them. rect is measured from the object's own pivot,
// localPosition from the parent's pivot, and the offsets are the lower left and upper right
// corners measured from anchorMin and anchorMax.
struct LayoutCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect rect;
  Vector2 localPosition, offsetMin, offsetMax;
};

TEST_F(RectTransformTest, AnchorsPivotsAndOffsetsFollowTheLayoutArithmetic) {
  // Size is the parent's size times the anchor span plus sizeDelta. In the last case the width is
  // 400 * 0.5 + 10 = 210, and a right pivot puts the rect's left edge at -210. The pivot sits at
  // the right anchor, -200 + 400 * 0.75 = 100, moved by -5 to 95. The offsets split sizeDelta
  // around the anchored position by the pivot: -5 - 10 = -15 on the left and -5 on the right.
  const LayoutCase cases[] = {
      {"centred",
       {.5f, .5f},
       {.5f, .5f},
       {.5f, .5f},
       {10, 20},
       {100, 50},
       {-50, -25, 100, 50},
       {10, 20},
       {-40, -5},
       {60, 45}},
      {"stretched with insets",
       {0, 0},
       {1, 1},
       {.5f, .5f},
       {0, 0},
       {-20, -10},
       {-190, -145, 380, 290},
       {0, 0},
       {10, 5},
       {-10, -5}},
      {"top-left corner",
       {0, 1},
       {0, 1},
       {0, 1},
       {15, -25},
       {60, 40},
       {0, -40, 60, 40},
       {-185, 125},
       {15, -65},
       {75, -25}},
      {"bottom band",
       {0, 0},
       {1, 0},
       {.5f, 0},
       {0, 10},
       {0, 30},
       {-200, 0, 400, 30},
       {0, -140},
       {0, 10},
       {0, 40}},
      {"partial anchors, right pivot",
       {.25f, .5f},
       {.75f, .5f},
       {1, .5f},
       {-5, 0},
       {10, 20},
       {-210, -10, 210, 20},
       {95, 0},
       {-15, -10},
       {-5, 10}},
  };
  RectTransform& parent = Parent();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform& rt = CreateUIObject(parent.gameObject(), c.name);
    rt.SetAnchors(c.anchorMin, c.anchorMax);
    rt.SetPivot(c.pivot);
    rt.SetAnchoredPosition(c.anchoredPosition);
    rt.SetSizeDelta(c.sizeDelta);
    ExpectNear(rt.rect(), c.rect);
    ExpectNear(rt.localPosition(), Vector3(c.localPosition));
    ExpectNear(rt.offsetMin(), c.offsetMin);
    ExpectNear(rt.offsetMax(), c.offsetMax);

    // Writing the offsets back and the local position back reproduces the stored values.
    RectTransform& copy = CreateUIObject(parent.gameObject(), "copy");
    copy.SetAnchors(c.anchorMin, c.anchorMax);
    // The pivot must be in place before the offsets, because it decides how they turn into a
    // position. In the centred case the offsets -40 and 60 give size 100 and position -40 + 0.5 *
    // 100 = 10.
    copy.SetPivot(c.pivot);
    copy.SetOffsetMin(c.offsetMin);
    copy.SetOffsetMax(c.offsetMax);
    ExpectNear(copy.anchoredPosition(), c.anchoredPosition);
    ExpectNear(copy.sizeDelta(), c.sizeDelta);
    // Cleared first, so that a match below can come only from SetLocalPosition.
    copy.SetAnchoredPosition({});
    copy.SetLocalPosition(Vector3(c.localPosition));
    ExpectNear(copy.anchoredPosition(), c.anchoredPosition);
  }
}

TEST_F(RectTransformTest, StoredValuesSurviveAParentResize) {
  RectTransform& parent = Parent();
  RectTransform& band = CreateUIObject(parent.gameObject(), "band");
  band.SetAnchors({0, 1}, {1, 1});
  band.SetPivot({0.5f, 1});
  band.SetSizeDelta({-40, 80});
  band.SetAnchoredPosition({0, -10});
  parent.SetSizeDelta({800, 600});
  // The width follows the parent, 800 - 40 = 760, while the height stays 80 because both anchors
  // share the same y. The pivot lies 10 below the parent's top edge at 300, hence 290.
  ExpectNear(band.rect(), {-380, -80, 760, 80});
  ExpectNear(band.localPosition(), Vector3(0, 290, 0));
  ExpectNear(band.anchoredPosition(), {0, -10});

  band.SetSizeWithCurrentAnchors(Axis::Horizontal, 500);
  EXPECT_FLOAT_EQ(band.rect().width, 500);
  // To be 500 wide across an 800 wide anchor span the stored delta must be 500 - 800 = -300.
  EXPECT_FLOAT_EQ(band.sizeDelta().x, -300);
}

TEST_F(RectTransformTest, WorldCornersComposeNestedScaleRotationAndPosition) {
  RectTransform& root = CreateUIRoot("Root");
  root.SetSizeDelta({1000, 1000});
  root.SetAnchoredPosition({500, 500});
  root.SetLocalScale({2, 2, 1});
  RectTransform& child = CreateUIObject(root.gameObject(), "child");
  child.SetAnchoredPosition({100, 0});
  child.SetSizeDelta({40, 20});
  child.SetLocalEulerAngles({0, 0, 90});
  child.SetLocalScale({0.5f, 0.5f, 1});
  Vector3 c[4];
  child.GetWorldCorners(c);
  // The child's centre: 500 + 2 * 100; its 40 x 20 rect at total scale 1, turned a quarter.
  ExpectNear(c[0], {710, 480, 0});
  ExpectNear(c[1], {690, 480, 0});
  ExpectNear(c[2], {690, 520, 0});
  ExpectNear(c[3], {710, 520, 0});
  ExpectNear(child.position(), {700, 500, 0});
  ExpectNear(child.lossyScale(), {1, 1, 1});
  ExpectNear(child.InverseTransformPoint(child.TransformPoint({3, 4, 0})), {3, 4, 0});

  child.SetPosition({600, 600, 0});
  // World (600, 600) is 100 from the root's position on both axes, and the root's scale of 2
  // halves that.
  ExpectNear(child.anchoredPosition(), {50, 50});
}

TEST_F(RectTransformTest, WorldEulerAnglesStayExactUnderUnrotatedOrZOnlyParents) {
  RectTransform& root = CreateUIRoot("Root");
  RectTransform& child = CreateUIObject(root.gameObject(), "child");
  child.SetEulerAngles({0, -90, 0});
  // Compared exactly, so the angle has to come back as -90 and not as the equivalent 270 or with
  // rounding from a matrix.
  EXPECT_EQ(child.localEulerAngles(), Vector3(0, -90, 0));
  EXPECT_EQ(child.eulerAngles(), Vector3(0, -90, 0));

  root.SetLocalEulerAngles({0, 0, 30});
  child.SetEulerAngles({0, 0, -45});
  // Turns about z simply add, so the local angle is -45 - 30 = -75.
  EXPECT_FLOAT_EQ(child.localEulerAngles().z, -75);
  EXPECT_FLOAT_EQ(child.eulerAngles().z, -45);

  // A general chain goes through the matrices: the world rotation read back is the one set.
  root.SetLocalEulerAngles({20, 0, 30});
  child.SetEulerAngles({10, 40, 15});
  ExpectNear(child.eulerAngles(), {10, 40, 15}, 1e-2f);
}

TEST_F(RectTransformTest, CardTurnedAboutYProjectsNarrower) {
  RectTransform& root = CreateUIRoot("Root");
  root.SetSizeDelta({1000, 1000});
  RectTransform& card = CreateUIObject(root.gameObject(), "card");
  card.SetSizeDelta({200, 100});
  card.SetLocalEulerAngles({0, 60, 0});
  Vector3 c[4];
  card.GetWorldCorners(c);
  // Corners 0 and 3 span the bottom edge, 0 and 1 the left edge. Turning about y shortens the
  // first in x and leaves the second as it was.
  EXPECT_NEAR(c[3].x - c[0].x, 100, 1e-3);  // 200 * cos 60
  EXPECT_NEAR(c[1].y - c[0].y, 100, 1e-3);
}

TEST_F(RectTransformTest, ScreenPointsMapIntoRectanglesOfScreenSpaceCanvases) {
  RectTransform& canvas = MakeCanvas();
  RectTransform& box = Box(canvas, "box", {100, 50}, {200, 100});
  // The canvas centre is the screen centre (960, 540).
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(box, {1060 + 99, 590}));
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(box, {1160, 640}));  // edge
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(box, {1161, 590}));
  Vector2 local;
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {1070, 580}, nullptr, local));
  // Measured from the box's pivot: 1070 - 1060 and 580 - 590.
  ExpectNear(local, {10, -10});
  // Edge-on, a rectangle has no point under the pointer.
  box.SetLocalEulerAngles({0, 90, 0});
  // Turned by 90 degrees, the box's plane runs along the line of sight, so there is no single
  // intersection and the call must report failure even at the box's centre.
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {1060, 590}, nullptr, local));
}

TEST_F(RectTransformTest, ObjectsWithoutARectParentMeasureFromZero) {
  GameObject& plain = CreateGameObject("plain");
  RectTransform& rt = CreateUIObject(plain, "rt");
  rt.SetAnchors({0, 0}, {1, 1});
  rt.SetSizeDelta({30, 40});
  EXPECT_EQ(rt.parent(), nullptr);
  // The plain parent has no rectangle, so full stretch anchors add 0 and the size is just
  // sizeDelta, centred on the pivot.
  ExpectNear(rt.rect(), {-15, -20, 30, 40});
}

TEST_F(RectTransformTest, ParentLookupFollowsReparenting) {
  RectTransform& a = Parent();
  RectTransform& b = CreateUIRoot("B");
  b.SetSizeDelta({100, 100});
  RectTransform& child = CreateUIObject(a.gameObject(), "child");
  child.SetAnchors({0, 0}, {1, 1});
  child.SetSizeDelta({});
  EXPECT_FLOAT_EQ(child.rect().width, 400);
  child.gameObject().SetParent(&b.gameObject());
  EXPECT_EQ(child.parent(), &b);
  // A stretched child with no size delta takes its parent's width, so this shows that the new
  // parent is measured and not the old one.
  EXPECT_FLOAT_EQ(child.rect().width, 100);
}

class CameraTest : public testing::UiFixture {};

TEST_F(CameraTest, WorldAndScreenPointsRoundTrip) {
  GameObject& g = CreateGameObject("Main Camera");
  g.SetTag("MainCamera");
  auto& cam = g.AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), &cam);
  // Default orthographic camera: 10 units high, centred on the origin.
  ExpectNear(cam.WorldToScreenPoint({0, 0, 0}), {960, 540, 10});
  ExpectNear(cam.WorldToScreenPoint({0, 5, 0}), {960, 1080, 10});
  ExpectNear(cam.ScreenToWorldPoint({1920, 0, 10}), {5 * 1920.f / 1080.f, -5, 0});
  cam.SetOrthographic(false);
  Vector3 w{1.5f, -2, 3};
  // In perspective the same pixel covers a whole ray, and the depth kept in the screen point's z
  // is what picks the world point on it.
  ExpectNear(cam.ScreenToWorldPoint(cam.WorldToScreenPoint(w)), w);
  g.SetTag("Untagged");
  // The main camera is found by its tag, so changing the tag is enough to leave none.
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, ScreenSizeIsConfigurable) {
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_EQ(Screen::height(), 1080);
  Screen::SetSize(1280, 0);
  EXPECT_EQ(Screen::width(), 1280);
  // A height of 0 is raised to 1, which keeps divisions by the screen height defined.
  EXPECT_EQ(Screen::height(), 1);
}

}  // namespace
}  // namespace engine
