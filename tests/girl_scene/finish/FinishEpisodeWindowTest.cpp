// The finish-episode window over a scene of its own: the stars written when the modules are loaded
// (or at once after), the next-episode button absent in the last episode, one press per scene load
// with the menu's recovery carrier it leaves, and Continue hiding the window.
#include <gtest/gtest.h>

#include "core/definitions/CommonDefinitions.h"
#include "core/records/SceneSignature.h"
#include "delivery/transfers/Transfers.h"
#include "engine/render/Offscreen.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "girl_scene/finish/FinishEpisodeWindow.h"
#include "hub/levels/LevelsInfo.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/ScreenCheck.h"
#include "ui/localization/FontsLoader.h"
#include "ui/localization/LocalizationService.h"
#include "ui/localization/LocalizationServiceInstaller.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle {
namespace {

using Ids = CommonDefinitions::CustomSignalIDs;

// Binds the signals that the window, the language service and the tests share. Each id gets one
// cached instance, so a signal fired through the fixture's `Signal` is the one the scene's objects
// were given.
class SignalsInstaller : public engine::MonoInstaller {
 public:
  void InstallBindings(engine::Container& c) override {
    for (auto id : {Ids::LevelsStarsInfoRecieved, Ids::SceneModulesLoaded, Ids::LocalizationLoaded})
      c.Bind<CustomSignal>().WithId(std::string(id)).AsCached();
    c.Bind<CustomSignal>().WithId("PlaySound").AsCached();
  }
};

class FinishEpisodeWindowTest : public engine::testing::EngineFixture {
 protected:
  // The episode goes in before the scene is loaded, because building the window depends on it:
  // after `Load(4)` the next-episode button is already inactive. The closing tick gives the new
  // scene its first frame.
  void Load(int episode) {
    SceneSignature::SetEpisode(episode);
    engine::Scenes().RegisterScene("GirlScene", [](engine::Scene& s) {
      SceneCanvasObjects canvas = BuildSceneCanvas(s);
      auto& installers = s.CreateObject("Installers");
      installers.AddComponent<SignalsInstaller>();
      // Static because the installer keeps plain pointers to both configs, which must still be
      // valid long after this lambda has returned.
      static LanguagesFontsConfig basic = LanguagesFontsConfig::Basic(),
                                  advanced = LanguagesFontsConfig::Advanced();
      auto& localization = installers.AddComponent<LocalizationServiceInstaller>();
      localization.languageBasicFonts = &basic;
      localization.languageAdvancedFonts = &advanced;
      BuildFinishEpisodeWindow(canvas.workspace->gameObject(), installers);
    });
    engine::Scenes().LoadScene("GirlScene");
    Tick();
  }
  // The episode is static state, so it is cleared here or the next test would start with it.
  void TearDown() override {
    SceneSignature::Reset();
    EngineFixture::TearDown();
  }
  engine::Container& Scene() { return engine::Scenes().GetActiveScene().Container(); }
  // Null when nothing is bound under the id. The tests use the result directly, so an id has to be
  // listed in `SignalsInstaller` first.
  CustomSignal* Signal(std::string_view id) { return Scene().TryResolve<CustomSignal>(std::string(id)); }
  template <class T>
  T* Named(const std::string& name) {
    // `true` takes in inactive objects as well. Without it the last episode's next-episode button
    // could not be found and checked for being off.
    for (auto* c : engine::FindObjectsOfType<T>(true))
      if (c->gameObject().name() == name) return c;
    return nullptr;
  }
  // Runs the click handlers directly, without a touch or a raycast, so a press arrives even while
  // the window is still moving. Whether it has an effect is then up to the window alone.
  void Press(const std::string& name) { Named<engine::Button>(name)->onClick.Invoke(); }
  FinishEpisodeWindowModel* Model() { return Scene().TryResolve<FinishEpisodeWindowModel>(); }
  std::vector<MenuSceneRecoveryTransfer*> Transfers() {
    return engine::FindObjectsOfType<MenuSceneRecoveryTransfer>(true);
  }
  // The order of the arguments is part of the signal: the table first, then the highest number of
  // stars, which becomes the part after the slash.
  void Stars(LevelsStarsInfo table, int max) {
    Signal(Ids::LevelsStarsInfoRecieved)->Invoke(SignalArgs{table, max});
  }
};

TEST_F(FinishEpisodeWindowTest, TheStarsAreWrittenOnceTheModulesAreLoaded) {
  Load(2);
  // Both numbers of every entry count: 3 + 2 + 1 + 0 = 6 of 72. The text stays empty for now,
  // since the modules have not been reported as loaded.
  Stars({{GirlAreaName::ArmpitsArea, {{0, "3|2"}, {1, "1|0"}}}}, 72);
  EXPECT_EQ(Named<engine::Text>("EarnedStarsText")->text(), "");
  Signal(Ids::SceneModulesLoaded)->Invoke();
  EXPECT_EQ(Named<engine::Text>("EarnedStarsText")->text(), "6/72");
  // After the modules: at once.
  Stars({{GirlAreaName::ArmpitsArea, {{0, "3|3"}}}}, 72);
  // A new table stands on its own: 3 + 3 = 6. Adding it to the earlier one would read 12/72.
  EXPECT_EQ(Named<engine::Text>("EarnedStarsText")->text(), "6/72");
  EXPECT_EQ(Model()->EarnedStars(), "6/72");
}

TEST_F(FinishEpisodeWindowTest, ShowingTwicePlaysOnceAndOnlyTheFirstPressActs) {
  Load(2);
  auto* window = Scene().TryResolve<IFinishEpisodeWindow>();
  ASSERT_NE(window, nullptr);
  auto* group =
      Named<engine::RectTransform>("FinishEpisodeWindow")->gameObject().GetComponent<engine::CanvasGroup>();
  window->ShowWindow();
  // The second call arrives before a single frame has passed, so it meets a window that has only
  // begun to show.
  window->ShowWindow();
  TickSeconds(1.5);
  EXPECT_TRUE(Model()->IsWindowVisible());
  EXPECT_EQ(group->alpha(), 1.f);
  EXPECT_TRUE(group->blocksRaycasts());
  // Only this press may leave a carrier. The next two would ask for the collection and for hiding,
  // and the checks below show that neither happened.
  Press("NextEpisodeButton");
  Press("ToCollectionButton");
  Press("ContinueButton");
  auto transfers = Transfers();
  ASSERT_EQ(transfers.size(), 1u);
  EXPECT_EQ(transfers[0]->RecoveryControllerType(), MenuSceneControllerType::GirlScreen);
  // The current episode is 2, so the next one is 2 + 1 = 3. No area is named, which sets this
  // request apart from one for the collection.
  EXPECT_EQ(transfers[0]->EpisodeNumber(), 3);
  EXPECT_EQ(transfers[0]->CollectionGirlArea(), GirlAreaName::None);
  EXPECT_TRUE(Model()->IsWindowVisible()) << "Continue after a first press does nothing";
}

TEST_F(FinishEpisodeWindowTest, ToCollectionAsksForThisEpisodesCollectionOnTheArmpits) {
  Load(2);
  Scene().TryResolve<IFinishEpisodeWindow>()->ShowWindow();
  // No frame passes between the show and this press: the button works from the moment the window
  // is asked for.
  Press("ToCollectionButton");
  auto transfers = Transfers();
  ASSERT_EQ(transfers.size(), 1u);
  EXPECT_EQ(transfers[0]->EpisodeNumber(), 2);
  EXPECT_EQ(transfers[0]->CollectionGirlArea(), GirlAreaName::ArmpitsArea);
}

TEST_F(FinishEpisodeWindowTest, TheLastEpisodeHasNoNextEpisodeAndContinueHidesTheWindow) {
  Load(4);
  // Checked before the window is shown, so the button is already off when the player first sees
  // the window.
  EXPECT_FALSE(Named<engine::Button>("NextEpisodeButton")->gameObject().activeSelf());
  Scene().TryResolve<IFinishEpisodeWindow>()->ShowWindow();
  TickSeconds(1.5);
  Press("ContinueButton");
  TickSeconds(1.5);
  EXPECT_FALSE(Model()->IsWindowVisible());
  auto* group =
      Named<engine::RectTransform>("FinishEpisodeWindow")->gameObject().GetComponent<engine::CanvasGroup>();
  EXPECT_EQ(group->alpha(), 0.f);
  // Transparency alone would leave an unseen window catching the touches meant for the scene below
  // it.
  EXPECT_FALSE(group->blocksRaycasts());
  EXPECT_TRUE(Transfers().empty());
}

// The window comes in as drawn: the card drops in over its underside, the ribbons fill to half,
// the congratulations sound once, the candies fall into place; then it reads whole.
TEST_F(FinishEpisodeWindowTest, TheShownWindowComesInAndReadsWellOnScreen) {
  struct Case {
    bool russian;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {false, {"Congratulations!", "Episode 1 complete!", "6/96", "Next episode", "Collection", "Continue"}},
      {true, {"Поздравляем!", "6/96"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.russian ? "Russian" : "English");
    // Each language needs a fresh engine. The first case uses the one the test framework set up;
    // the second replaces it by hand, and the framework tears that one down at the end.
    if (c.russian) {
      TearDown();
      SetUp();
    }
    // Written before `Load`, so the language service finds its language when it starts: 1 gives
    // the Russian texts, 0 the English.
    engine::PlayerPrefs::SetInt(LocalizationService::LanguagePrefsKey, c.russian ? 1 : 0);
    Load(1);
    auto* localization = Scene().TryResolve<LocalizationService>();
    ASSERT_NE(localization, nullptr);
    // At most 60 frames: if the fonts or texts never finish loading, the text checks below fail
    // and the test does not hang.
    for (int i = 0; i < 60 && localization->GetLoadProgress() < 1.f; ++i) Tick();
    // The reverse order of the first test: the modules are ready, so the stars that follow are
    // written at once.
    Signal(Ids::SceneModulesLoaded)->Invoke();
    Stars({{GirlAreaName::ArmpitsArea, {{0, "3|3"}}}}, 96);
    int winSounds = 0;
    // Other sounds use the same signal, so only those whose first argument is the win sound are
    // counted. The handler writes to `winSounds` by reference and is therefore held in the same
    // scope.
    auto sounds = Signal("PlaySound")->Subscribe(CustomDelegate([&](const SignalArgs& a) {
      if (const auto* key = a.Get<std::string>(0); key && *key == "GameWinSound") ++winSounds;
    }));
    auto y = [&](const char* name) { return Named<engine::RectTransform>(name)->anchoredPosition().y; };
    auto fill = [&](const char* name) { return Named<engine::Image>(name)->fillAmount(); };
    Scene().TryResolve<IFinishEpisodeWindow>()->ShowWindow();
    TickSeconds(0.1);
    // The candies start high over their places and the ribbons empty.
    EXPECT_GT(y("BackgroundCandies"), 500);
    EXPECT_GT(y("ForegroundCandies"), 200);
    EXPECT_LT(fill("LeftRibbon"), 0.5f);
    TickSeconds(1.5);
    EXPECT_EQ(winSounds, 1);
    // An offset of 0 is the candies' resting place; half a unit is allowed for the end of the
    // movement.
    EXPECT_NEAR(y("BackgroundCandies"), 0, 0.5);
    EXPECT_NEAR(y("ForegroundCandies"), 0, 0.5);
    for (const char* ribbon : {"LeftRibbon", "RightRibbon", "LeftRibbonShadow", "RightRibbonShadow"})
      EXPECT_FLOAT_EQ(fill(ribbon), 0.5f) << ribbon;
    EXPECT_FLOAT_EQ(
        Named<engine::RectTransform>("FinishEpisodeUnderside")->gameObject().GetComponent<engine::CanvasGroup>()->alpha(),
        1.f);
    engine::testing::ScreenCheck screen;
    screen.Render();
    EXPECT_TRUE(screen.Problems().empty()) << screen.Describe();
    screen.ExpectTexts(c.texts);
    engine::OffscreenRenderer renderer(960, 540);
    // The picture is only for looking at. Where no offscreen renderer can be had it is left out,
    // and the checks still count.
    if (renderer.ok()) {
      engine::Canvas::ForceUpdateCanvases();
      renderer.Render();
      renderer.SavePng(engine::testing::PictureDir("girl_scene") /
                       (c.russian ? "girl_scene_finish_window_ru.png" : "girl_scene_finish_window.png"));
    }
    ASSERT_TRUE(screen.Press("ContinueButton", [&] { Tick(); }));
    // The model turns invisible with the press itself, while the hiding is still being played: the
    // candies are on their way down 0.3 seconds later.
    EXPECT_FALSE(Model()->IsWindowVisible());
    // The candies go down with the hide.
    TickSeconds(0.3);
    EXPECT_LT(y("BackgroundCandies"), -100);
  }
}

}  // namespace
}  // namespace tickle
