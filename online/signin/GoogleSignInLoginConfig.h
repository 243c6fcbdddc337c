#pragma once
// The Google sign-in settings of the game: the web client id for which the id token is asked
// (the audience the backend checks). A configuration without one gets the built-in default, the
// setting "signin.webClientId".

#include <string>

namespace tickle {

struct GoogleSignInLoginConfig {
  static constexpr const char* kWebClientIdSetting = "signin.webClientId";
  static constexpr const char* kDefaultWebClientId = "tickle-game";

  std::string WebClientId;

  // The built-in web client id: the setting, else kDefaultWebClientId.
  static std::string DefaultWebClientId();
};

}  // namespace tickle
