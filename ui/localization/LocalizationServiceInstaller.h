#pragma once
// The scene installer of localisation: the fonts loader (with the two font configurations), the
// table loader and the service, each a single instance made when the container starts.

#include "engine/scene/SceneManager.h"
#include "ui/localization/FontsLoader.h"

namespace tickle {

class LocalizationServiceInstaller : public engine::MonoInstaller {
 public:
  // What the editor would set; both must outlive the scene.
  LanguagesFontsConfig* languageBasicFonts = nullptr;
  LanguagesFontsConfig* languageAdvancedFonts = nullptr;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;
};

}  // namespace tickle
