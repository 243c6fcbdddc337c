#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/support/InputRig.h"
#include "ui/resolution/GameResolutionManager.h"
#include "ui/resolution/WorkspaceFitter.h"

namespace tickle {
namespace {

using testing::Chain;

// A handler that records what the router gives it.
struct RecordingHandler : ITouchAreaHandler {
  std::string name;
  std::vector<std::string>* log;
  bool claims = true;
  float claimsBelowX = 1e9f;
  RecordingHandler(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
  bool IsTouchBelongToHandler(const engine::Vector2& p) override { return claims && p.x < claimsBelowX; }
  void HandleTouch(const engine::Vector2& p, int finger) override {
    log->push_back(name + ":" + std::to_string(finger) + "@" + std::to_string(static_cast<int>(p.x)));
  }
  void CheckTouch() override { log->push_back(name + ":end"); }
};

engine::Touch T(float x, float y, int finger) {
  engine::Touch t;
  t.position = {x, y};
  t.fingerId = finger;
  return t;
}

class TouchRoutingTest : public testing::InputRigFixture {};

TEST_F(TouchRoutingTest, NewFingersGoToTheFirstClaimingHandlerAndStayCaptured) {
  std::vector<std::string> log;
  RecordingHandler left("left", &log), all("all", &log);
  left.claimsBelowX = 500;
  InputTouchesHandler router;  // no fitting: screen points are workspace points
  router.AddTouchAreaHandler(&left, false);
  router.AddTouchAreaHandler(&all, false);
  router.AddTouchAreaHandler(&left, true);  // already in the chain: not added again
  ASSERT_EQ(router.HandlerCount(), 2);

  router.HandleTouches({T(100, 0, 1), T(900, 0, 2)});
  router.CheckTouches();
  EXPECT_EQ(log, (std::vector<std::string>{"left:1@100", "all:2@900", "left:end", "all:end"}));
  log.clear();
  // Finger 1 slides to where only "all" claims, finger 2 to where "left" claims: each stays with
  // the handler that captured it.
  router.HandleTouches({T(900, 0, 1), T(100, 0, 2)});
  router.CheckTouches();
  EXPECT_EQ(log, (std::vector<std::string>{"left:1@900", "all:2@100", "left:end", "all:end"}));
  EXPECT_EQ(router.CapturedFinger(&left), 1);
  EXPECT_EQ(router.CapturedFinger(&all), 2);
}

TEST_F(TouchRoutingTest, ACaptureEndsAtTheEndOfTheFirstFrameWithoutTheFinger) {
  std::vector<std::string> log;
  RecordingHandler h("h", &log);
  InputTouchesHandler router;
  router.AddTouchAreaHandler(&h, false);
  router.HandleTouches({T(10, 0, 3)});
  router.CheckTouches();
  EXPECT_EQ(router.CapturedFinger(&h), 3);  // not released in the frame it first appeared
  router.HandleTouches({});
  EXPECT_EQ(router.CapturedFinger(&h), 3);  // still held through this frame's routing
  router.CheckTouches();
  EXPECT_EQ(router.CapturedFinger(&h), -1);
}

TEST_F(TouchRoutingTest, AFingerNoHandlerTookStaysUnroutedUntilItLifts) {
  std::vector<std::string> log;
  RecordingHandler h("h", &log);
  h.claims = false;
  InputTouchesHandler router;
  router.AddTouchAreaHandler(&h, false);
  router.HandleTouches({T(10, 0, 0)});
  router.CheckTouches();
  h.claims = true;
  router.HandleTouches({T(10, 0, 0)});  // down since the last frame, captured by nobody
  router.CheckTouches();
  EXPECT_EQ(log, (std::vector<std::string>{"h:end", "h:end"}));
}

TEST_F(TouchRoutingTest, ASecondFingerOnTheSameHandlerTakesTheCapture) {
  std::vector<std::string> log;
  RecordingHandler h("h", &log);
  InputTouchesHandler router;
  router.AddTouchAreaHandler(&h, false);
  router.HandleTouches({T(10, 0, 0)});
  router.CheckTouches();
  router.HandleTouches({T(10, 0, 0), T(20, 0, 1)});
  router.CheckTouches();
  log.clear();
  router.HandleTouches({T(10, 0, 0), T(20, 0, 1)});
  router.CheckTouches();
  EXPECT_EQ(log, (std::vector<std::string>{"h:1@20", "h:end"}));
}

TEST_F(TouchRoutingTest, PlainGameAndTutorialScenesBuildTheirChains) {
  BuildRig(Chain::Plain);
  ASSERT_EQ(router->HandlerCount(), 1);
  EXPECT_EQ(router->HandlerAt(0), static_cast<ITouchAreaHandler*>(areas));
  BuildRig(Chain::Game);
  ASSERT_EQ(router->HandlerCount(), 2);
  EXPECT_EQ(router->HandlerAt(0), static_cast<ITouchAreaHandler*>(areas));
  EXPECT_EQ(router->HandlerAt(1), static_cast<ITouchAreaHandler*>(recogniser));
  BuildRig(Chain::Tutorial);
  ASSERT_EQ(router->HandlerCount(), 2);
  EXPECT_EQ(router->HandlerAt(0), static_cast<ITouchAreaHandler*>(recogniser));
  EXPECT_EQ(router->HandlerAt(1), static_cast<ITouchAreaHandler*>(areas));
  EXPECT_NE(ActiveScene().FindRoot("InputManager"), nullptr);
}

TEST_F(TouchRoutingTest, InputStaysIdleUntilTheSceneModulesHaveLoaded) {
  LoadScene([this](engine::Scene& s) {
    canvas = BuildSceneCanvas(s);
    auto& installers = s.CreateObject("Installers");
    installers.AddComponent<testing::SignalsInstaller>();
    installers.AddComponent<InputSystemInstaller>();
    auto& rec = installers.AddComponent<testing::RecogniserInstaller>();
    rec.reports = &reports;
  });
  TickFrames(2);
  auto* manager = Resolve<InputManager>();
  ASSERT_NE(manager, nullptr);
  EXPECT_FALSE(manager->IsInputActive());
  Frame({At({500, 500})});
  Frame({});
  Frame({});
  EXPECT_TRUE(reports.empty());  // nothing routed, no frame closed
  Signal("SceneModulesLoaded")->Invoke();
  EXPECT_TRUE(manager->IsInputActive());
  Frame({At({500, 500})});
  Frame({});  // the recogniser's frame is closed also without touches
  EXPECT_EQ(reports, std::vector<TickleAction>{TickleAction::Tap});
}

TEST_F(TouchRoutingTest, InAGameSceneAFingerStaysWithWhatItStartedOn) {
  ButtonLog log;
  BuildRig(Chain::Game, [&](engine::RectTransform& ws) {
    AddButton(ws, "Pause", {1700, 900, 200, 160}, &log);
  });
  // Starts on the button, slides over the play area: no gesture.
  Frame({At({1800, 980})});
  EXPECT_EQ(log.downs, 1);
  Frame({At({1200, 600})});
  Frame({At({600, 300})});
  Frame({});
  Frame({});
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(log.ups, 1);
  // Starts on the play area, slides over the button: presses nothing, becomes a swipe.
  Frame({At({1500, 980})});
  Frame({At({1800, 980})});
  Frame({});
  EXPECT_EQ(log.downs, 1);
  EXPECT_EQ(reports, std::vector<TickleAction>{TickleAction::Swipe});
}

TEST_F(TouchRoutingTest, InATutorialEveryFingerGoesToTheRecogniser) {
  ButtonLog log;
  BuildRig(Chain::Tutorial, [&](engine::RectTransform& ws) {
    AddButton(ws, "Skip", {0, 0, 1920, 1080}, &log);
  });
  Frame({At({960, 540})});
  Frame({});
  EXPECT_EQ(log.downs, 0);
  EXPECT_EQ(reports, std::vector<TickleAction>{TickleAction::Tap});
}

TEST_F(TouchRoutingTest, AFingerInADeadZoneIsSkippedAloneAndLosesItsCapture) {
  engine::Screen::SetSize(2400, 1080);  // dead zones x < 240 and x > 2160
  BuildRig(Chain::Game);
  ASSERT_NEAR(Resolve<WorkspaceFitter>()->DisplayDeadZones.first, 240, 1e-3f);
  // Finger 1 starts in the workspace; then finger 0, earlier in the engine's order, lies in a dead
  // zone: finger 1 is still routed.
  Frame({At({1000, 500}, 1)});
  Frame({At({100, 500}, 0), At({1100, 500}, 1)});
  EXPECT_EQ(router->CapturedFinger(recogniser), 1);
  // Finger 1 slides into the dead zone: not routed, its capture ends with the frame and the
  // recogniser's touch ends as a swipe of the steps it saw.
  Frame({At({2300, 500}, 1)});
  EXPECT_EQ(router->CapturedFinger(recogniser), -1);
  Frame({});
  EXPECT_EQ(reports, std::vector<TickleAction>{TickleAction::Swipe});
  // Workspace x of a screen point: the dead zone's width is taken off.
  EXPECT_NEAR(recogniser->GetStartTickleActionPosition().x, 760, 1e-3f);
}

TEST_F(TouchRoutingTest, WarmUpPressesAndRemovesItsFakeButtonAtSixteenByNine) {
  engine::Prefab fake{"FakeArea", [](engine::GameObject& g) { g.AddComponent<FakeExclusiveTouchArea>(); }};
  ButtonLog log;
  LoadScene([&](engine::Scene& s) {
    canvas = BuildSceneCanvas(s);
    auto& installers = s.CreateObject("Installers");
    installers.AddComponent<testing::SignalsInstaller>();
    installers.AddComponent<InputSystemInstaller>();
    installers.AddComponent<InputSystemPerformanceInstaller>().fakeExclusiveTouchAreaPrefab = &fake;
    AddButton(*canvas.workspace, "Centre", {860, 440, 200, 200}, &log);
  });
  areas = Resolve<ExclusiveTouchAreasHandler>();
  ASSERT_NE(Resolve<FakeExclusiveTouchArea>(), nullptr);
  TickFrames(5);
  // The centre touch is the same synthetic finger, sliding: it presses nothing of the scene.
  EXPECT_EQ(log.downs, 0);
  EXPECT_EQ(engine::FindObjectsOfType<FakeExclusiveTouchArea>().size(), 0u);
  EXPECT_EQ(areas->RegisteredCount(), 1);
  EXPECT_EQ(Logged("HandleTouch TouchDown on FakeArea(Clone)"), 1);
}

TEST_F(TouchRoutingTest, WarmUpFakeIsRemovedAlsoWhenItsTouchFellInADeadZone) {
  engine::Screen::SetSize(2400, 1080);
  engine::Prefab fake{"FakeArea", [](engine::GameObject& g) { g.AddComponent<FakeExclusiveTouchArea>(); }};
  LoadScene([&](engine::Scene& s) {
    canvas = BuildSceneCanvas(s);
    auto& installers = s.CreateObject("Installers");
    installers.AddComponent<testing::SignalsInstaller>();
    installers.AddComponent<InputSystemInstaller>();
    installers.AddComponent<InputSystemPerformanceInstaller>().fakeExclusiveTouchAreaPrefab = &fake;
  });
  areas = Resolve<ExclusiveTouchAreasHandler>();
  TickFrames(5);
  EXPECT_EQ(Logged("TouchDown on FakeArea"), 0);
  EXPECT_EQ(areas->RegisteredCount(), 0);
  EXPECT_EQ(engine::FindObjectsOfType<FakeExclusiveTouchArea>().size(), 0u);
  // Workspace point (0, 0) is free for the scene.
  EXPECT_FALSE(areas->IsTouchBelongToHandler({0, 0}));
}

TEST_F(TouchRoutingTest, WarmUpWithoutItsTemplateBindsNothing) {
  LoadScene([&](engine::Scene& s) {
    canvas = BuildSceneCanvas(s);
    auto& installers = s.CreateObject("Installers");
    installers.AddComponent<InputSystemInstaller>();
    installers.AddComponent<InputSystemPerformanceInstaller>();
  });
  EXPECT_EQ(Resolve<FakeExclusiveTouchArea>(), nullptr);
  EXPECT_EQ(
      Logged(
          "Err|InputSystemPerformanceInstaller: CheckDependencies 'fakeExclusiveTouchAreaPrefab' is null!"),
      1);
}

// The games' pause window aims synthetic touches at its buttons: a workspace point goes to canvas
// units and, divided by the scale modifier, to a screen point, which the router takes back to the
// same workspace point on any screen ratio.
struct ScreenSize {
  int width, height;
};

class TouchRoutingSyntheticTouchTest : public testing::InputRigFixture,
                                       public ::testing::WithParamInterface<ScreenSize> {};

TEST_P(TouchRoutingSyntheticTouchTest, ATouchAimedAtAButtonPressesIt) {
  engine::Screen::SetSize(GetParam().width, GetParam().height);
  ButtonLog pause, other;
  CustomButton* button = nullptr;
  BuildRig(Chain::Game, [&](engine::RectTransform& ws) {
    button = &AddButton(ws, "PauseButton", {1780, 940, 120, 120}, &pause);
    AddButton(ws, "Other", {40, 40, 120, 120}, &other);
  });
  // The fitter has rescaled the authored offsets by the canvas scale: the rectangle is read, not
  // assumed.
  const ExclusiveTouchAreaMargins& m = button->areaMargins;
  ASSERT_GT(m.RightMargin, m.LeftMargin);
  auto* fitter = Resolve<WorkspaceFitter>();
  auto* resolution = Resolve<GameResolutionManager>();
  const engine::Vector2 aim{(m.LeftMargin + m.RightMargin) / 2, (m.BottomMargin + m.TopMargin) / 2};
  const engine::Vector2 screen = fitter->WorkspacePositionToCanvasCoord(aim) / resolution->ScaleModifier();
  router->HandleTouches({At(screen, 0)});
  router->CheckTouches();
  EXPECT_EQ(pause.downs, 1);
  EXPECT_EQ(other.downs, 0);
  EXPECT_TRUE(reports.empty());
  Frame({});
  EXPECT_EQ(pause.ups, 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, TouchRoutingSyntheticTouchTest,
                         ::testing::Values(ScreenSize{1920, 1080}, ScreenSize{2560, 1440},
                                           ScreenSize{2400, 1080}, ScreenSize{1920, 1440},
                                           ScreenSize{1440, 1080}, ScreenSize{1080, 1080}));

}  // namespace
}  // namespace tickle
