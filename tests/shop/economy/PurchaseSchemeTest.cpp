/*
 * Checks which message key a failed purchase leads to, and which popup and shop tab a currency
 * shortage leads to. The functions are called directly, with no container, scene or backend. The
 * key depends on kind and code together: 202 gives ItemNotFound for a tickle item but UnknownError
 * for an episode.
 */
#include "shop/economy/PurchaseScheme.h"

#include <gtest/gtest.h>

namespace tickle {
namespace {

TEST(PurchaseSchemeTest, ErrorKeysByKindAndCode) {
  using K = PurchaseKind;
  struct Case {
    K kind;
    int code;
    const char* key;
  };
  const Case cases[] = {
      {K::TickleItem, 105, "ItemNotFound"},
      {K::TickleItem, 201, "ItemNotFound"},
      {K::TickleItem, 301, "CannotBuySceneItemBecauseServerInternalError"},
      {K::TickleItem, 303, "UnknownError"},
      // An item refused as owned (or as not next) is told so.
      {K::TickleItem, 202, "ItemNotFound"},
      {K::Episode, 202, "UnknownError"},
      {K::Episode, 301, "CannotBuyEpisodeBecauseServerInternalError"},
      {K::CoinBundle, 105, "ItemNotFound"},
      {K::CoinBundle, 301, "CannotBuyBundleBecauseServerInternalError"},
      {K::CoinBundle, 106, "UnknownError"},
      {K::EnergyRefill, 301, "ErrorOnServer"},
      {K::EnergyRefill, 105, "UnknownError"},
      {K::EnergyExtension, 106, "EnergyAlreadyAtMaximumLevel"},
      {K::EnergyExtension, 301, "ErrorOnServer"},
      {K::EnergyExtension, 202, "UnknownError"},
  };
  for (const auto& c : cases) {
    // The error carries ItemNotFound as its own key in all cases, so a row that expects another
    // key shows that kind and code decided it.
    PlayfabCommunicationError error(static_cast<PlayfabCommunicationErrorCode>(c.code), "ItemNotFound",
                                    "detail");
    EXPECT_EQ(PurchaseErrorKey(c.kind, error), c.key) << static_cast<int>(c.kind) << " " << c.code;
  }
}

TEST(PurchaseSchemeTest, ShortagePopupNamesTheCurrencyAndItsSprite) {
  PopupBuyConfig config = ShortagePopupConfig("HC", nullptr);
  ASSERT_TRUE(config.CustomLocalizedMessage);
  EXPECT_EQ(config.CustomLocalizedMessage->LocalizedMessageKey, "BuyCurrencyMessageTemplate");
  // The arguments fill the message template in order: the currency code, then the sprite's number
  // as text, 2 for HC and 1 for SC.
  EXPECT_EQ(config.CustomLocalizedMessage->LocalizedMessageArguments, (std::vector<std::string>{"HC", "2"}));
  EXPECT_EQ(ShortagePopupConfig("SC", nullptr).CustomLocalizedMessage->LocalizedMessageArguments[1], "1");
  EXPECT_EQ(ShopTabForCurrency("SC"), ShopControllerType::CoinsBundlesTab);
  EXPECT_EQ(ShopTabForCurrency("HC"), ShopControllerType::CrystalsBundlesTab);
}

}  // namespace
}  // namespace tickle
