#pragma once
// The content server's addresses and form-field names. The base address and the access code are
// settings ("contentServer.baseUrl", "contentServer.accessCode"; the code is kept secret), as is
// the store's address ("store.baseUrl").

#include <string>
#include <string_view>

namespace tickle {

struct WebRequestsGeneral {
  static constexpr const char* kBaseUrlSetting = "contentServer.baseUrl";
  static constexpr const char* kAccessCodeSetting = "contentServer.accessCode";
  static constexpr const char* kStoreBaseUrlSetting = "store.baseUrl";

  // The base address followed by "/1temp1" (a trailing '/' of the setting is dropped).
  static std::string SERVER_URL_BASE();
  static std::string SERVER_URL();             // SERVER_URL_BASE() + "/main.php"
  static std::string CHECK_BUNDLE_SIZE_URL();  // SERVER_URL_BASE() + "/size.php"
  static constexpr std::string_view SECRET_KEY_PARAM_NAME = "PassForLog";
  static std::string SECRET_KEY_PARAM_VALUE();
  static constexpr std::string_view TESTER_ID_PARAM_NAME = "testerNumber";
  // The store's app-details page, ready for the package name to be appended.
  static std::string PLAY_MARKET_DETAILS_URL();
};

}  // namespace tickle
