// The scripted player in the whole game, headless and frame-limited: the explore scene started on
// its own signs in, starts its level through "startLevel" and the explore loader, and is played
// by touches to a win that shows the end window, whose Easy starts the item's tickle game; free
// play is charged once a minute until the energy is gone and then goes back to the girl scene.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>

#include "app/GameApp.h"
#include "core/signals/CustomSignal.h"
#include "engine/input/Input.h"
#include "engine/render/Offscreen.h"
#include "engine/scene/SceneManager.h"
#include "games/explore/ExploreEndGameWindow.h"
#include "games/explore/ExploreGameScene.h"
#include "games/explore/layout/ExploreEndGameWindowLayout.h"
#include "online/backend/PlayfabClientLibrary.h"
#include "online/backend/PlayfabManager.h"
#include "services/backend/BackendClient.h"
#include "tests/app/FreshProcessFixture.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/ScreenCheck.h"
#include "ui/popups/PopupManager.h"

namespace tickle {
namespace {

using testing::FreshProcessFixture;

using engine::testing::ScreenCheck;

// A headless front end that looks at the game before every frame; false ends the run.
class WatchingFrontEnd : public IFrontEnd {
 public:
  explicit WatchingFrontEnd(std::function<bool()> look) : look_(std::move(look)) {}
  bool PollEvents() override { return look_(); }

 private:
  std::function<bool()> look_;
};

// Each run starts as a fresh process would: nobody signed in, no level chosen.
class ExploreAutoplayTest : public FreshProcessFixture {
 protected:
  Options Autoplay(const char* scene, double seconds) {
    Options o;
    o.headless = true;
    o.fixedDt = true;
    o.autoplay = true;
    o.scene = scene;
    o.seconds = seconds;
    o.dataDir = dataDir().string();
    return o;
  }
  static engine::Scene& Active() { return engine::Scenes().GetActiveScene(); }
  template <class T>
  static T* Resolve() {
    return Active().Container().TryResolve<T>();
  }
  // A server function called as the signed-in player, answered within the frames the test ticks.
  static void Call(const std::string& function, services::backend::Json args,
                   std::function<void(const services::backend::Json&)> done) {
    services::backend::ExecuteFunctionRequest request;
    request.functionName = function;
    request.functionParameter = std::move(args);
    PlayfabClientLibrary::Get()->ExecuteFunction(
        request, [done](const services::backend::ExecuteFunctionResult& r) { done(r.functionResult); },
        [done](const services::backend::BackendError& e) {
          done(services::backend::Json{{"libraryError", static_cast<int>(e.error)}});
        });
  }
  std::string Log() const {
    std::string all;
    for (const char* name : {"Log.txt", "TempLog.txt"}) {
      std::ifstream in(dataDir() / "LocalLogFile" / name);
      std::stringstream s;
      s << in.rdbuf();
      all += s.str();
    }
    return all;
  }
};

TEST_F(ExploreAutoplayTest, StartedAloneTheLevelIsStartedThroughTheBackendAndPlayedByTouchesToAWin) {
  std::vector<std::string> problems, texts;
  bool carried = false, ended = false, itemPicture = false, tickleReached = false;
  // Easy, pressed where the window draws it: down in one frame, up in the next.
  std::optional<engine::Vector2> easy;
  int pressFrames = 0;
  GameApp app(Autoplay(kExploreGameSceneName, 600));
  app.SetFrontEnd(std::make_unique<WatchingFrontEnd>([&] {
    if (Active().name() == "TickleGameScene") {
      tickleReached = true;
      return false;
    }
    if (easy) {
      if (pressFrames == 0) engine::Input::PointerDown(9, *easy);
      if (pressFrames == 1) engine::Input::PointerUp(9, *easy);
      ++pressFrames;
      return true;
    }
    if (Active().name() != kExploreGameSceneName) return true;
    auto* scene = engine::FindObjectOfType<ExploreGameSceneModel>();
    carried = carried || (scene && scene->carried);
    auto* window = Resolve<ExploreEndGameWindowModel>();
    if (!window || !window->IsAnimationEnded()) return true;
    ended = window->Config().IsLevelExplored;
    // The item's picture from the episode's items configuration.
    if (auto* items = Resolve<IItemSpriteSource>())
      itemPicture = items->GetItemSprite(TickleItem::Hand) != nullptr;
    ScreenCheck::Options options;
    for (const char* name : kExploreEndWindowDecorations) options.ignore.insert(name);
    ScreenCheck screen(options);
    screen.Render();
    problems = screen.Problems();
    for (const char* text : {"Well remembered!", "Easy", "Continue"})
      if (screen.Text(text)) texts.push_back(text);
    engine::OffscreenRenderer renderer(960, 540);
    renderer.Render();
    (void)renderer.SavePng(engine::testing::PictureDir("games") / "explore_autoplay_end.png");
    if (auto* button = screen.Button("EasyButton"); button && button->pressable)
      easy = button->visible.center();
    return static_cast<bool>(easy);
  }));
  app.Run();
  EXPECT_TRUE(carried) << "the level came through the explore loader; the log ends:\n"
                       << Log().substr(Log().size() > 6000 ? Log().size() - 6000 : 0);
  ASSERT_TRUE(ended) << "no explored end window within 600 s: " << app.stopReason();
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  EXPECT_TRUE(itemPicture);
  EXPECT_EQ(texts, (std::vector<std::string>{"Well remembered!", "Easy", "Continue"}));
  EXPECT_TRUE(tickleReached) << "Easy starts the item's tickle game: " << app.stopReason();
  const std::string log = Log();
  std::size_t at = 0;
  for (const char* line : {"LoginWithAndroidDevice", "ExploreGameLoadingManager::LoadExploreGame",
                           "StartGame game isStarted!", "TickleGameLoadingManager::LoadTickleGame"}) {
    at = log.find(line, at);
    ASSERT_NE(at, std::string::npos) << line;
  }
}

TEST_F(ExploreAutoplayTest, FreePlayIsChargedOnceAMinuteUntilTheEnergyIsGoneThenGoesBackToTheGirlScene) {
  // Free play needs every item of the area; three minutes of energy are left. One call at a time.
  std::vector<std::pair<std::string, services::backend::Json>> setUp;
  for (const char* id : {"E1Z1I1", "E1Z1I2", "E1Z1I3"})
    setUp.push_back({"purchaseItem", {{"itemName", id}, {"currencyName", "HC"}}});
  for (int i = 0; i < 17; ++i) {
    char guid[40];
    std::snprintf(guid, sizeof guid, "00000000-0000-4000-8000-%012d", i + 1);
    setUp.push_back({"startLevel",
                     {{"episodeNumber", 1},
                      {"areaNumber", 1},
                      {"itemNumber", 0},
                      {"gameLetter", ""},
                      {"gameGuid", guid}}});
  }
  std::size_t next = 0;
  bool waiting = false, failedSetUp = false, backInGirlScene = false;
  std::vector<std::string> dialogProblems;
  bool dialogSeen = false;
  GameApp app(Autoplay("FreeplayGameScene", 600));
  app.SetFrontEnd(std::make_unique<WatchingFrontEnd>([&] {
    if (Active().name() == "GirlScene") {
      backInGirlScene = true;
      return false;
    }
    // The out-of-energy question, as drawn once it has come in, before the player answers it.
    if (!dialogSeen && Active().name() == "FreeplayGameScene")
      if (auto* popups = Resolve<PopupManager>();
          popups && popups->IsShown() && popups->ShownKind() == PopupKind::Dialog && popups->popupContainer &&
          popups->popupContainer->alpha() >= 1.f) {
        dialogSeen = true;
        ScreenCheck screen;
        screen.Render();
        dialogProblems = screen.Problems();
        if (!screen.Text("Out of energy")) dialogProblems.push_back("the question is not drawn");
        engine::OffscreenRenderer renderer(960, 540);
        renderer.Render();
        (void)renderer.SavePng(engine::testing::PictureDir("games") / "freeplay_out_of_energy.png");
      }
    if (PlayfabManager::IsSignedIn() && !waiting && next < setUp.size()) {
      waiting = true;
      const auto& [function, args] = setUp[next++];
      Call(function, args, [&](const services::backend::Json& r) {
        if (r.is_null() || r.value("errorCode", -1) != 0) {
          failedSetUp = true;
          ADD_FAILURE() << setUp[next - 1].first << ": " << r.dump();
        }
        waiting = false;
      });
    }
    return true;
  }));
  app.Run();
  ASSERT_FALSE(failedSetUp);
  EXPECT_TRUE(backInGirlScene) << app.stopReason();
  EXPECT_TRUE(dialogSeen);
  EXPECT_TRUE(dialogProblems.empty()) << ::testing::PrintToString(dialogProblems);
  // Each charge is preceded by its period's line; the periods are a minute apart.
  const std::string log = Log();
  std::regex charge(
      R"(\[(\d+)/(\d+)/(\d+) (\d+):(\d+):(\d+)\] Log\|FreeplayGameHandler: StartEnergyCheckTimer::SpendEnergyFreeplay)");
  std::vector<int> seconds;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), charge); it != std::sregex_iterator(); ++it)
    seconds.push_back(std::stoi((*it)[4]) * 3600 + std::stoi((*it)[5]) * 60 + std::stoi((*it)[6]));
  ASSERT_GE(seconds.size(), 4u) << "three minutes of energy, then the charge that finds none";
  for (std::size_t i = 1; i < seconds.size(); ++i) EXPECT_NEAR(seconds[i] - seconds[i - 1], 60, 1) << i;
  EXPECT_NE(log.find("ShowEnergyBuyPopup showing dialog popup"), std::string::npos);
  EXPECT_NE(log.find("ReturnToGirlScene returning to girl scene"), std::string::npos);
}

TEST_F(ExploreAutoplayTest, FreePlaysPauseWindowOffersResumeAndQuitOnly) {
  Options o = Autoplay("FreeplayGameScene", 120);
  o.autoplay = false;
  std::optional<engine::Vector2> pauseAt;
  int frames = 0;
  std::vector<std::string> problems;
  bool restartShown = true, checked = false;
  GameApp app(o);
  app.SetFrontEnd(std::make_unique<WatchingFrontEnd>([&] {
    auto* loaded = Active().Container().TryResolve<CustomSignal>("SceneModulesLoaded");
    if (!loaded || !loaded->WasCalledOnce()) return true;
    if (!pauseAt) {
      // Past the start-up touches of the pause window.
      if (++frames < 60) return true;
      ScreenCheck screen;
      screen.Render();
      // The pause button takes touches through its touch area, where its panel is drawn.
      for (const auto& g : screen.record().graphics)
        if (g.drawn && g.path.size() > 12 && g.path.compare(g.path.size() - 12, 12, "/PauseButton") == 0)
          pauseAt = g.visible.center();
      frames = 0;
      return true;
    }
    ++frames;
    if (frames == 1) engine::Input::PointerDown(9, *pauseAt);
    if (frames == 2) engine::Input::PointerUp(9, *pauseAt);
    if (frames < 40) return true;
    ScreenCheck screen;
    screen.Render();
    problems = screen.Problems();
    restartShown = screen.Text("Restart") != nullptr;
    checked = screen.Text("Resume") && screen.Text("Quit");
    engine::OffscreenRenderer renderer(960, 540);
    renderer.Render();
    (void)renderer.SavePng(engine::testing::PictureDir("games") / "freeplay_pause.png");
    return false;
  }));
  app.Run();
  EXPECT_TRUE(checked) << "the pause window shows resume and quit";
  EXPECT_FALSE(restartShown);
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

}  // namespace
}  // namespace tickle
