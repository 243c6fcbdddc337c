/*
 * Matches currency codes exactly and case-sensitively; an unknown code gets sprite 0, like "EG",
 * but in black.
 */
#include "ui/popups/PopupConfigs.h"

namespace tickle {

PopupCurrencyViewData PopupCurrencyViewDataConfig::GetPopupCurrencyViewDataByCurrencyCode(
    std::string_view code) {
  if (code == "EG") return {0, "#CF1F21"};
  if (code == "SC") return {1, "#EC9F39"};
  if (code == "HC") return {2, "#0F9BE0"};
  return {0, "#000000"};
}

}  // namespace tickle
