#pragma once
// What every purchase paid in coins or crystals shares: the message key shown for a failed
// answer, chosen by kind and code from one table, the shortage popup, and the shop tab that
// sells the missing currency. The flows themselves (confirm, hold the wait circle, ask the
// backend, react to the answer) live with each kind.

#include <string>
#include <string_view>

#include "online/backend/PlayfabCommunicationError.h"
#include "shop/window/ShopControllerType.h"
#include "ui/popups/PopupConfigs.h"

namespace tickle {

class PopupManager;

enum class PurchaseKind { TickleItem, Episode, CoinBundle, EnergyRefill, EnergyExtension };

// The info popup's key for an answer on the error path of `kind`: the backend's own key where the
// kind shows it (105 and 201 of items, episodes and bundles; 202 of items, such as an item already
// owned), else the kind's fixed key for the code, else "UnknownError".
std::string PurchaseErrorKey(PurchaseKind kind, const PlayfabCommunicationError& error);

// The buy popup that tells of a shortage: "BuyCurrencyMessageTemplate" with [code, sprite id].
PopupBuyConfig ShortagePopupConfig(std::string_view currencyCode, PopupAction onSubmit);

// The shop tab selling `currencyCode`: coins for "SC", crystals for everything else.
ShopControllerType ShopTabForCurrency(std::string_view currencyCode);

// The info popup with one message key; nothing without a popup manager.
void ShowInfoPopupWithKey(PopupManager* popup, const std::string& messageKey);

// A number as the popups and analytics show it: the general format with up to seven significant
// digits (1000 as "1000", 4.99 as "4.99").
std::string GeneralNumber(float value);

}  // namespace tickle
