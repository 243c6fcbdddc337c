/*
 * Checks how a 1920 x 1080 workspace is fitted into canvases of other shapes, and how points
 * convert between screen, canvas and workspace. Each scene test sets the screen size first, then
 * builds the scene, then ticks once so that the fit happens, and only then reads the results. The
 * parameterised test covers the numbers for a range of screens. The others look at the dead zone
 * images, the rescaling of authored sizes, the errors for missing data, and the ratio lookup,
 * which needs no scene.
 */
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "tests/ui/support/UiSceneFixture.h"
#include "ui/resolution/ScreenRatioTable.h"
#include "ui/resolution/GameResolutionManager.h"
#include "ui/resolution/WorkspaceFitter.h"
#include "ui/scene/SceneCanvas.h"
#include "ui/widgets/RadialLayoutGroup.h"

namespace tickle {
namespace {

using testing::ExpectNear;

// Expected results for one screen. For 2400 x 1080 the canvas is 2400 wide, 480 more than the
// workspace, so half of that, 240, lies on each side: the near edge is 240 and the far edge 240 +
// 1920 = 2160.
struct ScreenCase {
  int width, height;
  ScreenRatioCorrelation correlation;
  engine::Vector2 canvas;  // canvas size in canvas units
  // Canvas units per screen pixel: a 1280 wide screen on a 1920 wide canvas gives 1.5.
  float scaleModifier;
  float key, value;  // the workspace's near and far edges on the long axis
};

class ScreenFittingTest : public testing::UiSceneFixture {
 protected:
  // The screen size has to be set before the scene loads, because the fit in the first tick works
  // from it. The managers are resolved after that tick. ASSERT_NE needs a function that returns
  // void, so the results go into the members.
  void Build(int w, int h) {
    engine::Screen::SetSize(w, h);
    LoadScene([this](engine::Scene& s) { objects = BuildSceneCanvas(s); });
    Tick();  // initialise, start: the fitter fits
    manager = Resolve<GameResolutionManager>();
    fitter = Resolve<WorkspaceFitter>();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(fitter, nullptr);
  }
  SceneCanvasObjects objects;
  GameResolutionManager* manager = nullptr;
  WorkspaceFitter* fitter = nullptr;
};

// WithParamInterface adds the parameter to a fixture that already has a base of its own;
// TestWithParam would bring in a second testing::Test.
class ScreenFittingCaseTest : public ScreenFittingTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenFittingCaseTest, FitsTheWorkspaceAndConvertsBothWays) {
  const ScreenCase& c = GetParam();
  Build(c.width, c.height);
  EXPECT_EQ(manager->aspectRatioCorrelation(), c.correlation);
  ExpectNear(manager->CanvasResolution(), c.canvas, 0.5f);
  EXPECT_NEAR(manager->ScaleModifier(), c.scaleModifier, 1e-4f);
  ExpectNear(manager->ScreenResolution(), {static_cast<float>(c.width), static_cast<float>(c.height)}, 0.5f);
  // With an expanding canvas the workspace is always the 1920 x 1080 reference.
  ExpectNear(fitter->CanvasWorkspaceSize(), {1920, 1080}, 0.5f);
  EXPECT_NEAR(fitter->DisplayDeadZones.first, c.key, 0.5f);
  EXPECT_NEAR(fitter->DisplayDeadZones.second, c.value, 0.5f);

  // A screen point at the workspace's bottom-left corner, and one a pixel into the dead zone.
  const bool wider = c.correlation == ScreenRatioCorrelation::Wider;
  const bool higher = c.correlation == ScreenRatioCorrelation::Higher;
  // On a 1600 x 720 screen the corner is at canvas x 240, which is screen pixel 240 / 1.5 = 160.
  // The calls below take p by reference and change it in place: 160 becomes 240 again, and then
  // workspace 0.
  engine::Vector2 corner = fitter->WorkspacePositionToCanvasCoord({0, 0});
  ExpectNear(corner, {wider ? c.key : 0, higher ? c.key : 0}, 0.5f);
  engine::Vector2 screen = corner / manager->ScaleModifier();
  engine::Vector2 p = screen;
  manager->ScreenPointToCanvasPoint(p);
  EXPECT_TRUE(fitter->IsTouchIncludedInWorkspace(p));
  fitter->CanvasPositionToWorkspaceCoord(p);
  ExpectNear(p, {0, 0}, 0.01f);

  // Round trip of an inner point.
  engine::Vector2 inner{700, 300};
  engine::Vector2 canvasPoint = fitter->WorkspacePositionToCanvasCoord(inner);
  fitter->CanvasPositionToWorkspaceCoord(canvasPoint);
  ExpectNear(canvasPoint, inner, 0.01f);
  // The workspace has the reference size here, so the conversion to default coordinates has a
  // factor of 1 and changes nothing.
  ExpectNear(fitter->WorkspacePositionToDefaultCoord(inner), inner, 0.01f);

  if (c.correlation == ScreenRatioCorrelation::Default) {
    // No dead zone at all: even the screen's corner is in the workspace.
    EXPECT_TRUE(fitter->IsTouchIncludedInWorkspace({0, 0}));
  } else {
    // One unit outside the near edge, for example 239 on a wider screen or 179 on a higher one.
    // The 500 on the other axis is well inside, so only the long axis decides.
    engine::Vector2 dead = wider ? engine::Vector2{c.key - 1, 500} : engine::Vector2{500, c.key - 1};
    EXPECT_FALSE(fitter->IsTouchIncludedInWorkspace(dead));
    engine::Vector2 far = wider ? engine::Vector2{c.value + 1, 500} : engine::Vector2{500, c.value + 1};
    EXPECT_FALSE(fitter->IsTouchIncludedInWorkspace(far));
    // A hair inside the far edge, 2159.99 on a wider screen; the exact edge value is left out of
    // the check.
    engine::Vector2 edge =
        wider ? engine::Vector2{c.value - 0.01f, 500} : engine::Vector2{500, c.value - 0.01f};
    EXPECT_TRUE(fitter->IsTouchIncludedInWorkspace(edge));
  }
}

// Screens of the same shape must give the same canvas and edges, and differ only in the scale. For
// 1024 x 768 the width gives 1920 / 1024 = 1.875, the canvas height is 768 * 1.875 = 1440, and the
// edges are (1440 - 1080) / 2 = 180 and 180 + 1080 = 1260. At 16:9 the edges are those of the
// height, 0 and 1080.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenFittingCaseTest,
    ::testing::Values(
        ScreenCase{1920, 1080, ScreenRatioCorrelation::Default, {1920, 1080}, 1.f, 0, 1080},
        ScreenCase{1280, 720, ScreenRatioCorrelation::Default, {1920, 1080}, 1.5f, 0, 1080},
        ScreenCase{2560, 1440, ScreenRatioCorrelation::Default, {1920, 1080}, 0.75f, 0, 1080},
        ScreenCase{2400, 1080, ScreenRatioCorrelation::Wider, {2400, 1080}, 1.f, 240, 2160},
        ScreenCase{1600, 720, ScreenRatioCorrelation::Wider, {2400, 1080}, 1.5f, 240, 2160},
        ScreenCase{1440, 1080, ScreenRatioCorrelation::Higher, {1920, 1440}, 1.333333f, 180, 1260},
        ScreenCase{1024, 768, ScreenRatioCorrelation::Higher, {1920, 1440}, 1.875f, 180, 1260}));

TEST_F(ScreenFittingTest, DeadZoneImagesBecomeTheBandsOfTheLongAxis) {
  Build(2400, 1080);
  auto* first = objects.deadZoneFirst->rectTransform();
  auto* second = objects.deadZoneSecond->rectTransform();
  // Right and left bands, 240 units each.
  EXPECT_NEAR(first->rect().width, 240, 0.5f);
  EXPECT_NEAR(second->rect().width, 240, 0.5f);
  // The offsets are insets from the canvas edges: the right band begins at 2160 and runs to 2400,
  // and the left band ends 2160 short of the right edge, at 2400 - 2160 = 240.
  ExpectNear(first->offsetMin(), {2160, 0}, 0.5f);
  ExpectNear(second->offsetMax(), {-2160, 0}, 0.5f);
}

TEST_F(ScreenFittingTest, DeadZoneImagesOfAHigherScreenAreAboveAndBelow) {
  Build(1440, 1080);
  auto* first = objects.deadZoneFirst->rectTransform();
  auto* second = objects.deadZoneSecond->rectTransform();
  EXPECT_NEAR(first->rect().height, 180, 0.5f);
  EXPECT_NEAR(second->rect().height, 180, 0.5f);
  // The first image is the upper band, from 1260 to the canvas top at 1440.
  ExpectNear(first->offsetMin(), {0, 1260}, 0.5f);
}

TEST_F(ScreenFittingTest, AtSixteenByNineTheDeadZoneImagesKeepTheirAuthoredPlace) {
  Build(1920, 1080);
  ExpectNear(objects.deadZoneFirst->rectTransform()->offsetMin(), {0, 0});
  ExpectNear(objects.deadZoneFirst->rectTransform()->offsetMax(), {0, 0});
}

// A layout with a fitted text, a stretched panel and a radial group of three, as authored.
struct AuthoredLayout {
  engine::Text* fitted = nullptr;
  engine::RectTransform* stretched = nullptr;
  RadialLayoutGroup* radial = nullptr;

  // Has to run while the scene loads, after the canvas exists, so that the first tick finds these
  // objects under the workspace. It leaves the pointers in the members for the checks.
  void Build(engine::GameObject& workspace) {
    auto& label = engine::CreateUIObject(workspace, "Label");
    fitted = &label.gameObject().AddComponent<engine::Text>();
    fitted->SetFontSize(30);
    label.gameObject().AddComponent<engine::ContentSizeFitter>();
    stretched = &CreateStretched(workspace, "Panel", {10, 20}, {-30, -40});
    auto& circle = engine::CreateUIObject(workspace, "Circle");
    radial = &circle.gameObject().AddComponent<RadialLayoutGroup>();
    radial->SetRadius(200);
    // Several children show whether the group is rescaled once or once per child: by 1.5 each
    // time, three rescales would turn 200 into 675 and not 300.
    for (int i = 0; i < 3; ++i) engine::CreateUIObject(circle.gameObject(), "Item" + std::to_string(i));
  }
};

TEST_F(ScreenFittingTest, ACanvasScaledWithTheScreenKeepsTheAuthoredSizes) {
  engine::Screen::SetSize(1280, 720);  // canvas scale 2/3, applied by the canvas scaler
  AuthoredLayout layout;
  LoadScene([&](engine::Scene& s) {
    objects = BuildSceneCanvas(s);
    layout.Build(objects.workspace->gameObject());
  });
  Tick();
  EXPECT_EQ(layout.fitted->fontSize(), 30);
  ExpectNear(layout.stretched->offsetMin(), {10, 20});
  ExpectNear(layout.stretched->offsetMax(), {-30, -40});
  EXPECT_NEAR(layout.radial->Radius(), 200, 1e-3f);
}

TEST_F(ScreenFittingTest, AConstantCanvasScaleRescalesTheAuthoredSizesOnce) {
  engine::Screen::SetSize(1280, 720);
  AuthoredLayout layout;
  LoadScene([&](engine::Scene& s) {
    objects = BuildSceneCanvas(s);
    // The scaler is switched inside the loader because the first tick already fits and rescales;
    // after it the change would come too late for these checks.
    auto* scaler = objects.canvasRect->gameObject().GetComponent<engine::CanvasScaler>();
    scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ConstantPixelSize);
    scaler->SetScaleFactor(2.f / 3);  // sizes are divided by it
    layout.Build(objects.workspace->gameObject());
  });
  Tick();
  // Dividing by 2/3 is multiplying by 1.5: font size 30 becomes 45, and the insets 10 and 20
  // become 15 and 30.
  EXPECT_EQ(layout.fitted->fontSize(), 45);
  ExpectNear(layout.stretched->offsetMin(), {15, 30});
  ExpectNear(layout.stretched->offsetMax(), {-45, -60});
  // Three children, one rescale of the group.
  EXPECT_NEAR(layout.radial->Radius(), 300, 1e-3f);
  EXPECT_NEAR(layout.radial->ChildHeight(), 150, 1e-3f);
}

TEST_F(ScreenFittingTest, SizesBeforeTheFitAreReportedAsNotCalculated) {
  WorkspaceFitter* bare = nullptr;
  // No tick follows, so the fitter has not fitted yet; its getters must answer with zero and log
  // an error.
  LoadScene([&](engine::Scene& s) { bare = &s.CreateObject("Fitter").AddComponent<WorkspaceFitter>(); });
  ExpectNear(bare->CanvasWorkspaceSize(), {0, 0});
  ExpectNear(bare->WorkspaceCanvasRatio(), {0, 0});
  EXPECT_EQ(Logged("Err|WorkspaceFitter: CanvasWorkspaceSize not calculated yet!"), 1);
  EXPECT_EQ(Logged("WorkspaceCanvasRatio not calculated yet!"), 1);
}

TEST_F(ScreenFittingTest, AMissingCanvasRectangleBindsNothing) {
  LoadScene([](engine::Scene& s) {
    auto objects = BuildSceneCanvas(s);
    // Cleared while the scene is still being built, so that the installer finds it null when it
    // checks what it depends on.
    objects.resolutionInstaller->canvasRect = nullptr;
  });
  EXPECT_EQ(Resolve<GameResolutionManager>(), nullptr);
  EXPECT_EQ(Logged("Err|GameResolutionInstaller: CheckDependencies 'canvasRect' is null!"), 1);
}

TEST(AspectRatioTableTest, NamesKnownRatiosAndComparesByDecimals) {
  EXPECT_EQ(AspectRatioTable::GetAspectRatioByRatio(1920.f / 1080.f), AspectRatio::_16x9);
  EXPECT_EQ(AspectRatioTable::GetAspectRatioByRatio(1.6f), AspectRatio::_16x10);
  // 19.5 / 9 is 2.1667, so 2.166 is found only because the comparison rounds.
  EXPECT_EQ(AspectRatioTable::GetAspectRatioByRatio(2.166f), AspectRatio::_19_5x9);
  EXPECT_EQ(AspectRatioTable::GetAspectRatioByRatio(1.2f), AspectRatio::Undefined);
  // Exact halves go to the even neighbour.
  EXPECT_TRUE(FloatExtension::Approximately(0.125f, 0.12f, 2));
  EXPECT_FALSE(FloatExtension::Approximately(0.125f, 0.13f, 2));
  // 0.125 and 0.375 are exact in binary and so are true halves at two decimals: 12.5 goes down to
  // 12, 37.5 up to 38.
  EXPECT_TRUE(FloatExtension::Approximately(0.375f, 0.38f, 2));
  EXPECT_TRUE(FloatExtension::Approximately(2.f, 2.004f, 2));
}

}  // namespace
}  // namespace tickle
