// The energy popup in the showcase scene, answered by the backend stand-in.

#include "shop/energy/EnergyPopup.h"

#include <gtest/gtest.h>

#include "core/definitions/CommonDefinitions.h"
#include "engine/ui/CanvasGroup.h"
#include "online/backend/PlayfabManager.h"
#include "shop/economy/CurrenciesContainerService.h"
#include "shop/window/ShopRoot.h"
#include "tests/shop/support/ShopSceneFixture.h"
#include "tests/support/ScreenCheck.h"
#include "ui/popups/PopupManager.h"

namespace tickle::testing {
namespace {

using engine::testing::ScreenCheck;
// Children of the panel are reached by appending a slash and their name to this path.
constexpr const char* kPopup = "EnergyPopupCanvas/Workspace/EnergyPopup";

// Account tuning per test: crystals, energy and its maximum, and the highest maximum.
struct Account {
  int crystals = 60;
  // Equal to the maximum, so the default account is full and its refill is refused. A test that
  // needs a refill to succeed lowers this.
  int energy = 20;
  int maximum = 20;
  // An extension may raise the maximum up to this value; when both are equal, none is left to buy.
  int limit = 40;
};

class EnergyPopupTest : public ShopSceneFixture {
 protected:
  // Runs inside SetUp, before the account is created by the sign-in, so derived fixtures change
  // `account` in their constructors.
  void TuneRules(services::backend::Rules& rules) override {
    rules.newAccount.hc = account.crystals;
    rules.newAccount.eg = account.energy;
    rules.newAccountMaximumEnergy = account.maximum;
    rules.energyMaximumLimit = account.limit;
  }
  void Load() {
    LoadShowcase();
    // Subscribed once the scene has loaded, so energy published during loading is not recorded.
    // Buy needs the list to be empty until its purchase is answered.
    energySubscription = Resolve<CustomSignal>(CommonDefinitions::CustomSignalIDs::EnergyBalanceRecieved)
                             ->Subscribe(CustomDelegate([this](const SignalArgs& args) {
                               if (auto* e = args.Get<PlayfabManager::EnergyResult>(0))
                                 published.push_back(*e);
                             }));
    sounds = Resolve<CustomSignal>("PlaySound")->Subscribe(CustomDelegate([this](const SignalArgs& args) {
      if (auto* key = args.Get<std::string>(0)) played.push_back(*key);
    }));
    TapButton("Canvas/Workspace/EnergyButton");
    ASSERT_TRUE(Model().EnergyPopupVisible());
  }
  EnergyPopupModel& Model() { return *Resolve<EnergyPopupModel>(); }
  // Presses an offer where it is drawn, confirms the price and waits for the answer: a popup,
  // or on success the published energy.
  void Buy(const char* offer) {
    TapButton(std::string(kPopup) + "/" + offer);
    ASSERT_EQ(Popups().ShownKind(), PopupKind::Buy) << "no confirmation";
    Popups().PopupFastBuyOkButtonHandler();
    // A refusal shows a popup and publishes nothing; a success publishes the energy. The OK
    // handler must have closed the confirmation, or the wait would end on it at once. `published`
    // is not cleared here, so a second Buy after a success would not wait for its own answer.
    ASSERT_TRUE(TickUntil([&] { return Popups().IsShown() || !published.empty(); }, 10)) << "no answer";
  }
  bool Played(const std::string& key) const {
    return std::find(played.begin(), played.end(), key) != played.end();
  }

  Account account;
  std::vector<PlayfabManager::EnergyResult> published;
  std::vector<std::string> played;
  engine::Subscription energySubscription, sounds;
};

TEST_F(EnergyPopupTest, OpensAndClosesAndShowsTheTwoOffers) {
  Load();
  // Opening and closing show in this group and not in the object's existence: alpha 1 and raycasts
  // blocked when open, alpha 0 and not interactable when closed.
  auto* group = Find(kPopup)->GetComponent<engine::CanvasGroup>();
  EXPECT_EQ(group->alpha(), 1);
  EXPECT_TRUE(group->blocksRaycasts());
  // A second opening sends the panel event again but changes nothing.
  int changes = 0;
  auto t = Model().OnPopupVisibleChanged.Subscribe([&](bool) { ++changes; });
  Resolve<EnergyPopupView>()->OpenPopupClicked();
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(Visible(*Find(std::string(kPopup) + "/RefillEnergyButton/Price/PriceText")));
  // A blank picture compresses to very little as a PNG, so a size above 10000 bytes suggests that
  // something was drawn.
  EXPECT_GT(std::filesystem::file_size(Screenshot("energy-popup")), 10000u);
  TapButton(std::string(kPopup) + "/EnergyPopupCloseButton");
  EXPECT_FALSE(Model().EnergyPopupVisible());
  EXPECT_EQ(group->alpha(), 0);
  EXPECT_FALSE(group->interactable());
}

class EnergyPopupLowEnergyTest : public EnergyPopupTest {
 protected:
  // 5 of 20 leaves room for a refill; a full account would be refused.
  EnergyPopupLowEnergyTest() { account.energy = 5; }
};

TEST_F(EnergyPopupLowEnergyTest, RefillDonePublishesTheEnergyAndRefreshesTheBalances) {
  Load();
  Buy("RefillEnergyButton");
  ASSERT_EQ(published.size(), 1u);
  // The refill goes from 5 up to the maximum of 20 and leaves that maximum alone.
  EXPECT_EQ(published[0].currentEnergyCount, 20);
  EXPECT_EQ(published[0].maximumEnergyCount, 20);
  EXPECT_TRUE(Played("PurchasingSound"));
  // The crystals come by a balance refresh apart from the energy, so they are waited for: 60 less
  // the refill's price of 10 is 50.
  ASSERT_TRUE(
      TickUntil([&] { return Resolve<CurrenciesContainerService>()->HardCurrencyCount() == 50; }, 10));
  EXPECT_TRUE(Model().EnergyPopupVisible());
}

TEST_F(EnergyPopupTest, RefillOfAFullEnergyAnswers107WithEnergyFull) {
  Load();
  Buy("RefillEnergyButton");
  EXPECT_EQ(PopupText(), "Your energy is already full.");
  EXPECT_TRUE(published.empty());
  EXPECT_FALSE(Played("PurchasingSound"));
  // These frames give a balance refresh time to arrive; 60 crystals afterwards mean that the
  // refused refill cost nothing.
  TickFrames(30);
  EXPECT_EQ(Resolve<CurrenciesContainerService>()->HardCurrencyCount(), 60);
}

class EnergyPopupPoorTest : public EnergyPopupTest {
 protected:
  EnergyPopupPoorTest() {
    // 5 crystals are too few for either offer, 10 for the refill and 50 for the extension. The
    // energy is lowered as well, so that the refill is not refused as already full.
    account.crystals = 5;
    account.energy = 5;
  }
};

// The shop offered by a refill short of crystals opens over the popup and takes the presses:
// there a coin bundle too dear tells of the shortage, whose confirmation leads to the crystals.
TEST_F(EnergyPopupPoorTest, RefillWithTooFewCrystalsOpensTheShopOverThePopupWhereItTakesThePresses) {
  Load();
  Buy("RefillEnergyButton");
  EXPECT_EQ(Popups().ShownKind(), PopupKind::Buy);
  EXPECT_NE(PopupText().find("Not enough crystals"), std::string::npos) << PopupText();
  EXPECT_TRUE(published.empty());
  ScreenCheck screen(ScreenCheck::Options{{"TabsMask"}});
  auto tick = [&] { Tick(); };
  // Turns the entrance's length into frames at 60 per second and adds two for rounding, so that
  // the popup is at rest when it is rendered and pressed.
  auto comeIn = [&] { TickFrames(static_cast<int>(PopupManager::EntranceSeconds * 60) + 2); };
  comeIn();  // the question comes in
  // The screen is rendered again after each change and before the next press, so that the checks
  // work on the present picture and not on an earlier one.
  screen.Render();
  ASSERT_TRUE(screen.Press("BuyButton", tick));
  auto* shop = Resolve<ShopRootModel>();
  ASSERT_TRUE(TickUntil([&] { return !shop->IsBusy() && shop->IsWindowOpened(); }, 10));
  EXPECT_EQ(shop->CurrentControllerType(), ShopControllerType::CrystalsBundlesTab);
  EXPECT_TRUE(Model().EnergyPopupVisible());  // still open, under the shop
  screen.Render();
  EXPECT_TRUE(screen.Problems().empty()) << screen.Describe();
  screen.ExpectTexts({"$0.99", "1 500"});
  // The coins tab's button lies over the popup's panel: the shop takes the press.
  ASSERT_TRUE(screen.Press("CoinsTabButton", tick));
  ASSERT_TRUE(TickUntil([&] { return !shop->IsBusy(); }, 10));
  EXPECT_EQ(shop->CurrentControllerType(), ShopControllerType::CoinsBundlesTab);
  screen.Render();
  // This bundle costs 100 crystals against the 5 in the account. The shop still asks for
  // confirmation first, and the shortage shows only after that is accepted.
  ASSERT_TRUE(screen.Press("CoinsBundle(1)", tick));
  comeIn();
  screen.Render();
  ASSERT_NE(screen.Text("1 000 coins"), nullptr) << "no confirmation of the 100-crystal bundle";
  ASSERT_TRUE(screen.Press("BuyButton", tick));
  ASSERT_TRUE(TickUntil([&] { return Popups().IsShown(); }, 10));
  comeIn();
  screen.Render();
  ASSERT_NE(screen.Text("Not enough crystals"), nullptr) << PopupText();
  // This press accepts the offer instead of buying: the open shop moves from the coins tab to the
  // crystals tab.
  ASSERT_TRUE(screen.Press("BuyButton", tick));
  ASSERT_TRUE(TickUntil([&] { return !shop->IsBusy(); }, 10));
  EXPECT_EQ(shop->CurrentControllerType(), ShopControllerType::CrystalsBundlesTab);
  EXPECT_TRUE(shop->IsWindowOpened());
  screen.Render();
  screen.ExpectTexts({"$0.99"});
  Screenshot("shop-over-energy-popup");
  // Closed, the shop gives the popup back its presses.
  ASSERT_TRUE(screen.Press("CloseShopButton", tick));
  ASSERT_TRUE(TickUntil([&] { return !shop->IsWindowOpened(); }, 10));
  screen.Render();
  ASSERT_TRUE(screen.Press("EnergyPopupCloseButton", tick));
  EXPECT_FALSE(Model().EnergyPopupVisible());
}

TEST_F(EnergyPopupPoorTest, ExtensionWithTooFewCrystalsShowsTheNotEnoughDialog) {
  Load();
  Buy("ExtendEnergyButton");
  // Unlike the refill, an extension short of crystals is answered with a Dialog popup, which has
  // its own OK handler. Both ways end on the crystals tab.
  EXPECT_EQ(Popups().ShownKind(), PopupKind::Dialog);
  Popups().PopupDialogOkButtonHandler();
  auto* shop = Resolve<ShopRootModel>();
  ASSERT_TRUE(TickUntil([&] { return !shop->IsBusy() && shop->IsWindowOpened(); }, 10));
  EXPECT_EQ(shop->CurrentControllerType(), ShopControllerType::CrystalsBundlesTab);
}

TEST_F(EnergyPopupTest, ExtensionDoneRaisesTheMaximum) {
  Load();
  Buy("ExtendEnergyButton");
  ASSERT_EQ(published.size(), 1u);
  // One extension adds 5 to the maximum, 20 to 25, and the full account's energy stands at 25 as
  // well. Its price is 60 - 10 = 50 crystals.
  EXPECT_EQ(published[0].maximumEnergyCount, 25);
  EXPECT_EQ(published[0].currentEnergyCount, 25);
  ASSERT_TRUE(
      TickUntil([&] { return Resolve<CurrenciesContainerService>()->HardCurrencyCount() == 10; }, 10));
}

class EnergyPopupAtLimitTest : public EnergyPopupTest {
 protected:
  // Equal to the starting maximum of 20, so the first extension is already one too many.
  EnergyPopupAtLimitTest() { account.limit = 20; }
};

TEST_F(EnergyPopupAtLimitTest, ExtensionAtTheLimitAnswers106) {
  Load();
  Buy("ExtendEnergyButton");
  EXPECT_EQ(PopupText(), "The energy limit is already at its highest level.");
  EXPECT_TRUE(Played("PurchasingFailedSound"));
  EXPECT_TRUE(published.empty());
}

TEST_F(EnergyPopupTest, AServerFailureShowsErrorOnServerAndReleasesTheWaitCircle) {
  Load();
  // The account is full, so the backend itself would answer that the energy is full. The transport
  // swaps that answer for a connection error, and the text below proves that the popup follows the
  // error.
  transport->failing.insert("refillEnergy");
  Buy("RefillEnergyButton");
  EXPECT_EQ(PopupText(), "The server had a problem. Please try again later.");
  EXPECT_TRUE(Played("PurchasingFailedSound"));
  // One start must be matched by one stop, here the one logged under the refill handler's name;
  // without it the circle would go on taking the presses.
  EXPECT_EQ(Logged("StartWaiting called by"), 1);
  EXPECT_EQ(
      Logged(
          "StopWaiting called by EnergyPopupModel::RefillEnergyClickHandler::RefillEnergy with globalLock 0"),
      1);
  EXPECT_EQ(Logged("alredy 0"), 0);
  // The circle is down: the popup's own button takes the press.
  Popups().PopupInfoOkButtonHandler();
  TapButton(std::string(kPopup) + "/EnergyPopupCloseButton");
  EXPECT_FALSE(Model().EnergyPopupVisible());
}

}  // namespace
}  // namespace tickle::testing
