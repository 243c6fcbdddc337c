/*
 * Constructs the canned result records and checks their contents against values computed from the
 * loop index, with no manager or transport involved. Ids, prices and progress follow fixed
 * patterns, so each loop rebuilds the expected value and reports the area or episode that differs.
 */
#include "online/backend/PlayfabResultsMocks.h"

#include <gtest/gtest.h>

namespace tickle {
namespace {

TEST(PlayfabResultsMocksTest, TheCatalogHoldsTwelveItemsAtFiveCoins) {
  CatalogItemsDataMock catalog;
  // A fatal check, so a changed size ends the test before the entries are compared.
  ASSERT_EQ(catalog.itemsData.size(), 12u);
  for (std::size_t i = 0; i < catalog.itemsData.size(); ++i) {
    EXPECT_EQ(catalog.itemsData[i].itemId, std::to_string(i));
    EXPECT_EQ(catalog.itemsData[i].itemPriceSoftCurrency, 5);
    EXPECT_EQ(catalog.itemsData[i].itemPriceHardCurrency, 0);
  }
  EXPECT_EQ(catalog.ErrorCode(), PlayfabCommunicationErrorCode::Ok);
}

TEST(PlayfabResultsMocksTest, EveryAreaHasThreeEpisodeOneItemsAndOnlyTheFirstIsOpen) {
  EpisodeAreasItemsInfoModelMock model;
  // The areas are separate members, so this table lets one loop reach them: area 1 is at index 0.
  const std::vector<GirlItemInfo>* areas[] = {&model.area1Items, &model.area2Items, &model.area3Items,
                                              &model.area4Items};
  for (int area = 1; area <= 4; ++area) {
    SCOPED_TRACE(area);
    const auto& items = *areas[area - 1];
    ASSERT_EQ(items.size(), 3u) << "a girl scene refuses an empty area";
    for (int i = 0; i < 3; ++i) {
      // Areas and items count from 1 in the id: area 2 with i = 0 gives E1Z2I1.
      EXPECT_EQ(items[i].itemId, "E1Z" + std::to_string(area) + "I" + std::to_string(i + 1));
      EXPECT_EQ(items[i].isItemAvailable, i == 0);
      // Only the open item has easy stars.
      EXPECT_EQ(items[i].StarsEasyProgress(), i == 0 ? 3 : 0);
      EXPECT_EQ(items[i].StarsHardProgress(), 0);
    }
  }
  EXPECT_TRUE(model.superItemData.empty());
}

TEST(PlayfabResultsMocksTest, FourEpisodesHalfwayWithOnePictureEachAndTheFirstOpen) {
  EpisodesInfoModelsMock episodes;
  ASSERT_EQ(episodes.EpisodesInfoModel().size(), 4u);
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    // Episode 2 is at index 1.
    const EpisodeInfoModel& e = episodes.episodesModel[static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(e.episodeNumber, n);
    EXPECT_EQ(e.isEpisodeOpened, n == 1);
    EXPECT_EQ(e.currentProgressValue, 48);
    EXPECT_EQ(e.maximumProgressValue, 96);
    ASSERT_EQ(e.mediaData.size(), 1u);
    EXPECT_EQ(e.mediaData[0].mediaType, MediaType::Image);
    EXPECT_EQ(e.mediaData[0].price, 300);
    EXPECT_EQ(e.mediaData[0].itemId, "E" + std::to_string(n) + "M1");
  }
}

}  // namespace
}  // namespace tickle
