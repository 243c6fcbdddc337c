// The scripted player's collection and gallery visit, played by touches where the buttons are
// drawn, on the girl screen of an episode with a won level: the collection bought and opened, the
// won level's video watched to its end, the gallery's first piece bought and opened full screen.
// Before any win the visit does not start.

#include <gtest/gtest.h>

#include "app/autoplay/CollectionRoad.h"
#include "tests/menu_scene/collection/MenuCollectionFixture.h"
#include "tests/support/ScreenCheck.h"

namespace tickle::testing {
namespace {

class CollectionRoadTest : public MenuCollectionFixture {
 protected:
  void SetUp() override {
    MenuCollectionFixture::SetUp();
    autoplay::CollectionRoad::Reset();
  }
  void TearDown() override {
    autoplay::CollectionRoad::Reset();
    MenuCollectionFixture::TearDown();
  }
  // The armpits' first item won on its easy level with three stars.
  void WinFirstLevel() {
    const std::string guid = "00000000-0000-4000-8000-000000000001";
    Json start = Direct("startLevel", Json{{"episodeNumber", 1},
                                           {"areaNumber", 1},
                                           {"itemNumber", 0},
                                           {"gameLetter", "E"},
                                           {"gameGuid", guid}});
    ASSERT_EQ(start["errorCode"], 0) << start.dump();
    Json end = Direct("tickleGameEndCalculations",
                      Json{{"rightActionsCount", 20}, {"doubleRightActionsCount", 0}, {"gameGuid", guid}});
    ASSERT_EQ(end["errorCode"], 0) << end.dump();
  }
  // Plays the road as the autoplayer does, one look a frame; true once it has nothing left.
  bool PlayRoad(double seconds) {
    autoplay::CollectionRoad road;
    autoplay::View view;
    for (double t = 0; t < seconds; t += 0.1) {
      view.Forget();
      view.time = t;
      if (road.Owns(view)) {
        if (auto move = road.Next(view)) {
          engine::testing::ScreenCheck::PressAt(move->path.front(), [&] { Tick(0.1); });
          t += 0.2;
        }
      } else if (t > 1) {
        return true;
      }
      Tick(0.1);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
  }
};

TEST_F(CollectionRoadTest, AfterAWinTheVisitBuysAndOpensTheCollectionWatchesAndOpensAPiece) {
  Start();
  // Won by the player the menu signed in.
  WinFirstLevel();
  const std::size_t reads = transport->Functions("getMainMenuEpisodesInfo").size();
  Scene().TryResolve<CustomSignal>("EpisodesInfoNeedsUpdate")->Invoke();
  ASSERT_TRUE(Run([&] { return transport->Functions("getMainMenuEpisodesInfo").size() > reads; }, 10));
  Run([] { return false; }, 1);
  OpenGirlScreen();
  ASSERT_TRUE(PlayRoad(90));
  const auto& done = autoplay::CollectionRoad::RunDone();
  EXPECT_TRUE(done.collectionBought);
  EXPECT_TRUE(done.videoWatched);
  EXPECT_TRUE(done.mediaOpened);
  EXPECT_EQ(transport->Functions("purchaseItem").size(), 2u);  // the collection and the piece
  EXPECT_FALSE(Model()->IsCollectionVisible());
  EXPECT_EQ(Scene().TryResolve<CircleWaitController>()->GlobalLock(), 0);
}

TEST_F(CollectionRoadTest, BeforeAnyWinTheVisitDoesNotStart) {
  Start();
  OpenGirlScreen();
  ASSERT_TRUE(PlayRoad(5));
  EXPECT_FALSE(autoplay::CollectionRoad::RunDone().collectionBought);
  EXPECT_TRUE(transport->Functions("purchaseItem").empty());
}

}  // namespace
}  // namespace tickle::testing
