// The content server failing while the player is in the menu: the girl-scene switch that Play on
// the girl screen starts needs the game configuration, which does not come. The switch does not
// leave its loading screen up for ever: once the configuration download is given up (as late as
// the backend retry runner's worst case), the game is back in the login scene showing why, in the
// player's language.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ContentServices.h"
#include "app/FrontEnd.h"
#include "app/GameApp.h"
#include "core/definitions/CommonDefinitions.h"
#include "core/retry/AutoRepeater.h"
#include "core/signals/CustomSignal.h"
#include "engine/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "scene_switch/loading/LoadingScreen.h"
#include "services/content/ContentProtocol.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScreenCheck.h"
#include "ui/localization/LocalizationService.h"

namespace tickle {
namespace {

using services::content::ContentEndpoint;
using services::content::ContentFaultKind;

enum class Outage { ConfigurationAnswers500, ServerStopped };

// Breaks the server once the menu is up, sets the player's language, then watches the login
// scene for the message; ends the run once it can be read and answered.
class OutageWatcher : public IFrontEnd {
 public:
  OutageWatcher(Outage outage, std::string language, std::string message)
      : outage_(outage), language_(std::move(language)), message_(std::move(message)) {}
  bool messageDrawn = false;
  long long outageFrame = -1, messageFrame = -1;
  bool girlSceneSeen = false;
  std::string lastTexts;

  bool PollEvents() override { return !messageDrawn; }
  void Present() override {
    ++frame_;
    const std::string scene = engine::Scenes().GetActiveScene().name();
    // The player's language, chosen as the settings panel does while the girl switch waits (the
    // scripted road tries both languages in the menu before).
    if (!languageSet_ && scene == "MenuScene")
      if (auto* screen = engine::Scenes().GetActiveScene().Container().TryResolve<LoadingScreenController>();
          screen && screen->CurrentConfig() &&
          screen->CurrentConfig()->Caller == "GirlSceneLoadingManager::LoadGirlsEpisode")
        if (auto* texts = engine::Scenes().GetActiveScene().Container().TryResolve<LocalizationService>()) {
          texts->SetCurrentLanguageAbbriviature(language_);
          languageSet_ = true;
        }
    if (scene == "GirlScene") girlSceneSeen = true;
    if (scene == "MenuScene" && outageFrame < 0 && MenuReady()) {
      outageFrame = frame_;
      if (outage_ == Outage::ServerStopped)
        TearDownContentServer();
      else if (auto* content = EmbeddedContentHandler())
        content->Faults().Add(
            {.target = ContentEndpoint::Configuration, .kind = ContentFaultKind::ServerError});
    }
    if (outageFrame < 0 || scene != "LoginScene" || frame_ % 2) return;
    engine::testing::ScreenCheck screen;
    screen.Render();
    for (const auto& g : screen.record().graphics)
      if (g.drawn && !g.shown.empty() && lastTexts.find(g.shown) == std::string::npos)
        lastTexts += g.shown + " | ";
    // Seen, not only drawn: the scene's loading screen has gone and the popup's OK can be pressed.
    const auto* ok = screen.Button("OkButton");
    if (screen.Text(message_) && ok && ok->pressable && !LoadingScreenUp()) {
      messageDrawn = true;
      messageFrame = frame_;
    }
  }

 private:
  // The menu's modules have loaded (its packages header confirmed): what breaks now is the
  // switch, not the menu's own start.
  static bool MenuReady() {
    auto* loaded = engine::Scenes().GetActiveScene().Container().TryResolve<CustomSignal>(
        std::string(CommonDefinitions::CustomSignalIDs::SceneModulesLoaded));
    return loaded && loaded->WasCalledOnce();
  }

  static bool LoadingScreenUp() {
    for (auto* group : engine::FindObjectsOfType<engine::CanvasGroup>())
      if (group->gameObject().name() == "LoadingScreenCanvas" && group->alpha() > 0.01f) return true;
    return false;
  }

  Outage outage_;
  std::string language_, message_;
  long long frame_ = 0;
  bool languageSet_ = false;
};

class ConfigurationOutageTest : public engine::testing::EngineFixture {};

TEST_F(ConfigurationOutageTest, PlayDuringAnOutageEndsInTheLoginSceneWithTheMessageWithinTheBound) {
  const double bound = AutoRepeaterConfig{}.WorstCaseSeconds();
  struct Case {
    const char* name;
    Outage outage;
    const char* language;
    const char* message;
  } cases[] = {
      {"stopped, Russian", Outage::ServerStopped, "RU", "Не удалось загрузить настройки игры"},
      {"500, English", Outage::ConfigurationAnswers500, "EN", "Could not load the game settings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Options o;
    o.headless = true;
    o.fixedDt = true;
    o.autoplay = true;
    o.dataDir = (dataDir() / c.language).string();
    o.frames = static_cast<long long>((bound + 120) * 60);  // far more than the road needs
    GameApp app(o);
    auto watcher = std::make_unique<OutageWatcher>(c.outage, c.language, c.message);
    OutageWatcher& w = *watcher;
    app.SetFrontEnd(std::move(watcher));
    app.Run();
    ASSERT_TRUE(w.messageDrawn) << "ended after " << app.framesRun() << " frames: " << app.stopReason()
                                << "; the outage at frame " << w.outageFrame
                                << "; last texts: " << w.lastTexts;
    EXPECT_FALSE(w.girlSceneSeen);
    const double seconds = static_cast<double>(w.messageFrame - w.outageFrame) / 60;
    EXPECT_GE(seconds, bound) << "the message came before the configuration was given up";
    EXPECT_LT(seconds, bound + 60) << "within the bound, the way to the girl screen and a margin";
  }
}

}  // namespace
}  // namespace tickle
