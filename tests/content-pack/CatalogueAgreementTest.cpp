// The backend's catalogue, the content table and the girl-areas tables the girl scene reads must
// list the same items of every area of every episode, in the same buying order: the girl scene
// counts progress over its table's items and stops at the first one the backend does not know,
// and the backend prices an item by its place in the area.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "content-pack/src/ContentTable.h"
#include "content-pack/src/GameConfigurationDocument.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Resources.h"
#include "services/backend/Rules.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace contentpack {
namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;
namespace backend = services::backend;

// Item ids of one area in buying order.
using AreaIds = std::vector<std::string>;

class CatalogueAgreementTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    std::string error;
    auto loaded = backend::Rules::Load(TICKLE_BACKEND_RULES, &error);
    ASSERT_TRUE(loaded) << error;
    rules_ = *loaded;
    auto table = ContentTable::Parse(engine::testing::ReadFile(TICKLE_CONTENT_TABLE));
    ASSERT_TRUE(table.ok()) << table.error();
    table_ = table.value();
  }

  AreaIds BackendArea(const backend::EpisodeRules& ep, int area) const {
    AreaIds ids;
    for (int item : ep.areas[static_cast<std::size_t>(area - 1)])
      ids.push_back(backend::ItemId(ep.number, area, item));
    return ids;
  }

  const EpisodeDesc* ContentEpisode(int number) const {
    for (auto& ep : table_.episodes)
      if (ep.episode == number) return &ep;
    return nullptr;
  }

  static AreaIds ContentArea(const EpisodeDesc& ep, int area) {
    AreaIds ids;
    for (auto& [name, items] : ep.areas)
      if (AreaNumber(name) == area)
        for (auto& item : items) ids.push_back(backend::ItemId(ep.episode, area, ItemNumber(item)));
    return ids;
  }

  backend::Rules rules_;
  ContentTable table_;
};

TEST_F(CatalogueAgreementTest, TheBackendAndTheContentTableListTheSameItemsOfEveryArea) {
  ASSERT_EQ(rules_.episodes.size(), table_.episodes.size());
  for (auto& ep : rules_.episodes) {
    const EpisodeDesc* content = ContentEpisode(ep.number);
    ASSERT_NE(content, nullptr) << "episode " << ep.number;
    for (int area = 1; area <= backend::kAreaCount; ++area)
      EXPECT_EQ(BackendArea(ep, area), ContentArea(*content, area))
          << "episode " << ep.number << ", " << backend::kAreaNames[area - 1];
  }
}

// The media pieces and super items the backend sells and names are the ones the content holds:
// the gallery and the super-item buttons ask for packages made from these ids and names.
TEST_F(CatalogueAgreementTest, TheBackendAndTheContentTableListTheSameMediaAndSuperItems) {
  for (auto& ep : rules_.episodes) {
    const EpisodeDesc* content = ContentEpisode(ep.number);
    ASSERT_NE(content, nullptr) << "episode " << ep.number;
    ASSERT_EQ(ep.media.size(), content->media.size()) << "episode " << ep.number;
    for (std::size_t i = 0; i < ep.media.size(); ++i) {
      const auto& sold = ep.media[i];
      const auto& held = content->media[i];
      EXPECT_EQ(std::tie(sold.itemId, sold.mediaType, sold.price, sold.assetName, sold.previewName),
                std::tie(held.itemId, held.mediaType, held.price, held.assetName, held.previewName))
          << "episode " << ep.number << " piece " << i;
    }
    ASSERT_EQ(ep.superItems.size(), content->superItems.size()) << "episode " << ep.number;
    for (std::size_t i = 0; i < ep.superItems.size(); ++i)
      EXPECT_EQ(std::tie(ep.superItems[i].videoInBundleName, ep.superItems[i].videoBundleName),
                std::tie(content->superItems[i].videoInBundleName, content->superItems[i].videoBundleName))
          << "episode " << ep.number << " super item " << i;
  }
}

// The first episode is what a new player gets: four areas of four items, the three bought ones of
// each area costing 100 + 200 + 300 coins.
TEST_F(CatalogueAgreementTest, TheFirstEpisodeHoldsSixteenItemsForTwoThousandFourHundredCoins) {
  const backend::EpisodeRules* first = rules_.Episode(1);
  ASSERT_NE(first, nullptr);
  int items = 0, coins = 0;
  for (auto& area : first->areas)
    for (std::size_t position = 0; position < area.size(); ++position, ++items)
      coins += rules_.ItemPriceSoft(1, static_cast<int>(position));
  EXPECT_EQ(items, 16);
  EXPECT_EQ(coins, 2400);
}

// What the girl scene and the games read from the made content (a girl-areas table committed under
// resources/ would win over the made one, so it is read the way the scene reads it).
TEST_F(CatalogueAgreementTest, TheBuiltGirlAreasTablesAndLevelSetupsFollowTheBackend) {
  const fs::path dir = TICKLE_BUILT_CONTENT;
  if (!fs::exists(dir / ".stamp")) GTEST_SKIP() << "no built content in " << dir;
  engine::UseContent(dir);
  auto config = Json::parse(engine::testing::ReadFile(dir / "config" / "GameConfiguration.json"));
  for (auto& ep : rules_.episodes) {
    const std::string name =
        "AssetsData/GirlAreasConfigFiles/Episode" + std::to_string(ep.number) + "GirlAreas";
    auto text = engine::Res().LoadText(name);
    ASSERT_TRUE(text.ok() && text.value()) << name;
    auto areas = Json::parse(text.value()->text);
    ASSERT_EQ(areas.size(), static_cast<std::size_t>(backend::kAreaCount)) << name;

    AreaIds levels;  // level setups of the episode, as item ids
    for (auto& e : config["episodes"])
      if (e["EpisodeNumber"] == ep.number)
        for (auto& level : e["LevelSetup"])
          levels.push_back(backend::ItemId(ep.number, level["Area"].get<int>(), level["Item"].get<int>()));
    AreaIds expectedLevels;

    for (int area = 1; area <= backend::kAreaCount; ++area) {
      const std::string areaName = backend::kAreaNames[area - 1];
      ASSERT_TRUE(areas.contains(areaName)) << name << " " << areaName;
      AreaIds built;
      for (auto& item : areas[areaName]) built.push_back(backend::ItemId(ep.number, area, item.get<int>()));
      const AreaIds expected = BackendArea(ep, area);
      EXPECT_EQ(built, expected) << name << " " << areaName;
      expectedLevels.insert(expectedLevels.end(), expected.begin(), expected.end());
    }
    std::sort(levels.begin(), levels.end());
    std::sort(expectedLevels.begin(), expectedLevels.end());
    EXPECT_EQ(levels, expectedLevels) << "level setups of episode " << ep.number;
  }
}

// The clips the tickle games and the item circle play exist for every item of the catalogue.
TEST_F(CatalogueAgreementTest, EveryCatalogueItemHasItsTickleAndReactionClips) {
  for (auto& ep : rules_.episodes) {
    const std::string table = "Episode" + std::to_string(ep.number) + "VideoClipNames";
    const Ordered<std::string>* rows = nullptr;
    for (auto& [n, r] : table_.clipNameTables)
      if (n == table) rows = &r;
    ASSERT_NE(rows, nullptr) << table;
    auto has = [&](const std::string& key) {
      return std::any_of(rows->begin(), rows->end(), [&](auto& row) { return row.first == key; });
    };
    for (int area = 1; area <= backend::kAreaCount; ++area)
      for (int item : ep.areas[static_cast<std::size_t>(area - 1)]) {
        const std::string suffix = std::to_string(area) + "_" + std::to_string(item);
        EXPECT_TRUE(has("Tickle_Easy_" + suffix)) << table << " " << suffix;
        EXPECT_TRUE(has("Tickle_Hard_" + suffix)) << table << " " << suffix;
        EXPECT_TRUE(has(std::string(backend::kTickleItemNames[item]) + "Item_Reaction"))
            << table << " " << item;
      }
  }
}

// A game played without a miss is what the backend counts for three stars: the easy level's icons
// on its one conveyor, the hard level's on its two together. More would be refused as too many.
TEST_F(CatalogueAgreementTest, ATickleGamePlayedWithoutAMissHasTheBackendsGesturesOfItsLevel) {
  const Json doc = Json::parse(MakeGameConfigurationDocument(table_));
  auto count = [&](const std::string& name) {
    for (const auto& c : doc["TickleActionCounts"])
      if (c["SequenceName"] == name) return c["Count"].get<int>();
    return -1;
  };
  int levels = 0;
  for (const auto& episode : doc["episodes"])
    for (const auto& level : episode["LevelSetup"]) {
      const std::string id = level.dump().substr(0, 80);
      const auto& rules = rules_.defaultLevel;
      EXPECT_EQ(count(level["TickleEasyActionsLengthSequenceName"]), rules.easyGestures) << id;
      EXPECT_EQ(2 * count(level["TickleHardActionsLengthSequenceName"]), rules.hardGestures) << id;
      ++levels;
    }
  EXPECT_GT(levels, 0);
}

}  // namespace
}  // namespace contentpack
