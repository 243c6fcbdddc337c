// The explore end window in a scene of its own: the win and the lose presentations with their
// sequences' timings, the buttons through the scene-loading service, the references the
// installers check, and the two views as drawn in English and Russian.

#include "games/explore/ExploreEndGameWindow.h"

#include <gtest/gtest.h>

#include "core/records/SceneSignature.h"
#include "games/explore/layout/ExploreEndGameWindowLayout.h"
#include "online/ads/AdsManager.h"
#include "services/ads/AdService.h"
#include "tests/games/explore/ExploreEndWindowDoubles.h"
#include "tests/games/support/EndWindowFixture.h"
#include "tests/support/AdCard.h"
#include "tests/support/ScreenCheck.h"
#include "ui/localization/LocalizationService.h"
#include "ui/localization/LocalizedText.h"
#include "ui/scene/UiArt.h"

namespace tickle::testing {
namespace {

using engine::testing::ScreenCheck;
using Names = ExploreGameDefinitions::AnimationsNames;

// Drives the window through a fixed round: Build sets up the scene and binds the doubles, Show
// hands the window a Won or Lost config, frames are stepped, and the results are read from the
// built objects, the model or the recording loading service. Build has to come first, since
// everything else resolves from the scene it makes, and a test may call it again for a fresh
// window. The doubles are fixture members that outlive a rebuild, so what they recorded carries
// over unless a test clears it. The carried item sits in the static SceneSignature, set before
// each test and reset after it.
class ExploreEndGameWindowTest : public EndWindowFixture {
 protected:
  void SetUp() override {
    EndWindowFixture::SetUp();
    // The win test expects the sprite source to be asked for exactly this item.
    SceneSignature::SetItem(static_cast<int>(TickleItem::Feather));
  }
  void TearDown() override {
    EndWindowFixture::TearDown();
    // The signature is static, so without the reset the item would stay set for whichever test
    // runs next in the process.
    SceneSignature::Reset();
  }

  // `change` edits the layout's references before the installers run.
  void Build(std::function<void(ExploreEndGameWindowObjects&)> change = {}, bool adsReady = true) {
    BuildWindow({.scene = "ExploreGameScene",
                 .bind =
                     [this](engine::Container& c) {
                       c.Bind<IExploreGameSceneLoading>().FromInstance(&loading);
                       c.Bind<IItemSpriteSource>().FromInstance(&items);
                     },
                 .build =
                     [this, change](engine::GameObject& ws, engine::GameObject& installers) {
                       built = BuildExploreEndGameWindow(ws, installers);
                       if (!change) return;
                       change(built.objects);
                       // Each installer has an `objects` member of its own, so an edit to
                       // `built.objects` reaches neither until it is assigned. Assigning just one
                       // would leave the other working from the unedited references.
                       installers.GetComponent<ExploreEndGameWindowInstaller>()->objects = built.objects;
                       installers.GetComponent<ExploreEndGameWindowAnimationsInstaller>()->objects =
                           built.objects;
                     },
                 .localizationTable = "Game.xlsx - ExploreEndWindow",
                 .adsReady = adsReady});
  }

  // Dereferenced unchecked, so it needs a build whose window installer bound its parts. The
  // missing-reference test resolves pointers and compares them with null instead.
  ExploreEndGameWindowModel& Model() { return *Resolve<ExploreEndGameWindowModel>(); }
  void Show(const ExploreEndGameWindowConfig& c) { Resolve<IExploreEndGameWindow>()->ShowEndGameWindow(c); }
  // The star count picks the buttons: with 0 the win view offers Easy alone, from 1 on it offers
  // Hard as well.
  static ExploreEndGameWindowConfig Won(int easyStars) {
    ExploreEndGameWindowConfig c;
    c.IsLevelExplored = true;
    c.EasyStarsCount = easyStars;
    c.SkipPrice = 5;
    return c;
  }
  // IsLevelExplored keeps its default, which the tests rely on being false: a replay from this
  // config is expected to carry false.
  static ExploreEndGameWindowConfig Lost() {
    ExploreEndGameWindowConfig c;
    c.SkipPrice = 5;
    return c;
  }
  // Frames until the entrance has ended, in seconds.
  double EntranceSeconds() {
    int frames = 0;
    // The cap of 300 frames, 5 s, turns an entrance that does not end into a failed comparison
    // instead of a hang. Time counts from this call, not from Show, so a test that has already
    // stepped frames must add them.
    while (!Model().IsAnimationEnded() && frames < 5 * 60) {
      Frame();
      ++frames;
    }
    return frames / 60.0;
  }
  void SavePicture(const char* name) { EndWindowFixture::SavePicture(name, {0.1f, 0.15f, 0.25f, 1}); }
  static ScreenCheck Screen() { return EndWindowFixture::Screen(kExploreEndWindowDecorations); }

  RecordingExploreSceneLoading loading;
  FixedItemSprites items;
  // Reassigned by each Build, so pointers copied out of it earlier describe the previous window.
  ExploreEndGameWindowBuilt built;
};

TEST_F(ExploreEndGameWindowTest, AWinOffersEasyAloneOrEasyOrHardByTheEasyStarsAndNeverReplay) {
  struct Case {
    int easyStars;
    bool hardShown;
  };
  // 0 and 1 stand on either side of the limit for Hard; 3 shows that more stars keep it, so the
  // rule is "at least one" and not "exactly one".
  for (Case c : {Case{0, false}, Case{1, true}, Case{3, true}}) {
    SCOPED_TRACE(c.easyStars);
    Build();
    Show(Won(c.easyStars));
    const auto& o = built.objects;
    EXPECT_TRUE(o.easyButtonObject->activeSelf());
    EXPECT_EQ(o.orTextObject->activeSelf(), c.hardShown);
    EXPECT_EQ(o.hardButtonObject->activeSelf(), c.hardShown);
    EXPECT_FALSE(o.replayButtonObj->activeSelf());
    EXPECT_FLOAT_EQ(o.continueButtonTextRect->offsetMin().x, 0.f) << "continue reaches over replay's place";
    EXPECT_EQ(o.exploredItemImage->sprite(), items.feather) << "the current item's picture";
    EXPECT_EQ(items.asked, std::vector<TickleItem>{TickleItem::Feather});
    // The double survives the rebuild. Without clearing, the second case would find two entries
    // where one request is expected.
    items.asked.clear();
  }
}

TEST_F(ExploreEndGameWindowTest, TheWinEntranceLasts2SecondsAndItsFourthGroupStartsWhileTheTitleStillScales) {
  Build();
  const auto& o = built.objects;
  // Scale and position are taken before Show, which moves the panel 1000 up and sets the title
  // scaling; the later checks compare with this laid-out state.
  const engine::Vector3 titleScale = o.congratulationsTextRect->localScale();
  const engine::Vector2 panel = o.winEndGameWindowRect->anchoredPosition();
  Show(Won(0));
  EXPECT_FLOAT_EQ(o.winEndGameWindowRect->anchoredPosition().y, panel.y + 1000) << "the panel starts above";
  EXPECT_FLOAT_EQ(o.winPresetCanvasGroup->alpha(), 0.f);
  Seconds(1.0);
  EXPECT_FLOAT_EQ(o.winEndGameWindowRect->anchoredPosition().y, panel.y) << "dropped in by 1 s";
  EXPECT_EQ(Sounds("GameWinSound"), 1) << "the title's sound as the third group starts";

  // The shadow ends the third group at 1.5 s; the hint fades in while the title scales on.
  Seconds(0.55);
  auto* hint = o.winPresetAlphaGraphics[0];
  EXPECT_GT(hint->color().a, 0.f);
  EXPECT_NE(o.congratulationsTextRect->localScale(), titleScale) << "the title scales for 1 s";
  EXPECT_FALSE(Model().IsAnimationEnded());
  const double rest = EntranceSeconds();
  // The 1.55 s already stepped are added back: about 0.45 s should be left, making 2.0 s, within
  // two frames or 0.033 s.
  EXPECT_NEAR(1.55 + rest, 2.0, 2.0 / 60);
  EXPECT_EQ(o.congratulationsTextRect->localScale(), titleScale);
  EXPECT_FLOAT_EQ(hint->color().a, 1.f);
  EXPECT_FLOAT_EQ(o.easyTextUnderlineRect->offsetMax().x, 0.f);
  // Still one: the rest of the entrance must not play the title's sound again.
  EXPECT_EQ(Sounds("GameWinSound"), 1);
}

TEST_F(ExploreEndGameWindowTest, WithoutGraphicsToFadeTheWinUnderlinesEndTheThirdGroup) {
  Build([](ExploreEndGameWindowObjects& o) { o.winPresetAlphaGraphics.clear(); });
  Show(Won(0));
  // With nothing to fade, the entrance ends where its third group does, half a second before the
  // full 2.0 s. An emptied win list still installs, unlike an emptied lose list.
  EXPECT_NEAR(EntranceSeconds(), 1.5, 2.0 / 60);
}

TEST_F(ExploreEndGameWindowTest, TheLoseEntranceLasts2_5SecondsThenOffersTheSecondChanceWhenAnAdIsReady) {
  for (bool adsReady : {false, true}) {
    SCOPED_TRACE(adsReady);
    Build({}, adsReady);
    const auto& o = built.objects;
    Show(Lost());
    EXPECT_TRUE(o.replayButtonObj->activeSelf());
    EXPECT_TRUE(o.skipExploreButtonObj->activeSelf()) << "the skip shows as laid out";
    // Checked before any frame runs: even with an ad ready, the button must stay hidden until the
    // entrance has ended.
    EXPECT_FALSE(o.adButtonObj->activeSelf());
    EXPECT_NEAR(EntranceSeconds(), 2.5, 2.0 / 60);
    EXPECT_EQ(o.adButtonObj->activeSelf(), adsReady);
    EXPECT_FLOAT_EQ(o.lightingImage->fillAmount(), 1.f);
    EXPECT_FLOAT_EQ(o.continueButtonFillRect->offsetMax().y, 0.f) << "the continue button is filled";
    // Expecting one in both rounds relies on the sound count starting afresh with each Build.
    EXPECT_EQ(Sounds("GameLoseSound"), 1);
  }
}

TEST_F(ExploreEndGameWindowTest, ResettingTheLoseSequenceTakesTheLoseViewOffTheScreen) {
  Build();
  const auto& o = built.objects;
  const engine::Vector2 panel = o.loseEndGameWindowRect->anchoredPosition();
  Show(Lost());
  // Just past the 2.5 s entrance, so the reset starts from a fully shown view.
  Seconds(2.6);
  // No frame runs between the reset and the checks, so the view has to be gone at once and not
  // fade out.
  Resolve<AnimationTweenSequence>(Names::ShowLoseEndGameWindowTweener)->ResetTweenModels();
  EXPECT_FLOAT_EQ(o.loseEndGameWindowRect->anchoredPosition().y, panel.y + 1000);
  for (engine::CanvasGroup* g : {o.losePresetCanvasGroup, o.backgroundCanvasGroup, o.undersideCanvasGroup})
    EXPECT_FLOAT_EQ(g->alpha(), 0.f);
  EXPECT_FLOAT_EQ(o.youFailTextRect->localScale().x, 0.f);
  EXPECT_FLOAT_EQ(o.magnifierRect->localScale().x, 0.f);
  EXPECT_FLOAT_EQ(o.lightingImage->fillAmount(), 0.f);
}

TEST_F(ExploreEndGameWindowTest, ButtonsAnswerOnlyOnceTheEntranceEndedAndNotWhileARequestIsPending) {
  Build();
  Show(Won(2));
  auto& m = Model();
  // No frame has run since Show, so all three calls fall inside the entrance and must be dropped,
  // not kept for later.
  m.StartEasyGameHandler();
  m.StartHardGameHandler();
  m.QuitGame();
  EXPECT_TRUE(loading.tickleStarts.empty());
  EXPECT_EQ(loading.quits, 0);
  // The win entrance takes 2.0 s; 0.1 s more clears the tolerance.
  Seconds(2.1);

  m.StartHardGameHandler();
  ASSERT_EQ(loading.tickleStarts.size(), 1u);
  EXPECT_EQ(loading.tickleStarts[0], (std::pair{TickleGameMode::Hard, true}))
      << "the explored flag is handed on";
  m.StartEasyGameHandler();
  m.ReplayLevel();
  m.QuitGame();
  EXPECT_EQ(loading.tickleStarts.size(), 1u) << "busy while the start is pending";
  EXPECT_TRUE(loading.replays.empty());
  EXPECT_EQ(loading.quits, 0);

  // Calls the callback the double kept from the Hard start, as the service would on a refusal.
  // Until then the window counts as busy.
  loading.failure();  // not enough energy, say
  EXPECT_FALSE(m.IsBusy());
  m.StartEasyGameHandler();
  ASSERT_EQ(loading.tickleStarts.size(), 2u);
  EXPECT_EQ(loading.tickleStarts[1], (std::pair{TickleGameMode::Easy, true}));
  loading.failure();
  // A quit passes no callbacks, so nothing can end the busy state it causes: of these three calls
  // only the first reaches the service.
  m.QuitGame();
  m.QuitGame();
  m.ReplayLevel();
  EXPECT_EQ(loading.quits, 1);
  EXPECT_TRUE(loading.replays.empty()) << "nothing clears a pending quit";
}

TEST_F(ExploreEndGameWindowTest, ALostGameReplaysUnexploredAndAFailedReplayFreesTheButtons) {
  Build();
  Show(Lost());
  Seconds(2.6);
  Model().ReplayLevel();
  // Dropped, as the first replay is still unanswered; hence a single entry below.
  Model().ReplayLevel();
  ASSERT_EQ(loading.replays, std::vector<bool>{false});
  loading.failure();
  Model().ReplayLevel();
  EXPECT_EQ(loading.replays.size(), 2u);
}

TEST_F(ExploreEndGameWindowTest, AMissingReferenceIsLoggedByNameAndNothingIsBound) {
  struct Case {
    std::function<void(ExploreEndGameWindowObjects&)> change;
    const char* line;
  };
  // The lines are matched literally, and the name logged is not always the field's: adButtonObj is
  // logged as 'adButtonsObj'. The win graphics have a presence flag beside the list, and clearing
  // the flag is what counts as null.
  const Case cases[] = {
      {[](auto& o) { o.easyButtonObject = nullptr; },
       "Err|ExploreEndGameWindowInstaller: CheckDependencies 'easyButtonObject' is null!"},
      {[](auto& o) { o.adButtonObj = nullptr; },
       "Err|ExploreEndGameWindowInstaller: CheckDependencies 'adButtonsObj' is null!"},
      {[](auto& o) { o.exploredItemImage = nullptr; },
       "Err|ExploreEndGameWindowInstaller: CheckDependencies 'exploredItemImage' is null!"},
      {[](auto& o) { o.congratulationsTextRect = nullptr; },
       "Err|ExploreEndGameWindowAnimationsInstaller: CheckDependencies 'congradulationsTextRect' is null!"},
      {[](auto& o) { o.hasWinPresetAlphaGraphics = false; },
       "Err|ExploreEndGameWindowAnimationsInstaller: CheckDependencies 'winPresetAlphaGraphics' is null!"},
      {[](auto& o) { o.losePresetAlphaGraphics.clear(); },
       "Err|ExploreEndGameWindowAnimationsInstaller: CheckDependencies 'losePresetAlphaGraphics' is empty!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Clears the lines of earlier cases, so the count of 1 belongs to this build.
    CustomLogger::Reset();
    Build(c.change, false);
    EXPECT_EQ(Logged(c.line), 1);
    const bool windowBound = Resolve<IExploreEndGameWindow>() != nullptr;
    const bool animationsBound =
        Resolve<AnimationTweenSequence>(Names::ShowWinEndGameWindowTweener) != nullptr;
    // Two bools that differ mean exactly one installer bound its parts. Without easyButtonObject
    // that is false against true, without congratulationsTextRect true against false; the logged
    // line tells which one refused.
    EXPECT_NE(windowBound, animationsBound) << "only the installer missing a reference binds nothing";
  }
}

TEST_F(ExploreEndGameWindowTest, WithoutACarriedModelTheWindowWarnsAndIsBoundAllTheSame) {
  Build({}, false);
  EXPECT_EQ(Logged("Warn|ExploreEndGameWindowInstaller: BindEndGameWindowMVC no carried explore game model"),
            1);
  // The other tests build with the same bindings and show the window, so binding must not depend
  // on the carried model.
  EXPECT_NE(Resolve<IExploreEndGameWindow>(), nullptr);
}

TEST_F(ExploreEndGameWindowTest, BothViewsAreDrawnWholeInEnglishAndRussianAndTheirButtonsPressWhereDrawn) {
  struct Shot {
    ExploreEndGameWindowConfig config;
    const char* language;
    const char* file;
    std::vector<std::string> texts;
    // Pressed in this order. QuitButton has to come last, since a pending quit blocks every later
    // press.
    std::vector<const char*> buttons;
  };
  // Each press is answered by a request (a tickle start, replay or quit) or, for the second
  // chance, by an ad asked for; a refused request frees the buttons for the next press.
  const Shot shots[] = {
      {Won(1),
       "EN",
       "explore_end_window_win.png",
       {"Well remembered!", "Now tickle her with it", "Easy", "or", "Hard", "Continue"},
       {"EasyButton", "HardButton", "QuitButton"}},
      {Won(0),
       "RU",
       "explore_end_window_win_ru.png",
       {"Отличная память!", "Лёгкий", "Дальше"},
       {"EasyButton"}},
      {Lost(),
       "EN",
       "explore_end_window_lose.png",
       {"Out of attempts", "Remember the cards", "+1 attempt for an ad", "Skip the level", "Replay",
        "Continue"},
       {"ReplayButton", "SecondChanceButton"}},
      {Lost(),
       "RU",
       "explore_end_window_lose_ru.png",
       {"Попытки закончились", "+1 попытка за рекламу", "Пропустить уровень", "Ещё раз", "Дальше"},
       {"ReplayButton"}},
  };
  for (const Shot& shot : shots) {
    SCOPED_TRACE(shot.file);
    Build();
    Resolve<LocalizationService>()->SetCurrentLanguageAbbriviature(shot.language);
    Show(shot.config);
    // Longer than both entrances, 2.0 s for a win and 2.5 s for a loss; earlier the picture would
    // be half faded and the buttons would not answer.
    Seconds(2.7);
    ScreenCheck screen = Screen();
    screen.Render();
    EXPECT_TRUE(screen.Problems().empty()) << screen.Describe();
    screen.ExpectTexts(shot.texts);
    SavePicture(shot.file);
    for (const char* name : shot.buttons) {
      SCOPED_TRACE(name);
      // Counts are taken before each press, so the checks measure this press alone and not those
      // before it.
      const int clicks = Sounds("DefaultClickSound");
      const int requests = loading.Requests();
      const int adCalls = static_cast<int>(ads->Calls().size());
      ASSERT_TRUE(screen.Press(name, [&] { Frame(); }));
      EXPECT_EQ(Sounds("DefaultClickSound"), clicks + 1);
      // The view compares characters; two `const char*` would compare addresses.
      if (std::string_view(name) == "SecondChanceButton") {
        EXPECT_GT(static_cast<int>(ads->Calls().size()), adCalls) << "the ad was asked for";
        ASSERT_TRUE(engine::testing::WatchAdToItsEnd([&] { Frame(); }));
      } else
        EXPECT_EQ(loading.Requests(), requests + 1);
      // The callback is emptied before it runs, so it cannot be called a second time after a press
      // that sets none, such as the second chance following a replay.
      if (loading.failure) std::exchange(loading.failure, nullptr)();
    }
    // Holds for the English win alone: Easy, then Hard, both with the explored flag.
    if (shot.config.IsLevelExplored && shot.buttons.size() > 1)
      EXPECT_EQ(loading.tickleStarts, (std::vector<std::pair<TickleGameMode, bool>>{
                                          {TickleGameMode::Easy, true}, {TickleGameMode::Hard, true}}));
    // Assigned in place, so the next Build binds the same address with empty records.
    loading = {};
  }
}

}  // namespace
}  // namespace tickle::testing
