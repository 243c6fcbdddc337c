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
  EXPECT_EQ(ShopPriceText::FormerPrice(80, 20), "<s>100</s>");
  EXPECT_EQ(ShopPriceText::FormerPrice(250, 50), "<s>500</s>");
  EXPECT_EQ(ShopPriceText::FormerPrice(225, 10), "<s>250</s>");
  // No division by zero, no negative price, nothing for no discount.
  for (float discount : {0.f, -5.f, 100.f, 150.f})
    EXPECT_EQ(ShopPriceText::FormerPrice(80, discount), "") << discount;
}

TEST(ShopBundleModelTest, CountSetterFiresTheBadgeSignalOnlyOnChangeAndTypesApplyOnce) {
  CustomSignal discount;
  int badge = 0;
  auto token = discount.Subscribe(CustomDelegate([&](const SignalArgs&) { ++badge; }));
  ShopBundleConfig config;
  ShopBundleModel model(0, &config, &discount);
  int typeEvents = 0, names = 0;
  auto t1 = model.OnBundleTypeChanged.Subscribe([&](ShopBundleType) { ++typeEvents; });
  auto t2 = model.OnBundleNameChanged.Subscribe([&](std::string) { ++names; });
  model.SetCurrencyCount(1000);
  model.SetCurrencyCount(1000);
  EXPECT_EQ(badge, 1);
  model.ChangeBundleType("coins");
  model.ChangeBundleType("coins");
  EXPECT_EQ(typeEvents, 1);
  EXPECT_EQ(model.BundleType(), ShopBundleType::Coins);
  model.ChangeBundleType("gems");
  EXPECT_EQ(model.BundleType(), ShopBundleType::None);
  EXPECT_EQ(names, 2);  // the unknown type changes no name
}

TEST(ShopBundleModelTest, PriceTextFollowsTheCodeSetBeforeIt) {
  ShopBundleModel model(0, nullptr, nullptr);
  std::string shown;
  auto t = model.OnPriceChanged.Subscribe([&](std::string s) { shown = s; });
  model.CurrencyCode = "RM";
  model.ChangePrice(9.99f);
  EXPECT_EQ(shown, "$9.99");
  EXPECT_FLOAT_EQ(model.Price(), 9.99f);
}

}  // namespace
}  // namespace tickle
