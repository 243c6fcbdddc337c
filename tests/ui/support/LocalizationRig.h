#pragma once
// A scene with the localisation installer, the signals and the packaged tables and fonts.

#include <functional>
#include <string>

#include "engine/assets/Resources.h"
#include "tests/ui/support/UiSceneFixture.h"
#include "ui/localization/FontsLoader.h"
#include "ui/localization/LocalizationService.h"
#include "ui/localization/LocalizationServiceInstaller.h"
#include "ui/localization/LocalizedText.h"

namespace tickle::testing {

class LocalizationRigFixture : public UiSceneFixture {
 protected:
  // Loads a scene named `sceneName` (its table list is the scene's), with `extra` building more of
  // it; runs the first frame (tables loaded, texts started).
  void BuildLocalized(const std::string& sceneName, std::function<void(engine::Scene&)> extra = {}) {
    LoadScene(
        [this, extra](engine::Scene& s) {
          auto& installers = s.CreateObject("Installers");
          installers.AddComponent<SignalsInstaller>();
          auto& loc = installers.AddComponent<LocalizationServiceInstaller>();
          loc.languageBasicFonts = &basic;
          loc.languageAdvancedFonts = &advanced;
          if (extra) extra(s);
        },
        sceneName);
    Tick();
    service = Resolve<LocalizationService>();
  }
  // A localised text at the root of the scene with `signature` as its authored text.
  template <class T = LocalizedText>
  T& AddText(engine::GameObject& parent, const std::string& name, const std::string& signature) {
    auto& rt = engine::CreateUIObject(parent, name);
    auto& text = rt.gameObject().AddComponent<T>();
    text.SetText(signature);
    return text;
  }

  LanguagesFontsConfig basic = LanguagesFontsConfig::Basic();
  LanguagesFontsConfig advanced = LanguagesFontsConfig::Advanced();
  LocalizationService* service = nullptr;
};

}  // namespace tickle::testing
