/*
 * Sends the current interface language code to the signed-in player's backend profile in a single
 * request. The localization service comes from the constructor or the container, and the client
 * library is looked up anew on each call. The outcome reaches the log alone, so callers get no
 * result.
 */
#include "online/backend/PlayfabUserLanguageSetterService.h"

#include "core/logging/Log.h"
#include "engine/base/Debug.h"
#include "online/backend/PlayfabClientLibrary.h"
#include "online/backend/PlayfabManager.h"
#include "ui/localization/LocalizationService.h"

namespace tickle {

namespace {
constexpr Log kLog{"PlayfabUserLanguageSetterService"};
}

void PlayfabUserLanguageSetterService::Inject(const engine::Resolver& resolver) {
  resolver.Optional(localizationService);
}

void PlayfabUserLanguageSetterService::UpdatePlayfabUserPreferredLanguage() {
  if (!localizationService) return;
  const std::string code = localizationService->GetCurrentLanguageAbbriviatureIso639();
  if (code.empty() || !PlayfabManager::GetIsUserLoggedIn()) return;
  auto client = PlayfabClientLibrary::Get();
  if (!client) return;
  services::backend::SetProfileLanguageRequest request;
  request.language = code;
  // Neither callback captures this object, so an answer may arrive after it is gone; the success
  // callback carries its own copy of the code.
  client->SetProfileLanguage(
      request,
      [code](const services::backend::EmptyResult&) {
        kLog.Message("UpdateUserPrefferedLanguage successfully setted language with code: {0}", code);
        engine::Debug::Log("The language on the entity's profile has been updated.");
      },
      [](const services::backend::BackendError& error) {
        kLog.Warning("UpdateUserPrefferedLanguage playfab error: {0}", error.GenerateErrorReport());
      });
}

}  // namespace tickle
