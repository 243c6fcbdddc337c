#pragma once
// The scene's texts by key, in English or Russian.
//
// Made by the scene's container: its construction chooses the language (the preference
// "Language" when set, else the device's system language when it is English or Russian, else
// English, and stores the choice); its Initialize loads the scene's tables synchronously and
// fires "LocalizationLoaded". The dictionary of the current language is built at the first text
// request and dropped on every language change.
//
// Texts of the tables are the only format strings: a key that is not in a table (a server's
// message key, an error text) comes back as it stands, never formatted, and a table text that
// cannot be formatted with its arguments comes back unformatted with an error line.
//
// Registered texts are held by checkable handles (a destroyed one is passed over); a language
// switch re-renders every registered text, in registration order.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/loadable/ILoadable.h"
#include "core/signals/CustomSignal.h"
#include "engine/di/Container.h"
#include "engine/scene/Object.h"
#include "engine/ui/Font.h"
#include "ui/localization/ILocalized.h"
#include "ui/localization/LocalizationCSVLoader.h"

namespace tickle {

class FontsLoader;

class LocalizationService : public ILoadable, public engine::IInjectable, public engine::IInitializable {
 public:
  static constexpr std::string_view LanguagePrefsKey = "Language";

  LocalizationService();

  // fontsLoader, csvLoader and the signal "LocalizationLoaded"; the backend's language setter is
  // looked up when a switch needs it.
  void Inject(const engine::Resolver& resolver) override;
  // Loads the active scene's tables.
  void Initialize() override;

  // The key's text, or the key itself (not ready, no table has it).
  std::string GetLocalizedText(const std::string& key);
  std::string GetLocalizedText(const LocalizedMessage& localizedMessageArgs);

  std::string CurrentLanguageAbbriviature() const { return currentLanguageAbbriviature; }
  // Switches the language ("EN" or "RU"); the current one, or anything else, changes nothing.
  void SetCurrentLanguageAbbriviature(const std::string& value);
  std::string GetCurrentLanguageAbbriviature() const;
  std::string GetCurrentLanguageAbbriviatureIso639() const;
  Language CurrentLanguage() const { return currentLanguage; }

  // Loads further tables by name and merges the keys the dictionary lacks; then fires
  // "LocalizationLoaded" again, so that texts waiting for it render with the new keys.
  void UpdateLocalization(const std::vector<std::string>& localizationFilesPaths);

  // Registers a text for re-rendering; `life` is the text's own object (its component).
  void RegisterLocalizedText(ILocalized& listiner, const engine::Object& life, const std::string& objectName);
  int RegisteredTextsCount() const { return static_cast<int>(localizedTextLisiners.size()); }

  std::shared_ptr<engine::Font> GetBasicFont(CustomFontStyle fontStyle);
  std::shared_ptr<engine::Font> GetAdvancedFont(CustomFontStyle fontStyle);

  float GetLoadProgress() override;
  std::string GetModuleName() override { return "LocalizationService"; }

  // For scenes and tests that wire the service by hand.
  void Setup(LocalizationCSVLoader* loader, FontsLoader* fonts, CustomSignal* loadedSignal) {
    csvLoader = loader;
    fontsLoader = fonts;
    onLocalizationLoadedSignal = loadedSignal;
  }

 private:
  struct Listener {
    ILocalized* text;
    std::weak_ptr<void> life;
  };
  void SetLanguage(Language language);
  void LocalizationModuleLoadedHandler();
  LocalizationDictionary* languageDictionary();
  // The key's text when a table has it (logging as the key lookup does).
  std::optional<std::string> Lookup(const std::string& key);

  std::optional<LocalizationDictionary> _languageDictionary;
  std::vector<Listener> localizedTextLisiners;
  Language currentLanguage = Language::English;
  std::string currentLanguageAbbriviature;
  float modulesLoadingProgress = 0;
  FontsLoader* fontsLoader = nullptr;
  LocalizationCSVLoader* csvLoader = nullptr;
  CustomSignal* onLocalizationLoadedSignal = nullptr;
  engine::Container* container_ = nullptr;
  bool merging_ = false;
  bool loadedWhileMerging_ = false;
};

}  // namespace tickle
