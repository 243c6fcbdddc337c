#pragma once
// The error record of every backend call, and the base of every result record: a code, a
// localisation key that callers show in a popup, and a free text for logs. On the wire the three
// fields travel inside the result object under their own names.

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/json/Json.h"

namespace tickle {

// The backend's outcome codes. Codes 0, 101 and 107 reach the success callback of a call, all
// others its error callback; callers of the success callback test for 101 and 107.
enum class PlayfabCommunicationErrorCode : std::int32_t {
  Unknown = -1,
  Ok = 0,
  NotEnoughCurrencyToSpend = 101,
  NotEnoughCurrencyToConvert = 102,
  NotInSession = 103,
  UnknownCurrency = 104,
  ItemNotFound = 105,
  WrongEnergyLevel = 106,
  EnergyTooMuchToRefill = 107,
  PropertyNotFound = 201,
  ArgsOutOfRange = 202,
  PlayfabError = 301,  // transport, library or server-script failure
  PlayfabDataNotInitialized = 302,
  PlayfabCloudScriptFunctionNotUsing = 303,
  CantGetData = 401,
  TechnicalWorks = 501,
  TooMuchRightActions = 6001,
  DailyRewardRecievedToday = 6002,
};

// The enumerator's name; "" for a value that has none.
std::string_view EnumName(PlayfabCommunicationErrorCode code);

// True for the codes that reach a call's success callback (0, 101, 107).
bool IsSuccessCode(PlayfabCommunicationErrorCode code);

class IError {
 public:
  virtual ~IError() = default;
  virtual std::string GetDetailedErrorMessage() const = 0;
};

class PlayfabCommunicationError : public IError {
 public:
  PlayfabCommunicationError() = default;
  PlayfabCommunicationError(const PlayfabCommunicationError&) = default;
  PlayfabCommunicationError& operator=(const PlayfabCommunicationError&) = default;
  PlayfabCommunicationError(PlayfabCommunicationErrorCode code, std::string key, std::string detail)
      : errorCode(code), errorMessageKey(std::move(key)), detailedErrorMessage(std::move(detail)) {}
  ~PlayfabCommunicationError() override = default;

  PlayfabCommunicationErrorCode ErrorCode() const { return errorCode; }
  void SetErrorCode(PlayfabCommunicationErrorCode code) { errorCode = code; }
  const std::string& ErrorMessageKey() const { return errorMessageKey; }
  void SetErrorMessageKey(std::string key) { errorMessageKey = std::move(key); }
  const std::string& DetailedErrorMessage() const { return detailedErrorMessage; }
  void SetDetailedErrorMessage(std::string detail) { detailedErrorMessage = std::move(detail); }

  // Same as GetDetailedErrorMessage.
  virtual std::string ToString() const;
  // "Error code: <name or number>\n Error message key: <key>\nDetailed error message <detail>".
  std::string GetDetailedErrorMessage() const override;

  static auto JsonFields() {
    using engine::json::Field;
    return std::tuple{Field("errorCode", &PlayfabCommunicationError::errorCode),
                      Field("errorMessageKey", &PlayfabCommunicationError::errorMessageKey),
                      Field("detailedErrorMessage", &PlayfabCommunicationError::detailedErrorMessage)};
  }

  PlayfabCommunicationErrorCode errorCode = PlayfabCommunicationErrorCode::Ok;
  std::string errorMessageKey;
  std::string detailedErrorMessage;
};

}  // namespace tickle
