/*
 * Stateless helpers for the purchase flows: they turn a backend error into a message key, build
 * the shortage popup with its matching shop tab, and format numbers. The currency code is the
 * shared input of the popup and the tab, so callers should pass the same one to both.
 */
#include "shop/economy/PurchaseScheme.h"

#include <cstdio>
#include <initializer_list>

#include "shop/economy/Currencies.h"
#include "ui/popups/PopupManager.h"

namespace tickle {

namespace {

constexpr const char* kUnknownError = "UnknownError";

struct CodeKey {
  int code;
  const char* key;  // null: the error's own key
};

struct KindKeys {
  PurchaseKind kind;
  std::initializer_list<CodeKey> keys;
};

// A code missing from a kind's row ends as "UnknownError": 202 shows the backend's key for an
// item, but "UnknownError" for an episode. A new kind needs its own row, or all its errors end
// that way.
const KindKeys kKeys[] = {
    {PurchaseKind::TickleItem,
     {{105, nullptr}, {201, nullptr}, {202, nullptr}, {301, "CannotBuySceneItemBecauseServerInternalError"}}},
    {PurchaseKind::Episode,
     {{105, nullptr}, {201, nullptr}, {301, "CannotBuyEpisodeBecauseServerInternalError"}}},
    {PurchaseKind::CoinBundle,
     {{105, nullptr}, {201, nullptr}, {301, "CannotBuyBundleBecauseServerInternalError"}}},
    {PurchaseKind::EnergyRefill, {{301, "ErrorOnServer"}}},
    {PurchaseKind::EnergyExtension, {{106, "EnergyAlreadyAtMaximumLevel"}, {301, "ErrorOnServer"}}},
};

}  // namespace

std::string PurchaseErrorKey(PurchaseKind kind, const PlayfabCommunicationError& error) {
  const int code = static_cast<int>(error.errorCode);
  for (const auto& entry : kKeys) {
    if (entry.kind != kind) continue;
    for (const auto& k : entry.keys)
      if (k.code == code) return k.key ? std::string(k.key) : error.errorMessageKey;
  }
  return kUnknownError;
}

PopupBuyConfig ShortagePopupConfig(std::string_view currencyCode, PopupAction onSubmit) {
  PopupBuyConfig config;
  const int sprite =
      PopupCurrencyViewDataConfig::GetPopupCurrencyViewDataByCurrencyCode(currencyCode).SpriteId;
  // The custom message carries the text; Price and CurrencyCurrentCount keep their defaults.
  config.CustomLocalizedMessage =
      LocalizedMessage("BuyCurrencyMessageTemplate", {std::string(currencyCode), std::to_string(sprite)});
  config.CurrencyNameKey = std::string(currencyCode);
  config.OnSubmit = std::move(onSubmit);
  return config;
}

ShopControllerType ShopTabForCurrency(std::string_view currencyCode) {
  return currencyCode == CurrencyCodes::Soft ? ShopControllerType::CoinsBundlesTab
                                             : ShopControllerType::CrystalsBundlesTab;
}

void ShowInfoPopupWithKey(PopupManager* popup, const std::string& messageKey) {
  if (!popup) return;
  PopupInfoConfig info;
  info.PopupLocalizedMessageArgs = LocalizedMessage(messageKey);
  popup->ShowPopupInfo(info);
}

std::string GeneralNumber(float value) {
  char buffer[32];
  // From eight whole digits on, the format turns to an exponent: 12345678 becomes "1.234568e+07".
  // Even the longest result fits the buffer easily.
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
  return buffer;
}

}  // namespace tickle
