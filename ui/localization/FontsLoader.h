#pragma once
// The fonts of localised texts, per style and language, from the packaged resources under
// "Fonts". Two configurations name them: the basic fonts of plain texts and the fonts of texts
// with inline sprite tags ("advanced"). Each holds, per style, a dictionary table (packaged JSON
// under "AssetsData/DictoinaryConfigFiles") from a language name ("English", "Russian") to a font
// name. A style's table is read at its first request and kept for the scene; basic fonts of the
// same name are shared between styles.

#include <array>
#include <map>
#include <memory>
#include <string>

#include "core/config/DictionaryConfig.h"
#include "core/config/JsonFileLoader.h"
#include "core/loadable/ILoadable.h"
#include "engine/di/Container.h"
#include "engine/ui/Font.h"
#include "ui/localization/LocalizationTypes.h"

namespace tickle {

// Five dictionary tables, one per style in style order.
struct LanguagesFontsConfig {
  DictionaryConfig rawLanguageRegularFonts;
  DictionaryConfig rawLanguageMediumFonts;
  DictionaryConfig rawLanguageBoldFonts;
  DictionaryConfig rawLanguageExtraBoldFonts;
  DictionaryConfig rawLanguageBlackFonts;

  // The style's table, or null for a value outside the five styles.
  DictionaryConfig* ForStyle(CustomFontStyle style);
  // The game's two configurations: tables "LanguageBasic<Style>Fonts" and
  // "LanguageAdvanced<Style>Fonts".
  static LanguagesFontsConfig Basic();
  static LanguagesFontsConfig Advanced();
};

class FontsLoader : public ILoadable, public engine::IInjectable {
 public:
  using LanguageFonts = std::map<Language, std::shared_ptr<engine::Font>>;
  static constexpr std::string_view fontsFolderPath = "Fonts";

  // Neither configuration is owned; both must outlive the loader.
  FontsLoader(LanguagesFontsConfig* languageBasicFonts, LanguagesFontsConfig* languageAdvancedFonts);
  ~FontsLoader() override;

  // assetDataLoader (a scene without one reads the tables through a loader of its own).
  void Inject(const engine::Resolver& resolver) override;

  // The font of the style for the language; none, with an error, when missing.
  std::shared_ptr<engine::Font> GetLocalizedBasicFont(CustomFontStyle fontStyle, Language currentLanguage);
  std::shared_ptr<engine::Font> GetLocalizedAdvancedFont(CustomFontStyle fontStyle, Language currentLanguage);

  // Loaded style tables out of five, per side.
  float GetLoadProgress() override;
  std::string GetModuleName() override { return "FontsLoader"; }

 private:
  std::shared_ptr<engine::Font> Lookup(bool basic, CustomFontStyle style, Language language);
  void LoadStyle(bool basic, CustomFontStyle style);
  AssetDataLoader& Loader();

  LanguagesFontsConfig* basicConfig;
  LanguagesFontsConfig* advancedConfig;
  std::map<CustomFontStyle, LanguageFonts> languagesBasicFonts;
  std::map<CustomFontStyle, LanguageFonts> languagesAdvancedFonts;
  AssetDataLoader* assetDataLoader = nullptr;
  std::unique_ptr<JsonFileLoader> ownFileLoader_;
  std::unique_ptr<AssetDataLoader> ownLoader_;
};

}  // namespace tickle
