/*
 * Serves texts and fonts for the current language and has registered texts redrawn when it
 * changes. Requests go through Lookup, which refuses them until the table loader has called back,
 * then reads a dictionary built on demand from the held tables. A language switch drops that
 * dictionary first and only then notifies the backend setter and the listeners, so they see the
 * new language. UpdateLocalization adds tables at run time and holds the loaded signal back until
 * their keys are merged.
 */
#include "ui/localization/LocalizationService.h"

#include <algorithm>
#include "core/logging/Log.h"

#include "core/logging/CustomLogger.h"
#include "engine/platform/SystemInfo.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/text/Format.h"
#include "ui/localization/FontsLoader.h"
#include "ui/localization/PluralRules.h"

namespace tickle {

namespace {
constexpr Log kLog{"LocalizationService"};

// Matches exact upper case only: "ru" gives no language.
std::optional<Language> FromAbbreviation(std::string_view a) {
  if (a == "EN") return Language::English;
  if (a == "RU") return Language::Russian;
  return std::nullopt;
}
std::string_view Abbreviation(Language l) { return l == Language::Russian ? "RU" : "EN"; }
}  // namespace

LocalizationService::LocalizationService() {
  Language language = Language::English;
  if (engine::PlayerPrefs::HasKey(LanguagePrefsKey)) {
    const int stored = engine::PlayerPrefs::GetInt(LanguagePrefsKey, 0);
    // The 1 must stay equal to the number SetLanguage stores for Russian; any other stored value
    // reads as English.
    language = stored == 1 ? Language::Russian : Language::English;
  } else {
    const std::string system = engine::SystemInfo::systemLanguage();
    if (system == "Russian") language = Language::Russian;
  }
  // Also writes the preference, so the system language is consulted only while no choice is
  // stored.
  SetLanguage(language);
}

void LocalizationService::Inject(const engine::Resolver& resolver) {
  fontsLoader = resolver.TryResolve<FontsLoader>();
  // The table loader is resolved as required, while the fonts and the signal are optional and
  // checked for null where they are used.
  csvLoader = resolver.Resolve<LocalizationCSVLoader>();
  onLocalizationLoadedSignal = resolver.TryResolve<CustomSignal>("LocalizationLoaded");
  container_ = &resolver.container();
}

void LocalizationService::Initialize() {
  if (!csvLoader) return;
  // The loader keeps this callback with a bare this, so the service must still exist whenever the
  // loader loads tables. If the scene has no table list the callback does not run, the progress
  // stays 0 and Lookup refuses every key.
  csvLoader->Setup([this] { LocalizationModuleLoadedHandler(); });
}

void LocalizationService::LocalizationModuleLoadedHandler() {
  // Raised before the signal because its listeners may ask for texts at once, and Lookup turns
  // requests away below 1.
  modulesLoadingProgress = 1;
  // During a run-time addition the texts re-render once the new keys are merged.
  if (merging_) {
    loadedWhileMerging_ = true;
    return;
  }
  if (onLocalizationLoadedSignal) onLocalizationLoadedSignal->Invoke();
}

void LocalizationService::SetLanguage(Language language) {
  // Without this the next request would still be answered in the old language; languageDictionary
  // rebuilds it when asked.
  _languageDictionary.reset();
  currentLanguage = language;
  currentLanguageAbbriviature = GetCurrentLanguageAbbriviature();
  kLog.Message("SetupDefaultLanguage was successfull!");
  engine::PlayerPrefs::SetInt(LanguagePrefsKey, static_cast<int>(language));
}

std::string LocalizationService::GetCurrentLanguageAbbriviature() const {
  return std::string(Abbreviation(currentLanguage));
}

std::string LocalizationService::GetCurrentLanguageAbbriviatureIso639() const {
  std::string a = GetCurrentLanguageAbbriviature();
  std::transform(a.begin(), a.end(), a.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return a;
}

// Null only without a table loader. The pointer leads into the member, so it must not be kept
// across a language change.
LocalizationDictionary* LocalizationService::languageDictionary() {
  if (!_languageDictionary && csvLoader) {
    _languageDictionary = csvLoader->GetLocalizationDictionary(currentLanguage);
    kLog.Message("'_languageDictionary' is null, so its create new with {0}", _languageDictionary->size());
  }
  return _languageDictionary ? &*_languageDictionary : nullptr;
}

std::optional<std::string> LocalizationService::Lookup(const std::string& key) {
  // Tested before the dictionary is touched: one built before the tables arrive would be empty and
  // would then be kept until the language changes.
  if (modulesLoadingProgress < 1) {
    kLog.Error("GetLocalizedText failed, cuz LocalizationService is not ready yet!");
    return std::nullopt;
  }
  LocalizationDictionary* dictionary = languageDictionary();
  if (!dictionary) {
    kLog.Error("GetLocalizedText failed. Language Dictionary is null");
    return std::nullopt;
  }
  auto it = dictionary->find(key);
  if (it == dictionary->end()) {
    kLog.Warning("GetLocalizedText failed, cuz 'languageDictionary' does not contains 'key' {0}", key);
    return std::nullopt;
  }
  return it->second;
}

std::string LocalizationService::GetLocalizedText(const std::string& key) {
  auto text = Lookup(key);
  return text ? *text : key;
}

// Arguments are themselves looked up as keys, through the plain overload, so their texts go in
// without being formatted. Each failure has its own fallback: an unknown message key returns the
// key, a plural problem is logged and the work goes on, and a formatting error returns the text
// with its plurals chosen but its arguments not filled in.
std::string LocalizationService::GetLocalizedText(const LocalizedMessage& message) {
  auto text = Lookup(message.LocalizedMessageKey);
  std::vector<std::string> values;
  values.reserve(message.LocalizedMessageArguments.size());
  // A count is no key: it goes in as it is.
  for (const auto& argument : message.LocalizedMessageArguments)
    values.push_back(ParseCount(argument) ? argument : GetLocalizedText(argument));
  // Only a table's text is a format; anything else is shown as it stands.
  if (!text) return message.LocalizedMessageKey;
  std::string problem;
  // Needs the counts as given, which is why they were kept out of the key lookup, and runs before
  // formatting because it picks the text to be formatted.
  const std::string chosen = ResolvePlurals(*text, values, currentLanguage, &problem);
  if (!problem.empty())
    kLog.Error("GetLocalizedText failed, cuz the plural of 'key' {0} can't be chosen: {1}",
               message.LocalizedMessageKey, problem);
  std::vector<engine::FormatArg> args(values.begin(), values.end());
  auto formatted = engine::FormatList(chosen, args);
  if (!formatted) {
    kLog.Error("GetLocalizedText failed, cuz text of 'key' {0} can't be formatted: {1}",
               message.LocalizedMessageKey, formatted.error());
    return chosen;
  }
  return std::move(*formatted);
}

void LocalizationService::SetCurrentLanguageAbbriviature(const std::string& value) {
  if (value == currentLanguageAbbriviature) return;
  auto language = FromAbbreviation(value);
  if (!language) {
    kLog.Error("LanguageChangeHandler failed, cuz 'languageAbbriviatures' does not contains {0}", value);
    return;
  }
  // Must come before the setter and the listeners, which are there to act on the new language.
  SetLanguage(*language);
  if (container_)
    if (auto* setter = container_->TryResolve<IUserLanguageSetter>())
      setter->UpdatePlayfabUserPreferredLanguage();
  // Walks a copy because UpdateText may register further texts, and changing the vector during the
  // loop would invalidate its iterators. Texts registered meanwhile are not called in this round.
  auto listeners = localizedTextLisiners;
  for (auto& l : listeners)
    if (!l.life.expired()) l.text->UpdateText();
}

void LocalizationService::UpdateLocalization(const std::vector<std::string>& paths) {
  LocalizationDictionary* current = languageDictionary();
  if (!current || !csvLoader) {
    kLog.Error("UpdateLocalizationDictionary failed, cuz '_languageDictionary' is null!");
    return;
  }
  // LoadingTexts runs the callback given in Initialize before it returns. The flag makes the
  // handler only note this, so that texts do not render before the new keys are in the dictionary.
  merging_ = true;
  loadedWhileMerging_ = false;
  csvLoader->LoadingTexts(paths);
  merging_ = false;
  // Built from every held table, old and new; only keys still lacking are copied, so existing
  // entries keep their text.
  LocalizationDictionary updated = csvLoader->GetLocalizationDictionary(currentLanguage);
  current = languageDictionary();
  for (auto& [key, text] : updated)
    if (!current->contains(key)) current->emplace(key, text);
  // Fires only if the loader ran this service's callback; a service wired through Setup whose
  // Initialize was not run merges the keys without a signal.
  if (loadedWhileMerging_ && onLocalizationLoadedSignal) onLocalizationLoadedSignal->Invoke();
}

void LocalizationService::RegisterLocalizedText(ILocalized& listiner, const engine::Object& life,
                                                const std::string& objectName) {
  // Expired entries go first because a new text may sit at the address of a destroyed one and
  // would be refused as a duplicate.
  std::erase_if(localizedTextLisiners, [](const Listener& l) { return l.life.expired(); });
  for (auto& l : localizedTextLisiners)
    if (l.text == &listiner) {
      kLog.Error("RegisterLocalizedText failed, cuz 'localizedTextLisiners' already contains {0}",
                 objectName);
      return;
    }
  // The raw pointer may be used only while the weak handle beside it has not expired.
  localizedTextLisiners.push_back({&listiner, life.Life()});
}

std::shared_ptr<engine::Font> LocalizationService::GetBasicFont(CustomFontStyle style) {
  return fontsLoader ? fontsLoader->GetLocalizedBasicFont(style, currentLanguage) : nullptr;
}

std::shared_ptr<engine::Font> LocalizationService::GetAdvancedFont(CustomFontStyle style) {
  return fontsLoader ? fontsLoader->GetLocalizedAdvancedFont(style, currentLanguage) : nullptr;
}

// Averages the live texts, then averages that with the table loading. With the tables loaded and
// two texts at 1 and 0 this is (0.5 + 1) / 2 = 0.75.
float LocalizationService::GetLoadProgress() {
  float sum = 0;
  int count = 0;
  for (auto& l : localizedTextLisiners) {
    if (l.life.expired()) continue;
    sum += l.text->LocalizationProgress();
    ++count;
  }
  // No live texts count as done, which also avoids dividing by zero; before the tables load the
  // result is then 0.5.
  const float texts = count == 0 ? 1.f : sum / static_cast<float>(count);
  return (texts + modulesLoadingProgress) / 2;
}

}  // namespace tickle
