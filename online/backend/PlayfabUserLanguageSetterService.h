#pragma once
// Keeps the player's backend profile language equal to the interface language: called after
// every sign-in and after every language change. Before a sign-in, or without a language, it
// sends nothing; a failure is only logged (no retry).

#include "engine/di/Container.h"
#include "ui/localization/ILocalized.h"

namespace tickle {

class LocalizationService;

class PlayfabUserLanguageSetterService : public engine::IInjectable, public IUserLanguageSetter {
 public:
  PlayfabUserLanguageSetterService() = default;
  explicit PlayfabUserLanguageSetterService(LocalizationService* localization)
      : localizationService(localization) {}

  // LocalizationService, when bound.
  void Inject(const engine::Resolver& resolver) override;

  void UpdatePlayfabUserPreferredLanguage() override;

 private:
  LocalizationService* localizationService = nullptr;
};

}  // namespace tickle
