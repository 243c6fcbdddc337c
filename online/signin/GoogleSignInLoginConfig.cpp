/*
 * Reads the setting on each call; an empty value counts as not set.
 */
#include "online/signin/GoogleSignInLoginConfig.h"

#include "engine/platform/Settings.h"

namespace tickle {

std::string GoogleSignInLoginConfig::DefaultWebClientId() {
  std::string id = engine::Settings::Get().GetString(kWebClientIdSetting);
  return id.empty() ? std::string(kDefaultWebClientId) : id;
}

}  // namespace tickle
