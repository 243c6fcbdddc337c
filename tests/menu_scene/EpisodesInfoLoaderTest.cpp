// The episodes record and the stars against the backend stand-in: a fresh player's tiles, a
// refresh on "EpisodesInfoNeedsUpdate", and the failures that must not hold the loading screen.

#include <gtest/gtest.h>

#include "core/definitions/CommonDefinitions.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "hub/stars/StarsController.h"
#include "menu_scene/MenuSceneDefinitions.h"
#include "menu_scene/episodes/EpisodesInfoLoader.h"
#include "menu_scene/home/HomeScreenModel.h"
#include "scene_switch/SceneLoading.h"
#include "tests/online/support/OnlineFixture.h"

namespace tickle::testing {
namespace {

using Ids = CommonDefinitions::CustomSignalIDs;

// Each test calls Build itself instead of getting it from SetUp, because some need work done
// first, such as registering the login scene. Build signs in, binds the loader, the stars classes
// and the home model into one container, and keeps raw pointers to what it resolved, which are of
// use only until TearDown shuts that container down.
class EpisodesInfoLoaderTest : public OnlineFixture {
 protected:
  void Build() {
    SignIn();
    // Episode numbers start at 1, so tiles[0] is episode 1. The fixture owns the tiles and the
    // model gets plain pointers, so the tiles have to outlive the container's use of them.
    for (int n = 1; n <= 4; ++n) tiles.push_back(std::make_unique<EpisodeTileModel>(n));
    std::vector<EpisodeTileModel*> pointers;
    for (auto& t : tiles) pointers.push_back(t.get());
    menu.Bind<PlayfabManager>().FromInstance(manager);
    // Bound to the very object Signal() returns, so a test that invokes
    // Signal(Ids::StarsBalanceRecieved) reaches the classes resolved from this container. The
    // signals bound below as cached exist only in the container and must be resolved from it.
    menu.Bind<CustomSignal>()
        .WithId(std::string(Ids::StarsBalanceRecieved))
        .FromInstance(&Signal(Ids::StarsBalanceRecieved));
    for (auto id : {Ids::EpisodesInfoNeedsUpdate, Ids::EpisodesInfoRecieved,
                    MenuSceneDefinitions::CustomSignalIDs::UpdateGirlInfoView})
      menu.Bind<CustomSignal>().WithId(std::string(id)).AsCached();
    menu.Bind<LoginSceneLoadingManager>().AsSingle();
    starsText = &engine::CreateGameObject("StarsText").AddComponent<engine::Text>();
    engine::Text* text = starsText;
    menu.Bind<StarsModel>().AsSingle();
    menu.Bind<StarsView>()
        .FromMethod([text](const engine::Resolver&) { return std::make_unique<StarsView>(text); })
        .AsSingle();
    menu.Bind<StarsController>().AsSingle().NonLazy();
    menu.Bind<HomeScreenModel>()
        .FromMethod(
            [pointers](const engine::Resolver&) { return std::make_unique<HomeScreenModel>(pointers); })
        .AsSingle()
        .NonLazy();
    EpisodesInfoServiceLoaderInstaller::BindEpisodesDataServiceLoader(menu);
    menu.Start();
    menu.InitializeAll();
    loader = menu.Resolve<EpisodesInfoLoader>();
    stars = menu.Resolve<StarsController>();
    // Recording starts after InitializeAll, so the fire counts in the tests cover only what
    // happens once Build is done.
    records.Watch(*menu.Resolve<CustomSignal>(Ids::EpisodesInfoRecieved));
  }
  void TearDown() override {
    // The watched signal comes from the container, so the subscription is let go before Shutdown.
    records.subscription = {};
    menu.Shutdown();
    OnlineFixture::TearDown();
  }

  engine::Container menu;
  std::vector<std::unique_ptr<EpisodeTileModel>> tiles;
  engine::Text* starsText = nullptr;
  EpisodesInfoLoader* loader = nullptr;
  StarsController* stars = nullptr;
  SignalRecorder records;
};

TEST_F(EpisodesInfoLoaderTest, AFreshPlayersRecordOpensTheFirstTileOnlyAndARefreshKeepsTheModuleDone) {
  Build();
  EXPECT_EQ(loader->GetLoadProgress(), 0.f);
  loader->UpdateEpisodesInfo();
  ASSERT_TRUE(TickUntil([&] { return records.fires.size() == 1; }));
  EXPECT_EQ(loader->GetLoadProgress(), 1.f);
  EXPECT_TRUE(tiles[0]->EpisodeVisible());
  // Only the current value is compared; the maximum after the slash comes from the backend and is
  // left open.
  EXPECT_EQ(tiles[0]->TileEpisodeProgressText().substr(0, 2), "0/");
  EXPECT_EQ(tiles[0]->EpisodeProgressImagesFillAmount(), 0.f);
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(tiles[i]->EpisodeVisible()) << i;
  // Fired with a number or with nothing: one new request each.
  auto& needsUpdate = *menu.Resolve<CustomSignal>(Ids::EpisodesInfoNeedsUpdate);
  needsUpdate.Invoke(SignalArgs{2});
  needsUpdate.Invoke();
  ASSERT_TRUE(TickUntil([&] { return records.fires.size() == 3; }));
  // The condition is never true, so this spends the whole wait and gives a surplus fire the chance
  // to arrive before the count is checked to be exactly 3.
  TickUntil([] { return false; }, 2);
  EXPECT_EQ(records.fires.size(), 3u);
  // One request from the direct call and one from each of the two signals.
  EXPECT_EQ(transport->Functions("getMainMenuEpisodesInfo").size(), 3u);
  EXPECT_EQ(loader->GetLoadProgress(), 1.f);
}

TEST_F(EpisodesInfoLoaderTest, StarsComeFromTheBackendAndAreShown) {
  Build();
  // Before any record the counts are -1, which keeps "not known yet" apart from the real 0
  // expected after the update.
  EXPECT_EQ(stars->GetStarsCount(), -1);
  EXPECT_EQ(stars->GetEpisodeStarsCount(1), -1);
  stars->UpdateStars();
  ASSERT_TRUE(TickUntil([&] { return stars->GetLoadProgress() == 1.f; }));
  EXPECT_EQ(stars->GetStarsCount(), 0);
  EXPECT_EQ(starsText->text(), "0");
  EXPECT_EQ(stars->GetEpisodeStarsCount(1), 0);
}

TEST_F(EpisodesInfoLoaderTest, StarsRecordValuesAndWrongEpisodeNumbers) {
  Build();
  // The payload is the total followed by the stars per episode, where episode n sits at index n -
  // 1: 20 + 16 = 36, and episode 2 reads 16.
  Signal(Ids::StarsBalanceRecieved)
      .Invoke(SignalArgs{std::int32_t{36}, std::vector<std::int32_t>{20, 16, 0, 0}});
  EXPECT_EQ(starsText->text(), "36");
  EXPECT_EQ(stars->GetStarsCount(), 36);
  EXPECT_EQ(stars->GetEpisodeStarsCount(2), 16);
  // With four entries the valid numbers are 1 to 4, so 0 and 5 lie just outside either end and
  // give -1.
  EXPECT_EQ(stars->GetEpisodeStarsCount(0), -1);
  EXPECT_EQ(stars->GetEpisodeStarsCount(5), -1);
  EXPECT_EQ(Logged("GetEpisodeStarsCount failed, cuz 'episodeNumber' 5 is wrong!"), 1);
}

TEST_F(EpisodesInfoLoaderTest, AFailedStarsReadCompletesTheModuleAndKeepsTheCount) {
  Build();
  // Seven differs from both the initial -1 and a fresh account's 0, so the last count check can
  // only pass if the old value was kept.
  Signal(Ids::StarsBalanceRecieved)
      .Invoke(SignalArgs{std::int32_t{7}, std::vector<std::int32_t>{7, 0, 0, 0}});
  auto scripted = std::make_shared<ScriptedTransport>();
  scripted->scriptError = true;
  // Swapped after Build, so the sign-in there has already gone through the fixture's usual
  // transport.
  UseTransport(scripted);
  stars->UpdateStars();
  // The failure is not handled inside the call: progress is still 0 here and reaches 1 only as the
  // ticks run.
  EXPECT_EQ(stars->GetLoadProgress(), 0.f);
  ASSERT_TRUE(TickUntil([&] { return stars->GetLoadProgress() == 1.f; }));
  EXPECT_EQ(stars->GetStarsCount(), 7);
  EXPECT_GE(Logged("UpdateStars error: "), 1);
}

TEST_F(EpisodesInfoLoaderTest, AFailedRecordSendsThePlayerBackToTheLoginScene) {
  int logins = 0;
  engine::Scenes().RegisterScene("LoginScene", [&](engine::Scene&) { ++logins; });
  Build();
  auto scripted = std::make_shared<ScriptedTransport>();
  scripted->scriptError = true;
  UseTransport(scripted);
  loader->UpdateEpisodesInfo();
  ASSERT_TRUE(TickUntil([&] { return logins > 0; }));
  // A failed read must not announce a record, or listeners would redraw from data that never came.
  EXPECT_TRUE(records.fires.empty());
  EXPECT_EQ(Logged("UpdateEpisodesInfo cannot update episodes info"), 1);
}

}  // namespace
}  // namespace tickle::testing
