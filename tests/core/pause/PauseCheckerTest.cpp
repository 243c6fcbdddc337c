/*
 * Sends the application to the background and back, then checks the lines PauseChecker logs and
 * the moment it calls the start-up hook. The lines are read from the logger's memory cache, which
 * keeps their order.
 */
#include "core/pause/PauseChecker.h"

#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle {
namespace {

class PauseCheckerTest : public testing::LoggerFixture {
 protected:
  void TearDown() override {
    // The hook is static and holds references to locals of the test, so it must not outlast it.
    PauseChecker::SetSocialStartUp(nullptr);
    LoggerFixture::TearDown();
  }
};

TEST_F(PauseCheckerTest, ReportsBackgroundAndReturnAndRestartsTheSocialStartUpBetween) {
  auto& checker = engine::CreateGameObject("PauseChecker").AddComponent<PauseChecker>();
  EXPECT_EQ(&checker.gameObject().scene(), &engine::Scenes().PersistentScene());
  int startUps = 0;
  // -1 tells a hook that was not called from one called before the first line.
  int linesAtStartUp = -1;
  PauseChecker::SetSocialStartUp([&] {
    ++startUps;
    linesAtStartUp = static_cast<int>(CachedLines().size());
  });
  engine::Application::SetPaused(true);
  engine::Application::SetPaused(false);
  auto lines = CachedLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("Log|PauseChecker: Application paused."), std::string::npos);
  EXPECT_NE(lines[1].find("Log|PauseChecker: Application unpaused."), std::string::npos);
  EXPECT_EQ(startUps, 1);
  EXPECT_EQ(linesAtStartUp, 1);  // after "paused", before "unpaused"
}

}  // namespace
}  // namespace tickle
