#pragma once
// The languages, the font styles of localised texts, the message unit of every user-facing
// text, and the names of the packaged text tables.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tickle {

enum class Language : int { English = 0, Russian = 1 };
enum class CustomFontStyle : int { Regular = 0, Medium = 1, Bold = 2, ExtraBold = 3, Black = 4 };

std::string_view EnumName(Language v);
std::string_view EnumName(CustomFontStyle v);
// The exact name ("Russian") or the number ("1"); none otherwise.
std::optional<Language> ParseLanguage(std::string_view text);
std::optional<CustomFontStyle> ParseFontStyle(std::string_view text);

// A table key with argument keys: each argument is looked up as a key too (arguments that are no
// keys pass through) before it is put in for {0}, {1}, ... of the key's text.
struct LocalizedMessage {
  std::string LocalizedMessageKey = " ";
  std::vector<std::string> LocalizedMessageArguments;

  LocalizedMessage() = default;
  explicit LocalizedMessage(std::string key, std::vector<std::string> arguments = {})
      : LocalizedMessageKey(std::move(key)), LocalizedMessageArguments(std::move(arguments)) {}
};

// The packaged tables under "Localization", by workbook and sheet.
struct LocalizationScreenNames {
  static constexpr std::string_view LoginScene_Policy = "LoginScene.xlsx - Policy";
  static constexpr std::string_view MenuScene_HomeScreen = "MenuScene.xlsx - HomeScreen";
  static constexpr std::string_view MenuScene_GirlScreen = "MenuScene.xlsx - GirlScreen";
  static constexpr std::string_view MenuScene_Collection = "MenuScene.xlsx - Collection";
  static constexpr std::string_view GirlScene_GirlAreasScreen = "GirlScene.xlsx - GirlAreasScreen";
  static constexpr std::string_view GirlScene_InventoryScreen = "GirlScene.xlsx - InventoryScreen";
  static constexpr std::string_view GirlScene_GameModesScreen = "GirlScene.xlsx - GameModesScreen";
  static constexpr std::string_view GirlScene_TickleModesScreen = "GirlScene.xlsx - TickleModesScreen";
  static constexpr std::string_view GirlScene_FinishEpisodeWindow = "GirlScene.xlsx - FinishEpisodeWindow";
  static constexpr std::string_view GirlScene_RateUsWindow = "GirlScene.xlsx - RateUsWindow";
  static constexpr std::string_view ItemsNames = "ItemsNames.xlsx - Common";
  static constexpr std::string_view Shop_Common = "Shop.xlsx - Common";
  static constexpr std::string_view Shop_CoinsTab = "Shop.xlsx - CoinsTab";
  static constexpr std::string_view Shop_CrystalsTab = "Shop.xlsx - CrystalsTab";
  static constexpr std::string_view PopupMessages_Common = "PopupMessages.xlsx - Common";
  static constexpr std::string_view PopupMessages_Errors = "PopupMessages.xlsx - Errors";
  static constexpr std::string_view PopupMessages_Buying = "PopupMessages.xlsx - Buying";
  static constexpr std::string_view PopupMessages_LoginScene = "PopupMessages.xlsx - LoginScene";
  static constexpr std::string_view PopupMessages_MenuScene_GirlScreen =
      "PopupMessages.xlsx - MenuScene_GirlScreen";
  static constexpr std::string_view PopupMessages_MenuScene_Collection =
      "PopupMessages.xlsx - MenuScene_Collection";
  static constexpr std::string_view PopupMessages_GirlScene_GirlAreas =
      "PopupMessages.xlsx - GirlScene_GirlAreas";
  static constexpr std::string_view PopupMessages_GirlScene_GameModesScreen =
      "PopupMessages.xlsx - GirlScene_GameModesScreen";
  static constexpr std::string_view PopupMessages_GirlScene_TickleModesScreen =
      "PopupMessages.xlsx - GirlScene_TickleModesScreen";
  static constexpr std::string_view PopupMessages_Freeplay = "PopupMessages.xlsx - FreeplayScene";
  static constexpr std::string_view PopupMessages_TickleGame = "PopupMessages.xlsx - TickleGameScene";
  static constexpr std::string_view EnergyPopup = "EnergyPopup.xlsx - Common";
  static constexpr std::string_view Settings_Window = "Settings.xlsx - Window";
  static constexpr std::string_view Settings_About = "Settings.xlsx - About";
  static constexpr std::string_view Game_Common = "Game.xlsx - Common";
  static constexpr std::string_view Game_PauseWindow = "Game.xlsx - PauseWindow";
  static constexpr std::string_view Game_TickleEndWindow = "Game.xlsx - TickleEndWindow";
  static constexpr std::string_view Game_ExploreEndWindow = "Game.xlsx - ExploreEndWindow";
  static constexpr std::string_view Tutorial_Tickle = "GameTutorial.xlsx - Tickle";
  static constexpr std::string_view Tutorial_Explore = "GameTutorial.xlsx - Explore";
  static constexpr std::string_view DailyReward_Common = "DailyReward.xlsx - Common";
  static constexpr std::string_view LoadingBar_Common = "LoadingBar.xlsx - Common";
  static constexpr std::string_view UserPanel_Common = "UserPanel.xlsx - Common";

  // Every table above, in this order.
  static const std::vector<std::string_view>& All();
  // The tables a scene loads: its own, then the shared ones; none for a scene not in the list.
  static std::optional<std::vector<std::string>> ForScene(std::string_view sceneName);
  static const std::vector<std::string_view>& Shared();
};

}  // namespace tickle
