// The shop window in the showcase scene, answered by the backend stand-in.

#include <gtest/gtest.h>

#include <filesystem>

#include "core/definitions/CommonDefinitions.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shop/economy/CurrenciesContainerService.h"
#include "shop/window/ShopBundlesDataLoader.h"
#include "shop/window/ShopDefinitions.h"
#include "shop/window/ShopRoot.h"
#include "shop/window/ShopTabs.h"
#include "tests/shop/support/ShopSceneFixture.h"
#include "tests/support/ScreenCheck.h"

namespace tickle::testing {
namespace {

using engine::testing::ScreenCheck;
// Scene path of the window; its child buttons are reached by appending to it, and its corners
// bound the drawn cards.
constexpr const char* kWindow = "ShopCanvas/Workspace/ShopModal/ShopWindow";

// Reaches the live shop objects of the loaded scene, so a test calls LoadShowcase() before it uses
// these helpers.
class ShopWindowSceneTest : public ShopSceneFixture {
 protected:
  ShopRootModel& Root() { return *Resolve<ShopRootModel>(); }
  ShopTabModel& Tab(const char* id) {
    // The cast is unchecked: `id` has to name a controller that really is a ShopTabController.
    return static_cast<ShopTabController*>(Resolve<ShopTabSubController>(id))->Model();
  }
  // Gives the text as it is stored, rich-text tags included, such as "<sprite=2>500".
  std::string PriceOf(ShopTabModel& tab, int i) {
    return tab.Bundle(i).View().Parts().bundlePriceText->text();
  }
  std::string CountOf(ShopTabModel& tab, int i) {
    return tab.Bundle(i).View().Parts().bundleCurrencyCountText->text();
  }
  // Opens the window on tab `t` through the scene's button and waits until it is open.
  void OpenThroughButton(const char* button, ShopControllerType t) {
    TapButton(std::string("Canvas/Workspace/") + button);
    // Both conditions are needed: a model that is not busy may also be one that has not begun to
    // open, or one that is open on another tab.
    ASSERT_TRUE(TickUntil([&] { return !Root().IsBusy() && Root().CurrentControllerType() == t; }, 10));
  }
  // Presses card `i` of a tab where it is drawn.
  void TapCard(ShopTabModel& tab, int i) {
    // Does not look at whether the card is clickable, so it also serves to press cards that must
    // not react.
    Tap(*tab.Bundle(i).View().Parts().button->gameObject().GetComponent<engine::RectTransform>());
  }
};

TEST_F(ShopWindowSceneTest, EveryTabIsFilledFromTheShopData) {
  LoadShowcase();
  // A single read fills all three tabs.
  EXPECT_EQ(transport->Calls("getShopDataModel"), 1);
  ShopTabModel& best = Tab(ShopDefinitions::BestOffersTabController);
  ASSERT_EQ(best.BundleCount(), 4);
  // The offers mix both kinds of price: crystals are sold for dollars, coins for crystals, whose
  // amount follows a sprite tag.
  const char* bestIds[] = {"crystals300", "coins10000", "coins5000", "crystals1500"};
  const char* bestPrices[] = {"$2.99", "<sprite=2>500", "<sprite=2>400", "$9.99"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(best.Bundle(i).GetBundleId(), bestIds[i]);
    EXPECT_EQ(PriceOf(best, i), bestPrices[i]);
    EXPECT_TRUE(best.Bundle(i).IsClickable());
  }
  ShopTabModel& coins = Tab(ShopDefinitions::CoinsTabController);
  const char* coinCounts[] = {"1 000", "2 500", "5 000", "10 000"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(CountOf(coins, i), coinCounts[i]);
  // The price shown is the one after the discount: 250 less 10% is 225. The old price stands
  // struck through in a text of its own.
  EXPECT_EQ(PriceOf(coins, 1), "<sprite=2>225");
  const ShopBundleParts& discounted = coins.Bundle(1).View().Parts();
  EXPECT_TRUE(discounted.bundleDiscountObject->activeSelf());
  EXPECT_EQ(discounted.bundleDiscountText->text(), "-10%");
  EXPECT_EQ(discounted.bundlePriceWithoutDiscountText->text(), "<s>250</s>");
  // A bundle without a discount keeps its badge switched off.
  EXPECT_FALSE(coins.Bundle(0).View().Parts().bundleDiscountObject->activeSelf());
  EXPECT_EQ(coins.Bundle(3).View().Parts().bundleNameText->text(), "coins");
  ShopTabModel& crystals = Tab(ShopDefinitions::CrystalsTabController);
  const char* crystalPrices[] = {"$0.99", "$2.99", "$4.99", "$9.99"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(PriceOf(crystals, i), crystalPrices[i]);
}

TEST_F(ShopWindowSceneTest, TheThreeTabsAreDrawnWholeAndTheirButtonsPressWhereDrawn) {
  LoadShowcase();
  struct Shot {
    const char* button;
    ShopControllerType type;
    const char* tab;
    const char* file;
    std::vector<std::string> texts;
  };
  // The texts are a sample of what each tab shows, written as drawn, so prices in crystals would
  // appear here without their sprite tag.
  const Shot shots[] = {{"ShopButton",
                         ShopControllerType::BestOffersTab,
                         ShopDefinitions::BestOffersTabController,
                         "shop-best-offers",
                         {"Shop", "Best offers", "$2.99", "10 000", "$9.99", "-20%"}},
                        {"CoinsButton",
                         ShopControllerType::CoinsBundlesTab,
                         ShopDefinitions::CoinsTabController,
                         "shop-coins",
                         {"1 000", "2 500", "5 000", "10 000", "-10%", "coins"}},
                        {"CrystalsButton",
                         ShopControllerType::CrystalsBundlesTab,
                         ShopDefinitions::CrystalsTabController,
                         "shop-crystals",
                         {"$0.99", "$4.99", "1 500", "crystals"}}};
  // The curtain over the tab buttons is pulled aside to no width once the window is open.
  ScreenCheck screen(ScreenCheck::Options{{"TabsMask"}});
  for (const Shot& shot : shots) {
    SCOPED_TRACE(shot.file);
    // Press() looks the button up in the last record, so the screen is drawn again before the
    // press and once more after the tab has opened.
    screen.Render();
    ASSERT_TRUE(screen.Press(shot.button, [&] { Tick(); }));
    ASSERT_TRUE(
        TickUntil([&] { return !Root().IsBusy() && Root().CurrentControllerType() == shot.type; }, 10));
    screen.Render();
    EXPECT_TRUE(screen.Problems().empty()) << screen.Describe();
    screen.ExpectTexts(shot.texts);
    engine::Vector3 w[4];
    // Corner 0 is the lower left one and corner 2 the upper right one, so their x values are the
    // window's left and right edges.
    Find(kWindow)->GetComponent<engine::RectTransform>()->GetWorldCorners(w);
    ShopTabModel& tab = Tab(shot.tab);
    for (int i = 0; i < tab.BundleCount(); ++i) {
      const auto& price = *tab.Bundle(i).View().Parts().bundlePriceText;
      std::string shown = price.text();  // as drawn: the sprite tag becomes a picture
      // The tag is 10 characters long, so "<sprite=2>225" is looked up as "225". Searching from
      // position 0 matches it at the start of the text alone.
      if (shown.rfind("<sprite=2>", 0) == 0) shown.erase(0, 10);
      const engine::DrawnGraphic* drawn = screen.Text(shown);
      ASSERT_NE(drawn, nullptr) << "card " << i << " " << shown;
      EXPECT_GE(drawn->box.xMin(), w[0].x) << "card " << i;
      EXPECT_LE(drawn->box.xMax(), w[2].x) << "card " << i;
    }
    // A picture this large is not an empty file; a missing one makes file_size throw, which fails
    // the test as well.
    EXPECT_TRUE(std::filesystem::file_size(Screenshot(shot.file)) > 10000);
    // Closed through its back button where it is drawn, for the next opening.
    ASSERT_TRUE(screen.Press("CloseShopButton", [&] { Tick(); }));
    ASSERT_TRUE(TickUntil([&] { return !Root().IsWindowOpened(); }, 10));
  }
}

// The coins tab's cards come in one after another, each a moment after the one before, whatever
// the frame rate: none of them waits seconds behind the others.
TEST_F(ShopWindowSceneTest, TheCoinCardsComeInOneAfterAnotherWithoutALongWait) {
  LoadShowcase();
  // The same scene is opened and closed once per frame length, from 60 frames a second down to 10.
  for (const double dt : {1.0 / 60, 1.0 / 20, 0.1}) {
    SCOPED_TRACE(dt);
    TapButton("Canvas/Workspace/CoinsButton");
    // Where each card is drawn, frame by frame, until the tab has long settled.
    std::vector<std::vector<std::pair<double, engine::Rect>>> seen(4);
    // `t` is the time before the tick, so a card's time reads one frame early. That shift is the
    // same for all four cards and cancels out in the gaps between them.
    for (double t = 0; t < 5; t += dt) {
      Tick(dt);
      ScreenCheck screen;
      screen.Render();
      // A card that is still fading in does not count as seen. The names in the scene count from 1
      // and the array from 0, so "CoinsBundle(1)" goes to seen[0].
      for (const auto& g : screen.record().graphics)
        for (int i = 0; i < 4; ++i)
          if (g.drawn && g.alpha > 0.99f && g.path.ends_with("/CoinsBundle(" + std::to_string(i + 1) + ")"))
            seen[static_cast<std::size_t>(i)].emplace_back(t, g.box);
    }
    // A card has come when it stands where it stays.
    std::vector<double> came(4, -1);
    for (int i = 0; i < 4; ++i) {
      const auto& frames = seen[static_cast<std::size_t>(i)];
      ASSERT_FALSE(frames.empty()) << "card " << i + 1 << " never showed";
      // The last frame gives the resting place, and the first frame within a pixel of it on both
      // axes is the arrival. With a card resting at x 400 and seen at 520, 440 and 400.5, the
      // third frame counts.
      const engine::Rect last = frames.back().second;
      for (const auto& [t, box] : frames)
        if (std::abs(box.x - last.x) < 1 && std::abs(box.y - last.y) < 1) {
          came[static_cast<std::size_t>(i)] = t;
          break;
        }
    }
    for (int i = 1; i < 4; ++i)
      EXPECT_LT(came[static_cast<std::size_t>(i)] - came[static_cast<std::size_t>(i - 1)], 0.8)
          << "card " << i + 1 << " came at " << came[static_cast<std::size_t>(i)] << " s, the one before at "
          << came[static_cast<std::size_t>(i - 1)] << " s";
    // The gaps alone would let the last card come up to 2.4 s after the first, so the whole wait
    // is bounded too, the window's opening included.
    EXPECT_LT(came[3], 2.5) << "the last card came " << came[3] << " s after the tab was asked for";
    ScreenCheck screen(ScreenCheck::Options{{"TabsMask"}});
    screen.Render();
    ASSERT_TRUE(screen.Press("CloseShopButton", [&] { Tick(); }));
    // The window has to be fully closed before the next frame length is tried, so that the cards
    // come in anew.
    ASSERT_TRUE(TickUntil([&] { return !Root().IsWindowOpened(); }, 10));
  }
}

TEST_F(ShopWindowSceneTest, TabButtonsSwitchTabsAndARealMoneyOfferBuysNothing) {
  LoadShowcase();
  OpenThroughButton("ShopButton", ShopControllerType::BestOffersTab);
  TapCard(Tab(ShopDefinitions::BestOffersTabController), 0);  // crystals300 for real money
  // Gives a popup or a purchase some frames to appear before its absence is checked.
  TickFrames(10);
  EXPECT_FALSE(Popups().IsShown());
  EXPECT_EQ(transport->Calls("purchaseItem"), 0);
  TapButton(std::string(kWindow) + "/ShopTabs/CrystalsTabButton");
  // Had the press not started a switch, this wait would end at once and the type check after it
  // would fail.
  ASSERT_TRUE(TickUntil([&] { return !Root().IsBusy(); }, 10));
  EXPECT_EQ(Root().CurrentControllerType(), ShopControllerType::CrystalsBundlesTab);
  // The card's object still exists after the switch, but it is no longer visible.
  EXPECT_FALSE(Visible(
      Tab(ShopDefinitions::BestOffersTabController).Bundle(0).View().Parts().bundlePriceText->gameObject()));
  TapCard(Tab(ShopDefinitions::CrystalsTabController), 2);
  TickFrames(10);
  EXPECT_FALSE(Popups().IsShown());
  EXPECT_EQ(transport->Calls("purchaseItem"), 0);
}

// Starts the account with 1000 crystals, enough to pay for a coin bundle; the rule is changed
// before the account is made.
class ShopWindowRichSceneTest : public ShopWindowSceneTest {
 protected:
  void TuneRules(services::backend::Rules& rules) override { rules.newAccount.hc = 1000; }
};

TEST_F(ShopWindowRichSceneTest, ACoinBundleIsBoughtWithCrystals) {
  LoadShowcase();
  OpenThroughButton("CoinsButton", ShopControllerType::CoinsBundlesTab);
  // Card 0 is coins1000, which costs 100 crystals.
  TapCard(Tab(ShopDefinitions::CoinsTabController), 0);
  ASSERT_EQ(Popups().ShownKind(), PopupKind::Buy);
  // The count written as its card writes it.
  EXPECT_NE(PopupText().find("1 000 coins"), std::string::npos) << PopupText();
  EXPECT_NE(PopupText().find("<sprite=2>"), std::string::npos) << PopupText();
  // The question goes on past the count and the price to its question mark, so the text was not
  // cut short after either.
  EXPECT_EQ(PopupText().back(), '?');
  // The popup's handler is called directly, not through a press on the drawn button.
  Popups().PopupFastBuyOkButtonHandler();
  auto* balances = Resolve<CurrenciesContainerService>();
  // The account starts with 500 coins, so 1000 more make 1500, and 1000 crystals less the price of
  // 100 leave 900.
  ASSERT_TRUE(TickUntil([&] { return balances->SoftCurrencyCount() == 1500; }, 10));
  EXPECT_EQ(balances->HardCurrencyCount(), 900);
  ASSERT_EQ(transport->Calls("purchaseItem"), 1);
  // The request names the item and the currency but carries no price.
  EXPECT_EQ(transport->Arguments("purchaseItem")[0],
            (services::backend::Json{{"itemName", "coins1000"}, {"currencyName", "HC"}}));
  EXPECT_EQ(Popups().ShownKind(), PopupKind::Info);
  EXPECT_EQ(PopupText(), "Purchase complete!");
  // Buying leaves the shop open on the tab where the purchase was made.
  EXPECT_EQ(Root().CurrentControllerType(), ShopControllerType::CoinsBundlesTab);
}

TEST_F(ShopWindowSceneTest, TooFewCrystalsSwitchTheOpenShopToTheCrystalsTab) {
  LoadShowcase();  // 60 crystals
  OpenThroughButton("CoinsButton", ShopControllerType::CoinsBundlesTab);
  TapCard(Tab(ShopDefinitions::CoinsTabController), 3);  // 500 crystals
  // Confirms the purchase, which 60 crystals cannot pay for. A second popup then tells the player
  // so, and its own OK, pressed further down, is what leads to the crystals tab.
  Popups().PopupFastBuyOkButtonHandler();
  ASSERT_TRUE(TickUntil([&] { return Popups().IsShown(); }, 10));
  EXPECT_NE(PopupText().find("Not enough crystals"), std::string::npos) << PopupText();
  // The refused purchase took nothing from the balance.
  EXPECT_EQ(Resolve<CurrenciesContainerService>()->HardCurrencyCount(), 60);
  Popups().PopupFastBuyOkButtonHandler();
  ASSERT_TRUE(TickUntil([&] { return !Root().IsBusy(); }, 10));
  // The tab is changed inside the open window, which is not closed and opened again.
  EXPECT_EQ(Root().CurrentControllerType(), ShopControllerType::CrystalsBundlesTab);
  EXPECT_TRUE(Root().IsWindowOpened());
}

// Takes the last coin bundle, coins10000, out of the backend's data. That leaves three bundles for
// the four coin cards, and the best offers lose the same bundle.
class ShopWindowShortDataTest : public ShopWindowSceneTest {
 protected:
  void TuneRules(services::backend::Rules& rules) override { rules.coinsBundles.pop_back(); }
};

TEST_F(ShopWindowShortDataTest, CardsOfATabWhoseDataDoesNotFitStayUnclickable) {
  LoadShowcase();
  ShopTabModel& coins = Tab(ShopDefinitions::CoinsTabController);
  // The coins list and the best offers (one of which is gone) no longer fit their cards.
  EXPECT_FALSE(coins.Filled());
  EXPECT_FALSE(Tab(ShopDefinitions::BestOffersTabController).Filled());
  // One failure is logged for each of the two tabs whose data does not fit.
  EXPECT_EQ(Logged("UpdateBundlesData failed"), 2);
  OpenThroughButton("CoinsButton", ShopControllerType::CoinsBundlesTab);
  // The whole tab stays unclickable, including the cards whose own bundle is still in the data.
  for (int i = 0; i < coins.BundleCount(); ++i) {
    EXPECT_FALSE(coins.Bundle(i).IsClickable());
    TapCard(coins, i);
  }
  TickFrames(5);
  EXPECT_FALSE(Popups().IsShown());
  EXPECT_EQ(transport->Calls("purchaseItem"), 0);
  // The tabs are filled independently, so the crystals tab is not affected by the other two.
  EXPECT_TRUE(Tab(ShopDefinitions::CrystalsTabController).Filled());
}

// A card whose layout lacks a part is named by its tab's binding step and its index.
TEST_F(ShopWindowSceneTest, ACardLackingAPartOfItsLayoutIsLoggedByItsTabAndIndex) {
  std::size_t gridImages = 0;
  // The scene is changed before the shop binds its cards to it, so the binding meets the damaged
  // layout.
  LoadShowcase([&](engine::Scene&) {
    engine::GameObject* first = nullptr;
    engine::GameObject* second = nullptr;
    // Inactive objects are asked for as well, because the window is closed at this point.
    for (auto* image : engine::FindObjectsOfType<engine::Image>(true)) {
      const std::string& name = image->gameObject().name();
      // The names in the scene count from 1 and the logged indices from 0: the image numbered 1
      // belongs to the card at index 0, the one numbered 2 to the card at index 1.
      if (name == "CoinsBundleBackground_Image(1)") first = image->gameObject().parent();
      if (name == "CrystalsBundleBackground_Image(2)") second = image->gameObject().parent();
    }
    ASSERT_TRUE(first && second);
    // The child is looked up by name, so renaming it is enough to make the part count as lacking.
    first->FindChild("Grid")->SetName("NoGrid");
    engine::GameObject* grid = second->FindChild("Grid");
    // Counted before the child is added, which makes it the index of the new child: with 5
    // children the added one sits at index 5.
    gridImages = grid->childCount();
    grid->AddChild("NoImage");
  });
  EXPECT_EQ(
      Logged("BindCoinsBundlesMVCs failed, cuz Coins bundle at index 0 don't have 'bundleGridTransform'!"),
      1);
  EXPECT_EQ(
      Logged("BindCrystalsBundlesMVCs failed, cuz Crystals bundle at index 1 Grid 'bundleGridTransform' at "
             "index " +
             std::to_string(gridImages) + " does not contains Image!"),
      1);
}

TEST_F(ShopWindowSceneTest, AFailedShopReadCompletesEmptyShowsAPopupAndIsReadAgainAtTheNextOpening) {
  // Set before the scene loads, so that the very first read fails.
  transport->failing.insert("getShopDataModel");
  LoadShowcase();
  auto* loader = Resolve<ShopBundlesDataLoader>();
  EXPECT_TRUE(loader->Failed());
  EXPECT_EQ(transport->Calls("getShopDataModel"), 5);  // the client's own retries
  EXPECT_EQ(Popups().ShownKind(), PopupKind::Info);
  EXPECT_FALSE(Tab(ShopDefinitions::CoinsTabController).Filled());
  Popups().PopupInfoOkButtonHandler();
  transport->failing.clear();
  OpenThroughButton("CoinsButton", ShopControllerType::CoinsBundlesTab);
  // The window can be open before the new read is done, so the loader is waited for separately.
  ASSERT_TRUE(TickUntil([&] { return !loader->Failed(); }, 10));
  // The five failed tries plus one that succeeds at once.
  EXPECT_EQ(transport->Calls("getShopDataModel"), 6);
  EXPECT_TRUE(Tab(ShopDefinitions::CoinsTabController).Filled());
  EXPECT_TRUE(Tab(ShopDefinitions::CoinsTabController).Bundle(0).IsClickable());
}

}  // namespace
}  // namespace tickle::testing
