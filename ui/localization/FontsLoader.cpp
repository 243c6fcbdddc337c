/*
 * Finds the fonts of localised texts through a cache per side (basic or advanced), keyed by style
 * and then by language. Both public getters go through Lookup, which has LoadStyle read a style's
 * table when the cache lacks that style and then answers from the maps. Tables are read with the
 * injected asset loader or, without one, with a loader made here on first need. A missing style or
 * language is logged and gives a null font, so callers must accept null.
 */
#include "ui/localization/FontsLoader.h"

#include "core/config/AssetDataManager.h"
#include "core/logging/CustomLogger.h"
#include "core/logging/Log.h"

namespace tickle {

namespace {
constexpr Log kLog{"LocalizationService"};
}

DictionaryConfig* LanguagesFontsConfig::ForStyle(CustomFontStyle style) {
  switch (style) {
    case CustomFontStyle::Regular:
      return &rawLanguageRegularFonts;
    case CustomFontStyle::Medium:
      return &rawLanguageMediumFonts;
    case CustomFontStyle::Bold:
      return &rawLanguageBoldFonts;
    case CustomFontStyle::ExtraBold:
      return &rawLanguageExtraBoldFonts;
    case CustomFontStyle::Black:
      return &rawLanguageBlackFonts;
  }
  return nullptr;
}

namespace {
LanguagesFontsConfig Named(const std::string& side) {
  LanguagesFontsConfig c;
  // Relies on the styles being numbered 0 to 4, since ForStyle gives null for any other value.
  // With side "Basic" the Regular table is named "LanguageBasicRegularFonts".
  for (int s = 0; s < 5; ++s) {
    auto style = static_cast<CustomFontStyle>(s);
    c.ForStyle(style)->Init("Language" + side + std::string(EnumName(style)) + "Fonts");
  }
  return c;
}
}  // namespace

LanguagesFontsConfig LanguagesFontsConfig::Basic() { return Named("Basic"); }
LanguagesFontsConfig LanguagesFontsConfig::Advanced() { return Named("Advanced"); }

FontsLoader::FontsLoader(LanguagesFontsConfig* basic, LanguagesFontsConfig* advanced)
    : basicConfig(basic), advancedConfig(advanced) {}

FontsLoader::~FontsLoader() = default;

void FontsLoader::Inject(const engine::Resolver& resolver) {
  // A failed resolve leaves the pointer as it was, so Loader falls back to its own loader.
  if (auto* loader = resolver.TryResolve<AssetDataLoader>()) assetDataLoader = loader;
}

AssetDataLoader& FontsLoader::Loader() {
  if (assetDataLoader) return *assetDataLoader;
  if (!ownLoader_) {
    // The asset loader is given the file loader's raw pointer, so the file loader is made first;
    // it is also declared first in the class and therefore destroyed last.
    ownFileLoader_ = std::make_unique<JsonFileLoader>();
    ownLoader_ = std::make_unique<AssetDataLoader>(ownFileLoader_.get());
  }
  return *ownLoader_;
}

float FontsLoader::GetLoadProgress() {
  // Counts cached styles of both sides out of ten: five basic and no advanced styles give 0.5.
  // Styles load on request, so the value rises only as fonts are asked for.
  return static_cast<float>(languagesBasicFonts.size() + languagesAdvancedFonts.size()) / 10.f;
}

std::shared_ptr<engine::Font> FontsLoader::GetLocalizedBasicFont(CustomFontStyle style, Language language) {
  return Lookup(true, style, language);
}

std::shared_ptr<engine::Font> FontsLoader::GetLocalizedAdvancedFont(CustomFontStyle style,
                                                                    Language language) {
  return Lookup(false, style, language);
}

std::shared_ptr<engine::Font> FontsLoader::Lookup(bool basic, CustomFontStyle style, Language language) {
  auto& tables = basic ? languagesBasicFonts : languagesAdvancedFonts;
  // A style that failed to load leaves no entry, so the next request tries again and logs again. A
  // loaded style that lacks the language is not read again.
  if (!tables.contains(style)) LoadStyle(basic, style);
  auto it = tables.find(style);
  if (it == tables.end()) {
    kLog.Error(basic ? "GetCurrentFont failed, cuz FontStyle {0} for BasicFonts does not exist!"
                     : "GetCurrentFont failed, cuz FontStyle {0} for AdvancedFonts does not exist!",
               style);
    return nullptr;
  }
  auto font = it->second.find(language);
  if (font == it->second.end()) {
    kLog.Error(basic ? "GetCurrentFont failed, cuz 'fontsLoader.LanguagesBasicFonts' does not contains "
                       "Language {0} for FontStyle {1}!"
                     : "GetCurrentFont failed, cuz 'fontsLoader.languagesAdvancedFonts' does not contains "
                       "Language {0} for FontStyle {1}!",
               language, style);
    return nullptr;
  }
  return font->second;
}

void FontsLoader::LoadStyle(bool basic, CustomFontStyle style) {
  LanguagesFontsConfig* config = basic ? basicConfig : advancedConfig;
  DictionaryConfig* table = config ? config->ForStyle(style) : nullptr;
  if (!table) {
    kLog.Error(
        basic ? "GetCurrentFont failed, cuz 'fontsLoader.LanguagesBasicFonts' does not contains FontStyle {0}"
              : "GetCurrentFont failed, cuz 'fontsLoader.languagesAdvancedFonts' does not contains FontStyle "
                "{0}",
        style);
    return;
  }
  AssetDataManager::LoadDictionaryConfigFromFileRealtime(*table, Loader(), nullptr);
  // Filled aside and moved into the cache at the end, so the search for a shared font below sees
  // only styles loaded earlier, not the one in progress.
  LanguageFonts fonts;
  for (const auto& [languageName, fontName] : table->TargetDictionary().Entries()) {
    auto language = ParseLanguage(languageName);
    if (!language) {
      kLog.Error("LoadLanguageFonts failed, cuz can't convert 'languageName' {0} to Language!", languageName);
      // An unknown language name ends the reading of the table; the entries before it are kept and
      // the style still counts as loaded.
      break;
    }
    std::shared_ptr<engine::Font> font;
    if (basic) {
      // A font already loaded for another style is shared.
      for (auto& [otherStyle, otherFonts] : languagesBasicFonts)
        for (auto& [l, f] : otherFonts)
          if (!font && f && f->name() == fontName) font = f;
    }
    // Reached for advanced fonts and for basic names no other style holds.
    if (!font) font = engine::Font::FromResources(std::string(fontsFolderPath) + "/" + fontName);
    fonts[*language] = font;
  }
  (basic ? languagesBasicFonts : languagesAdvancedFonts)[style] = std::move(fonts);
}

}  // namespace tickle
