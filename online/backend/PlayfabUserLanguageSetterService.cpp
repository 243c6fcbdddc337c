#include "online/backend/PlayfabUserLanguageSetterService.h"

#include "core/logging/CustomLogger.h"
#include "engine/base/Debug.h"
#include "online/backend/PlayfabClientLibrary.h"
#include "online/backend/PlayfabManager.h"
#include "ui/localization/LocalizationService.h"

namespace tickle {

namespace {
constexpr std::string_view kTitle = "PlayfabUserLanguageSetterService";
}

void PlayfabUserLanguageSetterService::Inject(const engine::Resolver& resolver) {
  localizationService = resolver.TryResolve<LocalizationService>();
}

void PlayfabUserLanguageSetterService::UpdatePlayfabUserPreferredLanguage() {
  if (!localizationService) return;
  const std::string code = localizationService->GetCurrentLanguageAbbriviatureIso639();
  if (code.empty() || !PlayfabManager::GetIsUserLoggedIn()) return;
  auto client = PlayfabClientLibrary::Get();
  if (!client) return;
  services::backend::SetProfileLanguageRequest request;
  request.language = code;
  client->SetProfileLanguage(
      request,
      [code](const services::backend::EmptyResult&) {
        CustomLogger::LogMessage(
            kTitle, "UpdateUserPrefferedLanguage successfully setted language with code: " + code);
        engine::Debug::Log("The language on the entity's profile has been updated.");
      },
      [](const services::backend::BackendError& error) {
        CustomLogger::LogWarning(kTitle,
                                 "UpdateUserPrefferedLanguage playfab error: " + error.GenerateErrorReport());
      });
}

}  // namespace tickle
