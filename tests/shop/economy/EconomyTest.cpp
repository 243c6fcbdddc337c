// Balances and the purchase of tickle items, in a container of their own and in the showcase
// scene against the backend stand-in.

#include <gtest/gtest.h>

#include <optional>

#include "core/definitions/CommonDefinitions.h"
#include "engine/di/Container.h"
#include "services/backend/BackendProtocol.h"
#include "shop/economy/CurrenciesContainerService.h"
#include "shop/economy/ItemBuyService.h"
#include "shop/window/ShopRoot.h"
#include "tests/shop/support/ShopSceneFixture.h"

namespace tickle::testing {
namespace {

using Ids = CommonDefinitions::CustomSignalIDs;

class CurrenciesContainerServiceTest : public LoggerFixture {};

TEST_F(CurrenciesContainerServiceTest, BalancesAreUnknownUntilTheFirstBalanceAndTakeEveryLaterOne) {
  engine::Container c;
  // Both signals are the same type, told apart only by their ids. The test holds no backend, so it
  // plays the sender itself further down by firing the received signal.
  for (auto id : {Ids::CurrenciesBalanceNeedsUpdate, Ids::CurrenciesBalanceRecieved})
    c.Bind<CustomSignal>().WithId(std::string(id)).AsCached();
  InstallCurrenciesContainerService(c);
  c.Start();
  auto* service = c.Resolve<CurrenciesContainerService>();
  c.InitializeAll();
  // A count of -1 means not known yet, which keeps it apart from a real balance of 0.
  EXPECT_EQ(service->GetCurrencyCountByCode("SC"), -1);
  EXPECT_EQ(service->GetCurrencyCountByCode("HC"), -1);
  EXPECT_EQ(service->GetLoadProgress(), 0);
  auto* received = c.Resolve<CustomSignal>(Ids::CurrenciesBalanceRecieved);
  // The arguments are read in order, coins and then crystals: 120 lands in SC and 7 in HC. The
  // same signal takes the progress from 0 to 1.
  received->Invoke({120, 7});  // as the daily reward's claim fires it, with no refresh pending
  EXPECT_EQ(service->GetCurrencyCountByCode("SC"), 120);
  EXPECT_EQ(service->GetCurrencyCountByCode("HC"), 7);
  EXPECT_EQ(service->GetLoadProgress(), 1);
  received->Invoke({std::string("120")});  // not [coins, crystals]: kept as it was
  EXPECT_EQ(service->SoftCurrencyCount(), 120);
  // Codes are matched exactly, so lower-case "sc" and the empty code fail like "EG": -1 and one
  // logged error apiece, three in all. The first reads of SC and HC also gave -1 but add nothing
  // to that number, so the log tells a wrong code from a balance still unknown.
  for (const char* code : {"EG", "sc", ""}) EXPECT_EQ(service->GetCurrencyCountByCode(code), -1) << code;
  EXPECT_EQ(Logged("GetCurrencyCountByCode failed, cuz wrong 'currencyCode'"), 3);
  EXPECT_EQ(service->GetModuleName(), "CurrencyContainerService");
}

// Adds the item purchase bindings to the showcase and records the sounds played. Load has to come
// first in a test, because the helpers resolve their services from the active scene.
class EconomySceneTest : public ShopSceneFixture {
 protected:
  // SetUp calls this before the backend opens and the account signs in, so `coins` must hold its
  // value by then. A derived fixture sets it in its constructor; a test body would be too late.
  void TuneRules(services::backend::Rules& rules) override { rules.newAccount.sc = coins; }
  void Load() {
    LoadShowcase([](engine::Scene& scene) {
      struct ItemsInstaller : engine::MonoInstaller {
        void InstallBindings(engine::Container& c) override { InstallItemPurchases(c); }
      };
      scene.CreateObject("ItemInstallers").AddComponent<ItemsInstaller>();
    });
    sounds = Resolve<CustomSignal>("PlaySound")->Subscribe(CustomDelegate([this](const SignalArgs& args) {
      if (auto* key = args.Get<std::string>(0)) played.push_back(*key);
    }));
    // LoadShowcase waits for balances and shop data but not for item data, so that is requested
    // and awaited here. ItemPriced reads its prices from it.
    Resolve<ItemsDataService>()->UpdateItemsData();
    ASSERT_TRUE(TickUntil([&] { return Resolve<ItemsDataService>()->GetLoadProgress() == 1; }, 10));
  }
  // The item of episode 1's armpits whose coin price is `price` (100: next in order, 200: the
  // one after).
  ItemBuyConfig ItemPriced(int price) {
    // Tries indexes 0 to 11 and skips those without data. When no price matches, the test is
    // marked as failed and a default config is returned, so the caller still runs on.
    for (int item = 0; item < 12; ++item) {
      ItemBuyConfig config{1, 1, item};
      if (auto* data = Resolve<ItemsDataService>()->GetItemDataByItemBuyConfig(config);
          data && data->itemPriceSoftCurrency == price)
        return config;
    }
    ADD_FAILURE() << "no item priced " << price;
    return {};
  }
  // Buys with coins, confirms, and waits for the purchase to end.
  void BuyAndConfirm(const ItemBuyConfig& item) {
    // This call only asks for confirmation. `succeeded` is filled by the success callback alone,
    // so after a refusal or a shortage it stays empty.
    Resolve<ItemBuyService>()->BuyItem(item, Currencies::Soft,
                                       [this](const ItemPurchaseResult& r) { succeeded = r; });
    ASSERT_EQ(Popups().ShownKind(), PopupKind::Buy);
    Popups().PopupFastBuyOkButtonHandler();
    // Success ends the wait through `succeeded`, anything else through a new popup. This counts on
    // the OK handler having closed the confirmation, since the condition is tested before the
    // first frame and would otherwise hold at once.
    ASSERT_TRUE(TickUntil([&] { return succeeded || Popups().IsShown(); }, 10));
  }

  int coins = 500;
  std::optional<ItemPurchaseResult> succeeded;
  std::vector<std::string> played;
  engine::Subscription sounds;
};

TEST_F(EconomySceneTest, ARefreshKeepsTheOldCountsUntilTheNewOnesArrive) {
  Load();
  auto* balances = Resolve<CurrenciesContainerService>();
  EXPECT_EQ(balances->SoftCurrencyCount(), 500);
  EXPECT_EQ(balances->HardCurrencyCount(), 60);
  // The progress falls to 0 within this call while the counts stay at 500, so a reader who needs
  // fresh numbers has to watch the progress and not the count.
  Resolve<CustomSignal>(Ids::CurrenciesBalanceNeedsUpdate)->Invoke();
  EXPECT_EQ(balances->GetLoadProgress(), 0);
  EXPECT_EQ(balances->SoftCurrencyCount(), 500);
  ASSERT_TRUE(TickUntil([&] { return balances->GetLoadProgress() == 1; }, 10));
}

TEST_F(EconomySceneTest, AFailedBalanceReadCompletesTheModuleWithTheCountsItHad) {
  Load();
  auto* balances = Resolve<CurrenciesContainerService>();
  // This is an operation and not a server function; the transport looks up both kinds of name in
  // `failing`. It is added after Load so that a first read has already supplied the 500 coins to
  // keep.
  transport->failing.insert(std::string(services::backend::op::kGetUserInventory));
  Resolve<CustomSignal>(Ids::CurrenciesBalanceNeedsUpdate)->Invoke();
  ASSERT_TRUE(TickUntil([&] { return balances->GetLoadProgress() == 1; }, 20));
  EXPECT_EQ(balances->SoftCurrencyCount(), 500);
  EXPECT_EQ(Logged("UpdateCurrency error: "), 1);
}

TEST_F(EconomySceneTest, EnoughCoinsBuyTheNextItem) {
  Load();
  const ItemBuyConfig item = ItemPriced(100);
  BuyAndConfirm(item);
  ASSERT_TRUE(succeeded);
  // The whole argument object is compared: the item's text form and the currency code are its only
  // fields, and the price is not among them.
  EXPECT_EQ(transport->Arguments("purchaseItem").back(),
            (services::backend::Json{{"itemName", item.ToString()}, {"currencyName", "SC"}}));
  EXPECT_NE(std::find(played.begin(), played.end(), "PurchasingSound"), played.end());
  // The new balance may come later than the purchase's own answer, so it is waited for: 500 - 100
  // = 400.
  ASSERT_TRUE(
      TickUntil([&] { return Resolve<CurrenciesContainerService>()->SoftCurrencyCount() == 400; }, 10));
  EXPECT_FALSE(Popups().IsShown());
}

// The refusal's own message says why.
TEST_F(EconomySceneTest, AnItemOutOfOrderIsRefusedByTheBackendAndShownAsAnError) {
  Load();
  // With 500 coins the price of 200 is covered, so the refusal can only concern the order of the
  // items and not the money.
  BuyAndConfirm(ItemPriced(200));
  EXPECT_FALSE(succeeded);
  EXPECT_EQ(Popups().ShownKind(), PopupKind::Info);
  EXPECT_EQ(PopupText(), "Buy the item before this one first.");
  EXPECT_NE(std::find(played.begin(), played.end(), "PurchasingFailedSound"), played.end());
  TickFrames(30);
  EXPECT_EQ(Resolve<CurrenciesContainerService>()->SoftCurrencyCount(), 500);
}

TEST_F(EconomySceneTest, AnItemWithoutCatalogueEntryOrACancelSendsNothing) {
  Load();
  std::optional<PlayfabCommunicationError> error;
  // Index 99 has no item data. The error callback runs before BuyItem returns, which is why it is
  // checked without a single tick.
  Resolve<ItemBuyService>()->BuyItem({1, 1, 99}, Currencies::Soft, nullptr,
                                     [&](const PlayfabCommunicationError& e) { error = e; });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->errorCode, PlayfabCommunicationErrorCode::ArgsOutOfRange);
  EXPECT_EQ(error->errorMessageKey, "Cannot find item price");
  EXPECT_FALSE(Popups().IsShown());
  Resolve<ItemBuyService>()->BuyItem(ItemPriced(100), Currencies::Soft, nullptr);
  Popups().PopupFastBuyCancelButtonHandler();
  TickFrames(30);
  // The transport has recorded requests since the sign-in, so 0 covers both attempts, the item
  // without a price and the cancelled one.
  EXPECT_EQ(transport->Calls("purchaseItem"), 0);
  EXPECT_FALSE(Popups().IsShown());
}

class EconomyPoorSceneTest : public EconomySceneTest {
 protected:
  // 50 coins fall short of the 100 that the next item costs.
  EconomyPoorSceneTest() { coins = 50; }
};

TEST_F(EconomyPoorSceneTest, TooFewCoinsOfferTheCoinsTab) {
  Load();
  BuyAndConfirm(ItemPriced(100));
  EXPECT_FALSE(succeeded);
  // The shortage offer is a Buy popup just like the confirmation before it, so the kind alone does
  // not tell them apart; the text does.
  EXPECT_EQ(Popups().ShownKind(), PopupKind::Buy);
  EXPECT_NE(PopupText().find("Not enough coins"), std::string::npos) << PopupText();
  Popups().PopupFastBuyOkButtonHandler();
  auto* shop = Resolve<ShopRootModel>();
  ASSERT_TRUE(TickUntil([&] { return !shop->IsBusy() && shop->IsWindowOpened(); }, 10));
  EXPECT_EQ(shop->CurrentControllerType(), ShopControllerType::CoinsBundlesTab);
}

TEST(ItemBuyConfigTest, TextFormIsTheItemId) {
  EXPECT_EQ((ItemBuyConfig{1, 2, 3}.ToString()), "E1Z2I3");
  EXPECT_EQ((ItemBuyConfig{4, 4, 10}.ToString()), "E4Z4I10");
  EXPECT_EQ((ItemBuyConfig{2, 1, 0}.ToString()), "E2Z1I0");
}

}  // namespace
}  // namespace tickle::testing
