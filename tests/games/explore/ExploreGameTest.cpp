// The explore game scene played by touches against the backend stand-in: the card row's preview,
// flips, folds and arrow; right and wrong gestures, attempts and the one end call; the second
// chance and the skip.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/render/Offscreen.h"
#include "games/common/GameSceneLoadingManagmentService.h"
#include "tests/games/explore/ExploreSceneFixture.h"
#include "tests/support/AdCard.h"
#include "tests/support/Pictures.h"
#include "tests/support/ScreenCheck.h"

namespace tickle::testing {
namespace {

using ::testing::_;

// Plays whole explore games and judges them by what comes out: the state of the cards, the
// attempts left, the sounds asked for, the calls the transport saw and the end windows shown. The
// usual path is StartExploreLevel, BuildExploreScene, StartPlay, then gestures and a wait for the
// end window; tests of the countdown or preview call ModulesLoaded instead of StartPlay and step
// frames themselves. Right and wrong gestures are derived from the card that is due, so tests need
// not know the level's sequence. Two derived fixtures start from a lost game to try the skip, and
// run the real end window inside the scene.
class ExploreGameTest : public ExploreSceneFixture {
 protected:
  // Counts requests that carry both flip keys together as one flip. A card turned up and folded
  // again makes two, so a preview of three cards makes six.
  int FlipSounds() {
    int n = 0;
    for (const auto& s : sounds) n += s == std::vector<std::string>{"CardFlip1Sound", "CardFlip2Sound"};
    return n;
  }
  int SoundsOf(const std::string& key) {
    int n = 0;
    // Matches requests with a single key, so the paired flip requests are left out.
    for (const auto& s : sounds) n += s.size() == 1 && s[0] == key;
    return n;
  }
  Json LastEndArgs() {
    auto calls = transport->Functions("exploreGameEndCalculations");
    // Reads the newest call, so after a second chance it describes the resumed game. With no call
    // it is an empty Json.
    return calls.empty() ? Json() : calls.back().body["FunctionParameter"];
  }
};

TEST_F(ExploreGameTest, TheRowLaysOutOneFaceDownCardPerGestureInOrder) {
  StartExploreLevel();
  BuildExploreScene({.count = 5});
  ASSERT_EQ(CardCount(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(FaceDown(i)) << "card " << i;
    // The order among siblings must match the order of the gestures, not just the positions
    // compared below.
    EXPECT_EQ(Card(i).CardView().Rect()->gameObject().GetSiblingIndex(), i);
    if (i > 0) {
      EXPECT_GT(Card(i).TickleActionPosition().x, Card(i - 1).TickleActionPosition().x);
    }
  }
  // Exactly five: the row's content holds the cards and nothing besides.
  EXPECT_EQ(exploreScreen.exploreSiquenceContentRect->gameObject().childCount(), 5u);
}

TEST_F(ExploreGameTest, PreviewShowsEachCardInTurnForAboutSixTenthsOfASecondThenPlayStarts) {
  StartExploreLevel();
  BuildExploreScene({.count = 3});
  ModulesLoaded();
  // The countdown: five seconds, then the preview begins as "Go!" shows.
  ASSERT_TRUE(FramesUntil([&] { return exploreScreen.timerText->text() == "Go!"; }, 6));
  EXPECT_FALSE(Flow().IsGameStarted());
  // -1 means not seen yet. Zero would not do, since it is a valid time on this clock.
  std::vector<double> upAt(3, -1), downAt(3, -1);
  double t = 0;
  int frames = 0;
  auto look = [&] {
    for (int i = 0; i < 3; ++i) {
      if (upAt[i] < 0 && FaceUp(i)) upAt[i] = t;
      // Face down counts only after the card has been up, because every card starts face down and
      // would otherwise be recorded as folded at once.
      if (upAt[i] >= 0 && downAt[i] < 0 && FaceDown(i)) downAt[i] = t;
      // Only one card is ever turned at a time.
      for (int j = 0; j < 3; ++j)
        if (j != i && upAt[i] >= 0 && downAt[i] < 0) {
          EXPECT_FALSE(FaceUp(j)) << i << " and " << j;
        }
    }
  };
  // At most 600 frames, 10 s. If play has not started by then, the assertion after the loop fails
  // instead of the test hanging.
  while (!Flow().IsGameStarted() && frames++ < 600) {
    look();
    Frame();
    t += 1.0 / 60;
  }
  // The loop leaves right after the frame that starts play, without looking at it. The last card
  // may finish folding in that very frame, so it needs one more look.
  look();
  ASSERT_TRUE(Flow().IsGameStarted());
  for (int i = 0; i < 3; ++i) {
    ASSERT_GE(upAt[i], 0) << "card " << i << " was never shown";
    // Face up after both 0.1 s halves; 0.2 s held; face down after the 0.2 s fold.
    EXPECT_NEAR(downAt[i] - upAt[i], 0.4, 0.06) << "card " << i;
    if (i > 0) {
      // From one card up to the next: 0.2 s held, 0.2 s folding, then 0.2 s turning the next card,
      // 0.6 s in all.
      EXPECT_NEAR(upAt[i] - upAt[i - 1], 0.6, 0.08) << "card " << i;
    }
  }
  // Three cards take 1.8 s; the wider tolerance leaves room for the frames around the start and
  // the end.
  EXPECT_NEAR(t, 3 * 0.6, 0.25) << "play starts once the last card is down again";
  EXPECT_EQ(FlipSounds(), 6) << "two flips a card";
  // A second request runs its action at once: no preview, no sound.
  bool ran = false;
  Row().ShowAllTickleSequence([&] { ran = true; });
  EXPECT_TRUE(ran);
  // One second is longer than a card's 0.6 s, so a preview that started late would still be heard.
  Frames(60);
  EXPECT_EQ(FlipSounds(), 6);
}

TEST_F(ExploreGameTest, GesturesBeforePlayAreIgnoredRightTurnsTheCardAndMovesTheArrow) {
  StartExploreLevel();
  BuildExploreScene({.count = 4});
  ModulesLoaded();
  ASSERT_TRUE(FramesUntil([&] { return exploreScreen.timerText->text() == "Go!"; }, 6));
  // This is the right gesture for card 0. Had it counted, the index below would be 1; had it been
  // judged wrong, an attempt would be gone.
  GestureAway(Card(0).TickleActionType);  // during the preview
  ASSERT_TRUE(FramesUntil([&] { return Flow().IsGameStarted(); }, 4));
  EXPECT_EQ(Row().Model().CurrentTickleActionIndex, 0);
  EXPECT_EQ(Attempts().Attempts(), 3);
  EXPECT_FLOAT_EQ(exploreScreen.attemptsCanvasGroup->alpha(), 1.f);

  auto& content = *exploreScreen.exploreSiquenceContentRect;
  // Works out where the arrow should stand from the card's place in the row: the content's left
  // edge plus the card's x, and the content's y plus its height, the card's y and the card's
  // height. With content at (0, 10) sized 600 by 100 and a card at (75, 0) of height 40, that is
  // (-225, 150).
  auto arrowTarget = [&](int i) {
    return engine::Vector2{
        content.anchoredPosition().x - content.rect().width * 0.5f + Card(i).TickleActionPosition().x,
        content.anchoredPosition().y + content.rect().height + Card(i).TickleActionPosition().y +
            Card(i).TickleActionHeight()};
  };
  EXPECT_EQ(Row().Model().TempPosition(), arrowTarget(0)) << "the arrow goes to the first card at the start";
  EXPECT_TRUE(Resolve<ArrowSwingerController>()->IsArrowStarted());

  GestureAway(Due());
  // 20 frames are a third of a second, enough for the 0.2 s turn to finish before the card is
  // checked.
  Frames(20);
  EXPECT_TRUE(FaceUp(0));
  EXPECT_EQ(Row().Model().CurrentTickleActionIndex, 1);
  EXPECT_EQ(Row().Model().TempPosition(), arrowTarget(1));
  EXPECT_EQ(exploreScreen.gameText->text().empty(), false);
  EXPECT_EQ(exploreScreen.gameText->color(), engine::Color::yellow());
  EXPECT_EQ(SoundsOf("GameCorrectSound"), 1);
  // Where the arrow is drawn: over the card it points at.
  const engine::Vector2 arrow = ScreenCentre(*exploreScreen.arrowRectTransform);
  const engine::Vector2 card = ScreenCentre(*Card(1).CardView().Rect());
  EXPECT_NEAR(arrow.x, card.x, 2);
  EXPECT_GT(arrow.y, card.y);
}

TEST_F(ExploreGameTest, WrongGestureFoldsTheRevealedCardsMarksTheFailedOneAndStartsOver) {
  StartExploreLevel();
  BuildExploreScene({.count = 5, .attempts = 3});
  StartPlay();
  // On the first card: nothing to fold, the card is marked, the arrow stays.
  GestureAway(Other(Due()));
  Frames(20);
  EXPECT_EQ(Attempts().Attempts(), 2);
  EXPECT_EQ(Card(0).CardBackColor(), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(SoundsOf("GameWrongSound"), 1);
  EXPECT_EQ(exploreScreen.gameText->color(), (engine::Color{1, 0, 0, 1}));

  // The mistake on card 0 did not move the row on, so these three turn cards 0 to 2 and leave card
  // 3 due.
  PlayRight(3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(FaceUp(i));
  // Taken after the preview and the three turns, so the difference holds nothing but the folds.
  const int flipsBefore = FlipSounds();
  GestureAway(Other(Due()));
  Frames(30);
  EXPECT_EQ(FlipSounds() - flipsBefore, 3) << "the three revealed cards fold together";
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(FaceDown(i)) << "card " << i;
    // Card 3, where the second mistake fell, is the one red card. The mark card 0 got from the
    // first mistake must be gone by now.
    EXPECT_EQ(Card(i).CardBackColor(), (i == 3 ? engine::Color{1, 0, 0, 1} : engine::Color::white())) << i;
  }
  EXPECT_EQ(Row().Model().CurrentTickleActionIndex, 0);
  // 3 attempts less two mistakes. As one is left, the game goes on and no end is sent.
  EXPECT_EQ(Attempts().Attempts(), 1);
  EXPECT_EQ(EndCalls(), 0);
}

TEST_F(ExploreGameTest, TurningTheLastCardWinsAndTheEndIsSentOnce) {
  StartExploreLevel();
  BuildExploreScene({.count = 4});
  StartPlay();
  // Mock expectations must be in place before the calls they describe, so they are set before the
  // winning gestures.
  EXPECT_CALL(analyticsLogger, LogLevelComplete("E1Z1I0_Explore", _));
  EXPECT_CALL(analyticsLogger, LogFail(_, _)).Times(0);
  PlayRight(4);
  ASSERT_TRUE(FramesUntil([&] { return !exploreEndWindow.shown.empty(); }, 10));
  EXPECT_FALSE(Flow().IsGameStarted());
  EXPECT_EQ(SoundsOf("GameCorrectSound"), 4) << "the last right gesture has its feedback too";
  EXPECT_EQ(EndCalls(), 1);
  EXPECT_EQ(LastEndArgs()["isExplored"], true);
  EXPECT_TRUE(exploreEndWindow.shown[0].IsLevelExplored);
  EXPECT_GT(exploreEndWindow.shown[0].SkipPrice, 0);
  EXPECT_FALSE(exploreScreen.logoImage->enabled());
  EXPECT_FLOAT_EQ(exploreScreen.sequenceCanvasGroup->alpha(), 0.f) << "the row hides at the end";
  // Late gestures and a second end do nothing.
  GestureAway(TickleAction::Tap);
  // Raises the end signal by hand to show that a finished game ignores a repeated end, even one
  // carrying a win.
  SceneSignal("OnSequenceEnded")->Invoke({SignalValue(EndGameResult::Win)});
  // Two seconds give a late call or window time to appear before the counts are checked.
  Frames(120);
  EXPECT_EQ(EndCalls(), 1);
  EXPECT_EQ(exploreEndWindow.shown.size(), 1u);
}

TEST_F(ExploreGameTest, LosingEveryAttemptEndsUnexploredThenASecondChanceResumesWithOneAttempt) {
  StartExploreLevel();
  BuildExploreScene({.count = 3, .attempts = 2});
  StartPlay();
  // One for each lost game, not for each wrong gesture: this test makes three wrong gestures but
  // loses twice, once before and once after the second chance.
  EXPECT_CALL(analyticsLogger, LogFail("E1Z1I0_Explore", _)).Times(2);
  GestureAway(Other(Due()));
  // Lets the first mistake play out; the second one then uses up the last of the two attempts.
  Frames(20);
  GestureAway(Other(Due()));
  ASSERT_TRUE(FramesUntil([&] { return !exploreEndWindow.shown.empty(); }, 10));
  EXPECT_EQ(EndCalls(), 1);
  EXPECT_EQ(LastEndArgs()["isExplored"], false);
  EXPECT_FALSE(exploreEndWindow.shown[0].IsLevelExplored);
  EXPECT_EQ(Attempts().Attempts(), 0);
  // Copied now, so the resumed game can be checked against the sequence of the first one.
  std::vector<TickleAction> cards;
  for (int i = 0; i < 3; ++i) cards.push_back(Card(i).TickleActionType);

  // The second chance: the countdown again, no preview, one attempt, the same cards.
  const int flips = FlipSounds();
  Resolve<ExploreGameSecondChanceManager>()->StartSecondChance();
  EXPECT_EQ(Attempts().Attempts(), 1);
  EXPECT_FLOAT_EQ(exploreScreen.sequenceCanvasGroup->alpha(), 1.f);
  EXPECT_TRUE(exploreScreen.gameText->enabled());
  EXPECT_TRUE(exploreScreen.timerObject->activeSelf());
  // 5.1 s cover the five-second countdown and no more. A preview of three cards would add 1.8 s
  // and miss the limit.
  ASSERT_TRUE(FramesUntil([&] { return Flow().IsGameStarted(); }, 5.1));
  EXPECT_EQ(FlipSounds(), flips) << "no preview the second time";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Card(i).TickleActionType, cards[i]);
  EXPECT_EQ(Row().Model().CurrentTickleActionIndex, 0);
  // One wrong gesture ends the resumed game at once, and the end is sent again.
  GestureAway(Other(Due()));
  ASSERT_TRUE(FramesUntil([&] { return exploreEndWindow.shown.size() == 2; }, 10));
  EXPECT_EQ(EndCalls(), 2);
}

TEST_F(ExploreGameTest, ASecondChanceCanStillExploreTheLevel) {
  StartExploreLevel();
  // With a single attempt one wrong gesture is enough to lose, which is the state a second chance
  // needs.
  BuildExploreScene({.count = 2, .attempts = 1});
  StartPlay();
  GestureAway(Other(Due()));
  ASSERT_TRUE(FramesUntil([&] { return !exploreEndWindow.shown.empty(); }, 10));
  Resolve<ExploreGameSecondChanceManager>()->StartSecondChance();
  // Waits out the countdown, since gestures made before play starts are ignored.
  ASSERT_TRUE(FramesUntil([&] { return Flow().IsGameStarted(); }, 5.1));
  PlayRight(2);
  ASSERT_TRUE(FramesUntil([&] { return exploreEndWindow.shown.size() == 2; }, 10));
  // The newest call is the resumed game's; the first call of this test reported a loss.
  EXPECT_EQ(LastEndArgs()["isExplored"], true);
  EXPECT_TRUE(exploreEndWindow.shown[1].IsLevelExplored) << "the backend took the resumed game's win";
}

TEST_F(ExploreGameTest, TheCarriersCollectionMarkReachesTheSceneLoadingService) {
  // Both values are tried, because a mark that got lost on the way would still pass for whichever
  // value is the default.
  for (bool mark : {false, true}) {
    SCOPED_TRACE(mark);
    // Set before the scene is built, so that the build can hand it on.
    calledFromCollection = mark;
    BuildExploreScene();
    auto* service = Resolve<GameSceneLoadingManagmentService>();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->QuitToMenuCollection(), mark);
    // The concrete type and the interface must resolve to one object; with two, the mark could sit
    // on a service the scene does not use. The cast makes both sides the same pointer type.
    EXPECT_EQ(static_cast<IGameSceneLoading*>(service), Resolve<IGameSceneLoading>());
  }
}

TEST_F(ExploreGameTest, MidGameScreenshotShowsTheRowWithTurnedCardsAndTheArrow) {
  StartExploreLevel();
  BuildExploreScene({.count = 6});
  StartPlay();
  PlayRight(2);
  GestureAway(Other(Due()));  // a red mark on card 2 ...
  Frames(30);
  // The mistake sent the row back to its start, so these turn cards 0 and 1, and card 2 keeps its
  // mark without being turned.
  PlayRight(2);  // ... and two cards turned again
  Frames(10);
  EXPECT_TRUE(FaceUp(0) && FaceUp(1) && FaceDown(2));
  EXPECT_EQ(Card(2).CardBackColor(), (engine::Color{1, 0, 0, 1}));
  // The rig has no tables; their arrival lets the texts show (here as their keys).
  Resolve<CustomSignal>("LocalizationLoaded")->Invoke();
  // The layout is checked on the live scene before the picture is saved, so a fault is described
  // in words as well.
  engine::testing::ScreenCheck check;
  check.Render();
  EXPECT_THAT(check.Problems(), ::testing::IsEmpty()) << check.Describe();
  check.ExpectTexts({"correct"});
  engine::OffscreenRenderer renderer(960, 540);
  ASSERT_TRUE(renderer.ok()) << renderer.error();
  renderer.Render({0.2f, 0.1f, 0.2f, 1});
  ASSERT_TRUE(renderer.SavePng(engine::testing::PictureDir("games") / "explore_game_mid_play.png").ok());
}

TEST_F(ExploreGameTest, ARowBoundWithoutAnArrowStillTurnsAndFoldsItsCards) {
  StartExploreLevel();
  BuildExploreScene({.count = 2});
  auto& content = engine::CreateUIObject(exploreScreen.sequenceCanvasGroup->gameObject(), "SecondRow");
  auto& group = content.gameObject().AddComponent<engine::CanvasGroup>();
  // The locals handed to the container as raw pointers are declared ahead of it, so they are
  // destroyed after it.
  TutorialTickleActionsCreator list({TickleAction::Tap, TickleAction::Swipe, TickleAction::Rub});
  // A fresh container knows only what is bound below. No arrow is among it, so the row has to
  // manage without one.
  engine::Container c;
  // Bound by id without the scene's own signals, so invoking OnGameStarted here reaches this row
  // and not the scene's game.
  for (const char* id : {"OnGameStarted", "OnGamePause", "OnGameEnded", "PlaySound"})
    c.Bind<CustomSignal>().WithId(id).AsCached();
  c.Bind<ExploreSequenceAnimator>()
      .FromMethod(
          [&](const engine::Resolver&) { return std::make_unique<ExploreSequenceAnimator>(&content); })
      .AsSingle();
  c.Bind<ExploreSequenceModel>()
      .FromMethod([&](const engine::Resolver&) { return std::make_unique<ExploreSequenceModel>(&content); })
      .AsSingle();
  c.Bind<ExploreSequenceView>()
      .FromMethod([&](const engine::Resolver&) { return std::make_unique<ExploreSequenceView>(&group); })
      .AsSingle();
  c.Bind<ExploreSequenceCreator>()
      .FromMethod([&](const engine::Resolver&) {
        return std::make_unique<ExploreSequenceCreator>(&content, &list, &ExploreGamePrefabConfig());
      })
      .AsSingle();
  c.Bind<ExploreSequenceController>().AsSingle().NonLazy();
  c.Start();
  c.InitializeAll();
  auto& row = *c.Resolve<ExploreSequenceController>();
  // Invoked after Start and InitializeAll, so the row is set up before it is told that play began.
  c.Resolve<CustomSignal>("OnGameStarted")->Invoke();
  // The handlers are called directly, without touches. The first moves the index from 0 to 1; the
  // wrong one after it marks card 1 and sets the index back to 0.
  row.CorrectTickleActionHandler();
  EXPECT_EQ(row.Model().CurrentTickleActionIndex, 1);
  row.IncorrectTickleActionHandler();
  EXPECT_EQ(row.Model().CurrentTickleActionIndex, 0);
  EXPECT_EQ(row.Creator().GetCreatedTickleActionModels()[1]->CardBackColor(), (engine::Color{1, 0, 0, 1}));
  // Tap heads the list, so accepting it shows that the first gesture is due again and not the
  // second.
  EXPECT_TRUE(row.IsTickleActionCorrect(TickleAction::Tap));
  c.Shutdown();
}

TEST_F(ExploreGameTest, AFailedEndCallShowsItsMessageAndNoWindow) {
  struct Case {
    int code;
    // 6001 is shown under a key of its own in place of the one the backend sent; 120 shows the
    // backend's key.
    const char* shownKey;
  } cases[] = {{6001, "TooMuchActionsKey"}, {120, "SomeServerKey"}};
  // The log is kept across the cases, so the expected count grows: 1 after the first, 2 after the
  // second.
  int failures = 0;
  for (const auto& c : cases) {
    StartExploreLevel();
    BuildExploreScene({.count = 1});
    StartPlay();
    auto scripted = std::make_shared<ScriptedTransport>();
    scripted->result = Json{{"errorCode", c.code}, {"errorMessageKey", "SomeServerKey"}};
    UseTransport(scripted);
    SignIn();
    // The row has one card, so a single right gesture wins and sends the end.
    PlayRight(1);
    ASSERT_TRUE(FramesUntil([&] { return Popups()->IsShown(); }, 10)) << c.code;
    EXPECT_EQ(Popups()->ShownKind(), PopupKind::Info);
    EXPECT_THAT(Popups()->popupInfoMessageText->text(), ::testing::HasSubstr(c.shownKey)) << c.code;
    EXPECT_EQ(LoggedWith("OnEndGameEventHandler error: "), ++failures) << c.code;
    EXPECT_TRUE(exploreEndWindow.shown.empty());
    UseTransport(transport);
    SignIn();
  }
}

// A lost game, its end window shown.
class ExploreSkipTest : public ExploreGameTest {
 protected:
  // An assertion that fails in here returns from this helper alone; the calling test would carry
  // on.
  void Lose() {
    StartExploreLevel();
    BuildExploreScene({.count = 2, .attempts = 1});
    StartPlay();
    GestureAway(Other(Due()));
    ASSERT_TRUE(FramesUntil([&] { return !exploreEndWindow.shown.empty(); }, 10));
    ASSERT_NE(Popups(), nullptr);
  }
  ExploreGameSkipManager& Skip() { return *Resolve<ExploreGameSkipManager>(); }
  int SkipCalls() { return static_cast<int>(transport->Functions("skipLevel").size()); }
  // Presses, then waits for the next popup. This works when the press has closed the popup that
  // asked; one still open would satisfy the wait straight away.
  bool AnswerBy(const std::function<void()>& press) {
    press();
    return FramesUntil([&] { return Popups()->IsShown(); }, 10);
  }
};

TEST_F(ExploreSkipTest, DecliningTheQuestionSendsNothing) {
  Lose();
  int confirmed = 0;
  Skip().SkipGame(10, [&] { ++confirmed; });
  ASSERT_EQ(Popups()->ShownKind(), PopupKind::Buy);
  Popups()->PopupFastBuyCancelButtonHandler();
  // Two seconds for a call that should not come, so that its absence means something.
  Frames(120);
  EXPECT_EQ(SkipCalls(), 0);
  EXPECT_EQ(confirmed, 0);
  EXPECT_EQ(exploreEndWindow.shown.size(), 1u);
}

TEST_F(ExploreSkipTest, ASkipPaidForSwitchesTheWindowToExploredOnlyOnceTheSuccessIsAcknowledged) {
  Lose();
  int confirmed = 0;
  Skip().SkipGame(10, [&] { ++confirmed; });
  ASSERT_TRUE(AnswerBy([&] { Popups()->PopupFastBuyOkButtonHandler(); }));
  EXPECT_EQ(SkipCalls(), 1);
  ASSERT_EQ(Popups()->ShownKind(), PopupKind::Info) << "the success message";
  EXPECT_EQ(exploreEndWindow.shown.size(), 1u) << "the window waits for the OK";
  Popups()->PopupInfoOkButtonHandler();
  // No frame runs after the OK, so the second window must be shown from within its handler.
  ASSERT_EQ(exploreEndWindow.shown.size(), 2u);
  EXPECT_TRUE(exploreEndWindow.shown[1].IsLevelExplored);
  // No stars and no price: the window then offers the Easy game alone, as after a first win.
  EXPECT_EQ(exploreEndWindow.shown[1].EasyStarsCount, 0);
  EXPECT_EQ(exploreEndWindow.shown[1].SkipPrice, 0);
  EXPECT_EQ(confirmed, 1);
}

// Answers that are not a paid skip keep the lost window as it is.
TEST_F(ExploreSkipTest, OnlyCodeZeroWithSuccessCountsAsASkip) {
  // The last two cases each meet one half of the condition: code 0 without success, and success
  // with another code. Neither half may count as a skip by itself.
  struct Case {
    int code;
    bool isSuccess;
    PopupKind popupKind;  // what follows: the not-enough-crystals offer or information
  } cases[] = {{101, false, PopupKind::Buy}, {0, false, PopupKind::Info}, {107, true, PopupKind::Info}};
  // One lost game serves all cases, as none of them may change it; hence the window count stays at
  // 1 throughout.
  Lose();
  auto scripted = std::make_shared<ScriptedTransport>();
  UseTransport(scripted);
  SignIn();
  for (const auto& c : cases) {
    // The transport is shared with the service, so replacing its result sets the next answer
    // without signing in again.
    scripted->result =
        Json{{"errorCode", c.code}, {"errorMessageKey", "SomeKey"}, {"isSuccess", c.isSuccess}};
    int confirmed = 0;
    Skip().SkipGame(10, [&] { ++confirmed; });
    ASSERT_TRUE(AnswerBy([&] { Popups()->PopupFastBuyOkButtonHandler(); })) << c.code;
    EXPECT_EQ(Popups()->ShownKind(), c.popupKind) << c.code;
    // Whatever popup followed is closed, or the next case would find it still shown and take it
    // for its own.
    if (c.popupKind == PopupKind::Info)
      Popups()->PopupInfoOkButtonHandler();
    else
      Popups()->PopupFastBuyCancelButtonHandler();
    Frames(10);
    EXPECT_EQ(confirmed, 0) << c.code;
    EXPECT_EQ(exploreEndWindow.shown.size(), 1u) << c.code;
  }
}

// The real end window in the explore scene: each judged game opens it, its buttons are pressed
// where they are drawn, and the second chance and the skip go through it.
class ExploreEndWindowInSceneTest : public ExploreGameTest {
 protected:
  ExploreEndGameWindowModel& Window() { return *Resolve<ExploreEndGameWindowModel>(); }
  // Through the real input: the scene's frames feed no touches of their own meanwhile.
  bool Press(const char* name) {
    Tick(1.0 / 60.0);
    engine::testing::ScreenCheck screen;
    // A new check is rendered for each press, because the view changes between presses and buttons
    // are pressed where they are drawn now.
    screen.Render();
    return screen.Press(name, [&] { Tick(1.0 / 60.0); });
  }
  // Loses with the one attempt and waits for the lose entrance to end.
  void LoseAndWait() {
    GestureAway(Other(Due()));
    // The first visible trace of the lose view marks the start of its entrance. 2.6 s later the
    // 2.5 s entrance is over, and before that the buttons do not answer.
    ASSERT_TRUE(FramesUntil([&] { return endWindow.objects.losePresetCanvasGroup->alpha() > 0; }, 10));
    Frames(static_cast<int>(2.6 * 60));
  }
};

TEST_F(ExploreEndWindowInSceneTest, ASecondChanceByAnAdHidesTheWindowResumesAndALaterLossOffersItAgain) {
  StartExploreLevel();
  // The second argument puts the real end window into the scene, read through `endWindow` in place
  // of the recorded list.
  BuildExploreScene({.count = 3, .attempts = 1}, true);
  StartPlay();
  LoseAndWait();
  const auto& o = endWindow.objects;
  EXPECT_FALSE(Window().Config().IsLevelExplored);
  ASSERT_TRUE(o.adButtonObj->activeSelf());
  ASSERT_TRUE(Press("SecondChanceButton"));
  // The ad runs to its end before it pays; its close button is pressed where it is drawn.
  // (Frames of real pointer input: Frame() would script the touches away.)
  ASSERT_TRUE(engine::testing::WatchAdToItsEnd([&] { Tick(1.0 / 60.0); }));
  EXPECT_FALSE(ads->IsShowingAd()) << "the card stayed after its close was pressed";
  ASSERT_TRUE(FramesUntil([&] { return Attempts().Attempts() == 1; }, 5))
      << "the ad's reward resumes the game";
  EXPECT_FALSE(o.adButtonObj->activeSelf());
  // The next LoseAndWait depends on this too: it waits for the alpha to rise above 0, so a view
  // left visible would end its wait before the second loss.
  EXPECT_FLOAT_EQ(o.losePresetCanvasGroup->alpha(), 0.f);
  EXPECT_FLOAT_EQ(o.backgroundCanvasGroup->alpha(), 0.f);
  EXPECT_TRUE(exploreScreen.timerObject->activeSelf()) << "the countdown again";
  // No preview follows the countdown, so 5.1 s are enough here as well.
  ASSERT_TRUE(FramesUntil([&] { return Flow().IsGameStarted(); }, 5.1));

  // The hidden window takes no touches: the gesture reaches the game and loses it again.
  LoseAndWait();
  // The loss before the ad and the loss after it are both reported.
  EXPECT_EQ(EndCalls(), 2);
  EXPECT_GT(o.losePresetCanvasGroup->alpha(), 0.99f);
  EXPECT_TRUE(o.adButtonObj->activeSelf()) << "a second chance is offered again";
}

TEST_F(ExploreEndWindowInSceneTest, AWonGameOffersTheItemsEasyTickleGameWithTheExploredFlag) {
  StartExploreLevel();
  BuildExploreScene({.count = 2, .attempts = 2}, true);
  StartPlay();
  PlayRight(2);
  // Waits for the end of the entrance and not just for the window, since a press during the
  // entrance would be ignored.
  ASSERT_TRUE(FramesUntil([&] { return Window().IsAnimationEnded(); }, 10));
  const auto& o = endWindow.objects;
  EXPECT_TRUE(Window().Config().IsLevelExplored);
  EXPECT_FALSE(o.hardButtonObject->activeSelf()) << "no stars on the Easy game yet";
  EXPECT_FALSE(o.replayButtonObj->activeSelf());
  ASSERT_TRUE(Press("EasyButton"));
  // Exactly one start, in Easy mode and with the explored flag taken from the game just won.
  EXPECT_EQ(exploreLoading.tickleStarts,
            (std::vector<std::pair<TickleGameMode, bool>>{{TickleGameMode::Easy, true}}));
}

TEST_F(ExploreEndWindowInSceneTest,
       ASkipFromTheLoseViewShowsTheWinViewWithEasyOnlyOnceTheSuccessIsAcknowledged) {
  StartExploreLevel();
  BuildExploreScene({.count = 2, .attempts = 1}, true);
  StartPlay();
  LoseAndWait();
  const auto& o = endWindow.objects;
  ASSERT_TRUE(Press("SkipExploreButton"));
  ASSERT_TRUE(FramesUntil([&] { return Popups()->IsShown(); }, 10));
  ASSERT_EQ(Popups()->ShownKind(), PopupKind::Buy) << "the crystals question";
  Popups()->PopupFastBuyOkButtonHandler();
  // The OK closed the question, so this waits for the backend's answer to bring up the next popup.
  ASSERT_TRUE(FramesUntil([&] { return Popups()->IsShown(); }, 10));
  ASSERT_EQ(Popups()->ShownKind(), PopupKind::Info) << "the success message";
  EXPECT_FALSE(Window().Config().IsLevelExplored) << "the window waits for the OK";
  Popups()->PopupInfoOkButtonHandler();
  EXPECT_TRUE(Window().Config().IsLevelExplored);
  // Checked without a frame in between: the lose view has to be gone at once, before the win view
  // starts to come in.
  EXPECT_FLOAT_EQ(o.losePresetCanvasGroup->alpha(), 0.f) << "the lose view left the screen";
  // The win view plays its full 2.0 s entrance after a skip too, and its buttons answer once it
  // has ended.
  Frames(static_cast<int>(2.1 * 60));
  EXPECT_GT(o.winPresetCanvasGroup->alpha(), 0.99f);
  EXPECT_TRUE(o.easyButtonObject->activeSelf());
  EXPECT_FALSE(o.hardButtonObject->activeSelf());
  // A start that gets through also shows that the skip did not leave the window busy.
  ASSERT_TRUE(Press("EasyButton"));
  EXPECT_EQ(exploreLoading.tickleStarts.size(), 1u);
}

}  // namespace
}  // namespace tickle::testing
