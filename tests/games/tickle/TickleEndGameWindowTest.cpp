// The tickle end window in a scene of its own: the win and the lose presentations with their
// sequences' timings, the buttons through the scene-loading interface, the ad rewards and the
// skip, and the two views as drawn.

#include "games/tickle/TickleEndGameWindow.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "games/tickle/layout/TickleEndGameWindowLayout.h"
#include "online/ads/AdsManager.h"
#include "services/ads/AdService.h"
#include "tests/games/support/EndWindowFixture.h"
#include "tests/games/support/RecordingGameSceneLoading.h"
#include "tests/support/ScreenCheck.h"
#include "ui/scene/GameIcons.h"
#include "ui/localization/LocalizationService.h"
#include "ui/localization/LocalizedText.h"

namespace tickle::testing {
namespace {

using engine::testing::ScreenCheck;
using Names = TickleGameDefinitions::AnimationsNames;

// Keeps the request and its callback without confirming anything, so the test decides when the
// skip goes through by calling `confirmed`.
struct RecordingSkip : ITickleGameSkipManager {
  std::vector<TickleEndGameWindowConfig> asked;
  std::function<void()> confirmed;
  void SkipGame(const TickleEndGameWindowConfig& c, std::function<void()> onSkipConfirmed) override {
    asked.push_back(c);
    confirmed = std::move(onSkipConfirmed);
  }
};

// Build() has to come first in a test: the model, the window interface and the text readers all go
// to the scene and objects it creates.
class TickleEndGameWindowTest : public EndWindowFixture {
 protected:
  // Can be called several times in one test, as the looping tests do, to start each case with a
  // new window. Scene loading and skipping are bound to recorders, so a button's effect shows up
  // as a recorded call, while the backend client is the fixture's own `manager`.
  void Build() {
    BuildWindow({.scene = "TickleGameScene",
                 .signals = {"EnergyBalanceRecieved"},
                 .bind =
                     [this](engine::Container& c) {
                       c.Bind<IGameSceneLoading>().FromInstance(&loading);
                       c.Bind<ITickleGameSkipManager>().FromInstance(&skip);
                       c.Bind<PlayfabManager>().FromInstance(manager);
                     },
                 .build =
                     [this](engine::GameObject& ws, engine::GameObject& installers) {
                       built = BuildTickleEndGameWindow(ws, installers);
                     },
                 .localizationTable = "Game.xlsx - TickleEndWindow"});
    // Signals recorded from an earlier build are dropped, and the recorder is attached to the
    // signal of the scene just built.
    energySignal.fires.clear();
    energySignal.Watch(*Resolve<CustomSignal>("EnergyBalanceRecieved"));
  }

  TickleEndGameWindowModel& Model() { return *Resolve<TickleEndGameWindowModel>(); }
  void Show(const TickleEndGameWindowConfig& c) { Resolve<ITickleEndGameWindow>()->OnEndGameEventHandler(c); }
  // `coins` is the full amount, reached after both counting steps. The explored flag is set so
  // that the replay test can see it arrive at the scene loading.
  static TickleEndGameWindowConfig Win(int coins, int points, int stars) {
    TickleEndGameWindowConfig c;
    c.EndGameResult = EndGameResult::Win;
    c.CoinsCount = coins;
    c.PointsCount = points;
    c.StarsCount = stars;
    c.EnergyCount = 4;
    c.IsLevelExplored = true;
    return c;
  }
  // `completed` tells whether the player has already finished this level before, which decides if
  // the skip is offered.
  static TickleEndGameWindowConfig Lose(int energy, bool completed) {
    TickleEndGameWindowConfig c;
    c.EndGameResult = EndGameResult::Lose;
    c.EnergyCount = energy;
    c.SkipPrice = 5;
    c.IsLevelCompleted = completed;
    return c;
  }
  std::string CoinsText() const { return built.objects.coinsCountText->text(); }
  std::string MultiplierText() const { return built.objects.multiplier->text(); }
  std::string EnergyText() const { return built.objects.energyCountText->text(); }
  void SavePicture(const char* name) { EndWindowFixture::SavePicture(name, {0.2f, 0.1f, 0.2f, 1}); }
  static ScreenCheck Screen() { return EndWindowFixture::Screen(kTickleEndWindowDecorations); }

  RecordingGameSceneLoading loading;
  RecordingSkip skip;
  TickleEndGameWindowBuilt built;
  SignalRecorder energySignal;
};

// With 15 coins the first step stops at 7, half rounded down, the second reaches 15, and the ad
// goes on to 22, which is 15 times 1.5 rounded down.
TEST_F(TickleEndGameWindowTest, AWinCountsHalfTheCoinsUnderX1For4_11SecondsThenTheRestUnderX2In1_6) {
  Build();
  Show(Win(15, 1234, 2));
  EXPECT_EQ(built.objects.pointsCountText->text(), "1234");
  EXPECT_EQ(MultiplierText(), "x1");
  EXPECT_TRUE(built.objects.firstStarImage->enabled());
  EXPECT_TRUE(built.objects.secondStarImage->enabled());
  EXPECT_FALSE(built.objects.thirdStarImage->enabled());
  EXPECT_TRUE(built.objects.moreCoinsButtonObject->activeSelf()) << "an ad is ready";
  EXPECT_FALSE(Model().IsAnimationEnded());

  // The second step starts when the coin fill ends, 4.11 s in, with the first count at half.
  int frames = 0;
  // The limit of 360 frames makes a window that never moves on fail the timing check below instead
  // of hanging the test.
  while (MultiplierText() == "x1" && frames < 6 * 60) {
    EXPECT_FALSE(Model().IsAnimationEnded());
    EXPECT_TRUE(Resolve<AnimationTweenSequence>(Names::ShowWinEndGameWindowTweener)->IsPlaying());
    Frame();
    ++frames;
  }
  // 4.11 seconds are 246.6 frames, and two frames either way are allowed, so 245 to 248 frames
  // pass.
  EXPECT_NEAR(frames / 60.0, 4.11, 2.0 / 60);
  EXPECT_EQ(MultiplierText(), "x2");
  EXPECT_TRUE(Model().IsAnimationEnded());
  EXPECT_EQ(CoinsText(), "7");
  EXPECT_EQ(Sounds("GameWinSound"), 1);
  EXPECT_EQ(Sounds("TicklePointsCounterSound"), 1);
  EXPECT_EQ(Sounds("CoinsCounterSound"), 1);

  AnimationTweenSequence* bonus = Resolve<AnimationTweenSequence>(Names::ShowWinEndGameWindowBonusTweener);
  EXPECT_TRUE(bonus->IsPlaying());
  // The two waits put the end of the bonus step between 1.55 and 1.65 seconds.
  Seconds(1.55);
  EXPECT_TRUE(bonus->IsPlaying()) << "the bonus step counts for 1.6 s";
  Seconds(0.1);
  EXPECT_FALSE(bonus->IsPlaying());
  EXPECT_EQ(CoinsText(), "15");
  EXPECT_FLOAT_EQ(built.objects.badgeRect->localScale().x, 1.f);

  // The coin-boost ad counts on from the full count to one and a half times.
  Model().MoreCoinsClickHandler();
  // The button disappears once the ad has been dealt with, so the count is read only after that
  // and a further 1.7 seconds for it to run.
  ASSERT_TRUE(FramesUntil([&] { return !built.objects.moreCoinsButtonObject->activeSelf(); }, 5));
  Seconds(1.7);
  EXPECT_EQ(CoinsText(), "22");
}

// The window is built anew for each star count, so no star can stay enabled from the case before.
TEST_F(TickleEndGameWindowTest, StarsAreEnabledUpToTheCountAndZeroCoinsStayZero) {
  const int cases[] = {1, 2, 3};
  for (int stars : cases) {
    SCOPED_TRACE(stars);
    Build();
    Show(Win(0, 10, stars));
    // Both steps together last 4.11 + 1.6 = 5.71 seconds, so after 6 the final state is showing.
    Seconds(6);
    engine::Image* images[] = {built.objects.firstStarImage, built.objects.secondStarImage,
                               built.objects.thirdStarImage};
    // With two stars, indexes 0 and 1 are enabled and index 2 is not.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(images[i]->enabled(), i < stars) << "star " << i + 1;
    EXPECT_EQ(CoinsText(), "0");
  }
}

// A level that was completed before offers only the ad; one never completed offers the skip as
// well.
TEST_F(TickleEndGameWindowTest, ALossShowsTheEnergyAndOffersTheAdAndTheSkipAfter1_5Seconds) {
  struct Case {
    bool completed;
    bool skipShown;
  };
  for (Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.completed);
    Build();
    Show(Lose(4, c.completed));
    EXPECT_EQ(EnergyText(), "Energy left: 4");
    // Looking at 1.45 and again at 1.55 seconds pins the end of the entrance to 1.5 seconds: the
    // model must not report it early, and the ad button must not show before it.
    Seconds(1.45);
    EXPECT_FALSE(Model().IsAnimationEnded());
    EXPECT_FALSE(built.objects.moreEnergyButtonObject->activeSelf());
    Seconds(0.1);
    EXPECT_TRUE(Model().IsAnimationEnded());
    EXPECT_TRUE(built.objects.moreEnergyButtonObject->activeSelf());
    EXPECT_EQ(built.objects.skipLevelButtonObject->activeSelf(), c.skipShown);
    EXPECT_EQ(Sounds("GameLoseSound"), 1);
  }
}

TEST_F(TickleEndGameWindowTest,
       ReplayAndQuitGoThroughTheSceneLoadingOnlyOnceTheEntranceEndedAndNotWhileBusy) {
  Build();
  Show(Win(10, 5, 1));
  // Both calls come during the entrance and must be dropped, not kept for later: the single replay
  // recorded further down would otherwise be two.
  Model().ReplayLevel();
  Model().QuitGame();
  EXPECT_TRUE(loading.replays.empty());
  EXPECT_EQ(loading.quits, 0);
  // Just past the 4.11 seconds of the win's first step, when the model reports the entrance as
  // ended even though the bonus is still counting.
  Seconds(4.2);

  Model().ReplayLevel();
  ASSERT_EQ(loading.replays, std::vector<bool>{true}) << "the level's explored flag is handed on";
  Model().ReplayLevel();
  Model().QuitGame();
  EXPECT_EQ(loading.replays.size(), 1u) << "busy while the replay is pending";
  EXPECT_EQ(loading.quits, 0);

  // A failed replay frees the window, so the player can choose again. Quitting has no such answer:
  // after it the window accepts neither button any more.
  loading.failure();  // not enough energy, say
  EXPECT_FALSE(Model().IsBusy());
  Model().QuitGame();
  EXPECT_EQ(loading.quits, 1);
  Model().QuitGame();
  Model().ReplayLevel();
  EXPECT_EQ(loading.quits, 1);
  EXPECT_EQ(loading.replays.size(), 1u);
}

TEST_F(TickleEndGameWindowTest, TheEnergyAdShowsTheEnergyTheBackendGranted) {
  Build();
  // The window opens with the energy the backend really holds, so the number shown after the ad
  // follows on from a true one.
  const int before = Succeeded<EnergyResult>([&](auto ok, auto fail) {
                       manager->GetEnergyInfo(ok, fail);
                     }).currentEnergyCount;
  Show(Lose(before, false));
  // The entrance of a loss takes 1.5 seconds, and the ad is offered only after it.
  Seconds(1.6);
  Model().MoreEnergyClickHandler();
  ASSERT_TRUE(FramesUntil([&] { return !energySignal.fires.empty(); }, 30));
  EXPECT_EQ(transport->Functions("addEnergyAsVideoRewardClient").size(), 1u);
  // The signal carries the backend's answer as its first argument. The window is compared with
  // that answer and not with `before` plus a fixed amount, so the size of the grant stays the
  // backend's business.
  const auto* granted = energySignal.fires[0].Get<EnergyResult>(0);
  ASSERT_NE(granted, nullptr);
  EXPECT_EQ(Model().EnergyCount(), granted->currentEnergyCount);
  EXPECT_EQ(EnergyText(), "Energy left: " + std::to_string(granted->currentEnergyCount));
  EXPECT_FALSE(built.objects.moreEnergyButtonObject->activeSelf());
}

TEST_F(TickleEndGameWindowTest, ARefusedEnergyGrantLeavesTheShownEnergyAsItWas) {
  // The transport is replaced and signed in on before Build(), because that is where `manager` is
  // bound into the scene.
  auto scripted = std::make_shared<ScriptedTransport>();
  scripted->scriptError = true;
  UseTransport(scripted);
  SignIn("scripted");
  Build();
  Show(Lose(3, false));
  Seconds(1.6);
  Model().MoreEnergyClickHandler();
  ASSERT_TRUE(FramesUntil([&] { return !scripted->sent.empty(); }, 10));
  // The text is read only after the retries are over, so a late change to the energy would still
  // be noticed.
  Seconds(10);  // every retry
  EXPECT_TRUE(energySignal.fires.empty());
  EXPECT_EQ(EnergyText(), "Energy left: 3");
  // The ad button goes away even though nothing was granted.
  EXPECT_FALSE(built.objects.moreEnergyButtonObject->activeSelf());
}

TEST_F(TickleEndGameWindowTest, ASkipAsksForAThreeStarWinWithoutTheLostGamesPointsAndCoins) {
  Build();
  TickleEndGameWindowConfig lost = Lose(2, false);
  // Points and coins are given to the lost game on purpose: a skip that merely turned the result
  // into a win would carry 300 and 12 along and fail the checks below.
  lost.PointsCount = 300;
  lost.CoinsCount = 12;
  Show(lost);
  Seconds(1.6);
  Model().SkipGameClickHandler();
  ASSERT_EQ(skip.asked.size(), 1u);
  const TickleEndGameWindowConfig& asked = skip.asked[0];
  EXPECT_EQ(asked.EndGameResult, EndGameResult::Win);
  EXPECT_EQ(asked.StarsCount, 3);
  EXPECT_EQ(asked.PointsCount, 0);
  EXPECT_EQ(asked.CoinsCount, 0);
  EXPECT_EQ(asked.SkipPrice, 5);

  skip.confirmed();  // the lose view leaves the screen
  EXPECT_FLOAT_EQ(built.objects.losePresetCanvasGroup->alpha(), 0.f);
  // The recorded request is itself a complete window configuration, so it can be shown as the win
  // that follows the skip.
  Show(asked);
  Seconds(4.2);
  EXPECT_EQ(built.objects.pointsCountText->text(), "0");
  EXPECT_TRUE(built.objects.thirdStarImage->enabled());
  // 4.2 and 1.7 seconds together pass the 5.71 seconds of both counting steps, so a coin count
  // that rose from zero at any point would show.
  Seconds(1.7);
  EXPECT_EQ(CoinsText(), "0");
}

TEST_F(TickleEndGameWindowTest, BothViewsAreDrawnWholeInEnglishAndRussianAndTheirButtonsPressWhereDrawn) {
  // One view in one language: what to show, how long to wait before looking, which texts and icons
  // must be there and which ad button to press. Wins wait 6 seconds and losses 2, each past the
  // end of its animations.
  struct Shot {
    TickleEndGameWindowConfig config;
    const char* language;
    double seconds;
    const char* file;
    std::vector<std::string> texts;
    const char* adButton;
    std::vector<std::shared_ptr<engine::Sprite>> icons;  // drawn whole, in their own colours
  };
  const GameIcons& icons = GetGameIcons();
  const Shot shots[] = {
      {Win(15, 1234, 2),
       "EN",
       6,
       "tickle_end_window_win.png",
       {"Well done!", "Points", "1234", "15", "x2", "+50% coins for an ad", "Replay", "Continue"},
       "MoreCoinsButton",
       {icons.star, icons.feather, icons.coin, icons.badge}},
      {Win(15, 1234, 2),
       "RU",
       6,
       "tickle_end_window_win_ru.png",
       {"Отлично!", "Очки", "+50% монет за рекламу", "Ещё раз", "Дальше"},
       "MoreCoinsButton",
       {icons.star, icons.feather, icons.coin, icons.badge}},
      {Lose(4, false),
       "EN",
       2,
       "tickle_end_window_lose.png",
       {"Out of tries", "Energy left: 4", "+1 energy", "Skip the level", "Replay", "Continue"},
       "MoreEnergyButton",
       {icons.heart, icons.bolt}},
      {Lose(4, false),
       "RU",
       2,
       "tickle_end_window_lose_ru.png",
       {"Попытки закончились", "Осталось энергии: 4", "+1 энергия за рекламу", "Пропустить уровень"},
       "MoreEnergyButton",
       {icons.heart, icons.bolt}}};
  for (const Shot& shot : shots) {
    SCOPED_TRACE(shot.file);
    Build();
    // The language service belongs to the scene just built, so the language is set again for each
    // shot, and before Show() fills in the texts.
    Resolve<LocalizationService>()->SetCurrentLanguageAbbriviature(shot.language);
    Show(shot.config);
    Seconds(shot.seconds);
    ScreenCheck screen = Screen();
    screen.Render();
    EXPECT_TRUE(screen.Problems().empty()) << screen.Describe();
    screen.ExpectTexts(shot.texts);
    for (const auto& icon : shot.icons) {
      // An icon counts only if a graphic with this very sprite was really drawn and its colour is
      // plain white; a tinted or hidden one is reported as not drawn.
      const auto drawn = std::find_if(screen.record().graphics.begin(), screen.record().graphics.end(),
                                      [&](const engine::DrawnGraphic& g) {
                                        const auto* image = dynamic_cast<const engine::Image*>(g.graphic.Get());
                                        return g.drawn && image && image->sprite() == icon &&
                                               image->color() == engine::Color::white();
                                      });
      EXPECT_NE(drawn, screen.record().graphics.end()) << icon->name << " is not drawn";
    }
    SavePicture(shot.file);
    ASSERT_TRUE(screen.Press("ReplayButton", [&] { Frame(); }));
    EXPECT_EQ(loading.replays.size(), 1u);
    // Answers the pending replay with a failure, so the window is no longer busy when the ad
    // button is pressed next.
    loading.failure();
    // The number of ad calls is taken just before the press, since calls from earlier shots or
    // from building the window may already be in the list.
    const int shows = static_cast<int>(ads->Calls().size());
    ASSERT_TRUE(screen.Press(shot.adButton, [&] { Frame(); }));
    EXPECT_GT(static_cast<int>(ads->Calls().size()), shows) << "the ad was asked for";
    // Clears the recorded replays, so the next shot again expects exactly one. The object itself
    // stays, and the bindings keep pointing to it.
    loading = {};
  }
}

}  // namespace
}  // namespace tickle::testing
