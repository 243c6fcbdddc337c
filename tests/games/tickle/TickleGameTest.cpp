// The tickle game scene played by touches against the backend stand-in.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/render/Offscreen.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/games/support/TickleSceneFixture.h"
#include "tests/support/Pictures.h"
#include "ui/localization/LocalizedText.h"

namespace tickle::testing {
namespace {

using ::testing::_;
using ::testing::FloatNear;

// Plays the tickle scene through simulated frames and gestures, then checks the models, the
// screen, the requests that the transport recorded and the stored preferences. A test starts a
// level on the backend first and builds the scene after it, because the scene plays the level just
// started. Loading the modules sets off the countdown, and gestures count from "Go!" on. A test
// that needs an icon at a known place moves the strip between loading and play. Results come back
// through the end window's list, which grows by one entry per finished game.
class TickleGameTest : public TickleSceneFixture {
 protected:
  // These accessors dereference what Resolve returns, so they need a scene that was built with its
  // game. With refused chances, for example, the flow manager resolves to null.
  TickleActionScoreService& Score() { return *Resolve<TickleActionScoreService>(); }
  TickleGameFlowManager& Flow() { return *Resolve<TickleGameFlowManager>(); }
  GameAttemptsService& Attempts() { return *Resolve<GameAttemptsService>(); }
  // The countdown through to play.
  void StartPlay() {
    // Loading the modules starts the countdown. The limit of 6 leaves room for the five numbers
    // shown before play begins.
    ModulesLoaded();
    ASSERT_TRUE(FramesUntil([&] { return Flow().IsGameStarted(); }, 6));
  }
  // Puts the strip so that icon `index` of conveyor `c` has its zone coordinate at `p`.
  void PlaceIcon(int c, int index, float p) {
    auto& m = Conveyor(c)->Model();
    auto* strip = m.Objects().strip;
    const float bg = m.Objects().background->rect().width;
    // Solves zone coordinate = strip x + background width + icon x for the strip's x. With a
    // background 1000 wide, an icon at 200 and p = 150, the strip goes to -1050, and 1000 - 1050 +
    // 200 gives 150 again. The whole strip moves, so the other icons shift with it.
    strip->SetAnchoredPosition(
        {p - bg - m.Icons()[index]->TickleActionPosition().x, strip->anchoredPosition().y});
  }
  // Counts recorded requests rather than answers, so a second report of the same game would show
  // even if the backend refused it.
  int EndCalls() { return static_cast<int>(transport->Functions("tickleGameEndCalculations").size()); }
};

TEST_F(TickleGameTest, IconsAreLaidOutLeftToRightWithGapsInRangeAndShadowsBesideThem) {
  StartLevel(TickleGameMode::Easy);
  BuildScene(TickleGameMode::Easy, {.count = 12});
  auto& m = Conveyor(0)->Model();
  ASSERT_EQ(m.Icons().size(), 12u);
  EXPECT_FLOAT_EQ(m.Icons()[0]->TickleActionPosition().x, 0);
  // Starts at 1 because a gap needs a left neighbour. Positions are left edges, so the neighbour's
  // width is taken off too: lefts of 0 and 250 with a width of 100 leave a gap of 150.
  for (std::size_t i = 1; i < m.Icons().size(); ++i) {
    const float gap = m.Icons()[i]->TickleActionPosition().x - m.Icons()[i - 1]->TickleActionPosition().x -
                      m.Icons()[i - 1]->TickleActionWidth();
    EXPECT_GE(gap, 50.f);
    EXPECT_LE(gap, 500.f);
  }
  EXPECT_FLOAT_EQ(m.ActiveAreaLeftMargin(), 0);
  EXPECT_FLOAT_EQ(m.ActiveAreaRightMargin(), 300) << "the zone takes the level's width";
  EXPECT_TRUE(m.IsMagnifierVisible());
  // Every icon starts right of the background: nothing is in the zone yet.
  EXPECT_GT(m.ZoneCoordinate(*m.Icons()[0]), m.ActiveAreaRightMargin());
}

TEST_F(TickleGameTest, HitTestCountsAnIconOnlyWhileSomePartOfItIsInsideTheZone) {
  StartLevel(TickleGameMode::Easy);
  // The three chances must add up to 100. All weight on taps keeps the first icon the same kind in
  // each rebuilt level, so the width measured once below still fits.
  BuildScene(TickleGameMode::Easy, {.count = 3, .tap = 100, .swipe = 0, .rub = 0});
  const float w = Conveyor(0)->Model().Icons()[0]->TickleActionWidth();
  struct Case {
    float p;
    // The zone runs from 0 to 300 and touching an edge is not enough. At -w the icon's right edge
    // lies exactly on 0 and misses, while at -w + 1 one unit is inside. At 299 one unit is still
    // inside, and at 300 none is.
    bool hit;
  } cases[] = {{-w, false}, {-w + 1, true}, {0, true}, {299, true}, {300, false}};
  for (const auto& c : cases) {
    // Fetched anew in each pass, since a hit rebuilds the scene and a reference kept from the pass
    // before would point into the old one.
    auto& m = Conveyor(0)->Model();
    PlaceIcon(0, 0, c.p);
    ASSERT_FALSE(m.Icons()[0]->IsActionCompleted());
    // The hit test is no plain query: on a hit it also marks the icon completed and hides it. That
    // is why the hit cases need a fresh level afterwards, while a miss leaves the scene fit for
    // the next case.
    EXPECT_EQ(m.GetContainsTickleAction(m.Icons()[0]->TickleActionType), c.hit) << "left edge at " << c.p;
    if (c.hit) {
      EXPECT_TRUE(m.Icons()[0]->IsActionCompleted());
      EXPECT_FLOAT_EQ(m.Icons()[0]->View().Image()->color().a, 0.f) << "a hit icon is hidden";
      // A fresh level for the next case.
      StartLevel(TickleGameMode::Easy);
      BuildScene(TickleGameMode::Easy, {.count = 3, .tap = 100, .swipe = 0, .rub = 0});
    }
  }
}

TEST_F(TickleGameTest, UnexploredLevelHidesTheGesturesAndAnnouncesEachIconAsItsLeftEdgeEntersTheZone) {
  StartLevel(TickleGameMode::Easy);
  // A speed of 6 units a second at 60 frames a second gives the 0.1 units a frame that the
  // placement below counts on.
  BuildScene(TickleGameMode::Easy, {.count = 4, .easySpeed = 6}, /*explored=*/false);
  auto& m = Conveyor(0)->Model();
  const auto& art = DefaultGamePrefabConfig();
  for (const auto& icon : m.Icons()) {
    EXPECT_EQ(icon->View().Image()->sprite(), art.unexploredActionPrefab.sprite);
    EXPECT_EQ(icon->View().ShadowImage()->sprite(),
              art.GetTickleActionShadowPrefab(icon->TickleActionType)->sprite)
        << "the shadow shows the true gesture";
  }
  EXPECT_FALSE(m.IsMagnifierVisible());
  std::vector<TickleAction> announced;
  // Set before play starts, so the first crossing cannot slip by unrecorded.
  Conveyor(0)->SetOnTickleActionTouchedActiveArea([&](TickleAction a) { announced.push_back(a); });
  ModulesLoaded();
  // 0.1 units a frame: the first icon's left edge crosses the zone's right edge two frames after
  // play starts.
  PlaceIcon(0, 0, 300.25f);
  ASSERT_TRUE(FramesUntil([&] { return Flow().IsGameStarted(); }, 6));
  const auto* first = m.Icons()[0].get();
  // Four looks cover both sides of the edge. Each compares the flag with the position of the same
  // frame, so the check does not depend on which frame makes the crossing.
  for (int i = 0; i < 4; ++i) {
    const float p = m.ZoneCoordinate(*first);
    EXPECT_EQ(first->IsActionInActiveArea(), p < m.ActiveAreaRightMargin()) << "left edge at " << p;
    Frame();
  }
  // The icon stays in the zone for further frames after it crosses, yet it is announced once.
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0], first->TickleActionType);
  EXPECT_TRUE(m.GetContainsTickleAction(first->TickleActionType)) << "the hit test uses the true gesture";
}

TEST_F(TickleGameTest, CountdownShowsFiveToOneThenGoForASecondAndPlayStartsAtGo) {
  StartLevel(TickleGameMode::Easy);
  BuildScene(TickleGameMode::Easy);
  EXPECT_FALSE(screen.countdownObject->activeSelf());
  ModulesLoaded();
  EXPECT_TRUE(screen.countdownObject->activeSelf());
  // Seeded with the text shown at load. The loop adds a text only when it differs from the last
  // one, so a number that stands for many frames appears once. The loop ends when play starts, so
  // "Go!" has to be on screen by that very frame.
  std::vector<std::string> shown{screen.countdownText->text()};
  while (!Flow().IsGameStarted() && shown.size() < 1000) {
    Frame();
    if (shown.back() != screen.countdownText->text()) shown.push_back(screen.countdownText->text());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "Go!"}));
  EXPECT_TRUE(Resolve<TickleGameHandler>()->IsActive());
  EXPECT_TRUE(Conveyor(0)->Model().IsConveyorMoving());
  // A pause (time scale 0) holds "Go!" and the conveyor.
  engine::SetTimeScale(0);
  const float x = Conveyor(0)->Model().Objects().strip->anchoredPosition().x;
  Frames(120);
  EXPECT_EQ(screen.countdownText->text(), "Go!");
  EXPECT_FLOAT_EQ(Conveyor(0)->Model().Objects().strip->anchoredPosition().x, x);
  // Hiding the conveyor hangs on this signal and not on the time scale, which was already 0 while
  // the strip was being checked.
  SceneSignal("OnGamePause")->Invoke({true});
  EXPECT_FLOAT_EQ(screen.conveyors[0].group->alpha(), 0.f) << "a paused game hides its conveyor";
  SceneSignal("OnGamePause")->Invoke({false});
  EXPECT_FLOAT_EQ(screen.conveyors[0].group->alpha(), 1.f);
  engine::SetTimeScale(1);
  // The paused frames must not have used up the second: 59 frames stay just short of it, and three
  // more make 62 and pass it.
  Frames(59);
  EXPECT_EQ(screen.countdownText->text(), "Go!");
  Frames(3);
  EXPECT_EQ(screen.countdownText->text(), "");
  EXPECT_FALSE(screen.countdownObject->activeSelf());
}

TEST_F(TickleGameTest, AHitShowsCorrectAndScoresWhenItsFeatherLandsAMissSpendsAnAttempt) {
  StartLevel(TickleGameMode::Easy);
  BuildScene(TickleGameMode::Easy);
  StartPlay();
  const TickleActionModel* icon = nullptr;
  // The lambda stores the icon it finds, so the pointer is set once the wait succeeds. It stays
  // null as long as no icon is in the zone.
  ASSERT_TRUE(FramesUntil([&] { return (icon = IconInZone(*Conveyor(0))) != nullptr; }, 10));
  std::vector<std::string> sounds;
  // Subscribed before the gesture, so both sounds of the hit are caught, and in the order they
  // were played.
  auto sub = SceneSignal("PlaySound")->Subscribe(CustomDelegate([&](const SignalArgs& a) {
    if (auto* s = a.Get<std::string>(0)) sounds.push_back(*s);
  }));
  Gesture(icon->TickleActionType, ScreenCentre(*icon->View().Rect()));
  ASSERT_TRUE(icon->IsActionCompleted()) << "the gesture where the icon is drawn hits it";
  EXPECT_EQ(screen.gameText->text(), "correct");
  EXPECT_EQ(sounds, (std::vector<std::string>{"GameCorrectSound", "FeatherFlySound"}));
  // One lock is held per feather in flight here, and it has to be back to 0 once the feather has
  // landed.
  EXPECT_EQ(Resolve<FlyingFeathersAnimator>()->AnimationsLocks(), 1);
  EXPECT_EQ(Score().GetRightActionsCount(), 0) << "not before the feather lands";
  Frames(72);  // 1.2 s after the hit
  EXPECT_EQ(Score().GetRightActionsCount(), 0);
  // 72 + 9 = 81 frames, or 1.35 s, so the landing is pinned between 1.2 s and 1.35 s after the
  // hit.
  Frames(9);
  EXPECT_EQ(Score().GetRightActionsCount(), 1);
  EXPECT_EQ(screen.scoreText->text(), "1");
  EXPECT_EQ(Resolve<FlyingFeathersAnimator>()->AnimationsLocks(), 0);

  // Read after the hit, so the difference below belongs to the miss alone.
  const int before = Attempts().Attempts();
  GestureAway(TickleAction::Tap);
  EXPECT_EQ(Attempts().Attempts(), before - 1);
  EXPECT_EQ(screen.gameText->text(), "wrong");
  EXPECT_EQ(screen.attemptsText->text(), std::to_string(before - 1));
  EXPECT_TRUE(Resolve<GameTextController>()->IsShaking());
}

TEST_F(TickleGameTest, HardOneTapOnTapIconsInBothZonesCountsDouble) {
  StartLevel(TickleGameMode::Easy);
  // Reports 20 right actions for the easy level straight to the manager, without playing a scene,
  // so that the hard level is started after a won easy one.
  Succeeded<TickleEndGameModel>([&](auto ok, auto fail) { manager->EndTickleGame(20, 0, ok, fail); });
  StartLevel(TickleGameMode::Hard);
  BuildScene(TickleGameMode::Hard, {.tap = 100, .swipe = 0, .rub = 0});
  // StartPlay would load and run through the countdown in one go. The steps are split here because
  // the icons must be placed after loading and before play sets the conveyors moving.
  ModulesLoaded();
  // Both first icons (always taps) wait inside their zones when play starts.
  PlaceIcon(0, 0, 150);
  PlaceIcon(1, 0, 150);
  ASSERT_TRUE(FramesUntil([&] { return Flow().IsGameStarted(); }, 6));
  auto* first = Conveyor(0)->Model().Icons()[0].get();
  auto* second = Conveyor(1)->Model().Icons()[0].get();
  // The gesture is made on the first icon only. The second is answered as well because the hit
  // test compares kinds of gesture, not places on the screen.
  Gesture(TickleAction::Tap, ScreenCentre(*first->View().Rect()));
  EXPECT_TRUE(first->IsActionCompleted());
  EXPECT_TRUE(second->IsActionCompleted()) << "one gesture answers both conveyors";
  // Scores rise when feathers land, so both get about 1.33 s before the counters are read.
  Frames(80);
  EXPECT_EQ(Score().GetRightActionsCount(), 2);
  // The pair counts as two right actions and as one double, so the two counters differ.
  EXPECT_EQ(Score().GetDoubleActionsCount(), 1);
  EXPECT_EQ(screen.scoreText->text(), "2");
}

TEST_F(TickleGameTest, EasyGamePlayedByTouchesWinsTheBackendsStarsWithTheWinClipAndItsRecords) {
  StartLevel(TickleGameMode::Easy);
  // Copied before the game is played, so the id sent at the end is compared with the one held at
  // the start.
  const std::string guid = *PlayfabManager::GameGUID();
  BuildScene(TickleGameMode::Easy);
  // Mock expectations have to be in place before the calls they match, hence ahead of StartPlay.
  EXPECT_CALL(analyticsLogger, LogLevelStart("E1Z1I0_Tickle_E"));
  // -1 stands for "never logged": it would fail the lower bound below.
  float timeSpent = -1;
  EXPECT_CALL(analyticsLogger, LogLevelComplete("E1Z1I0_Tickle_E", _))
      .WillOnce([&](const std::string&, float t) { timeSpent = t; });
  EXPECT_CALL(analyticsLogger, LogFail(_, _)).Times(0);
  StartPlay();
  const std::int64_t startFrame = engine::FrameCount();
  PlayAllIcons(120);
  ASSERT_EQ(endWindow.shown.size(), 1u) << "the end window opens after the win clip";
  EXPECT_EQ(hits, 20);
  const auto& r = endWindow.shown[0];
  EXPECT_EQ(r.EndGameResult, EndGameResult::Win);
  EXPECT_EQ(r.StarsCount, 3);
  EXPECT_EQ(r.PointsCount, 200);
  EXPECT_TRUE(r.IsLevelCompleted);
  auto sent = transport->Functions("tickleGameEndCalculations");
  // Asserted, not just expected, because the next lines index into the list.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body["FunctionParameter"]["rightActionsCount"], 20);
  EXPECT_EQ(sent[0].body["FunctionParameter"]["gameGuid"], guid) << "the game the backend started";
  EXPECT_EQ(winClipKeys, (std::vector<std::string>{"Tickle_Easy_1_0"}));
  EXPECT_EQ(gameController->GetCurrentState(), GameVideoState::WinGame);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("PlayedTickleGamesCount"), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("NewTickleVideoAvailableTemplateForEpisode1"), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("NewTickleVideoInCollectionAvailableForEpisode1"), 1);
  EXPECT_FALSE(screen.gameLogo->enabled());
  EXPECT_FALSE(screen.skipButtonImage->enabled());
  // Whole seconds from the start of play to the backend's answer, the second under way included
  // (the win clip plays after the event).
  const double played = (engine::FrameCount() - startFrame) / 60.0;
  EXPECT_EQ(timeSpent, std::floor(timeSpent));
  EXPECT_GT(timeSpent, 10);
  EXPECT_LE(timeSpent, played + 1);
}

TEST_F(TickleGameTest, HardGamePlayedByTouchesWinsTheBackendsStars) {
  StartLevel(TickleGameMode::Easy);
  Succeeded<TickleEndGameModel>([&](auto ok, auto fail) { manager->EndTickleGame(20, 0, ok, fail); });
  StartLevel(TickleGameMode::Hard);
  BuildScene(TickleGameMode::Hard);
  EXPECT_CALL(analyticsLogger, LogLevelComplete("E1Z1I0_Tickle_H", _));
  StartPlay();
  PlayAllIcons(150);
  ASSERT_EQ(endWindow.shown.size(), 1u);
  EXPECT_EQ(endWindow.shown[0].EndGameResult, EndGameResult::Win);
  EXPECT_GE(endWindow.shown[0].StarsCount, 2);
  // Both conveyors together carry 40 icons. The score must reach that total, whereas the stars
  // above only need to be at least 2.
  EXPECT_EQ(Score().GetRightActionsCount(), 40 - 0) << "every icon of both conveyors answered";
  EXPECT_EQ(winClipKeys, (std::vector<std::string>{"Tickle_Hard_1_0"}));
}

TEST_F(TickleGameTest, SkipButtonEndsTheWinClipAtOnceAndOpensTheWindow) {
  StartLevel(TickleGameMode::Easy);
  BuildScene(TickleGameMode::Easy, {.count = 20});
  StartPlay();
  // Answer icons until the backend's call is out, then skip as soon as the win clip plays.
  for (int i = 0; i < 60 * 120 && gameController->GetCurrentState() != GameVideoState::WinGame; ++i) {
    if (auto* icon = IconInZone(*Conveyor(0)))
      Gesture(icon->TickleActionType, ScreenCentre(*icon->View().Rect()));
    else
      Frame();
  }
  ASSERT_EQ(gameController->GetCurrentState(), GameVideoState::WinGame);
  EXPECT_TRUE(endWindow.shown.empty());
  // No frame is stepped between this call and the check, so the window has to open within the call
  // itself.
  Resolve<TickleGameVideoSkipController>()->SkipVideo();
  ASSERT_EQ(endWindow.shown.size(), 1u);
  EXPECT_FALSE(screen.skipButtonImage->enabled());
}

TEST_F(TickleGameTest, LastAttemptSpentEndsPlayOnceAndTheBackendsLossIsShownAtOnce) {
  StartLevel(TickleGameMode::Easy);
  BuildScene(TickleGameMode::Easy, {.attempts = 2});
  // Play ends about 1.5 s in and the second under way is counted, which makes 2. The expected name
  // is the easy level's.
  EXPECT_CALL(analyticsLogger, LogFail("E1Z1I0_Tickle_E", FloatNear(2, 0.01)));
  EXPECT_CALL(analyticsLogger, LogLevelComplete(_, _)).Times(0);
  StartPlay();
  // 1.5 s in, the first icon is still on its way to the zone: nothing can be hit (the hit test
  // goes by the gesture, wherever on the screen it is made).
  Frames(90);
  std::vector<TickleAction> reported;
  // Listens to the recogniser itself. This proves that the attempts were lost to gestures read as
  // a rub and a swipe, and not to touches read as something else.
  Resolve<TickleActionRecognition>()->OnTickleActionCompleted.AddListener(
      [&](TickleAction a) { reported.push_back(a); });
  GestureAway(TickleAction::Rub);
  EXPECT_EQ(Attempts().Attempts(), 1);
  GestureAway(TickleAction::Swipe);
  EXPECT_EQ(reported, (std::vector<TickleAction>{TickleAction::Rub, TickleAction::Swipe}));
  EXPECT_EQ(screen.gameText->text(), "wrong");
  EXPECT_EQ(Attempts().Attempts(), 0);
  // Play stops with the last attempt, before the backend's answer is waited for.
  EXPECT_FALSE(Flow().IsGameStarted());
  GestureAway(TickleAction::Swipe);  // ignored: no attempt left
  EXPECT_EQ(Attempts().Attempts(), 0);
  ASSERT_TRUE(FramesUntil([&] { return !endWindow.shown.empty(); }, 10));
  EXPECT_EQ(endWindow.shown[0].EndGameResult, EndGameResult::Lose);
  EXPECT_EQ(endWindow.shown[0].StarsCount, 0);
  // One clip key is recorded for a lost game as well, so the key alone proves nothing. The
  // controller's state is what shows that the clip was not played.
  EXPECT_TRUE(winClipKeys.size() == 1 && gameController->GetCurrentState() != GameVideoState::WinGame);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("PlayedTickleGamesCount"), 0);
  // The conveyor running out later ends nothing again.
  SceneSignal("OnSequenceEnded")->Invoke();
  Frames(60 * 40);
  EXPECT_EQ(EndCalls(), 1);
  EXPECT_EQ(endWindow.shown.size(), 1u);
}

// The end window's flag is the game's own, not the backend record's (which counts any played
// level as explored): a replay plays as the game it replays.
TEST_F(TickleGameTest, TheEndWindowHandsOnTheExploredFlagTheGameWasStartedWith) {
  for (bool explored : {true, false}) {
    SCOPED_TRACE(explored ? "gestures shown" : "gestures hidden");
    // The list is shared by both rounds. Left uncleared, the wait below would end at once on the
    // first round's window, and index 0 would give the first round's flag.
    endWindow.shown.clear();
    StartLevel(TickleGameMode::Easy);
    // With a single attempt, one wrong gesture ends the game.
    BuildScene(TickleGameMode::Easy, {.attempts = 1}, explored);
    StartPlay();
    Frames(90);
    GestureAway(TickleAction::Rub);
    ASSERT_TRUE(FramesUntil([&] { return !endWindow.shown.empty(); }, 10));
    EXPECT_EQ(endWindow.shown[0].EndGameResult, EndGameResult::Lose);
    EXPECT_EQ(endWindow.shown[0].IsLevelExplored, explored);
  }
}

TEST_F(TickleGameTest, TooManyRightActionsAreRefusedWithCode6001AndNothingIsShownOrStored) {
  StartLevel(TickleGameMode::Easy);
  BuildScene(TickleGameMode::Easy, {.count = 24});  // the backend allows 20
  StartPlay();
  PlayAllIcons(80);
  // The result of the wait is not checked, since the next line requires exactly one such log entry
  // and fails on a timeout too.
  FramesUntil([&] { return Logged("EndGame error: TooMuchRightActions") > 0; }, 30);
  EXPECT_EQ(Logged("EndGame error: TooMuchRightActions"), 1);
  EXPECT_TRUE(endWindow.shown.empty());
  // Asks for the key itself, because reading a count of 0 could not tell a stored zero from
  // nothing stored.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("PlayedTickleGamesCount"));
  ASSERT_TRUE(popups.manager->IsShown());
  EXPECT_EQ(popups.manager->ShownKind(), PopupKind::Info) << "an information popup";
  bool keyShown = false;
  for (auto* t : popups.canvas.canvas->gameObject().GetComponentsInChildren<engine::Text>())
    keyShown = keyShown || t->text().find("TooMuchActionsKey") != std::string::npos;
  EXPECT_TRUE(keyShown);
  popups.manager->PopupInfoOkButtonHandler();
  Frames(3);
  EXPECT_EQ(engine::Scenes().GetActiveScene().name(), "LoginScene") << "its OK goes back to the login scene";
}

TEST_F(TickleGameTest, ASecondWinIsNoFirstWin) {
  // The window list is not cleared between rounds, so it must hold round + 1 entries, and both
  // games can be compared at the end.
  for (int round = 0; round < 2; ++round) {
    StartLevel(TickleGameMode::Easy);
    BuildScene(TickleGameMode::Easy);
    StartPlay();
    PlayAllIcons(120);
    ASSERT_EQ(endWindow.shown.size(), static_cast<std::size_t>(round + 1));
    if (round == 0) {
      // Removes what the first win stored. If the key exists again after round two, the second win
      // was treated as a first one.
      engine::PlayerPrefs::DeleteKey("NewTickleVideoAvailableTemplateForEpisode1");
    }
  }
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("NewTickleVideoAvailableTemplateForEpisode1"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("PlayedTickleGamesCount"), 2);
  EXPECT_EQ(endWindow.shown[1].CoinsCount < endWindow.shown[0].CoinsCount, true);
}

TEST_F(TickleGameTest, TheBackendNeverCallsALevelCompletedThatEarnedNoStar) {
  // The window's win or loss follows the stars, the analytics event follows the completion flag:
  // the two must agree for every count.
  for (int right : {0, 1, 7, 8, 13, 14, 18, 19, 20}) {
    StartLevel(TickleGameMode::Easy);
    auto r = Succeeded<TickleEndGameModel>(
        [&](auto ok, auto fail) { manager->EndTickleGame(right, 0, ok, fail); });
    EXPECT_EQ(r.isLevelCompleted, r.starsCount >= 1)
        << right << " right actions, " << r.starsCount << " stars";
  }
}

TEST_F(TickleGameTest, ChancesThatDoNotAddUpTo100LeaveTheSceneWithoutItsGameAndSayWhichSet) {
  StartLevel(TickleGameMode::Easy);
  // 40 + 40 + 19 = 99, one short of the required sum.
  BuildScene(TickleGameMode::Easy, {.tap = 40, .swipe = 40, .rub = 19});
  EXPECT_EQ(
      Logged("Warn|TickleGameInstaller: IsTickleActionChanceCorrectValues 'tickleActionChangeSummary' is not "
             "equals 100 in EasyChance"),
      1);
  // All three are null, so the refusal leaves no half-built game behind.
  EXPECT_EQ(Conveyor(0), nullptr);
  EXPECT_EQ(Resolve<TickleGameHandler>(), nullptr);
  EXPECT_EQ(Resolve<TickleGameFlowManager>(), nullptr);
}

TEST_F(TickleGameTest, ScreenMidPlay) {
  StartLevel(TickleGameMode::Easy);
  Succeeded<TickleEndGameModel>([&](auto ok, auto fail) { manager->EndTickleGame(20, 0, ok, fail); });
  StartLevel(TickleGameMode::Hard);
  BuildScene(TickleGameMode::Hard);
  StartPlay();
  Frames(60 * 4);
  // Gaps between icons vary, so the zone may be empty at this moment. The picture is taken either
  // way.
  if (auto* icon = IconInZone(*Conveyor(0)))
    Gesture(icon->TickleActionType, ScreenCentre(*icon->View().Rect()));
  // A feather takes more than 72 frames to land, so after 20 it is still in flight in the picture.
  Frames(20);
  engine::OffscreenRenderer renderer(960, 540);
  ASSERT_TRUE(renderer.ok()) << renderer.error();
  // The test passes when rendering and saving succeed; the pixels are not compared with anything.
  renderer.Render({0.2f, 0.1f, 0.2f, 1});
  ASSERT_TRUE(renderer.SavePng(engine::testing::PictureDir("games") / "tickle_game_mid_play.png").ok());
}

}  // namespace
}  // namespace tickle::testing
