/*
 * Checks how the shop writes prices and counts, and how a card's model announces its changes. The
 * text functions need no object and run over small tables of values. The models are built bare,
 * with null for a config or signal that the test does without, and listeners count the events as
 * well as read their values, since a value set again should stay silent.
 */
#include "shop/window/ShopBundle.h"

#include <gtest/gtest.h>

#include "core/signals/CustomSignal.h"

namespace tickle {
namespace {

TEST(ShopPriceTextTest, PricesByCurrencyDecimalsAndGrouping) {
  struct Case {
    const char* code;
    float price;
    const char* text;
  };
  // Whole prices show no decimals and others show two: 1500 becomes "1 500", 1234.5 becomes "1
  // 234.50". Of the codes listed, RM alone takes the dollar sign; HC, SC and the empty code get
  // the sprite tag.
  const Case cases[] = {
      {"HC", 100, "<sprite=2>100"},
      {"HC", 999, "<sprite=2>999"},
      {"HC", 1500, "<sprite=2>1 500"},
      {"HC", 1000, "<sprite=2>1 000"},
      {"HC", 1234.5f, "<sprite=2>1 234.50"},
      {"HC", 1000000, "<sprite=2>1 000 000"},
      {"RM", 4.99f, "$4.99"},
      {"RM", 5, "$5"},
      {"RM", 0.99f, "$0.99"},
      {"RM", 2999.9f, "$2 999.90"},
      {"SC", 250, "<sprite=2>250"},
      {"", 0, "<sprite=2>0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShopPriceText::Price(c.code, c.price), c.text) << c.code << " " << c.price;
}

TEST(ShopPriceTextTest, CountsAreGroupedAboveNineHundredNinetyNine) {
  EXPECT_EQ(ShopPriceText::Count(999), "999");
  EXPECT_EQ(ShopPriceText::Count(1000), "1 000");
  EXPECT_EQ(ShopPriceText::Count(25000), "25 000");
  EXPECT_EQ(ShopPriceText::Count(1500000), "1 500 000");
}

TEST(ShopPriceTextTest, FormerPriceOnlyForARealDiscount) {
  // The former price is worked back from the reduced one as price * 100 / (100 - discount): 80 at
  // 20 percent gives 8000 / 80 = 100, and 225 at 10 percent gives 22500 / 90 = 250.
  EXPECT_EQ(ShopPriceText::FormerPrice(80, 20), "<s>100</s>");
  EXPECT_EQ(ShopPriceText::FormerPrice(250, 50), "<s>500</s>");
  EXPECT_EQ(ShopPriceText::FormerPrice(225, 10), "<s>250</s>");
  // No division by zero, no negative price, nothing for no discount.
  for (float discount : {0.f, -5.f, 100.f, 150.f})
    EXPECT_EQ(ShopPriceText::FormerPrice(80, discount), "") << discount;
}

TEST(ShopBundleModelTest, CountSetterFiresTheBadgeSignalOnlyOnChange) {
  // Declared before the model, which receives its address, so that it is destroyed after the
  // model.
  CustomSignal discount;
  int badge = 0;
  auto token = discount.Subscribe(CustomDelegate([&](const SignalArgs&) { ++badge; }));
  ShopBundleModel model(0, nullptr, &discount);
  model.SetCurrencyCount(1000);
  model.SetCurrencyCount(1000);
  EXPECT_EQ(badge, 1);
  model.SetCurrencyCount(2500);
  EXPECT_EQ(badge, 2);
}

// A card's look follows its type: each of the type's five parts is applied when it changes, and
// a type given again re-applies nothing (the shop data can arrive twice).
TEST(ShopBundleModelTest, ATypeAppliesItsLookOnceAndAnotherTypeAppliesItsOwn) {
  ShopBundleConfig config;
  // Four separate sprites make the two types differ in background and foreground. With a shared or
  // null sprite, a change of type would be no change of image, and the counters would fall behind.
  config.coinsBackground = std::make_shared<engine::Sprite>();
  config.crystalsBackground = std::make_shared<engine::Sprite>();
  config.coinsForeground = std::make_shared<engine::Sprite>();
  config.crystalsForeground = std::make_shared<engine::Sprite>();
  ShopBundleModel model(0, &config, nullptr);
  struct Seen {
    int type = 0, background = 0, foreground = 0, colour = 0, name = 0;
    std::string lastName;
  } seen;
  auto t1 = model.OnBundleTypeChanged.Subscribe([&](ShopBundleType) { ++seen.type; });
  auto t2 = model.OnBackgroundImageChanged.Subscribe([&](std::shared_ptr<engine::Sprite>) { ++seen.background; });
  auto t3 = model.OnForegroundImageChanged.Subscribe([&](std::shared_ptr<engine::Sprite>) { ++seen.foreground; });
  auto t4 = model.OnBundleColorImageChanged.Subscribe([&](engine::Color) { ++seen.colour; });
  auto t5 = model.OnBundleNameChanged.Subscribe([&](std::string n) {
    ++seen.name;
    seen.lastName = n;
  });
  // `each` is the total since the start and not since the last step: 1, still 1, then 2.
  auto expect = [&](int each, const char* name, const char* step) {
    EXPECT_EQ(seen.type, each) << step;
    EXPECT_EQ(seen.background, each) << step;
    EXPECT_EQ(seen.foreground, each) << step;
    EXPECT_EQ(seen.colour, each) << step;
    EXPECT_EQ(seen.name, each) << step;
    EXPECT_EQ(seen.lastName, name) << step;
  };
  model.ChangeBundleType("coins");
  expect(1, "coins", "first type");
  model.ChangeBundleType("coins");
  expect(1, "coins", "the same type again");
  model.ChangeBundleType("crystals");
  expect(2, "crystals", "the other type");
  EXPECT_EQ(model.BundleType(), ShopBundleType::Crystals);
  // An unknown type is logged and leaves the look as it was.
  model.ChangeBundleType("gems");
  EXPECT_EQ(model.BundleType(), ShopBundleType::None);
  // Going to None is itself a change of type, so this counter reaches 3 while name and colour stay
  // at the 2 they had with crystals.
  EXPECT_EQ(seen.type, 3);
  EXPECT_EQ(seen.name, 2);
  EXPECT_EQ(seen.colour, 2);
}

TEST(ShopBundleModelTest, PriceTextFollowsTheCodeSetBeforeIt) {
  ShopBundleModel model(0, nullptr, nullptr);
  std::string shown;
  auto t = model.OnPriceChanged.Subscribe([&](std::string s) { shown = s; });
  // ChangePrice builds the text from the code held at that moment, so the code is set first; RM
  // with 9.99 gives "$9.99".
  model.CurrencyCode = "RM";
  model.ChangePrice(9.99f);
  EXPECT_EQ(shown, "$9.99");
  EXPECT_FLOAT_EQ(model.Price(), 9.99f);
}

}  // namespace
}  // namespace tickle
