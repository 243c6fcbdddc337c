// The pause window's repeat of the tutorial through the real window and popup: the explore
// tutorial's dialog declined hands the window back; accepted, the explore tutorial's switch
// starts; the tickle tutorial without its loader is logged and hands the window back too.

#include "games/tutorial/TutorialRepeater.h"

#include <gtest/gtest.h>

#include "core/records/SceneSignature.h"
#include "engine/tween/Tween.h"
#include "games/common/layout/GamePauseLayout.h"
#include "scene_switch/TutorialSceneLoading.h"
#include "tests/games/support/RecordingGameSceneLoading.h"
#include "tests/online/support/OnlineFixture.h"
#include "tests/support/ScreenCheck.h"
#include "ui/input/InputSystemInstaller.h"
#include "ui/localization/FontsLoader.h"
#include "ui/localization/LocalizationService.h"
#include "ui/localization/LocalizationServiceInstaller.h"
#include "ui/popups/PopupBuilder.h"
#include "ui/scene/SceneCanvas.h"

namespace tickle::testing {
namespace {

using engine::testing::ScreenCheck;

// Loads a small explore game scene holding the real pause window and checks what its tutorial
// button leaves behind. Build fills SceneSignature, registers the scene with the repeater, window
// and popup in it, loads it and fires SceneModulesLoaded. Press then finds a drawn panel by name
// and touches its centre, and the tests read the outcome from the pause model, the time scale and
// the log. SceneSignature, the loaded scene and both time scales are global, so TearDown puts them
// back before the next test.
class RepeaterServices : public engine::MonoInstaller {
 public:
  // Has to be set before InstallBindings runs. It points at the fixture's recorder, which this
  // installer does not own.
  IGameSceneLoading* loading = nullptr;
  // False leaves IExploreGameTutorialLoader unbound. No tickle loader is bound here in either
  // case.
  bool exploreLoader = true;
  void InstallBindings(engine::Container& c) override {
    for (const char* id :
         {"LocalizationLoaded", "PlaySound", "OnGamePause", "OnGameEnded", "SceneModulesLoaded"})
      c.Bind<CustomSignal>().WithId(id).AsCached();
    c.Bind<IGameSceneLoading>().FromInstance(loading);
    c.Bind<IGameTutorialRepeater>().To<PauseWindowTutorialRepeater>().AsSingle();
    c.Bind<SceneSelfCleaner>().AsSingle();
    c.Bind<LoginSceneLoadingManager>().AsSingle();
    if (exploreLoader)
      c.Bind<ExploreGameTutorialLoadingManager, IExploreGameTutorialLoader>()
          .To<ExploreGameTutorialLoadingManager>()
          .AsSingle();
  }
};

class TutorialRepeaterTest : public OnlineFixture {
 protected:
  void TearDown() override {
    // The empty scene replaces the game scene while the recorder and font configs that it points
    // to still exist as fixture members. The time scales follow because a test may end with the
    // game still paused.
    engine::Scenes().LoadScene("Empty");
    Tick();
    SceneSignature::Reset();
    engine::SetTimeScale(1);
    engine::Tweens().SetTimeScale(1);
    OnlineFixture::TearDown();
  }
  void Build(GameMode mode, bool exploreLoader = true) {
    // Written before the load, so whatever reads the signature while the scene starts finds the
    // mode under test.
    SceneSignature::SetEpisode(1);
    SceneSignature::SetArea(2);
    SceneSignature::SetItem(3);
    SceneSignature::SetGameMode(mode);
    engine::Scenes().RegisterScene("Empty", [](engine::Scene& s) { s.CreateObject("Nothing"); });
    // The scene keeps this name for a tickle run too: the mode in SceneSignature, not the scene,
    // picks which tutorial the button asks for.
    engine::Scenes().RegisterScene("ExploreGameScene", [this, exploreLoader](engine::Scene& s) {
      SceneCanvasObjects canvas = BuildSceneCanvas(s);
      auto& installers = s.CreateObject("Installers");
      auto& services = installers.AddComponent<RepeaterServices>();
      services.loading = &loading;
      services.exploreLoader = exploreLoader;
      installers.AddComponent<InputSystemInstaller>();
      auto& localization = installers.AddComponent<LocalizationServiceInstaller>();
      localization.languageBasicFonts = &basicFonts;
      localization.languageAdvancedFonts = &advancedFonts;
      built = BuildGamePauseWindow(canvas.workspace->gameObject(), installers);
      BuildPopupCanvas(s, canvas);
    });
    engine::Scenes().LoadScene("ExploreGameScene");
    Tick();
    // Resolve's result is used here without a null check, so the signal is fired only after the
    // load and a tick have put the new scene in place.
    Resolve<CustomSignal>("SceneModulesLoaded")->Invoke();
    for (int i = 0; i < 6; ++i) Tick();
  }
  template <class T>
  T* Resolve(std::string_view id = {}) {
    return engine::Scenes().GetActiveScene().Container().TryResolve<T>(id);
  }
  // Presses the panel drawn for the object named `name`, through the real input.
  bool Press(const std::string& name) {
    for (int i = 0; i < 40; ++i) Tick();  // windows finish their fades
    ScreenCheck screen;
    screen.Render();
    // The path has to end in "/" plus the name, so "YesButton" matches ".../YesButton" but not
    // ".../YesButton/Text". The size test keeps the subtraction from wrapping around on shorter
    // paths, and the alpha limit skips panels that are still fading.
    for (const auto& g : screen.record().graphics)
      if (g.drawn && g.alpha > 0.9f && g.path.size() >= name.size() + 1 &&
          g.path.compare(g.path.size() - name.size() - 1, std::string::npos, "/" + name) == 0) {
        ScreenCheck::PressAt({g.box.x + g.box.width / 2, g.box.y + g.box.height / 2}, [&] { Tick(); });
        return true;
      }
    ADD_FAILURE() << name << " is not drawn";
    return false;
  }
  GamePauseModel& Model() { return *Resolve<GamePauseModel>(); }
  float WindowAlpha() const { return built.window->GetComponent<engine::CanvasGroup>()->alpha(); }

  LanguagesFontsConfig basicFonts = LanguagesFontsConfig::Basic();
  LanguagesFontsConfig advancedFonts = LanguagesFontsConfig::Advanced();
  RecordingGameSceneLoading loading;
  GamePauseWindowBuilt built;
};

TEST_F(TutorialRepeaterTest, DecliningTheExploreTutorialHandsThePauseWindowBack) {
  Build(GameMode::Explore);
  ASSERT_TRUE(Press("PauseButton"));
  ASSERT_TRUE(Press("TutorialButton"));
  EXPECT_FALSE(Model().IsInteractable());
  ASSERT_TRUE(Press("NoButton"));
  EXPECT_TRUE(Model().IsInteractable());
  EXPECT_FLOAT_EQ(engine::TimeScale(), 0.f) << "still paused, as it was";
  // The window answers again: resume closes it and time runs.
  ASSERT_TRUE(Press("ResumeButton"));
  // Closing is a fade, so alpha and time scale are read only after it has had sixty ticks to
  // finish.
  for (int i = 0; i < 60; ++i) Tick();
  EXPECT_FLOAT_EQ(WindowAlpha(), 0.f);
  EXPECT_FLOAT_EQ(engine::TimeScale(), 1.f);
}

TEST_F(TutorialRepeaterTest, AcceptingTheExploreTutorialStartsItsSwitchForTheGamesSelection) {
  Build(GameMode::Explore);
  ASSERT_TRUE(Press("PauseButton"));
  ASSERT_TRUE(Press("TutorialButton"));
  ASSERT_TRUE(Press("YesButton"));
  // The scene has no loading screen: the switch says so and goes on unseen.
  EXPECT_EQ(Logged("LoadExploreGameTutorial 'loadingScreenController' is null"), 1);
  // The window stays locked because the switch now owns the screen; only a declined or failed
  // request gives it back.
  EXPECT_FALSE(Model().IsInteractable());
}

TEST_F(TutorialRepeaterTest, WithoutTheTutorialsLoaderTheRequestIsLoggedAndTheWindowHandedBack) {
  Build(GameMode::Tickle, /*exploreLoader=*/false);
  ASSERT_TRUE(Press("PauseButton"));
  ASSERT_TRUE(Press("TutorialButton"));
  // This path opens no yes/no dialog: the missing loader is noticed on the press itself, so
  // nothing has to be answered before the window is usable again.
  EXPECT_EQ(Logged("ShowTickleTutorialStarter failed, cuz 'tickleTutorialLoadingManager' is null!"), 1);
  EXPECT_TRUE(Model().IsInteractable());
}

}  // namespace
}  // namespace tickle::testing
