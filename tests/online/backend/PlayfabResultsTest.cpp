// Every record read from the stand-in's real answers, and the defaults of keys it leaves out.

#include "online/backend/PlayfabResults.h"

#include <gtest/gtest.h>

#include "tests/online/support/OnlineFixture.h"

namespace tickle::testing {
namespace {

using C = PlayfabCommunicationErrorCode;
using PM = PlayfabManager;

class PlayfabResultsTest : public OnlineFixture {
 protected:
  void SetUp() override {
    // The base fixture has to be set up first, since signing in uses what it creates.
    OnlineFixture::SetUp();
    SignIn();
  }
};

TEST_F(PlayfabResultsTest, EnergyStarsAndMaintenance) {
  // The two parameters are the success and error callbacks, passed on to the manager as they come.
  // The template argument names the record that the success callback delivers.
  auto energy = Succeeded<EnergyResult>([&](auto ok, auto fail) { manager->GetEnergyInfo(ok, fail); });
  EXPECT_EQ(energy.CurrentEnergyCount(), 20);
  EXPECT_EQ(energy.MaximumEnergyCount(), 20);
  EXPECT_EQ(energy.TimeUntilNextRecharge(), 0);

  auto stars = Succeeded<StarsData>([&](auto ok, auto fail) { manager->GetStarsInfo(ok, fail); });
  // One entry per episode, so a fresh account shows four zeros and not an empty list.
  EXPECT_EQ(stars.episodesStars, (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(stars.starsSum, 0);

  auto allowed = Succeeded<GetIsUserAllowedToMaintainResult>(
      [&](auto ok, auto fail) { manager->GetIsUserAllowedToMaintain(ok, fail); });
  EXPECT_TRUE(allowed.isAllowed);

  auto update =
      Succeeded<UpdateUserDataResult>([&](auto ok, auto fail) { manager->UpdateUserData(ok, fail); });
  EXPECT_TRUE(update.isSuccess);
  EXPECT_FALSE(update.userHasExternalProfile);
}

TEST_F(PlayfabResultsTest, MenuEpisodesWithCollectionAndMedia) {
  auto episodes = Succeeded<EpisodesInfoModels>(
      [&](auto ok, auto fail) { manager->GetMenuSceneEpisodesModel(ok, fail); });
  // Fatal, because the lines below index into the list.
  ASSERT_EQ(episodes.EpisodesInfoModel().size(), 4u);
  const EpisodeInfoModel& first = episodes.episodesModel[0];
  EXPECT_EQ(first.episodeNumber, 1);
  EXPECT_TRUE(first.isEpisodeOpened);
  EXPECT_EQ(first.currentProgressValue, 0);
  EXPECT_EQ(first.maximumProgressValue, 16);
  // The collection is optional in the record, so its presence is checked before it is read.
  ASSERT_TRUE(first.collectionData.has_value());
  EXPECT_EQ(first.collectionData->collectionItemId, "E1Collection");
  EXPECT_EQ(first.collectionData->collectionPrice, 100);
  EXPECT_FALSE(first.collectionData->isCollectionOpened);
  ASSERT_FALSE(first.mediaData.empty());
  EXPECT_EQ(first.mediaData[0].itemId, "E1M1");
  EXPECT_EQ(first.mediaData[0].mediaType, MediaType::Image);
  EXPECT_EQ(first.mediaData[0].price, 200);
  EXPECT_EQ(first.mediaData[0].previewName, "E1M1.png");
  EXPECT_FALSE(episodes.episodesModel[1].isEpisodeOpened);
  // The price in stars is left open; it only has to be above zero for an episode that is still
  // closed.
  EXPECT_GT(episodes.episodesModel[1].starsToOpenEpisode, 0);
}

TEST_F(PlayfabResultsTest, GirlSceneEpisodeWithItemsAndSpecialItems) {
  auto girl = Succeeded<EpisodeAreasItemsInfoModel>(
      [&](auto ok, auto fail) { manager->GetGirlEpisodeData(1, ok, fail); });
  for (const auto* area : {&girl.area1Items, &girl.area2Items, &girl.area3Items, &girl.area4Items})
    ASSERT_EQ(area->size(), 4u);
  // Numbering differs between areas: area 1 starts at I0 and area 3 at I1, so a position in the
  // list can't be taken for the number in the id.
  EXPECT_EQ(girl.area1Items[0].itemId, "E1Z1I0");
  EXPECT_TRUE(girl.area1Items[0].isItemAvailable);
  EXPECT_FALSE(girl.area1Items[1].isItemAvailable);
  EXPECT_EQ(girl.area1Items[0].StarsEasyProgress(), 0);
  EXPECT_EQ(girl.area3Items[0].itemId, "E1Z3I1");
  ASSERT_FALSE(girl.superItemData.empty());
  // The number is derived from the record's text, while the id is read as it stands.
  EXPECT_EQ(girl.superItemData[0].ItemNumber(), 1);
  EXPECT_EQ(girl.superItemData[0].ItemId(), "superitem1");
}

TEST_F(PlayfabResultsTest, CatalogueShopAndPurchase) {
  auto catalogue =
      Succeeded<CatalogItemsData>([&](auto ok, auto fail) { manager->GetCatalogItemsData(ok, fail); });
  // Looks the item up by id, so the order of the catalogue doesn't matter.
  auto entry = std::find_if(catalogue.itemsData.begin(), catalogue.itemsData.end(),
                            [](const CatalogItemData& d) { return d.itemId == "E1Z1I1"; });
  ASSERT_NE(entry, catalogue.itemsData.end());
  EXPECT_EQ(entry->itemPriceSoftCurrency, 100);
  EXPECT_EQ(entry->itemName, "Finger");

  auto shop = Succeeded<ShopDataModel>([&](auto ok, auto fail) { manager->GetShopData(ok, fail); });
  ASSERT_EQ(shop.coinsBundlesDataModels.size(), 4u);
  EXPECT_EQ(shop.coinsBundlesDataModels[1].bundleId, "coins2500");
  EXPECT_EQ(shop.coinsBundlesDataModels[1].currencyCode, "HC");
  EXPECT_FLOAT_EQ(shop.coinsBundlesDataModels[1].price, 225.f);
  EXPECT_EQ(shop.coinsBundlesDataModels[1].discount, 10);
  EXPECT_EQ(shop.coinsBundlesDataModels[1].currencyCount, 2500);
  EXPECT_EQ(shop.crystalsBundlesDataModels.size(), 4u);
  EXPECT_EQ(shop.bestOffersBundlesIDs.front(), "crystals300");

  auto bought = Succeeded<ItemPurchaseResult>(
      [&](auto ok, auto fail) { manager->BuyItem("game_item", "Finger", 100, "E1Z1I1", "SC", ok, fail); });
  EXPECT_TRUE(bought.wasItemPurchased);
  // The account holds 60 hard currency and the episode costs 550. The refusal is a regular record
  // with its code set, so a caller must look at the code or at wasItemPurchased before granting
  // anything.
  auto broke = Succeeded<ItemPurchaseResult>(
      [&](auto ok, auto fail) { manager->BuyItem("Episode2", "2", 550, "Episode2", "HC", ok, fail); });
  EXPECT_EQ(broke.errorCode, C::NotEnoughCurrencyToSpend) << "101 arrives on the success callback";
  EXPECT_FALSE(broke.wasItemPurchased);
}

TEST_F(PlayfabResultsTest, DailyRewardCalendarAndClaim) {
  auto calendar =
      Succeeded<DailyRewardDataResult>([&](auto ok, auto fail) { manager->GetDailyRewardData(ok, fail); });
  // Read before the claim below, while today's reward is still open.
  EXPECT_FALSE(calendar.wasRewardRecievedToday);
  ASSERT_EQ(calendar.dailyRewards.size(), 7u);
  EXPECT_TRUE(calendar.dailyRewards[0].isTodaysReward);
  EXPECT_EQ(calendar.dailyRewards[0].softCurrencyCount, 100);
  EXPECT_EQ(calendar.dailyRewards[1].energyCurrencyCount, 5);
  EXPECT_EQ(calendar.dailyRewards[1].daysUntilThisReward, 1);
  EXPECT_GT(calendar.dailyRewards[1].timeUntilThisReward, 0);

  auto claim = Succeeded<ClaimRewardResult>([&](auto ok, auto fail) { manager->ClaimDailyReward(ok, fail); });
  // These are balances after the claim and not the size of the reward: 500 plus today's 100 soft
  // currency makes 600, and the 60 hard currency is unchanged.
  EXPECT_EQ(claim.softCurrencyCount, 600);
  EXPECT_EQ(claim.hardCurrencyCount, 60);
  ASSERT_TRUE(claim.energyCurrencyCount.has_value());
  EXPECT_EQ(claim.energyCurrencyCount->currentEnergyCount, 20);
  EXPECT_EQ(claim.energyCurrencyCount->maximumEnergyCount, 20);
}

TEST_F(PlayfabResultsTest, AdRewardsAndAnalyticsBatch) {
  auto energyAd = Succeeded<ClaimRewardResult>(
      [&](auto ok, auto fail) { manager->AddEnergyAsVideoRewardClient(ok, fail); });
  ASSERT_TRUE(energyAd.energyCurrencyCount.has_value());
  // A video reward may go over the limit: a full 20 becomes 21 with a maximum of 20.
  EXPECT_EQ(energyAd.energyCurrencyCount->currentEnergyCount, 21);

  auto crystals = Succeeded<AdRewardResult>(
      [&](auto ok, auto fail) { manager->GetAdReward("rewardCrystals3", ok, fail); });
  // The answer holds the new balance: 60 and the 3 crystals of this reward make 63.
  EXPECT_EQ(crystals.hardCurrencyCount, 63);
  EXPECT_EQ(crystals.energyInfo.MaxEnergyCount, 20);
  // Still 21 from the energy reward above, so the order of the two calls matters for this value.
  EXPECT_EQ(crystals.energyInfo.CurrentEnergyCount, 21);
  EXPECT_FALSE(crystals.energyInfo.RechargeTimeLeft.empty());

  AnalyticsData event("episode_select");
  event.AddEventData("episode_number", "2");
  auto saved = Succeeded<SaveUserAnalyticsResult>(
      [&](auto ok, auto fail) { manager->SaveUserAnalytics({event}, ok, fail); });
  // This field is text in the record, so it is compared with a string and not tested as a truth
  // value.
  EXPECT_EQ(saved.isSuccess, "true");
}

TEST_F(PlayfabResultsTest, EnergyRefillAndExtension) {
  // Runs on full energy, before anything is spent, which is what brings code 107. The record still
  // carries the current count.
  auto full = Succeeded<EnergyRefillResult>([&](auto ok, auto fail) { manager->RefillEnergy(ok, fail); });
  EXPECT_EQ(full.errorCode, C::EnergyTooMuchToRefill) << "107 arrives on the success callback";
  EXPECT_EQ(full.currentEnergyCount, 20);

  auto extended =
      Succeeded<EnergyExpandResult>([&](auto ok, auto fail) { manager->ExtendEnergyLevel(ok, fail); });
  EXPECT_EQ(extended.errorCode, C::Ok);
  // The limit grows from 20 to 25 and the energy is filled up to it, not left at 20.
  EXPECT_EQ(extended.maxEnergyCount, 25);
  EXPECT_EQ(extended.currentEnergyCount, 25);
  auto broke =
      Succeeded<EnergyExpandResult>([&](auto ok, auto fail) { manager->ExtendEnergyLevel(ok, fail); });
  // After the first extension the account can't pay for another, and 101 again counts as a
  // success.
  EXPECT_EQ(broke.errorCode, C::NotEnoughCurrencyToSpend);

  bool initialised = false;
  // This call reports with a plain callback and no record. The error callback is empty, so a
  // failure would show only as the wait running out.
  manager->InitializeUserData([&] { initialised = true; }, {});
  EXPECT_TRUE(TickUntil([&] { return initialised; }));
}

TEST_F(PlayfabResultsTest, SkipOfALostLevel) {
  // Await is used because an error is the expected outcome: nothing has been lost yet, so there is
  // no level to skip.
  auto none = Await<SkipResult>([&](auto ok, auto fail) { manager->SkipLevel(ok, fail); });
  ASSERT_EQ(none.errors.size(), 1u);
  EXPECT_EQ(none.errors[0].errorMessageKey, "NoLevelToSkip");

  StartTickleGameConfig easy;
  easy.EpisodeNumber = 1;
  easy.GirlAreaNumber = 1;
  // A game has to be started before it can be ended, and it must be lost before the skip further
  // down has something to work on.
  Succeeded<GameStartModel>([&](auto ok, auto fail) { manager->StartTickleGame(easy, ok, fail); });
  auto lost =
      Succeeded<TickleEndGameModel>([&](auto ok, auto fail) { manager->EndTickleGame(1, 0, ok, fail); });
  // No stars means the level stays uncompleted, which is the state that SkipLevel accepts.
  EXPECT_EQ(lost.starsCount, 0);
  EXPECT_FALSE(lost.isLevelCompleted);
  auto skip = Succeeded<SkipResult>([&](auto ok, auto fail) { manager->SkipLevel(ok, fail); });
  EXPECT_EQ(skip.errorCode, C::Ok);
  EXPECT_TRUE(skip.isSuccess);
  // Fetches the episode again, since the skip's own record says only that it worked and the stars
  // are stored with the item.
  auto girl = Succeeded<EpisodeAreasItemsInfoModel>(
      [&](auto ok, auto fail) { manager->GetGirlEpisodeData(1, ok, fail); });
  EXPECT_EQ(girl.area1Items[0].StarsEasyProgress(), 3) << "a skip grants the level's win";
}

// Keys the answer leaves out keep their defaults; the error fields alone make a valid answer.
TEST_F(PlayfabResultsTest, AbsentKeysKeepTheirDefaults) {
  auto scripted = std::make_shared<ScriptedTransport>();
  UseTransport(scripted);
  SignIn("scripted");
  // Mixes a known key with an unknown one: the first must be read and the second must not make the
  // answer fail.
  scripted->result = Json{{"errorCode", 0}, {"starsCount", 2}, {"unknownKey", "ignored"}};
  auto game =
      Succeeded<TickleEndGameModel>([&](auto ok, auto fail) { manager->EndTickleGame(1, 0, ok, fail); });
  EXPECT_EQ(game.starsCount, 2);
  EXPECT_EQ(game.pointsCount, 0);
  EXPECT_FALSE(game.isFirstWin);
  EXPECT_TRUE(game.errorMessageKey.empty());

  scripted->result = Json{{"errorCode", 0}};
  auto episodes = Succeeded<EpisodesInfoModels>(
      [&](auto ok, auto fail) { manager->GetMenuSceneEpisodesModel(ok, fail); });
  EXPECT_TRUE(episodes.episodesModel.empty());
  auto claim = Succeeded<ClaimRewardResult>([&](auto ok, auto fail) { manager->ClaimDailyReward(ok, fail); });
  // An absent optional stays empty, whereas the energy block of an ad reward is a plain member and
  // comes back with zero and empty text. A caller can tell missing from zero only in the first.
  EXPECT_FALSE(claim.energyCurrencyCount.has_value());
  auto ad = Succeeded<AdRewardResult>([&](auto ok, auto fail) { manager->GetAdReward("x", ok, fail); });
  EXPECT_EQ(ad.energyInfo.CurrentEnergyCount, 0);
  EXPECT_TRUE(ad.energyInfo.RechargeTimeLeft.empty());

  // The same rule applies inside a list: an episode with just its number is valid and has neither
  // a collection nor media.
  scripted->result = Json{{"errorCode", 0}, {"episodesModel", Json::array({Json{{"episodeNumber", 3}}})}};
  episodes = Succeeded<EpisodesInfoModels>(
      [&](auto ok, auto fail) { manager->GetMenuSceneEpisodesModel(ok, fail); });
  ASSERT_EQ(episodes.episodesModel.size(), 1u);
  EXPECT_EQ(episodes.episodesModel[0].episodeNumber, 3);
  EXPECT_FALSE(episodes.episodesModel[0].collectionData.has_value());
  EXPECT_TRUE(episodes.episodesModel[0].mediaData.empty());
}

// The whole text must be a number. "3a" gives -1 and not 3, so leading digits alone don't count,
// and empty text is treated the same way.
TEST(SuperItemDataTest, ItemNumberOfTextThatIsNoNumberIsMinusOne) {
  for (auto [text, number] :
       std::vector<std::pair<std::string, int>>{{"2", 2}, {"12", 12}, {"", -1}, {"x", -1}, {"3a", -1}}) {
    SuperItemData d;
    d.videoInBundleName = text;
    EXPECT_EQ(d.ItemNumber(), number) << text;
  }
}

}  // namespace
}  // namespace tickle::testing
