/*
 * Checks where the touch rectangles of buttons lie, which button wins a touch, and when its press
 * and release fire. BuildRig hands its lambda the workspace to fill, and the pointers captured
 * there are used once it returns. Frame then plays one frame with the given touches, an empty list
 * meaning that the finger is up, while ButtonLog counts the downs and ups a button received. Other
 * checks ask the shared areas handler directly whether a point belongs to a button, or read a
 * button's areaMargins.
 */
#include <gtest/gtest.h>

#include "engine/tween/Tween.h"
#include "tests/ui/support/InputRig.h"
#include "ui/input/ButtonWrappers.h"

namespace tickle {
namespace {

using testing::Chain;

class ExclusiveTouchAreaTest : public testing::InputRigFixture {};

// The margins are edge coordinates in the workspace, not distances from its sides. The panel
// starts at (100, 100) and the button at (50, 60) inside it, so left is 150 and bottom 160; adding
// the size 200 by 100 gives right 350 and top 260.
TEST_F(ExclusiveTouchAreaTest, MarginsComeFromTheStretchedChainAndEdgesAreInside) {
  CustomButton* button = nullptr;
  BuildRig(Chain::Plain, [&](engine::RectTransform& ws) {
    auto& panel = CreateInAreaByOffsets(ws.gameObject(), "Panel", {100, 100, 800, 600});
    button = &AddButton(panel, "Ok", {50, 60, 200, 100}, nullptr, {800, 600});
  });
  ASSERT_TRUE(button->IsInitialized());
  const auto& m = button->areaMargins;
  EXPECT_NEAR(m.LeftMargin, 150, 1e-3f);
  EXPECT_NEAR(m.BottomMargin, 160, 1e-3f);
  EXPECT_NEAR(m.RightMargin, 350, 1e-3f);
  EXPECT_NEAR(m.TopMargin, 260, 1e-3f);
  // Opposite corners both count as inside; a hundredth of a unit past the right edge does not.
  EXPECT_TRUE(areas->IsTouchBelongToHandler({150, 160}));
  EXPECT_TRUE(areas->IsTouchBelongToHandler({350, 260}));
  EXPECT_FALSE(areas->IsTouchBelongToHandler({350.01f, 260}));
}

// The panel spans 460 to 1460 across and 240 to 840 up, so its centre is (960, 540). Halved, it is
// 500 by 300 around that point: 710 to 1210 and 390 to 690. The button fills the panel and must
// shrink with it, although its own scale is untouched.
TEST_F(ExclusiveTouchAreaTest, AScaledParentScalesTheRectangleAroundItsCentre) {
  CustomButton* button = nullptr;
  BuildRig(Chain::Plain, [&](engine::RectTransform& ws) {
    auto& panel = CreateInAreaByOffsets(ws.gameObject(), "Panel", {460, 240, 1000, 600});
    panel.SetLocalScale({0.5f, 0.5f, 1});
    button = &AddButton(panel, "Ok", {0, 0, 1000, 600}, nullptr, {1000, 600});
  });
  const auto& m = button->areaMargins;
  EXPECT_NEAR(m.LeftMargin, 710, 1e-3f);
  EXPECT_NEAR(m.RightMargin, 1210, 1e-3f);
  EXPECT_NEAR(m.BottomMargin, 390, 1e-3f);
  EXPECT_NEAR(m.TopMargin, 690, 1e-3f);
}

TEST_F(ExclusiveTouchAreaTest, TheTopmostButtonGetsThePressAndEqualsGoToTheFirstRegistered) {
  ButtonLog below, above, first, second;
  BuildRig(Chain::Plain, [&](engine::RectTransform& ws) {
    AddButton(ws, "Below", {0, 0, 400, 400}, &below);
    AddButton(ws, "Above", {0, 0, 400, 400}, &above);  // later sibling: drawn on top
    // The same place in two canvases of the same sorting order: equal indices.
    for (auto* log : {&first, &second}) {
      auto other = BuildSceneCanvas(ws.gameObject().scene(), "Other", 0);
      other.resolutionInstaller->canvasRect = nullptr;  // the scene's own fitting serves
      AddButton(*other.workspace, "Twin", {1000, 0, 400, 400}, log);
    }
  });
  Frame({At({200, 200})});
  Frame({});
  EXPECT_EQ(above.downs, 1);
  EXPECT_EQ(below.downs, 0);
  EXPECT_EQ(above.ups, 1);
  // x = 1200 lies in both twins, which span 1000 to 1400. With nothing to rank one over the other,
  // the one created first takes the press.
  Frame({At({1200, 200})});
  EXPECT_EQ(first.downs, 1);
  EXPECT_EQ(second.downs, 0);
}

// Guards the ordering of nested siblings against a large index spilling into the level above. If
// each level had just one decimal digit, Deep (parent 0, sibling 15) would score 15 and beat Top
// (parent 1, sibling 0) with 10, though Upper is drawn later.
TEST_F(ExclusiveTouchAreaTest, SiblingIndicesOfTenOrMoreStayWithinTheirLevel) {
  ButtonLog deep, top;
  BuildRig(Chain::Plain, [&](engine::RectTransform& ws) {
    // "Lower" holds sixteen buttons; the last, at sibling 15, lies under "Upper"'s button.
    auto& lower = CreateStretched(ws.gameObject(), "Lower");
    // The fillers only push Deep to sibling 15; they sit far from the touch at (200, 200).
    for (int i = 0; i < 15; ++i) AddButton(lower, "Filler" + std::to_string(i), {1500, 900, 10, 10});
    AddButton(lower, "Deep", {0, 0, 400, 400}, &deep);
    auto& upper = CreateStretched(ws.gameObject(), "Upper");
    AddButton(upper, "Top", {0, 0, 400, 400}, &top);
  });
  Frame({At({200, 200})});
  Frame({});
  EXPECT_EQ(top.downs, 1);
  EXPECT_EQ(deep.downs, 0);
}

// Both buttons cover the same rectangle, so only the sorting order 5 of the popup's canvas can
// decide the winner.
TEST_F(ExclusiveTouchAreaTest, ACanvasWithAHigherSortingOrderIsAbove) {
  ButtonLog popup, scene;
  BuildRig(Chain::Plain, [&](engine::RectTransform& ws) {
    AddButton(ws, "SceneButton", {0, 0, 400, 400}, &scene);
    auto popupCanvas = BuildSceneCanvas(ws.gameObject().scene(), "PopupCanvas", 5);
    popupCanvas.resolutionInstaller->SetEnabled(false);
    popupCanvas.resolutionInstaller->canvasRect = nullptr;  // the scene's own fitting serves
    AddButton(*popupCanvas.workspace, "PopupButton", {0, 0, 400, 400}, &popup);
  });
  Frame({At({100, 100})});
  EXPECT_EQ(popup.downs, 1);
  EXPECT_EQ(scene.downs, 0);
}

TEST_F(ExclusiveTouchAreaTest, HiddenAreasLetTheTouchThroughToTheRecogniser) {
  CustomButton *faded = nullptr, *clear = nullptr;
  engine::CanvasGroup* group = nullptr;
  BuildRig(Chain::Game, [&](engine::RectTransform& ws) {
    auto& panel = CreateStretched(ws.gameObject(), "Panel");
    group = &panel.gameObject().AddComponent<engine::CanvasGroup>();
    faded = &AddButton(panel, "Faded", {0, 0, 400, 400});
    clear = &AddButton(ws, "Clear", {1000, 0, 400, 400});
  });
  EXPECT_TRUE(areas->IsTouchBelongToHandler({200, 200}));
  // Hiding works through the parent's group here, and through the button's own image colour below;
  // either one must take the area out of the touch test.
  group->SetAlpha(0);
  EXPECT_FALSE(areas->IsTouchBelongToHandler({200, 200}));
  clear->GetComponent<engine::Image>()->SetColor(engine::Color(1, 1, 1, 0));
  EXPECT_FALSE(areas->IsTouchBelongToHandler({1200, 200}));
  // With both buttons invisible, the one-frame touch over Faded reaches the recogniser, which
  // reports it as a tap.
  Frame({At({200, 200})});
  Frame({});
  EXPECT_EQ(reports, std::vector<TickleAction>{TickleAction::Tap});
  // Disabled or inactive: not enabled either, but still registered.
  group->SetAlpha(1);
  faded->gameObject().SetActive(false);
  EXPECT_FALSE(areas->IsTouchBelongToHandler({200, 200}));
  // Both buttons still count, so an area that is shown again needs no new registration.
  EXPECT_EQ(areas->RegisteredCount(), 2);
}

// The viewport is 1000 wide. Inside ends at 400, while Outside starts at 1100 and so has no
// visible part; it counts as not enabled even though its object is active and nothing has faded
// it.
TEST_F(ExclusiveTouchAreaTest, AnAreaClippedAwayByItsParentsMaskIsNotEnabled) {
  CustomButton* inside = nullptr;
  CustomButton* outside = nullptr;
  BuildRig(Chain::Plain, [&](engine::RectTransform& ws) {
    auto& viewport = CreateInAreaByOffsets(ws.gameObject(), "Viewport", {0, 0, 1000, 500});
    viewport.gameObject().AddComponent<engine::RectMask2D>();
    inside = &AddButton(viewport, "Inside", {0, 0, 400, 400}, nullptr, {1000, 500});
    outside = &AddButton(viewport, "Outside", {1100, 0, 400, 400}, nullptr, {1000, 500});
  });
  EXPECT_TRUE(inside->GetIsEnabled());
  EXPECT_FALSE(outside->GetIsEnabled());
}

// A press belongs to the button where the finger first lands. A spans 0 to 400 and B 500 to 900,
// so x = 700 is on B and x = 1500 on neither.
TEST_F(ExclusiveTouchAreaTest, SlidingFromOneButtonToAnotherPressesNeither) {
  ButtonLog a, b;
  BuildRig(Chain::Plain, [&](engine::RectTransform& ws) {
    AddButton(ws, "A", {0, 0, 400, 400}, &a);
    AddButton(ws, "B", {500, 0, 400, 400}, &b);
  });
  Frame({At({200, 200})});
  EXPECT_EQ(a.downs, 1);
  Frame({At({700, 200})});  // B becomes the winner: A is let go, B is not pressed
  EXPECT_EQ(a.ups, 1);
  EXPECT_EQ(b.downs, 0);
  // Resting on B changes nothing: its release waits until the finger leaves it.
  Frame({At({700, 200})});
  EXPECT_EQ(b.ups, 0);
  Frame({At({1500, 200})});  // onto empty space: B, counted as pressed, is let go
  EXPECT_EQ(b.ups, 1);
  EXPECT_EQ(b.downs, 0);
}

TEST_F(ExclusiveTouchAreaTest, AOneFrameTapFiresDownThenUpAtTheEndOfTheNextFrame) {
  ButtonLog log;
  BuildRig(Chain::Plain, [&](engine::RectTransform& ws) { AddButton(ws, "A", {0, 0, 400, 400}, &log); });
  Frame({At({100, 100})});
  EXPECT_EQ(log.downs, 1);
  EXPECT_EQ(log.ups, 0);
  // The release comes from the first frame without a touch; the empty frame after it must not fire
  // a second one.
  Frame({});
  EXPECT_EQ(log.ups, 1);
  Frame({});
  EXPECT_EQ(log.ups, 1);
  EXPECT_EQ(Logged("Log|ExclusiveTouchAreasHandler: HandleTouch TouchDown on A"), 1);
  EXPECT_EQ(Logged("HandleTouch TouchUp on A"), 1);
}

// Goes through the engine's own input rather than Frame. The pointer is held for three frames, yet
// the press must count once, not once per frame.
TEST_F(ExclusiveTouchAreaTest, AMouseClickThroughTheEngineInputPressesOnce) {
  ButtonLog log;
  BuildRig(Chain::Plain, [&](engine::RectTransform& ws) { AddButton(ws, "A", {0, 0, 400, 400}, &log); });
  engine::Input::PointerDown(0, {100, 100});
  TickFrames(3);
  engine::Input::PointerUp(0, {100, 100});
  TickFrames(3);
  EXPECT_EQ(log.downs, 1);
  EXPECT_EQ(log.ups, 1);
}

TEST_F(ExclusiveTouchAreaTest, AnUpdatingAreaFollowsAMoveOnceItSettles) {
  CustomButton* moving = nullptr;
  CustomButton* fixed = nullptr;
  BuildRig(Chain::Plain, [&](engine::RectTransform& ws) {
    auto& slider = CreateStretched(ws.gameObject(), "Slider");
    moving = &AddButton(slider, "Moving", {0, 0, 200, 200});
    moving->isUpdatingPositions = true;
    fixed = &AddButton(slider, "Fixed", {0, 300, 200, 200});
  });
  // The updater follows its own anchored position, so move the button's rectangle itself.
  auto* rect = moving->rectTransform();
  const engine::Vector2 start = rect->anchoredPosition();
  // The target is relative to the start, so the left edge goes from 0 to 500 whatever the anchors
  // are. The first six frames fall within the 0.2 second move and the margin must still read 0;
  // after twenty more the move is over and the new place has been taken up.
  auto tween = engine::Tweens().To<engine::Vector2>(
      [rect] { return rect->anchoredPosition(); },
      [rect](engine::Vector2 p) { rect->SetAnchoredPosition(p); }, start + engine::Vector2{500, 0}, 0.2f);
  tween.Play();
  TickFrames(6);
  EXPECT_NEAR(moving->areaMargins.LeftMargin, 0, 1e-3f);  // stale while it moves
  TickFrames(20);
  EXPECT_NEAR(moving->areaMargins.LeftMargin, 500, 1e-3f);
  // Without the flag a moved area keeps its rectangle until it is enabled again.
  fixed->rectTransform()->SetAnchoredPosition(fixed->rectTransform()->anchoredPosition() +
                                              engine::Vector2{500, 0});
  TickFrames(5);
  EXPECT_NEAR(fixed->areaMargins.LeftMargin, 0, 1e-3f);
  // Switching the component off and on makes it measure its rectangle again, which the move alone
  // did not; the new margin is read two frames later.
  fixed->SetEnabled(false);
  fixed->SetEnabled(true);
  TickFrames(2);
  EXPECT_NEAR(fixed->areaMargins.LeftMargin, 500, 1e-3f);
}

TEST_F(ExclusiveTouchAreaTest, ADestroyedButtonIsDroppedWithoutFiring) {
  ButtonLog log;
  CustomButton* button = nullptr;
  BuildRig(Chain::Plain, [&](engine::RectTransform& ws) {
    button = &AddButton(ws, "A", {0, 0, 400, 400}, &log);
  });
  Frame({At({100, 100})});
  EXPECT_EQ(log.downs, 1);
  // Destroyed between press and release, while the handler still has it as the pressed button. The
  // next frame must drop it without an up, and from here on the pointer `button` must not be used.
  engine::Scenes().DestroyImmediate(&button->gameObject());
  Frame({});
  EXPECT_EQ(log.ups, 0);
  EXPECT_EQ(areas->RegisteredCount(), 0);
  EXPECT_FALSE(areas->IsTouchBelongToHandler({100, 100}));
}

TEST_F(ExclusiveTouchAreaTest, UnregisteringAButtonRemovesItsActions) {
  ButtonLog log;
  CustomButton* button = nullptr;
  BuildRig(Chain::Plain, [&](engine::RectTransform& ws) {
    button = &AddButton(ws, "A", {0, 0, 400, 400}, &log);
  });
  // The button itself stays in the scene, enabled and under the touch; only its registration is
  // gone, and that alone must silence it.
  areas->UnregisterCustomButton(button);
  Frame({At({100, 100})});
  Frame({});
  EXPECT_EQ(log.downs, 0);
}

// The addresses are compared, not the contents: a wrapper must return its target's own event,
// since listeners added to a copy would never hear a click.
TEST_F(ExclusiveTouchAreaTest, WrappersHandOutTheClickEventOfEitherButton) {
  CustomButton* custom = nullptr;
  engine::Button* plain = nullptr;
  CustomButtonWrapper* customWrapper = nullptr;
  ButtonWrapper* plainWrapper = nullptr;
  BuildRig(Chain::Plain, [&](engine::RectTransform& ws) {
    custom = &AddButton(ws, "Custom", {0, 0, 100, 100});
    customWrapper = &custom->gameObject().AddComponent<CustomButtonWrapper>();
    customWrapper->targetCustomButton = custom;
    auto& other = CreateInAreaByOffsets(ws.gameObject(), "Plain", {200, 0, 100, 100});
    other.gameObject().AddComponent<engine::Image>();
    plain = &other.gameObject().AddComponent<engine::Button>();
    plainWrapper = &other.gameObject().AddComponent<ButtonWrapper>();
    plainWrapper->targetButton = plain;
  });
  EXPECT_EQ(customWrapper->GetButtonClickEvent(), &custom->onClick);
  EXPECT_EQ(plainWrapper->GetButtonClickEvent(), &plain->onClick);
}

// LoadScene with a bare canvas replaces BuildRig, so no areas handler is supplied. Start gets past
// the fitter check, stops at the missing manager and leaves the area uninitialised. The count of 1
// after three frames shows that the warning is not repeated every frame.
TEST_F(ExclusiveTouchAreaTest, AnAreaWithoutItsServicesWarnsAndNeverRegisters) {
  CustomButton* lonely = nullptr;
  LoadScene([&](engine::Scene& s) {
    canvas = BuildSceneCanvas(s);
    lonely = &AddButton(*canvas.workspace, "Lonely", {0, 0, 100, 100});
  });
  TickFrames(3);
  EXPECT_FALSE(lonely->IsInitialized());
  EXPECT_EQ(Logged("Warn|ExclusiveTouchArea: Start failed, cuz Lonely 'workspaceFitter' is null!"), 0);
  EXPECT_EQ(Logged("Start failed, cuz Lonely 'exclusiveTouchAreasManager' is null!"), 1);
}

}  // namespace
}  // namespace tickle
