/*
 * Drives the wait circle, the loading bar and the overlap screen on a built canvas, frame by
 * frame, and checks what is drawn, logged and called back. The three share one chain of holds: a
 * bar run takes one hold on the circle, and the circle takes one on the overlap screen, which
 * shows and blocks touches until that hold is released. Build comes first in the tests that use
 * the fixture's circle and bar pointers, because it fills them. Time moves only through the ticks,
 * so the waits given to them are part of what is tested.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/definitions/CommonDefinitions.h"
#include "core/tweens/AnimationTweenSequence.h"
#include "tests/support/ScreenCheck.h"
#include "tests/ui/support/InputRig.h"
#include "ui/overlap/OverlapDiagnostics.h"
#include "ui/overlap/OverlapInstallers.h"

namespace tickle {
namespace {

// A module whose progress the test sets.
struct Module : ILoadable {
  // The name appears in the bar's log line when a run starts.
  std::string name;
  // Read anew on each GetLoadProgress call, so a test can finish a module in the middle of a run
  // by setting this to 1.
  float progress = 0;
  explicit Module(std::string n) : name(std::move(n)) {}
  float GetLoadProgress() override { return progress; }
  std::string GetModuleName() override { return name; }
};

class WaitCircleTest : public testing::InputRigFixture {
 protected:
  // Builds the canvas inside the rig's callback, where the scene and workspace exist, and then
  // copies the two controllers out. Both pointers are null before this call.
  void Build() {
    BuildRig(testing::Chain::Game, [this](engine::RectTransform& ws) {
      overlap = BuildOverlapCanvas(ws.gameObject().scene(), canvas);
    });
    circle = overlap.circle;
    bar = overlap.bar;
  }
  float CircleZ() { return overlap.circle->circleImage->rectTransform()->eulerAngles().z; }
  // Counts the circle's own holds. The overlap screen keeps a separate count, which stays at 1
  // however many callers wait on the circle.
  int Holds() { return circle->GlobalLock(); }

  OverlapObjects overlap;
  CircleWaitController* circle = nullptr;
  LoadingBarController* bar = nullptr;
};

TEST_F(WaitCircleTest, HoldsAreCountedAcrossCallersAndAReleaseAtZeroIsIgnored) {
  Build();
  auto* image = circle->circleImage.Get();
  circle->StartWaiting("A");
  circle->StartWaiting("B");
  EXPECT_TRUE(image->enabled());
  // Two callers wait, yet the overlap screen has one hold: the circle passes on its first start
  // and its last release, not each call.
  EXPECT_EQ(overlap.overlap->GlobalLock(), 1);
  EXPECT_EQ(overlap.overlap->overlapScreenCanvasGroup->alpha(), 1);
  EXPECT_TRUE(overlap.overlap->overlapScreenRaycaster->enabled());
  circle->StopWaiting("A");
  EXPECT_TRUE(image->enabled());
  circle->StopWaiting("B");
  EXPECT_FALSE(image->enabled());
  EXPECT_EQ(overlap.overlap->overlapScreenCanvasGroup->alpha(), 0);
  EXPECT_FALSE(overlap.overlap->overlapScreenRaycaster->enabled());
  // A release with nothing held logs an error and leaves the count at 0, so it cannot go negative
  // and swallow the next start.
  circle->StopWaiting("C");
  EXPECT_EQ(Holds(), 0);
  EXPECT_EQ(Logged("Err|CircleWaitController: StopWaiting called by C failed, cuz globalLock is alredy 0!"),
            1);
  // The logged 1 is A's hold, counted before B adds its own. In the stop message below, 1 is B's
  // hold, left after A's release.
  EXPECT_EQ(Logged("Log|CircleWaitController: StartWaiting called by B with globalLock 1"), 1);
  EXPECT_EQ(Logged("StopWaiting called by A with globalLock 1"), 1);
  // Releasing the overlap screen directly hits its own zero check, with its own error text.
  overlap.overlap->HideOverlapScreen();
  EXPECT_EQ(Logged("Err|OverlapScreenController: HideOverlapScreen failed, cuz globalLock is alredy 0!"), 1);
}

TEST_F(WaitCircleTest, TheCircleJumpsAnEighthOfATurnEveryTenthOfASecond) {
  Build();
  auto* sequence =
      Resolve<AnimationTweenSequence>(CommonDefinitions::Animations::CircleWaitAnimationTweenSequence);
  ASSERT_NE(sequence, nullptr);
  EXPECT_EQ(sequence->GroupCount(), 16);
  circle->StartWaiting("A");
  std::vector<float> angles;
  // Sixty ticks of 1/60 s make one second of animation.
  for (int i = 0; i < 60; ++i) {
    Tick(1.0 / 60);
    // Rounding removes the small float error of the angle, which would otherwise fail the exact
    // remainder check below.
    angles.push_back(std::round(CircleZ()));
  }
  // Only whole eighths are ever shown, and the circle has turned about six of them in a second.
  for (float a : angles) EXPECT_EQ(std::fmod(std::fabs(a), 45.f), 0) << a;
  float turned = 0;
  for (std::size_t i = 1; i < angles.size(); ++i) {
    // Measures the turn in the direction of falling angles and handles the wrap: from 0 to 315
    // gives 0 - 315 + 360 = 45, and from 45 to 0 gives 405, which the remainder brings to 45. A
    // frame without a jump adds 0.
    float d = std::fmod(angles[i - 1] - angles[i] + 360.f, 360.f);
    turned += d;
  }
  // Six to ten steps, 270 to 450 degrees, are accepted.
  EXPECT_GE(turned, 45.f * 6);
  EXPECT_LE(turned, 45.f * 10);
  circle->StopWaiting("A");
  EXPECT_FALSE(sequence->IsPlaying());
}

TEST_F(WaitCircleTest, WhileWaitingTouchesReachNeitherTheGameNorButtons) {
  ButtonLog log;
  // Builds its own rig instead of calling Build, because the button must be added to the workspace
  // before the overlap canvas. The fixture's circle pointer stays null here, so the test goes
  // through overlap.circle.
  BuildRig(testing::Chain::Game, [&](engine::RectTransform& ws) {
    AddButton(ws, "Play", {0, 0, 400, 400}, &log);
    overlap = BuildOverlapCanvas(ws.gameObject().scene(), canvas);
  });
  overlap.circle->StartWaiting("Test");
  Frame({At({200, 200})});
  Frame({At({1200, 600})});
  // The frames without touches end the contact before the hold is released.
  Frame({});
  Frame({});
  EXPECT_EQ(log.downs, 0);
  EXPECT_TRUE(reports.empty());
  overlap.circle->StopWaiting("Test");
  // The same press now reaches the button, which shows that the earlier zero came from the wait
  // and not from a misplaced button.
  Frame({At({200, 200})});
  EXPECT_EQ(log.downs, 1);
}

TEST_F(WaitCircleTest, TheBarFinishesOnceWhenEveryJoinedModuleHasLoadedAndCallsEveryone) {
  Build();
  Module first("First"), second("Second");
  // Each watcher has one module, so the run can be complete for one caller and not for the other.
  LoadingModulesWatcher a, b;
  a.RegisterModule(&first);
  b.RegisterModule(&second);
  std::vector<std::string> calls;
  bar->StartLoadingProgressBar(
      a, [&] { calls.push_back("cancel-a"); }, [&] { calls.push_back("done-a"); });
  EXPECT_EQ(Holds(), 1);
  EXPECT_EQ(bar->loadingBarCanvasGroup->alpha(), 1);
  EXPECT_TRUE(bar->warningText->enabled());
  EXPECT_EQ(bar->circleImage->color(), engine::Color::black());
  bar->StartLoadingProgressBar(b, nullptr, [&] { calls.push_back("done-b"); });
  EXPECT_EQ(Holds(), 1);  // one routine, one hold
  first.progress = 1;
  TickSeconds(1);
  // Watcher a is complete, but its callback waits for b, since both joined the same run.
  EXPECT_TRUE(calls.empty());
  second.progress = 1;
  TickSeconds(0.15);
  EXPECT_TRUE(calls.empty());  // 0.1 s more after the full progress is seen
  TickSeconds(0.2);
  EXPECT_EQ(calls, (std::vector<std::string>{"done-a", "done-b"}));
  EXPECT_EQ(Holds(), 0);
  EXPECT_EQ(bar->loadingBarCanvasGroup->alpha(), 0);
  EXPECT_FALSE(bar->warningText->enabled());
  // Another second passes to show that the finished run does not call anyone again.
  TickSeconds(1);
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(Logged("StartWaiting with 1 modules: \nFirst\n"), 1);
}

TEST_F(WaitCircleTest, AWatcherAlreadyCompleteFinishesAfterTwoTenths) {
  Build();
  Module done("Done");
  done.progress = 1;
  LoadingModulesWatcher w;
  w.RegisterModule(&done);
  int finished = 0;
  bar->StartLoadingProgressBar(w, nullptr, [&] { ++finished; });
  // Even a finished watcher is not answered at once: nothing at 0.15 s, the callback by 0.25 s.
  TickSeconds(0.15);
  EXPECT_EQ(finished, 0);
  TickSeconds(0.1);
  EXPECT_EQ(finished, 1);
}

TEST_F(WaitCircleTest, StoppingAnIdleBarReleasesNobodysHold) {
  Build();
  circle->StartWaiting("Purchase");
  // If an idle bar released a hold here, the count would fall from 1 to 0 and hide the circle
  // during the purchase.
  bar->StopProgressBar();
  EXPECT_EQ(Holds(), 1);
  EXPECT_TRUE(circle->circleImage->enabled());
}

TEST_F(WaitCircleTest, CancellingTheBarRunsTheCancelActionsOnly) {
  Build();
  Module m("M");
  LoadingModulesWatcher w;
  w.RegisterModule(&m);
  std::vector<std::string> calls;
  bar->StartLoadingProgressBar(
      w, [&] { calls.push_back("cancel"); }, [&] { calls.push_back("done"); });
  bar->CancelLoading();
  // The module completes after the cancel, so a routine still running would add "done" to the
  // calls.
  m.progress = 1;
  TickSeconds(1);
  EXPECT_EQ(calls, std::vector<std::string>{"cancel"});
  EXPECT_EQ(Holds(), 0);
  EXPECT_FALSE(bar->IsRunning());
}

TEST_F(WaitCircleTest, TheBarsTextShowsProgressAndHides) {
  Build();
  auto* progress = Resolve<ILoadingTextProgress>(CommonDefinitions::LoadingBarTextProgressController);
  // The cast takes the controller's interface part, so both sides compare the same object under
  // the same type.
  ASSERT_EQ(progress, static_cast<ILoadingTextProgress*>(bar));
  progress->HideLoadingTextProgress();
  EXPECT_FALSE(bar->downloadProgressText->gameObject().activeSelf());
  // Setting a text also switches the hidden text object back on.
  progress->SetLoadingTextProgress("12.5 MB");
  EXPECT_TRUE(bar->downloadProgressText->gameObject().activeSelf());
  EXPECT_EQ(bar->downloadProgressText->text(), "12.5 MB");
}

// One circle at a time: while the download bar shows, its own circle turns in the wait circle's
// stead; once the bar has gone, a wait shows the wait circle again.
TEST_F(WaitCircleTest, TheDownloadBarShowsOneTurningCircleInsteadOfTheWaitCircle) {
  Build();
  Module module("Bundles");
  LoadingModulesWatcher watcher;
  watcher.RegisterModule(&module);
  // Renders the screen and returns the last path part of each circle image that was really drawn,
  // so a circle that is enabled but covered by the rules of drawing is judged by the result.
  auto circles = [&] {
    engine::testing::ScreenCheck screen;
    screen.Render();
    std::vector<std::string> drawn;
    for (const auto& g : screen.record().graphics)
      if (g.drawn && g.kind == engine::DrawnGraphic::Kind::Image &&
          (g.path.ends_with("/WaitCircle") || g.path.ends_with("/BarCircle")))
        drawn.push_back(g.path.substr(g.path.rfind('/') + 1));
    return drawn;
  };
  bar->StartLoadingProgressBar(watcher, nullptr, nullptr);
  Tick(0.05);
  EXPECT_EQ(circles(), std::vector<std::string>{"BarCircle"});
  auto* barCircle = bar->circleImage->rectTransform();
  const float before = barCircle->localEulerAngles().z;
  for (int i = 0; i < 6; ++i) Tick(0.05);
  EXPECT_NE(barCircle->localEulerAngles().z, before) << "the bar's circle turns";
  module.progress = 1;
  // Half a second is more than the bar needs to see the full progress and close.
  for (int i = 0; i < 10; ++i) Tick(0.05);
  ASSERT_FALSE(bar->IsRunning());
  circle->StartWaiting("After");
  Tick();
  EXPECT_EQ(circles(), std::vector<std::string>{"WaitCircle"});
  circle->StopWaiting("After");
}

TEST_F(WaitCircleTest, InstallersLogMissingPartsAndBindTheRest) {
  LoadScene([](engine::Scene& s) {
    auto& g = s.CreateObject("Installers");
    g.AddComponent<OverlapScreenInstaller>();
    g.AddComponent<CircleWaitControllerAnimationInstaller>();
  });
  EXPECT_EQ(
      Logged("Err|OverlapScreenInstaller: CheckDependencies failed, cuz 'overlapScreenController' is null"),
      1);
  EXPECT_EQ(Logged("CheckDependencies failed, cuz 'circleWaitController' is null"), 1);
  EXPECT_EQ(
      Logged(
          "Err|CircleWaitControllerAnimationInstaller: CheckDependencies failed, cuz 'circleRect' is null"),
      1);
  // The animation sequence is bound even though its installer has no circle to turn.
  EXPECT_NE(Resolve<AnimationTweenSequence>(CommonDefinitions::Animations::CircleWaitAnimationTweenSequence),
            nullptr);
}

TEST_F(WaitCircleTest, TheScrollListDiagnosticSwitchesTextsByTheirOverlap) {
  Build();
  auto& ws = canvas.workspace->gameObject();
  auto& zone = CreateInArea(ws, "Zone", {0, 0, 500, 500});
  auto& inside = CreateInArea(ws, "Inside", {100, 100, 100, 50}).gameObject().AddComponent<engine::Text>();
  auto& outside = CreateInArea(ws, "Outside", {900, 100, 100, 50}).gameObject().AddComponent<engine::Text>();
  auto& test = ws.AddComponent<OptimizingScrollRectTests>();
  // Inside lies within the 500 by 500 zone, while Outside starts at x 900, well past its edge.
  test.textsInScrollRect = {&inside, &outside};
  test.containerOfVisibility = &zone;
  test.MakeObjectsInvisible();
  EXPECT_TRUE(inside.enabled());
  EXPECT_FALSE(outside.enabled());
  EXPECT_TRUE(ConsoleContains("Item with nam Outside is not visible from main camera"));
  EXPECT_TRUE(ConsoleContains("Item with nam Inside is visible from main camera"));
}

}  // namespace
}  // namespace tickle
