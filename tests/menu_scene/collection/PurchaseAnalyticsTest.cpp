// What the menu scene's purchases tell the product analytics, the scene built as the game builds
// it against the backend stand-in: each completed purchase logs its spending once, with the price
// the backend took; a purchase the backend refuses logs none.

#include <gtest/gtest.h>

#include "engine/storage/PlayerPrefs.h"
#include "online/analytics/AmplitudeAnalyticsLogger.h"
#include "services/analytics/AnalyticsServices.h"
#include "services/analytics/CallRecorder.h"
#include "shop/economy/CurrenciesContainerService.h"
#include "shop/window/ShopBundlesBuyingService.h"
#include "tests/menu_scene/collection/MenuCollectionFixture.h"

namespace tickle::testing {
namespace {

using services::analytics::RecordedCall;

// The analytics client writes into a recorder the fixture keeps, so a test can compare what was
// logged with how the balances changed.
class PurchaseAnalyticsTest : public MenuCollectionFixture {
 protected:
  void SetUp() override {
    MenuCollectionFixture::SetUp();
    // The client is static state shared by all tests in the process, so it is dropped here and
    // again in TearDown; otherwise one test's client could carry on into the next.
    AmplitudeAnalyticsLogger::ResetServiceClient();
    engine::PlayerPrefs::SetInt("PrivacyPolicyAgreed", 1);
    // The factory captures the fixture and hands over its recorder, so calls made through any
    // client it creates end up in the same list.
    AmplitudeAnalyticsLogger::SetServiceClientFactory(
        [this] { return std::make_shared<services::analytics::ProductAnalytics>(recorder); });
  }
  void TearDown() override {
    AmplitudeAnalyticsLogger::ResetServiceClient();
    MenuCollectionFixture::TearDown();
  }
  // Returns copies, so a list taken earlier does not grow with later purchases and has to be
  // fetched again. The order of recording is kept, which makes back() the newest event.
  std::vector<RecordedCall> Spent(const std::string& event) const {
    std::vector<RecordedCall> out;
    for (auto& c : recorder->CallsOf("product"))
      if (c.call == "logEvent" && c.name == event) out.push_back(c);
    return out;
  }
  CurrenciesContainerService* Balances() { return Scene().TryResolve<CurrenciesContainerService>(); }
  // Waits until the scene's balances have moved off `coins`/`crystals`.
  bool BalancesMoved(int coins, int crystals) {
    // A change in either currency is enough, so the same wait serves purchases that take crystals
    // and give coins. Callers must read both balances before buying.
    return Run(
        [&] {
          return Balances()->SoftCurrencyCount() != coins || Balances()->HardCurrencyCount() != crystals;
        },
        10);
  }

  std::shared_ptr<services::analytics::CallRecorder> recorder =
      std::make_shared<services::analytics::CallRecorder>();
};

TEST_F(PurchaseAnalyticsTest, TheCollectionAndAnItemLogTheirSpendingOnceWithTheBackendsPrice) {
  Start();
  // The home screen can open before the balances arrive. Starting from a balance of zero would
  // spoil the differences computed below.
  ASSERT_TRUE(Run([&] { return Balances()->HardCurrencyCount() > 0; }, 10));
  // The first episode matches the tile OpenGirlScreen opens by default, and its id and price come
  // from the backend's rules, not from what the menu shows.
  const auto episode = Config().rules.episodes.front();
  OpenGirlScreen();
  const int crystals = Balances()->HardCurrencyCount();
  const int coins = Balances()->SoftCurrencyCount();
  BuyCollection();
  // The success popup does not prove that the scene's balances have been refreshed, so the test
  // waits for them before subtracting.
  ASSERT_TRUE(BalancesMoved(coins, crystals));
  auto hard = Spent("hard_spent");
  ASSERT_EQ(hard.size(), 1u);
  EXPECT_EQ(hard[0].properties["type"], "buy_girl_collection");
  EXPECT_EQ(hard[0].properties["name"], episode.collectionItemId);
  EXPECT_EQ(hard[0].properties["value"].get<double>(), episode.collectionPrice);
  // Ties the logged price to the crystals really taken: the event and the balance must both agree
  // with the backend's rules.
  EXPECT_EQ(crystals - Balances()->HardCurrencyCount(), episode.collectionPrice);
  EXPECT_TRUE(Spent("soft_spent").empty());

  // The next item of the armpits, with coins.
  Press("CollectionButton");
  ASSERT_TRUE(Run([&] { return WindowOpen() && Model()->IsInteractable(); }, 10)) << State();
  // Read again here because the collection purchase may have changed the balances since the first
  // reading.
  const int coinsBefore = Balances()->SoftCurrencyCount();
  PressIn(Row(2), "ItemButton");
  ASSERT_TRUE(Run([&] { return Popups()->ShownKind() == kBuy; }, 2));
  Popups()->PopupFastBuyOkButtonHandler();
  ASSERT_TRUE(Run([&] { return Balances()->SoftCurrencyCount() != coinsBefore; }, 10));
  auto soft = Spent("soft_spent");
  ASSERT_EQ(soft.size(), 1u);
  EXPECT_EQ(soft[0].properties["type"], "game_item");
  // The expected value is the drop in coins itself, so the event is checked against what the
  // player paid.
  EXPECT_EQ(soft[0].properties["value"].get<int>(), coinsBefore - Balances()->SoftCurrencyCount());
  // The recorder still holds the collection's event, so one is the right count here, not zero.
  EXPECT_EQ(Spent("hard_spent").size(), 1u) << "a coin purchase logs no crystals";
}

TEST_F(PurchaseAnalyticsTest, EveryCoinBundleBoughtInTheMenusShopLogsItsCrystalsOnce) {
  Start();
  ASSERT_TRUE(Run([&] { return Balances()->HardCurrencyCount() > 0; }, 10));
  const auto bundle = Config().rules.coinsBundles.front();
  auto* shop = Scene().TryResolve<ShopBundlesBuyingService>();
  ASSERT_TRUE(shop);
  // Buys the same bundle twice. The recorder is not cleared between passes, so the total must be 1
  // and then 2; a purchase logged twice would already give 2 on the first pass.
  for (int bought = 1; bought <= 2; ++bought) {
    // Both balances are read afresh on each pass, so the difference below covers this purchase
    // alone and not the two together.
    const int crystals = Balances()->HardCurrencyCount();
    const int coins = Balances()->SoftCurrencyCount();
    shop->BuySoftCurrencyBundle(BundleBuyingConfig(bundle.currencyCode, bundle.bundleId,
                                                   static_cast<float>(bundle.price),
                                                   static_cast<float>(bundle.currencyCount)));
    ASSERT_EQ(Popups()->ShownKind(), kBuy);
    Popups()->PopupFastBuyOkButtonHandler();
    ASSERT_TRUE(Run([&] { return Popups()->ShownKind() == kInfo; }, 10));
    Popups()->PopupInfoOkButtonHandler();
    ASSERT_TRUE(BalancesMoved(coins, crystals));
    auto hard = Spent("hard_spent");
    ASSERT_EQ(hard.size(), static_cast<std::size_t>(bought));
    EXPECT_EQ(hard.back().properties["type"], "buy_soft_bundle");
    EXPECT_EQ(hard.back().properties["name"], bundle.bundleId);
    // Compares the newest event with this pass's drop in crystals.
    EXPECT_EQ(hard.back().properties["value"].get<double>(), crystals - Balances()->HardCurrencyCount());
  }
}

TEST_F(PurchaseAnalyticsTest, ABundleTheBackendRefusesLogsNoSpending) {
  Start();
  ASSERT_TRUE(Run([&] { return Balances()->HardCurrencyCount() > 0; }, 10));
  auto* shop = Scene().TryResolve<ShopBundlesBuyingService>();
  ASSERT_TRUE(shop);
  // More crystals than the player has: the backend answers with its shortage code.
  const auto bundle = Config().rules.coinsBundles.back();
  // The price is always 1000 above the balance: with 2000 crystals it would be 3000.
  const float price = static_cast<float>(Balances()->HardCurrencyCount() + 1000);
  shop->BuySoftCurrencyBundle(BundleBuyingConfig(bundle.currencyCode, "no-such-bundle", price,
                                                 static_cast<float>(bundle.currencyCount)));
  // The buy popup opens even at this price, so the refusal can come only after its OK button is
  // pressed.
  ASSERT_EQ(Popups()->ShownKind(), kBuy);
  Popups()->PopupFastBuyOkButtonHandler();
  // There is no event to wait for when nothing should be logged, so the test lets two full seconds
  // pass for the answer before it looks.
  Run([] { return false; }, 2);
  EXPECT_TRUE(Spent("hard_spent").empty());
}

}  // namespace
}  // namespace tickle::testing
