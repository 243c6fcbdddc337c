/*
 * Turns backend outcome codes into names, decides which codes count as a success, and builds the
 * log text of an error record. The text goes through the shared formatter, with a plain fallback
 * when formatting fails.
 */
#include "online/backend/PlayfabCommunicationError.h"

#include "engine/text/Format.h"

namespace tickle {

std::string_view EnumName(PlayfabCommunicationErrorCode code) {
  using C = PlayfabCommunicationErrorCode;
  // There is no default branch: a number from the server that matches no enumerator, say 999,
  // leaves the switch and gets the empty name below.
  switch (code) {
    case C::Unknown:
      return "Unknown";
    case C::Ok:
      return "Ok";
    case C::NotEnoughCurrencyToSpend:
      return "NotEnoughCurrencyToSpend";
    case C::NotEnoughCurrencyToConvert:
      return "NotEnoughCurrencyToConvert";
    case C::NotInSession:
      return "NotInSession";
    case C::UnknownCurrency:
      return "UnknownCurrency";
    case C::ItemNotFound:
      return "ItemNotFound";
    case C::WrongEnergyLevel:
      return "WrongEnergyLevel";
    case C::EnergyTooMuchToRefill:
      return "EnergyTooMuchToRefill";
    case C::PropertyNotFound:
      return "PropertyNotFound";
    case C::ArgsOutOfRange:
      return "ArgsOutOfRange";
    case C::PlayfabError:
      return "PlayfabError";
    case C::PlayfabDataNotInitialized:
      return "PlayfabDataNotInitialized";
    case C::PlayfabCloudScriptFunctionNotUsing:
      return "PlayfabCloudScriptFunctionNotUsing";
    case C::CantGetData:
      return "CantGetData";
    case C::TechnicalWorks:
      return "TechnicalWorks";
    case C::TooMuchRightActions:
      return "TooMuchRightActions";
    case C::DailyRewardRecievedToday:
      return "DailyRewardRecievedToday";
  }
  return {};
}

bool IsSuccessCode(PlayfabCommunicationErrorCode code) {
  using C = PlayfabCommunicationErrorCode;
  // The answer handler picks the callback by this test, so adding a code here also stops its
  // retries and its logging.
  return code == C::Ok || code == C::NotEnoughCurrencyToSpend || code == C::EnergyTooMuchToRefill;
}

// Forwards to a virtual method, so a subclass that overrides the detailed message changes this
// text too.
std::string PlayfabCommunicationError::ToString() const { return GetDetailedErrorMessage(); }

std::string PlayfabCommunicationError::GetDetailedErrorMessage() const {
  // The key and the detail come from the server: they are arguments, never the format.
  auto text = engine::Format("Error code: {0}\n Error message key: {1}\nDetailed error message {2}",
                             errorCode, errorMessageKey, detailedErrorMessage);
  // The fallback carries only the numeric code: 105 gives "Error code: 105", without key or
  // detail.
  return text ? *text : std::string("Error code: ") + std::to_string(static_cast<int>(errorCode));
}

}  // namespace tickle
