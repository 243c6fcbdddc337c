/*
 * Builds the content server's and the store's addresses from settings, which are asked for on each
 * call and not kept here. The script addresses extend SERVER_URL_BASE, so they change with it.
 */
#include "core/definitions/WebRequestsGeneral.h"

#include "engine/platform/Settings.h"

namespace tickle {
namespace {
// Drops all trailing slashes, so "host//" becomes "host" and the path appended next does not start
// with a doubled slash.
std::string WithoutTrailingSlash(std::string s) {
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}
}  // namespace

std::string WebRequestsGeneral::SERVER_URL_BASE() {
  return WithoutTrailingSlash(engine::Settings::Get().GetString(kBaseUrlSetting)) + "/1temp1";
}

std::string WebRequestsGeneral::SERVER_URL() { return SERVER_URL_BASE() + "/main.php"; }

std::string WebRequestsGeneral::CHECK_BUNDLE_SIZE_URL() { return SERVER_URL_BASE() + "/size.php"; }

std::string WebRequestsGeneral::SECRET_KEY_PARAM_VALUE() {
  auto& settings = engine::Settings::Get();
  settings.MarkSecret(kAccessCodeSetting);
  return settings.GetString(kAccessCodeSetting);
}

std::string WebRequestsGeneral::PLAY_MARKET_DETAILS_URL() {
  return WithoutTrailingSlash(engine::Settings::Get().GetString(kStoreBaseUrlSetting)) + "/store/apps/details?id=";
}

}  // namespace tickle
