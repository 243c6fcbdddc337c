// The pause window in a game scene of its own: the start-up touches, the time-scale rule on every
// way out, restart and quit through the scene-loading interface, the toggles from the stored
// preferences, and the window as drawn.

#include "games/common/GamePauseWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "core/records/SceneSignature.h"
#include "engine/render/Offscreen.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/tween/Tween.h"
#include "games/common/layout/GamePauseLayout.h"
#include "tests/games/support/RecordingGameSceneLoading.h"
#include "tests/online/support/OnlineFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/ScreenCheck.h"
#include "ui/input/InputSystemInstaller.h"
#include "ui/localization/FontsLoader.h"
#include "ui/localization/LocalizationService.h"
#include "ui/localization/LocalizationServiceInstaller.h"
#include "ui/scene/SceneCanvas.h"
#include "ui/scene/UiArt.h"

namespace tickle::testing {
namespace {

using engine::testing::ScreenCheck;

// Records which mode was asked for and keeps the cancel callback without running it, so a test
// decides itself whether and when the tutorial is declined.
struct RecordingTutorial : IGameTutorialRepeater {
  std::vector<GameMode> asked;
  std::function<void()> cancel;
  void RepeatTutorial(GameMode mode, std::function<void()> onCancelled) override {
    asked.push_back(mode);
    cancel = std::move(onCancelled);
  }
};

// Gives the scene's container the signals and the recording doubles the pause window resolves. The
// three pointers are read when the bindings are installed, so the scene builder has to fill them
// in before that.
class PauseServices : public engine::MonoInstaller {
 public:
  IGameSceneLoading* loading = nullptr;
  IGameTutorialRepeater* tutorial = nullptr;
  IAnalyticsLogger* analytics = nullptr;
  void InstallBindings(engine::Container& c) override {
    // The five signals share one type, so the id alone tells them apart; Build and the cases
    // resolve them by these same strings.
    for (const char* id :
         {"LocalizationLoaded", "PlaySound", "OnGamePause", "OnGameEnded", "SceneModulesLoaded"})
      c.Bind<CustomSignal>().WithId(id).AsCached();
    c.Bind<IGameSceneLoading>().FromInstance(loading);
    c.Bind<IGameTutorialRepeater>().FromInstance(tutorial);
    c.Bind<IAnalyticsLogger>().FromInstance(analytics);
  }
};

class GamePauseWindowTest : public OnlineFixture {
 public:  // the cases' lambdas press and answer through it
  void SetUp() override {
    OnlineFixture::SetUp();
    // Build and TearDown load other scenes, and the fixture's owner object has to outlive those
    // loads.
    engine::DontDestroyOnLoad(owner->gameObject());
    // These values form the signature the cases expect, "E1Z2I3_Tickle_H": episode 1, area 2, item
    // 3, tickle mode, hard.
    SceneSignature::SetEpisode(1);
    SceneSignature::SetArea(2);
    SceneSignature::SetItem(3);
    SceneSignature::SetGameMode(GameMode::Tickle);
    SceneSignature::SetTickleGameMode(TickleGameMode::Hard);
  }
  void TearDown() override {
    // Leaves the game scene before the fixture is taken down. "Empty" is registered by Build, so a
    // case has to call Build at least once. The signature and the two time scales are global and
    // would carry over into the next test, for example a scale of 0 from a case that ended while
    // paused.
    engine::Scenes().LoadScene("Empty");
    Tick();
    SceneSignature::Reset();
    engine::SetTimeScale(1);
    engine::Tweens().SetTimeScale(1);
    OnlineFixture::TearDown();
  }

  // Builds the scene and runs its first frames, the start-up touches included.
  void Build(bool explored = false, bool freeplay = false) {
    engine::Scenes().RegisterScene("Empty", [](engine::Scene& s) { s.CreateObject("Nothing"); });
    // The builder runs at LoadScene and not here, so the two flags are captured by value. A case
    // may call Build several times; each call registers the scene again with its own flags.
    engine::Scenes().RegisterScene("TickleGameScene", [this, explored, freeplay](engine::Scene& s) {
      SceneCanvasObjects canvas = BuildSceneCanvas(s);
      auto& installers = s.CreateObject("Installers");
      auto& services = installers.AddComponent<PauseServices>();
      services.loading = &loading;
      services.tutorial = &tutorial;
      services.analytics = &analyticsLogger;
      installers.AddComponent<InputSystemInstaller>();
      auto& localization = installers.AddComponent<LocalizationServiceInstaller>();
      localization.languageBasicFonts = &basicFonts;
      localization.languageAdvancedFonts = &advancedFonts;
      built = freeplay ? BuildFreeplayPauseWindow(canvas.workspace->gameObject(), installers)
                       : BuildGamePauseWindow(canvas.workspace->gameObject(), installers);
      // The flag and the four switch callbacks are set while the scene is still being built, so
      // that the reports the toggles make at start-up also land in `switches`.
      built.installer->isLevelExplored = explored;
      built.installer->musicSwitch = [this](bool on) { switches.emplace_back("music", on); };
      built.installer->itemsSoundSwitch = [this](bool on) { switches.emplace_back("items", on); };
      built.installer->videoSoundSwitch = [this](bool on) { switches.emplace_back("video", on); };
      built.installer->interfaceSoundSwitch = [this](bool on) { switches.emplace_back("interface", on); };
    });
    engine::Scenes().LoadScene("TickleGameScene");
    Tick();
    Resolve<CustomSignal>("SceneModulesLoaded")->Invoke();  // as the starter does once the videos are ready
    Resolve<LocalizationService>()->UpdateLocalization({"Game.xlsx - PauseWindow"});
    // The recorders are attached before the six frames below, in which the start-up touches
    // happen; attached later, they would miss the opening and closing that the first case counts.
    pauses.Watch(*Resolve<CustomSignal>("OnGamePause"));
    sounds.Watch(*Resolve<CustomSignal>("PlaySound"));
    for (int i = 0; i < 6; ++i) Tick();
  }
  template <class T>
  T* Resolve(std::string_view id = {}) {
    // Looks in the active scene's container, so the answer changes with each Build; do not keep a
    // resolved pointer across a scene load.
    return engine::Scenes().GetActiveScene().Container().TryResolve<T>(id);
  }
  GamePauseModel& Model() { return *Resolve<GamePauseModel>(); }
  std::vector<bool> Pauses() const {
    std::vector<bool> out;
    // A fire whose first argument is not a bool is skipped, so the list can be shorter than
    // `pauses.fires`.
    for (const auto& f : pauses.fires)
      if (auto* b = f.Get<bool>(0)) out.push_back(*b);
    return out;
  }
  int Clicks() const {
    int n = 0;
    for (const auto& f : sounds.fires)
      if (auto* s = f.Get<std::string>(0); s && *s == "DefaultClickSound") ++n;
    return n;
  }
  // Presses the panel drawn for the object named `name`, through the real input.
  bool Press(const std::string& name) {
    Tick();  // the input sees a lifted finger go down again only a frame later
    ScreenCheck screen;
    screen.Render();
    // Matches the end of the path together with a leading slash: "ResumeButton" does not match an
    // object called "BigResumeButton", and "VideoSoundToggle/Switch" picks the child of one
    // particular toggle. The length test comes first because the unsigned subtraction would wrap
    // around on a shorter path. The first drawn match is pressed in the middle of its box.
    for (const auto& g : screen.record().graphics)
      if (g.drawn && g.path.size() >= name.size() + 1 &&
          g.path.compare(g.path.size() - name.size() - 1, std::string::npos, "/" + name) == 0) {
        ScreenCheck::PressAt({g.box.x + g.box.width / 2, g.box.y + g.box.height / 2}, [&] { Tick(); });
        return true;
      }
    // Marks the test as failed but does not stop it; a case that cannot go on without the press
    // wraps the call in ASSERT_TRUE.
    ADD_FAILURE() << name << " is not drawn";
    return false;
  }
  // One number for both clocks: 2 means both run at normal speed, 0 that both stand still, and 1
  // would show that one of them was left behind.
  static float Scales() { return engine::TimeScale() + engine::Tweens().TimeScale(); }
  float WindowAlpha() const { return built.window->GetComponent<engine::CanvasGroup>()->alpha(); }

  LanguagesFontsConfig basicFonts = LanguagesFontsConfig::Basic();
  LanguagesFontsConfig advancedFonts = LanguagesFontsConfig::Advanced();
  RecordingGameSceneLoading loading;
  RecordingTutorial tutorial;
  GamePauseWindowBuilt built;
  SignalRecorder pauses, sounds;
  // Reports in the order they came, start states included; a case that looks at one press clears
  // the list first.
  std::vector<std::pair<std::string, bool>> switches;
};

TEST_F(GamePauseWindowTest, TheStartUpTouchesOpenAndCloseTheWindowOnce) {
  Build();
  // One opening and one closing, with a click for each, and afterwards the window is invisible and
  // time runs as before.
  EXPECT_EQ(Pauses(), (std::vector<bool>{true, false}));
  EXPECT_EQ(Clicks(), 2);
  EXPECT_FLOAT_EQ(engine::TimeScale(), 1.f);
  EXPECT_FLOAT_EQ(engine::Tweens().TimeScale(), 1.f);
  EXPECT_FLOAT_EQ(WindowAlpha(), 0.f);
  EXPECT_EQ(Model().LevelSignature(), "E1Z2I3_Tickle_H");
}

TEST_F(GamePauseWindowTest, EveryWayOutOfThePauseSetsBothTimeScalesBackToOne) {
  // Each case opens the pause window, leaves it by `leave` and compares the state right after.
  // Ways that lead out of the level end with running clocks and a locked window; a refused or
  // declined one ends paused again, with the window usable.
  struct Case {
    const char* name;
    std::function<void(GamePauseWindowTest&)> leave;
    float scalesAfter;  // engine + tweens
    bool interactableAfter;
  };
  const Case cases[] = {
      {"resume", [](GamePauseWindowTest& t) { t.Press("ResumeButton"); }, 2, true},
      {"restart accepted",
       [](GamePauseWindowTest& t) {
         t.Press("RestartButton");
         // The loading double just keeps the callbacks, so the case answers the restart itself.
         // Until one of them is called the restart is pending.
         t.loading.success();
       },
       2, false},
      {"restart refused",
       [](GamePauseWindowTest& t) {
         t.Press("RestartButton");
         t.loading.failure();
       },
       0, true},
      {"quit", [](GamePauseWindowTest& t) { t.Press("QuitButton"); }, 2, false},
      {"tutorial", [](GamePauseWindowTest& t) { t.Press("TutorialButton"); }, 2, false},
      {"tutorial declined",
       [](GamePauseWindowTest& t) {
         t.Press("TutorialButton");
         // Pressing the button alone sets the scales to 2, as the case above shows; declining has
         // to stop both clocks again, hence 0.
         t.tutorial.cancel();
       },
       0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the callbacks and counters of the case before, so a stale answer cannot be taken for
    // this one.
    loading = {};
    Build();
    // The restart is logged when it is accepted. The expectation has to stand before the press,
    // and it is verified and cleared at the end of the pass so that it counts for this case alone.
    if (std::string(c.name) == "restart accepted")
      EXPECT_CALL(analyticsLogger, LogRestart("E1Z2I3_Tickle_H")).Times(1);
    ASSERT_TRUE(Press("PauseButton"));
    EXPECT_FLOAT_EQ(Scales(), 0.f);
    EXPECT_FLOAT_EQ(WindowAlpha(), 1.f);
    EXPECT_EQ(Pauses().back(), true);
    c.leave(*this);
    EXPECT_FLOAT_EQ(Scales(), c.scalesAfter);
    EXPECT_EQ(Model().IsInteractable(), c.interactableAfter);
    ::testing::Mock::VerifyAndClearExpectations(&analyticsLogger);
  }
}

TEST_F(GamePauseWindowTest, RestartKeepsTheExploredFlagAndQuitLocksThePauseButtons) {
  for (bool explored : {false, true}) {
    SCOPED_TRACE(explored);
    loading = {};
    Build(explored);
    Press("PauseButton");
    Press("RestartButton");
    // The first restart has had no answer yet, so this second press must not reach the loader:
    // `replays` holds a single entry, the explored flag given to Build.
    Press("RestartButton");
    EXPECT_EQ(loading.replays, std::vector<bool>{explored}) << "one restart while one is pending";
  }
  loading = {};
  Build();
  Press("PauseButton");
  Press("QuitButton");
  Press("QuitButton");
  EXPECT_EQ(loading.quits, 1);
  // Takes the count after quitting, then asks the model directly for a pause. If the request got
  // through, another signal would fire and the clocks would stop while the scene is being left.
  const std::size_t fired = pauses.fires.size();
  Model().OnGamePaused(true);
  EXPECT_EQ(pauses.fires.size(), fired) << "no pause change once quitting started";
  EXPECT_FLOAT_EQ(Scales(), 2.f);
}

TEST_F(GamePauseWindowTest, TheFourTogglesStartFromTheirStoredPreferencesAndAMissingOneIsOff) {
  // No value is written for "VideoSoundToggle"; its expected "off" below comes from the missing
  // preference and not from a stored 0.
  engine::PlayerPrefs::SetInt("MusicToggle", 1);
  engine::PlayerPrefs::SetInt("ItemsSoundToggle", 0);
  engine::PlayerPrefs::SetInt("InterfaceSoundToggle", 1);
  Build();
  // A toggle reports its start state (an "on" may be reported twice); the last report counts.
  std::map<std::string, bool> last;
  for (const auto& [name, on] : switches) last[name] = on;
  const std::map<std::string, bool> started{
      {"music", true}, {"items", false}, {"video", false}, {"interface", true}};
  EXPECT_EQ(last, started);
  ASSERT_EQ(built.installer->ToggleModels().size(), 4u);
  EXPECT_FALSE(built.installer->ToggleModels()[2]->isEnabled());

  // Removes the start-up reports, so the single entry expected below can come from nothing but the
  // press.
  switches.clear();
  Press("PauseButton");
  ASSERT_TRUE(Press("VideoSoundToggle/Switch"));
  EXPECT_EQ(switches, (std::vector<std::pair<std::string, bool>>{{"video", true}}));
  // The default of -1 keeps a preference that was never written apart from a stored 0.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("VideoSoundToggle", -1), 1);
}

TEST_F(GamePauseWindowTest, TheOpenWindowIsDrawnWholeInEnglishAndRussianAndResumeClosesItWhereDrawn) {
  const struct {
    const char* language;
    const char* picture;
    std::vector<std::string> texts;
  } shots[] = {
      {"EN", "game_pause_window.png",
       {"Pause", "Resume", "Restart", "Tickle tutorial", "Quit", "Music", "Items", "Video", "Sounds"}},
      {"RU", "game_pause_window_ru.png",
       {"Пауза", "Продолжить", "Заново", "Обучение щекотке", "Выйти", "Музыка", "Предметы", "Видео", "Звуки"}},
  };
  Build();
  // Both languages go through the same window, which is not rebuilt in between. The language
  // changes while the window is closed, so the texts have to be right at the next opening.
  for (const auto& shot : shots) {
    SCOPED_TRACE(shot.language);
    Resolve<LocalizationService>()->SetCurrentLanguageAbbriviature(shot.language);
    Press("PauseButton");
    ScreenCheck screen;
    screen.Render();
    EXPECT_TRUE(screen.Problems().empty()) << screen.Describe();
    screen.ExpectTexts(shot.texts);
    engine::OffscreenRenderer renderer(960, 540);
    ASSERT_TRUE(renderer.ok()) << renderer.error();
    renderer.Render({0.2f, 0.1f, 0.2f, 1});
    ASSERT_TRUE(renderer.SavePng(engine::testing::PictureDir("games") / shot.picture).ok());
    // Pressed where the button is drawn in the current language, so the case also covers a layout
    // moved by longer texts.
    Press("ResumeButton");
    EXPECT_FLOAT_EQ(WindowAlpha(), 0.f);
    EXPECT_FLOAT_EQ(Scales(), 2.f);
    for (int i = 0; i < 6; ++i) Tick();
  }
}

// One look for on: a switch that is on is drawn in the settings panel's green, one that is off in
// its grey (the switches' tracks, as drawn).
TEST_F(GamePauseWindowTest, ASwitchThatIsOnLooksOnAsInTheSettings) {
  engine::PlayerPrefs::SetInt("MusicToggle", 1);
  engine::PlayerPrefs::SetInt("ItemsSoundToggle", 0);
  Build();
  Press("PauseButton");
  // Reads the background anew at each call, so after the press below it gives the sprite of the
  // new state. Index 0 is the music switch, 1 the items switch.
  auto track = [&](int i) { return built.toggles[i]->toggleBackground.Get(); };
  EXPECT_EQ(track(0)->sprite(), GetUiArt().switchOn);
  EXPECT_EQ(track(1)->sprite(), GetUiArt().switchOff);
  EXPECT_EQ(track(0)->color(), engine::Color::white()) << "the track is not tinted over its look";
  ASSERT_TRUE(Press("ItemsSoundToggle/Switch"));
  EXPECT_EQ(track(1)->sprite(), GetUiArt().switchOn);
  engine::OffscreenRenderer renderer(960, 540);
  renderer.Render({0.2f, 0.1f, 0.2f, 1});
  EXPECT_TRUE(renderer.SavePng(engine::testing::PictureDir("games") / "game_pause_window_switches.png").ok());
}

// Free play's window offers resume and quit only, and leaves no gap where the two hidden buttons
// would be: its rows follow one another as in the full window, and the window ends with them.
TEST_F(GamePauseWindowTest, FreePlaysWindowHasNoGapWhereItsHiddenButtonsWouldBe) {
  // Builds one of the two windows, opens it and collects the boxes of its drawn parts by the end
  // of their paths. It then leaves for the empty scene, so the second run starts without the first
  // window.
  auto rows = [this](bool freeplay) {
    Build(false, freeplay);
    Press("PauseButton");
    ScreenCheck screen;
    screen.Render();
    EXPECT_TRUE(screen.Problems().empty()) << screen.Describe();
    struct Rows {
      // `restartBox` keeps its default in free play, where no restart button is drawn; below it is
      // read from the full window only.
      engine::Rect panel, title, resume, restartBox, quit, toggles;
      bool restart = false, tutorial = false;
    } r;
    for (const auto& g : screen.record().graphics) {
      if (!g.drawn) continue;
      if (g.path.ends_with("/PauseWindowPanel")) r.panel = g.visible;
      if (g.path.ends_with("/PauseTitle")) r.title = g.visible;
      if (g.path.ends_with("/ResumeButton")) r.resume = g.visible;
      if (g.path.ends_with("/QuitButton")) r.quit = g.visible;
      if (g.path.ends_with("/MusicToggle/Switch")) r.toggles = g.visible;
      if (g.path.ends_with("/RestartButton")) {
        r.restart = true;
        r.restartBox = g.visible;
      }
      r.tutorial |= g.path.ends_with("/TutorialButton");
    }
    if (freeplay) {
      engine::OffscreenRenderer renderer(960, 540);
      renderer.Render({0.2f, 0.1f, 0.2f, 1});
      EXPECT_TRUE(renderer.SavePng(engine::testing::PictureDir("games") / "freeplay_pause_window.png").ok());
    }
    engine::Scenes().LoadScene("Empty");
    Tick();
    return r;
  };
  const auto full = rows(false);
  const auto free = rows(true);
  EXPECT_TRUE(full.restart && full.tutorial);
  EXPECT_FALSE(free.restart || free.tutorial);
  // Resume sits right above quit, as restart does in the full window.
  EXPECT_NEAR(free.resume.yMin() - free.quit.yMax(), full.resume.yMin() - full.restartBox.yMax(), 2);
  // y grows upwards, so a gap is the lower edge of the upper part minus the upper edge of the
  // lower one. The gaps may differ by 2 units.
  EXPECT_NEAR(free.title.yMin() - free.resume.yMax(), full.title.yMin() - full.resume.yMax(), 2);
  // The window's top is as far above the title, and its bottom below the toggles, as in the full one.
  EXPECT_NEAR(free.panel.yMax() - free.title.yMax(), full.panel.yMax() - full.title.yMax(), 2);
  // The music switch stands for the whole toggle block, and both windows are measured by the same
  // switch.
  EXPECT_NEAR(free.toggles.yMin() - free.panel.yMin(), full.toggles.yMin() - full.panel.yMin(), 2);
  // Equal margins alone would also hold for a panel with an empty stretch in the middle; the
  // smaller height shows that the rows of the hidden buttons are gone.
  EXPECT_LT(free.panel.height, full.panel.height);
}

}  // namespace
}  // namespace tickle::testing
