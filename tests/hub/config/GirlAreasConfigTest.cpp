/*
 * Fills a GirlAreasConfig from a packaged JSON table that is found by the config's name, and
 * checks that each area gets its items.
 */
#include "hub/config/GirlAreasConfig.h"

#include <gtest/gtest.h>

#include "core/config/AssetDataManager.h"
#include "engine/assets/Resources.h"
#include "tests/core/support/LoggerFixture.h"

namespace tickle {
namespace {

class GirlAreasConfigTest : public testing::LoggerFixture {};

TEST_F(GirlAreasConfigTest, APackagedTableFillsTheAreasInFileOrder) {
  engine::testing::WriteFile(
      data / "res" / "AssetsData" / "GirlAreasConfigFiles" / "Episode2.txt",
      R"({"ArmpitsArea": [3, 0], "BellyArea": [], "HipsArea": [7], "FootsArea": [1, 2, 4]})");
  engine::Res().AddRoot(data / "res");
  JsonFileLoader fileLoader;
  AssetDataLoader loader(&fileLoader);
  GirlAreasConfig config;
  config.Init("Episode2");
  // Init alone creates the four areas, before any file has been read.
  EXPECT_EQ(config.girlAreasItemsConfig.size(), 4u);
  AssetDataManager::LoadGirlAreasConfigFromFileRealtime(config, loader, nullptr);
  EXPECT_EQ(config.name(), "Episode2");
  using enum TickleItem;
  // The file holds item numbers: 3 becomes Toothbrush and 0 becomes Hand, kept in that order and
  // not sorted. An area with an empty list stays in the map.
  EXPECT_EQ(config.girlAreasItemsConfig.at(GirlAreaName::ArmpitsArea),
            (std::vector<TickleItem>{Toothbrush, Hand}));
  EXPECT_TRUE(config.girlAreasItemsConfig.at(GirlAreaName::BellyArea).empty());
  EXPECT_EQ(config.girlAreasItemsConfig.at(GirlAreaName::FootsArea),
            (std::vector<TickleItem>{Finger, Feather, Car}));
  EXPECT_EQ(config.girlAreasItemsConfig.count(GirlAreaName::Idle), 0u);
}

}  // namespace
}  // namespace tickle
