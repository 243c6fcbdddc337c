#pragma once
// Puts the backend client and its companions into the scene's container: the Google sign-in
// configuration, the balance and account signals, the retry policy and its factory, the sign-in
// and maintenance companions, the push manager, the profile-language and account-info services,
// and PlayfabManager itself (initialised with the bound factory once the container is filled;
// the retries of its calls are its own and end with it).
//
// `autoRepeaterConfig` is required (missing: an error, nothing bound); a missing Google
// configuration or one without a web client id gets the built-in one, with a warning.

#include "core/retry/AutoRepeater.h"
#include "engine/di/Container.h"
#include "engine/scene/SceneManager.h"
#include "online/signin/GoogleSignInLoginConfig.h"

namespace tickle {

class PlayfabManagerInstaller : public engine::MonoInstaller {
 public:
  AutoRepeaterConfig* autoRepeaterConfig = nullptr;           // stays the scene's
  GoogleSignInLoginConfig* googleEmailLoginConfig = nullptr;  // stays the scene's

  void InstallBindings(engine::Container& container) override;

 private:
  bool CheckDependencies();
  GoogleSignInLoginConfig fallbackGoogleConfig;
};

}  // namespace tickle
