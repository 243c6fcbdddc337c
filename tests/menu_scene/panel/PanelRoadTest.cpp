// The scripted player's road through the hub widgets, as the game runs headless: it claims the
// daily reward on first entering the menu, watches the free-crystals ad and sees the backend's
// crystals counted up, and switches the language to Russian and back before it plays.

#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "app/autoplay/MenuScenePlayer.h"
#include "app/autoplay/PanelSteps.h"
#include "scene_switch/SceneLoading.h"
#include "tests/support/EngineFixture.h"

namespace tickle::testing {
namespace {

class PanelRoadTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    autoplay::ResetMenuPlayer();
    LoginErrorMessage::LocalizedErrorMessage.clear();
  }
  void TearDown() override {
    autoplay::ResetMenuPlayer();
    EngineFixture::TearDown();
  }
};

TEST_F(PanelRoadTest, ThePlayerClaimsWatchesTheAdAndSwitchesTheLanguageBeforePlaying) {
  Options o;
  o.headless = true;
  o.fixedDt = true;
  o.autoplay = true;
  o.dataDir = dataDir().string();
  o.frames = 4000;
  o.untilScene = "GirlScene";
  std::string stop;
  {
    GameApp app(o);
    app.Run();
    stop = app.stopReason();
  }
  const auto& run = autoplay::PanelStepsProgress();
  EXPECT_EQ(run.claims, 1) << stop;
  EXPECT_TRUE(run.adDone);
  EXPECT_EQ(run.crystalsBefore, 60);
  // The daily reward's first day brings coins; the ad's three crystals are the backend's.
  EXPECT_EQ(run.crystalsAfter, 63);
  EXPECT_TRUE(run.sawRussian);
  EXPECT_TRUE(run.languageDone);
}

}  // namespace
}  // namespace tickle::testing
