// The shop window in the menu scene as a player meets it, pressed where it is drawn: the user
// panel's shop button, marked once the offers are in, opens the best offers, and a coin bundle dearer
// than the player's crystals tells of the shortage and leads to the crystals, in both languages.

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "shop/window/ShopRoot.h"
#include "tests/menu_scene/support/MenuHubFixture.h"

namespace tickle::testing {
namespace {

class MenuShopTest : public MenuHubFixture {
 protected:
  ShopRootModel* Shop() { return Scene().TryResolve<ShopRootModel>(); }
  bool Settled() {
    return Run([&] { return !Shop()->IsBusy(); }, 10);
  }
};

TEST_F(MenuShopTest, TheMarkedShopButtonOpensTheBestOffers) {
  StartMenu();
  ClaimReward();
  // The offers' counts mark the shop button once the shop data is in.
  auto drawnMark = [&] {
    screen.Render();
    for (const auto& g : screen.record().graphics)
      if (g.drawn && g.path.find("ShopButton/ShopBag/ShopButtonDiscount") != std::string::npos) return true;
    return false;
  };
  ASSERT_TRUE(Run(drawnMark, 10)) << "the shop button's discount mark is not drawn";
  ASSERT_TRUE(Press("ShopButton"));
  ASSERT_TRUE(Settled());
  EXPECT_TRUE(Shop()->IsWindowOpened());
  EXPECT_EQ(Shop()->CurrentControllerType(), ShopControllerType::BestOffersTab);
  screen.Render();
  EXPECT_TRUE(screen.Problems().empty()) << screen.Describe();
  screen.ExpectTexts({"Best offers", "$2.99", "10 000"});
  Screenshot("shop_button_best_offers");
  // The window lies over the panel; its own X closes it.
  ASSERT_TRUE(Press("CloseShopButton"));
  ASSERT_TRUE(Run([&] { return !Shop()->IsWindowOpened(); }, 10));
  EXPECT_EQ(Shop()->CurrentControllerType(), ShopControllerType::None);
  // The button opens it again, on the best offers.
  ASSERT_TRUE(Press("ShopButton"));
  ASSERT_TRUE(Settled());
  EXPECT_EQ(Shop()->CurrentControllerType(), ShopControllerType::BestOffersTab);
}

// A new player's 60 crystals are short of the 100-crystal bundle of the coins tab.
TEST_F(MenuShopTest, ACoinBundleTooDearShowsTheShortageAndItsConfirmationTheCrystals) {
  struct Case {
    bool russian;
    const char* bundle;    // the confirmation's item
    const char* shortage;  // the shortage's message
    const char* crystals;  // the crystals tab's label
  };
  for (const Case& c : {Case{false, "1 000 coins", "Not enough crystals", "Crystals"},
                        Case{true, "1 000 монет", "Недостаточно кристаллов", "Кристаллы"}}) {
    SCOPED_TRACE(c.russian ? "Russian" : "English");
    if (c.russian) Afresh();
    StartMenu(c.russian, 63);
    ClaimReward();
    ASSERT_TRUE(Press("SoftCurrency"));
    ASSERT_TRUE(Settled());
    ASSERT_EQ(Shop()->CurrentControllerType(), ShopControllerType::CoinsBundlesTab);
    ASSERT_TRUE(Press("CoinsBundle(1)"));
    ASSERT_TRUE(Drawn(c.bundle)) << "no confirmation drawn";
    ASSERT_TRUE(Press("BuyButton"));
    ASSERT_TRUE(Run([&] { return Popups()->IsShown(); }, 10));
    ASSERT_TRUE(Drawn(c.shortage)) << "no shortage drawn";
    EXPECT_TRUE(screen.Problems().empty()) << screen.Describe();
    ASSERT_TRUE(Press("BuyButton"));
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(Shop()->IsWindowOpened());
    EXPECT_EQ(Shop()->CurrentControllerType(), ShopControllerType::CrystalsBundlesTab);
    screen.Render();
    screen.ExpectTexts({c.crystals, "$0.99", "1 500"});
    EXPECT_TRUE(screen.Problems().empty()) << screen.Describe();
  }
}

}  // namespace
}  // namespace tickle::testing
