// The home screen as a player meets it: pressed where the renderer drew it.

#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "menu_scene/home/HomeScreen.h"
#include "tests/menu_scene/support/MenuHubFixture.h"

namespace tickle::testing {
namespace {

class HomeScreenTest : public MenuHubFixture {};

// Back on the home screen, a tile pressed while the screen still fades in does nothing; pressed
// once it stands, it scrolls to the centre.
TEST_F(HomeScreenTest, TakesNoTouchesWhileItFadesIn) {
  StartMenu();
  ClaimReward();
  OpenGirlScreen();
  auto* home = Named<HomeScreenView>("HomeScreen");
  auto* group = Named<engine::CanvasGroup>("HomeScreen");
  ASSERT_TRUE(home && group);
  ASSERT_TRUE(Press("BackButton"));
  auto fine = [this] { Tick(0.02); };
  for (int i = 0; i < 200 && !(group->alpha() > 0.1f && group->alpha() < 0.6f); ++i) fine();
  ASSERT_TRUE(group->alpha() > 0.1f && group->alpha() < 0.6f) << "the home screen never faded in";
  screen.Render();
  const engine::DrawnButton* tile = screen.Button("EpisodeTileCard2");
  ASSERT_NE(tile, nullptr);
  EXPECT_FALSE(tile->pressable);
  engine::testing::ScreenCheck::PressAt(tile->visible.center(), fine);
  ASSERT_TRUE(Run([&] { return Root()->CurrentControllerType() == Type::HomeScreen && !Root()->IsBusy(); }));
  Wait(2);
  EXPECT_EQ(home->GetClosestLayoutElementIndex(), 0) << "a press during the fade-in moved the carousel";
  ASSERT_TRUE(Press("EpisodeTileCard2"));
  Wait(2);
  EXPECT_EQ(home->GetClosestLayoutElementIndex(), 1);
}

}  // namespace
}  // namespace tickle::testing
