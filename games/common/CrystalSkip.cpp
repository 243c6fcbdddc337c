/*
 * Puts the popups around a paid skip on screen and judges the backend's answer to it.
 * ShowSkipQuestion only asks; the purchase itself is left to the callback it hands to the popup.
 * The SkipResult that comes back goes through IsPaidSkip: on a false one of the popups here has
 * already been shown, so the caller only has to stop, and on a true nothing was shown.
 */
#include "games/common/CrystalSkip.h"

#include "core/logging/Log.h"
#include "online/backend/PlayfabManager.h"
#include "shop/economy/CurrenciesContainerService.h"
#include "shop/window/ShopRoot.h"
#include "ui/popups/PopupManager.h"

namespace tickle {

void ShowSkipQuestion(PopupManager& popups, CurrenciesContainerService* currencies,
                      const std::string& itemKey, int price, std::function<void()> onSubmit) {
  PopupBuyConfig question;
  // Without a currency service the balance is given as -1 and the question still opens.
  question.CurrencyCurrentCount = currencies ? currencies->GetCurrencyCountByCode("HC") : -1;
  question.CurrencyNameKey = "HC";
  question.isQuestion = true;
  question.Price = std::to_string(price);
  question.ItemNameLocalizedKey = itemKey;
  question.OnSubmit = std::move(onSubmit);
  popups.ShowPopupBuy(std::move(question));
}

bool IsPaidSkip(const SkipResult& r, PopupManager& popups, ShopRootModel* shop, const Log& log) {
  // Tested before the general failure below, which would catch this code too and show a plain
  // message in place of the shop offer.
  if (r.errorCode == PlayfabCommunicationErrorCode::NotEnoughCurrencyToSpend) {
    PopupBuyConfig notEnough;
    notEnough.CustomLocalizedMessage = LocalizedMessage{
        std::string(PopupManager::BuyCurrencyMessageTemplateKey),
        {"HC",
         std::to_string(PopupCurrencyViewDataConfig::GetPopupCurrencyViewDataByCurrencyCode("HC").SpriteId)}};
    // The shop pointer is tested only when the popup is submitted, so the shop has to outlive the
    // popup.
    notEnough.OnSubmit = [shop] {
      if (shop) shop->OpenShopWindow(ShopControllerType::CrystalsBundlesTab);
    };
    popups.ShowPopupBuy(std::move(notEnough));
    return false;
  }
  // Anything but a confirmed charge is no skip: the player keeps the lost result and the crystals.
  if (r.errorCode != PlayfabCommunicationErrorCode::Ok || !r.isSuccess) {
    log.Warning("SkipGame unsuccesful, code " + std::string(EnumName(r.errorCode)) + " isSuccess " +
                (r.isSuccess ? "true" : "false"));
    PopupInfoConfig info;
    info.PopupLocalizedMessageArgs =
        LocalizedMessage{r.errorMessageKey.empty() ? std::string("EmptyMessage") : r.errorMessageKey};
    popups.ShowPopupInfo(std::move(info));
    return false;
  }
  return true;
}

}  // namespace tickle
