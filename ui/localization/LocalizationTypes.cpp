/*
 * Turns languages and font styles into text and back, and tells which packaged text tables a scene
 * needs. Parsing goes through EnumName, so the switches there decide which names are accepted as
 * well as which are printed. The table lists are function-local statics built on first use. All
 * and Shared hand theirs out by reference, while ForScene builds a fresh vector of owned strings
 * from the scene's own list followed by the shared one.
 */
#include "ui/localization/LocalizationTypes.h"

#include <charconv>
#include <map>

namespace tickle {

// A value outside the enum, such as a cast from a stray int, falls past the switch and yields an
// empty view. The names are literals, so a returned view stays valid for the whole run. Renaming
// one here also changes what ParseLanguage accepts.
std::string_view EnumName(Language v) {
  switch (v) {
    case Language::English:
      return "English";
    case Language::Russian:
      return "Russian";
  }
  return {};
}

// Without a default case a compiler's switch warning can point here when a style is added; the
// count in ParseFontStyle has to grow with it.
std::string_view EnumName(CustomFontStyle v) {
  switch (v) {
    case CustomFontStyle::Regular:
      return "Regular";
    case CustomFontStyle::Medium:
      return "Medium";
    case CustomFontStyle::Bold:
      return "Bold";
    case CustomFontStyle::ExtraBold:
      return "ExtraBold";
    case CustomFontStyle::Black:
      return "Black";
  }
  return {};
}

namespace {
// Needs enumerators numbered from 0 to count - 1 without gaps, because each index in that range is
// cast to E. Names come first and must match exactly, case included; only then is the text read as
// a number. With a count of 5, "Bold" and "2" both give Bold, while "bold", "5" and "-1" give
// nullopt.
template <class E>
std::optional<E> ParseEnum(std::string_view text, int count) {
  for (int i = 0; i < count; ++i)
    if (EnumName(static_cast<E>(i)) == text) return static_cast<E>(i);
  int value = 0;
  // from_chars skips no blanks, takes no plus sign and stops at the first character that is no
  // digit. Comparing end with the end of the text therefore rejects "1x" and "1 ", and the range
  // check keeps the cast on a real enumerator.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc() && end == text.data() + text.size() && !text.empty() && value >= 0 && value < count)
    return static_cast<E>(value);
  return std::nullopt;
}
}  // namespace

// The count must equal the number of Language enumerators: a smaller one would refuse the last
// language, a larger one would let through a number that has no name.
std::optional<Language> ParseLanguage(std::string_view text) { return ParseEnum<Language>(text, 2); }
std::optional<CustomFontStyle> ParseFontStyle(std::string_view text) {
  return ParseEnum<CustomFontStyle>(text, 5);
}

using N = LocalizationScreenNames;

// The list is kept by hand beside the constants, so a new table has to be entered here as well.
// The elements are views of the constants' literals, so no text is copied and the returned
// reference stays valid after the first call.
const std::vector<std::string_view>& LocalizationScreenNames::All() {
  static const std::vector<std::string_view> all = {N::LoginScene_Policy,
                                                    N::MenuScene_HomeScreen,
                                                    N::MenuScene_GirlScreen,
                                                    N::MenuScene_Collection,
                                                    N::GirlScene_GirlAreasScreen,
                                                    N::GirlScene_InventoryScreen,
                                                    N::GirlScene_GameModesScreen,
                                                    N::GirlScene_TickleModesScreen,
                                                    N::GirlScene_FinishEpisodeWindow,
                                                    N::GirlScene_RateUsWindow,
                                                    N::ItemsNames,
                                                    N::Shop_Common,
                                                    N::Shop_CoinsTab,
                                                    N::Shop_CrystalsTab,
                                                    N::PopupMessages_Common,
                                                    N::PopupMessages_Errors,
                                                    N::PopupMessages_Buying,
                                                    N::PopupMessages_LoginScene,
                                                    N::PopupMessages_MenuScene_GirlScreen,
                                                    N::PopupMessages_MenuScene_Collection,
                                                    N::PopupMessages_GirlScene_GirlAreas,
                                                    N::PopupMessages_GirlScene_GameModesScreen,
                                                    N::PopupMessages_GirlScene_TickleModesScreen,
                                                    N::PopupMessages_Freeplay,
                                                    N::PopupMessages_TickleGame,
                                                    N::EnergyPopup,
                                                    N::Settings_Window,
                                                    N::Settings_About,
                                                    N::Game_Common,
                                                    N::Game_PauseWindow,
                                                    N::Game_TickleEndWindow,
                                                    N::Game_ExploreEndWindow,
                                                    N::Tutorial_Tickle,
                                                    N::Tutorial_Explore,
                                                    N::DailyReward_Common,
                                                    N::LoadingBar_Common,
                                                    N::UserPanel_Common};
  return all;
}

// ForScene appends these to every scene it knows. It removes no duplicates, so a table added here
// must not stay in a scene's own list, or its name would come out twice.
const std::vector<std::string_view>& LocalizationScreenNames::Shared() {
  static const std::vector<std::string_view> shared = {N::PopupMessages_Common,
                                                       N::PopupMessages_Buying,
                                                       N::PopupMessages_Errors,
                                                       N::PopupMessages_MenuScene_GirlScreen,
                                                       N::PopupMessages_MenuScene_Collection,
                                                       N::PopupMessages_GirlScene_GameModesScreen,
                                                       N::PopupMessages_GirlScene_TickleModesScreen,
                                                       N::EnergyPopup,
                                                       N::Settings_Window,
                                                       N::Settings_About,
                                                       N::LoadingBar_Common};
  return shared;
}

std::optional<std::vector<std::string>> LocalizationScreenNames::ForScene(std::string_view sceneName) {
  // Scene names are matched exactly. Keys and values are views of literals, so the static map can
  // hold them without owning any text, and find takes the caller's view without building a string.
  static const std::map<std::string_view, std::vector<std::string_view>> own = {
      {"LoginScene", {N::LoginScene_Policy, N::PopupMessages_LoginScene}},
      {"MenuScene",
       {N::MenuScene_HomeScreen, N::MenuScene_GirlScreen, N::MenuScene_Collection, N::ItemsNames,
        N::DailyReward_Common, N::Shop_Common, N::Shop_CoinsTab, N::Shop_CrystalsTab, N::UserPanel_Common}},
      {"GirlScene",
       {N::GirlScene_GirlAreasScreen, N::GirlScene_InventoryScreen, N::GirlScene_GameModesScreen,
        N::GirlScene_TickleModesScreen, N::GirlScene_FinishEpisodeWindow, N::GirlScene_RateUsWindow,
        N::ItemsNames, N::DailyReward_Common, N::Shop_Common, N::Shop_CoinsTab, N::Shop_CrystalsTab,
        N::PopupMessages_GirlScene_GirlAreas, N::UserPanel_Common}},
      {"TickleGameScene",
       {N::Game_Common, N::Game_PauseWindow, N::Game_TickleEndWindow, N::Shop_Common, N::Shop_CoinsTab,
        N::Shop_CrystalsTab, N::PopupMessages_TickleGame}},
      {"ExploreGameScene",
       {N::Game_Common, N::Game_PauseWindow, N::Game_ExploreEndWindow, N::Shop_Common, N::Shop_CoinsTab,
        N::Shop_CrystalsTab}},
      {"FreeplayGameScene",
       {N::Game_Common, N::Game_PauseWindow, N::Game_ExploreEndWindow, N::Shop_Common, N::Shop_CoinsTab,
        N::Shop_CrystalsTab, N::PopupMessages_Freeplay}},
      {"TickleGameTutorialScene", {N::Tutorial_Tickle, N::Game_PauseWindow}},
      {"ExploreGameTutorialScene", {N::Tutorial_Explore, N::Game_Common, N::Game_PauseWindow}},
  };
  auto it = own.find(sceneName);
  // An unknown scene gives nullopt, not just the shared tables, so the caller can tell it from a
  // known scene.
  if (it == own.end()) return std::nullopt;
  // Copies the views into strings the caller owns. "LoginScene", for example, gives its 2 own
  // tables first and then the 11 shared ones, 13 names in all.
  std::vector<std::string> out(it->second.begin(), it->second.end());
  for (auto shared : Shared()) out.emplace_back(shared);
  return out;
}

}  // namespace tickle
