#pragma once
// The requests of the modal popup: plain configurations carrying localised messages and the
// actions of each button (parameterless; the defaults do nothing).

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/localization/LocalizationTypes.h"

namespace tickle {

using PopupAction = std::function<void()>;

struct PopupInfoConfig {
  LocalizedMessage PopupLocalizedMessageArgs{"EmptyMessage"};
  PopupAction OnSubmit = [] {};
};

struct PopupDialogConfig {
  LocalizedMessage LocalizedMessageArgs{"EmptyMessage"};
  PopupAction OnSubmit = [] {};
  PopupAction OnCancel = [] {};
  float Scale = 1;
};

struct PopupBuyConfig {
  PopupAction OnSubmit = [] {};
  PopupAction OnCancel = [] {};
  std::optional<LocalizedMessage> CustomLocalizedMessage;
  std::string CurrencyNameKey;       // "SC", "HC" or "EG"
  std::string ItemNameLocalizedKey;  // table key of the item's name
  // Arguments of the name's text ("coinsCount" with the count): a count is put in as it is.
  std::vector<std::string> ItemNameArguments;
  std::string ItemColor;             // rich-text colour of the name, such as "#EC9F39"
  std::string Price;                 // as shown
  bool isQuestion = false;
  int CurrencyCurrentCount = -1;  // the player's balance, given by purchase flows; not shown
};

struct PopupChoiceConfig {
  LocalizedMessage LocalizedMessageArgs{"EmptyMessage"};
  LocalizedMessage LocalizedLeftButtonTextArgs{"EmptyMessage"};
  LocalizedMessage LocalizedRightButtonTextArgs{"EmptyMessage"};
  PopupAction OnLeft = [] {};
  PopupAction OnRight = [] {};
  float Scale = 1;
};

struct PopupNotEnoughCurrencyConfig {
  std::string ItemNameKey;  // currency code "SC", "HC" or "EG"
  PopupAction OnSubmit = [] {};
  PopupAction OnCancel = [] {};
};

// How a currency is shown: its icon in the sprite sheet of texts with sprite tags, and its
// rich-text colour.
struct PopupCurrencyViewData {
  int SpriteId = 0;
  std::string Color = "#000000";
};

struct PopupCurrencyViewDataConfig {
  // The currency's record; {0, "#000000"} for a code not in the table.
  static PopupCurrencyViewData GetPopupCurrencyViewDataByCurrencyCode(std::string_view code);
};

// What popups need of product analytics: the button presses. The analytics logger of the
// backend side implements it and is bound as this interface; without it nothing is logged.
class IButtonAnalyticsLogger {
 public:
  virtual ~IButtonAnalyticsLogger() = default;
  virtual void LogButton(const std::string& buttonName) = 0;
};

}  // namespace tickle
