// The login scene against the game's content server: the packages header is confirmed through it
// before the menu opens, and a server that is down ends in the login scene's error message.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/FrontEnd.h"
#include "app/GameApp.h"
#include "engine/platform/Settings.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScreenCheck.h"

namespace tickle {
namespace {

// The text of "SceneSwitchPackagesHeaderNotConfirmed" in the default language.
constexpr const char* kHeaderMessage = "The list of game files could not be checked";

// Ends the run once the message is drawn; notes every scene seen.
class MessageWatcher : public IFrontEnd {
 public:
  bool messageDrawn = false;
  bool menuSeen = false;
  std::string sceneAtMessage;
  bool PollEvents() override { return !messageDrawn; }
  void Present() override {
    if (engine::Scenes().GetActiveScene().name() == "MenuScene") menuSeen = true;
    if (++frames_ % 10) return;
    engine::testing::ScreenCheck screen;
    screen.Render();
    messageDrawn = screen.Text(kHeaderMessage) != nullptr;
    if (messageDrawn) sceneAtMessage = engine::Scenes().GetActiveScene().name();
  }

 private:
  int frames_ = 0;
};

class LoginContentServerTest : public engine::testing::EngineFixture {
 protected:
  Options Autoplay() {
    Options o;
    o.headless = true;
    o.fixedDt = true;
    o.autoplay = true;
    o.dataDir = dataDir().string();
    o.frames = 6000;  // far more than either road needs
    return o;
  }
};

TEST_F(LoginContentServerTest, AContentServerThatIsDownEndsInTheLoginSceneMessageNotTheMenu) {
  // Nothing listens on the discard port of the loopback: every request is refused.
  engine::Settings::Get().Set("contentServer.baseUrl", "http://127.0.0.1:9");
  GameApp app(Autoplay());
  auto watcher = std::make_unique<MessageWatcher>();
  MessageWatcher& w = *watcher;
  app.SetFrontEnd(std::move(watcher));
  app.Run();
  engine::Settings::Get().ClearOverride("contentServer.baseUrl");
  EXPECT_TRUE(w.messageDrawn) << "ended after " << app.framesRun() << " frames: " << app.stopReason();
  EXPECT_FALSE(w.menuSeen);
  EXPECT_EQ(w.sceneAtMessage, "LoginScene");
}

}  // namespace
}  // namespace tickle
