/*
 * Checks the two font configurations and registers this installer, the fonts loader, the table
 * loader and the localisation service as single instances in the scene's container.
 */
#include "ui/localization/LocalizationServiceInstaller.h"

#include "core/logging/CustomLogger.h"
#include "ui/localization/LocalizationService.h"

namespace tickle {

// Stops at the first missing configuration, so with both unset only the basic one is logged.
bool LocalizationServiceInstaller::CheckDependencies() {
  if (!languageBasicFonts) {
    CustomLogger::LogError("LocalizationServiceInstaller", "CheckDependencies 'languageBasicFonts' is null!");
    return false;
  }
  if (!languageAdvancedFonts) {
    CustomLogger::LogError("LocalizationServiceInstaller",
                           "CheckDependencies 'languageAdvancedFonts' is null!");
    return false;
  }
  return true;
}

void LocalizationServiceInstaller::InstallBindings(engine::Container& container) {
  container.Bind<LocalizationServiceInstaller>().FromInstance(this).AsSingle();
  container.Bind<FontsLoader>()
      .FromMethod([basic = languageBasicFonts, advanced = languageAdvancedFonts](const engine::Resolver&) {
        return std::make_unique<FontsLoader>(basic, advanced);
      })
      .AsSingle()
      .NonLazy();
  container.Bind<LocalizationCSVLoader>().AsSingle().NonLazy();
  container.Bind<LocalizationService>().AsSingle().NonLazy();
}

}  // namespace tickle
