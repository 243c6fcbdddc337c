// The carousel's tiles drawn from the episodes record, the selection's configuration, the
// double tap and the texts of the formatter.

#include <gtest/gtest.h>

#include "core/definitions/CommonDefinitions.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "menu_scene/MenuSceneDefinitions.h"
#include "menu_scene/MenuSceneEpisodeFormatter.h"
#include "menu_scene/home/DoubleClickDetector.h"
#include "menu_scene/home/HomeScreenModel.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle::testing {
namespace {

// Each entry is episode number, opened, current and maximum progress. The stars needed to open are
// fixed at 40, the number the selection test finds again as feathersMaxCount.
EpisodesInfoModels Record(std::vector<std::tuple<int, bool, int, int>> entries) {
  EpisodesInfoModels r;
  for (auto [n, open, current, maximum] : entries) {
    EpisodeInfoModel e;
    e.episodeNumber = n;
    e.isEpisodeOpened = open;
    e.currentProgressValue = current;
    e.maximumProgressValue = maximum;
    e.starsToOpenEpisode = 40;
    r.episodesModel.push_back(e);
  }
  return r;
}

// Every tile change is written into one list of strings, so a test can check the order of changes
// across tiles as well as the absence of any. Records go in through Receive, which fires the same
// signal the model listens to, and the configurations sent on selection are collected in selected.
class HomeScreenModelTest : public LoggerFixture {
 protected:
  void Build(int tileCount) {
    for (int n = 1; n <= tileCount; ++n) {
      auto tile = std::make_unique<EpisodeTileModel>(n);
      // The handlers are attached before the model is created, so a change made while the
      // container starts would be recorded too.
      tile->OnChangeEpisodeVisible = [this, n](bool v) {
        events.push_back(std::to_string(n) + (v ? " shown" : " hidden"));
      };
      tile->OnChangeTileEpisodeProgressText = [this, n](const std::string& t) {
        events.push_back(std::to_string(n) + " " + t);
      };
      tile->OnChangeEpisodeProgressImagesFillAmount = [this, n](float f) {
        // The fill is logged as a whole percentage with the fraction cut off: 3/12 gives 0.25 and
        // reads "fill 25".
        events.push_back(std::to_string(n) + " fill " + std::to_string(static_cast<int>(f * 100)));
      };
      tiles.push_back(std::move(tile));
    }
    std::vector<EpisodeTileModel*> pointers;
    for (auto& t : tiles) pointers.push_back(t.get());
    c.Bind<CustomSignal>()
        .WithId(std::string(CommonDefinitions::CustomSignalIDs::EpisodesInfoRecieved))
        .AsCached();
    c.Bind<CustomSignal>()
        .WithId(std::string(MenuSceneDefinitions::CustomSignalIDs::UpdateGirlInfoView))
        .AsCached();
    c.Bind<HomeScreenModel>()
        .FromMethod(
            [pointers](const engine::Resolver&) { return std::make_unique<HomeScreenModel>(pointers); })
        .AsSingle()
        .NonLazy();
    c.Start();
    c.InitializeAll();
    model = c.Resolve<HomeScreenModel>();
    // The subscription is held in a member so it lasts for the whole test; TearDown clears it
    // before the container that owns the signal shuts down.
    configs = c.Resolve<CustomSignal>(MenuSceneDefinitions::CustomSignalIDs::UpdateGirlInfoView)
                  ->Subscribe(CustomDelegate([this](const SignalArgs& a) {
                    // The configuration is copied, so it can be examined after the signal's
                    // arguments are gone.
                    if (auto* config = a.Get<GirlScreenConfig>(0)) selected.push_back(*config);
                  }));
  }
  void TearDown() override {
    configs = {};
    c.Shutdown();
    LoggerFixture::TearDown();
  }
  void Receive(const EpisodesInfoModels& r) {
    c.Resolve<CustomSignal>(CommonDefinitions::CustomSignalIDs::EpisodesInfoRecieved)->Invoke(SignalArgs{r});
  }

  engine::Container c;
  std::vector<std::unique_ptr<EpisodeTileModel>> tiles;
  std::vector<std::string> events;
  std::vector<GirlScreenConfig> selected;
  engine::Subscription configs;
  HomeScreenModel* model = nullptr;
};

TEST_F(HomeScreenModelTest, OpenTilesShowProgressClosedOnesHideAndARepeatChangesNothing) {
  Build(5);
  Receive(
      Record({{1, true, 3, 12}, {2, false, 0, 12}, {3, false, 0, 12}, {4, false, 0, 12}, {5, true, 1, 2}}));
  // Tile 1 logs no "shown", because tiles start out visible and only changes are raised. Hidden
  // tiles get neither text nor fill. Tile 5 is expected to hide even though its entry is open at
  // 1/2.
  EXPECT_EQ(events, (std::vector<std::string>{"1 3/12", "1 fill 25", "2 hidden", "3 hidden", "4 hidden",
                                              "5 hidden"}));
  // The fixture attaches no handler for the info text, so it is read from the tile directly.
  EXPECT_EQ(tiles[0]->InfoEpisodeProgressText(), "3/12");
  // Emptied so that anything found after the identical record must have come from it.
  events.clear();
  Receive(
      Record({{1, true, 3, 12}, {2, false, 0, 12}, {3, false, 0, 12}, {4, false, 0, 12}, {5, true, 1, 2}}));
  EXPECT_TRUE(events.empty());
  // A later record opens episode 2: its displays appear with current/maximum and the fill.
  Receive(
      Record({{1, true, 3, 12}, {2, true, 6, 12}, {3, false, 0, 12}, {4, false, 0, 12}, {5, true, 1, 2}}));
  // Only tile 2 differs from the record before, so the other four stay silent. Visibility is
  // raised ahead of the text and the fill.
  EXPECT_EQ(events, (std::vector<std::string>{"2 shown", "2 6/12", "2 fill 50"}));
}

TEST_F(HomeScreenModelTest, AShortRecordLeavesTheTilesAndALongerOneUpdatesEach) {
  Build(4);
  Receive(Record({{1, true, 3, 12}, {2, true, 1, 12}}));
  // Two entries for four tiles leave even tiles 1 and 2 alone, though both have an entry that
  // would change their text.
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(
      Logged("'episodeInfoModels.EpisodesInfoModel.Length' 2 not equals with 'episodeTileModels.Length' 4"),
      1);
  // The record is kept all the same, so a selection can use it.
  EXPECT_TRUE(model->HasEpisode(2));
  // Five entries for four tiles are accepted: the tiles take the first four and the fifth has none
  // to update.
  Receive(Record({{1, true, 3, 12}, {2, true, 1, 12}, {3, false, 0, 9}, {4, false, 0, 9}, {5, true, 0, 9}}));
  EXPECT_EQ(tiles[1]->TileEpisodeProgressText(), "1/12");
  EXPECT_FALSE(tiles[3]->EpisodeVisible());
}

TEST_F(HomeScreenModelTest, SelectionBuildsTheGirlScreenConfigurationOrFiresNothing) {
  Build(4);
  Receive(Record({{1, true, 3, 12}, {2, false, 0, 12}, {3, false, 0, 12}, {4, false, 0, 12}}));
  // Episode 2 is closed, yet selecting it succeeds; the configuration carries the closed state
  // along with the 40 stars needed.
  EXPECT_TRUE(model->EpisodeSelectedHandler(2));
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0].EpisodeNumber, 2);
  EXPECT_FALSE(selected[0].IsEpisodeOpened);
  EXPECT_EQ(selected[0].feathersMaxCount, 40);
  EXPECT_EQ(selected[0].MaximumEpisodeProgress, 12);
  // The record has no episode 6, so the handler returns false and the signal stays quiet, leaving
  // the one configuration from before.
  EXPECT_FALSE(model->EpisodeSelectedHandler(6));
  EXPECT_EQ(selected.size(), 1u);
}

TEST(MenuSceneEpisodeFormatterTest, BothNumbersJoinedBySlash) {
  EXPECT_EQ(MenuSceneEpisodeFormatter::GetFormattedEpisodeInfoText(3, 12), "3/12");
  EXPECT_EQ(MenuSceneEpisodeFormatter::GetFormattedEpisodeTileText(3, 12), "3/12");
  // The feathers text uses the same form, and a zero is written out.
  EXPECT_EQ(MenuSceneEpisodeFormatter::GetFormattedFeathersCountText(0, 40), "0/40");
}

class DoubleClickDetectorTest : public LoggerFixture {};

TEST_F(DoubleClickDetectorTest, TwoTapsWithinTheGapInvokeOnceAndSlowTapsNothing) {
  auto& detector = engine::CreateGameObject("Tile").AddComponent<DoubleClickDetector>();
  int clicks = 0;
  detector.onClick.AddListener([&] { ++clicks; });
  engine::PointerEventData tap;
  Tick();
  detector.OnPointerClick(tap);
  // The tests place the allowed gap between 0.3 s, which still pairs, and 0.6 s, which does not.
  TickSeconds(0.3);
  detector.OnPointerClick(tap);
  EXPECT_EQ(clicks, 1);
  // 0.6 s apart: the first tap has run out.
  detector.OnPointerClick(tap);
  // The tap just above followed the completed pair with no time between, yet clicks stays at 1: a
  // finished pair is used up and its second tap cannot begin another.
  TickSeconds(0.6);
  detector.OnPointerClick(tap);
  EXPECT_EQ(clicks, 1);
  // The second of those started a new pair: a quick third tap completes it.
  TickSeconds(0.1);
  detector.OnPointerClick(tap);
  EXPECT_EQ(clicks, 2);
  // Completing a pair resets the count to 0, so the next tap counts as a first one.
  EXPECT_EQ(detector.TapCount(), 0);
}

}  // namespace
}  // namespace tickle::testing
