/*
 * Fixes at compile time the texts by which otherwise separate code meets. The structs hold no
 * state: their members are static constexpr, so they need no object and no set-up order. What is
 * stored or compared is the value, not the constant's name, and several values differ from their
 * names. Preference keys outlive a run, so a changed value leaves what was stored under the old
 * key out of reach. Texts with {0} are templates and must be filled in before use.
 */
#pragma once
// Strings and small numbers that several subsystems must agree on: preference keys, binding ids,
// signal ids (payloads are documented with the signals' users), analytics names.

#include <string_view>

namespace tickle {

struct CommonDefinitions {
  // Preference keys of the player's display name and avatar address (strings).
  static constexpr std::string_view UserNamePlayerPrefsNameKey = "UserNamePlayerPrefsNameKey";
  static constexpr std::string_view UserAvatarUrlPlayerPrefsNameKey = "UserAvatarUrlPlayerPrefsNameKey";
  // Preference key templates; {0} is the episode number.
  static constexpr std::string_view DontShowEpisodeStoryVideoTemplate =
      "DontShowEpisode{0}StoryVideoTemplate";
  // Unlike the story-video key above, this value does not end in "Template". Episode 2 gives
  // "DontShowEpisode2WinVideo" here, but "DontShowEpisode2StoryVideoTemplate" there.
  static constexpr std::string_view DontShowEpisodeWinVideoTemplate = "DontShowEpisode{0}WinVideo";
  // Binding ids.
  static constexpr std::string_view EventSystem = "EventSystem";
  static constexpr std::string_view GameText = "GameText";
  static constexpr std::string_view DebugShakingAnimationOwner = "DebugShakingAnimationOwner";
  static constexpr std::string_view DebugLastActionImage = "DebugLastActionImage";
  // Differs from the next id only in "Screen" against "Bar", so both controllers can be bound side
  // by side.
  static constexpr std::string_view LoadingScreenTextProgressController =
      "LoadingScreenTextProgressController";
  static constexpr std::string_view LoadingBarTextProgressController = "LoadingBarTextProgressController";
  // A count, not a binding id. It tells how many episodes there are, not the number of the first
  // one, so a loop that fills the {0} templates must know its start from elsewhere.
  static constexpr int AvailableEpisodesCount = 4;

  // Ids under which installers bind tween sequences and models.
  struct Animations {
    static constexpr std::string_view CircleWaitAnimationTweenSequence = "CircleWaitAnimationTweenSequence";
    // Show and hide have separate ids, here and for the refill and the finish-episode window, so
    // each pair takes two bindings.
    static constexpr std::string_view ShowGetFreeAnimationTweenSequence = "ShowGetFreeAnimationTweenSequence";
    static constexpr std::string_view HideGetFreeAnimationTweenSequence = "HideGetFreeAnimationTweenSequence";
    static constexpr std::string_view ShowRefillAnimationTweenSequence = "ShowRefillAnimationTweenSequence";
    static constexpr std::string_view HideRefillAnimationTweenSequence = "HideRefillAnimationTweenSequence";
    static constexpr std::string_view ShowFinishEpisodeWindowTweenSequence =
        "ShowFinishEpisodeWindowTweenSequence";
    static constexpr std::string_view HideFinishEpisodeWindowTweenSequence =
        "HideFinishEpisodeWindowTweenSequence";
    // Soft and hard currency have parallel sets of ids; an animation added for one currency needs
    // its own id for the other, or the two would share a binding.
    static constexpr std::string_view SoftCurrencyFloatNumbersAnimationTweenSequence =
        "SoftCurrencyFloatNumbersAnimationTweenSequence";
    static constexpr std::string_view HardCurrencyFloatNumbersAnimationTweenSequence =
        "HardCurrencyFloatNumbersAnimationTweenSequence";
    // The ending is part of the id: "TweenModel" and "TweenSequence" name two bindings of the same
    // animation, and asking for one does not find the other.
    static constexpr std::string_view SoftCurrencyIncreaseNumbersTweenModel =
        "SoftCurrencyIncreaseNumbersTweenModel";
    static constexpr std::string_view SoftCurrencyIncreaseNumbersTweenSequence =
        "SoftCurrencyIncreaseNumbersTweenSequence";
    static constexpr std::string_view HardCurrencyIncreaseNumbersTweenModel =
        "HardCurrencyIncreaseNumbersTweenModel";
    static constexpr std::string_view HardCurrencyIncreaseNumbersTweenSequence =
        "HardCurrencyIncreaseNumbersTweenSequence";
    // Told apart from the float-numbers sequence id above by "AnchoredPosition" and by the ending
    // "TweenModel".
    static constexpr std::string_view SoftCurrencyFloatNumbersAnchoredPositionAnimationTweenModel =
        "SoftCurrencyFloatNumbersAnchoredPositionAnimationTweenModel";
    static constexpr std::string_view HardCurrencyFloatNumbersAnchoredPositionAnimationTweenModel =
        "HardCurrencyFloatNumbersAnchoredPositionAnimationTweenModel";
  };

  // Ids of the shared signals. Where a name and its value differ, the value is the id.
  struct CustomSignalIDs {
    static constexpr std::string_view SceneModulesLoaded = "SceneModulesLoaded";
    static constexpr std::string_view LocalizationLoaded = "LocalizationLoaded";
    static constexpr std::string_view OnPlayfabLoginCompleted = "OnPlayfabLoginCompleted";
    static constexpr std::string_view UserAccountInfoUpdated = "UserAccountInfoUpdated";
    // []
    static constexpr std::string_view CurrenciesBalanceNeedsUpdate = "CurrenciesBalanceNeedsUpdate";
    // [soft coins (int), hard crystals (int)]
    static constexpr std::string_view CurrenciesBalanceRecieved = "CurrenciesBalanceRecieved";
    // [energy record]
    static constexpr std::string_view EnergyBalanceRecieved = "EnergyBalanceRecieved";
    // [total stars (int), stars per episode (int array)]
    static constexpr std::string_view StarsBalanceRecieved = "StarsBalanceRecieved";
    // Currencies, stars, energy and episodes info each have one id ending in "NeedsUpdate" and one
    // ending in "Recieved". The texts differ, so a handler bound to one is not called for the
    // other.
    static constexpr std::string_view StarsBalanceNeedsUpdate = "StarsBalanceNeedsUpdate";
    static constexpr std::string_view EnergyBalanceNeedsUpdate = "EnergyBalanceNeedsUpdate";
    // [LoginEntityCredentials]
    static constexpr std::string_view PlayfabLogin = "PlayfabLogin";
    static constexpr std::string_view GirlAreasConfigLoaded = "GirlAreasConfigLoaded";
    // [episode number (int)] or []
    static constexpr std::string_view EpisodesInfoNeedsUpdate = "EpisodesInfoNeedsUpdate";
    static constexpr std::string_view EpisodesInfoRecieved = "EpisodesInfoRecieved";
    // The constant says "Recieved" but the value "Received", here and in the next two ids. Use the
    // constant: a text typed after its name would be a different id.
    static constexpr std::string_view ItemsLockInfoRecieved = "ItemsLockInfoReceived";
    static constexpr std::string_view ItemsExploredInfoRecieved = "ItemsExploredInfoReceived";
    static constexpr std::string_view LevelsStarsInfoRecieved = "LevelsStarsInfoReceived";
    // The value is worded unlike the constant, so a search for the id must look for
    // "LevelsStarsInfoCalculated". It also differs from "LevelsStarsInfoReceived" above, which
    // keeps the two signals apart.
    static constexpr std::string_view EpisodeProgressInfoReceived = "LevelsStarsInfoCalculated";
    static constexpr std::string_view EpisodeSpecialItemLoaded = "EpisodeSpecialItemLoaded";
    static constexpr std::string_view TickleItemSelected = "TickleItemSelected";
    // [flag]
    static constexpr std::string_view ChangeUserPanelVisible = "ChangeUserPanelVisible";
    static constexpr std::string_view ChangeGirlSceneCanvasVisible = "ChangeGirlSceneCanvasVisible";
    static constexpr std::string_view OnVideoStateSelected = "OnVideoStateSelected";
    static constexpr std::string_view OnGameStarted = "OnGameStarted";
    static constexpr std::string_view OnGameEnded = "OnGameEnded";
    // [paused flag]
    static constexpr std::string_view OnGamePause = "OnGamePause";
    // [] or [EndGameResult]
    static constexpr std::string_view OnSequenceEnded = "OnSequenceEnded";
    // Bound by nothing.
    static constexpr std::string_view BalancesReceived = "BalancesReceived";
    // Here the value keeps the constant's spelling "Recieved", unlike the items-lock,
    // items-explored and levels-stars ids.
    static constexpr std::string_view OnCollectionDataRecieved = "OnCollectionDataRecieved";
  };

  // Keys of the preference store; {0} in a template is the episode number.
  struct PlayerPrefsKeys {
    static constexpr std::string_view QualityLevelKey = "QualityLevelKey";
    static constexpr std::string_view PlayedTickleGamesCount = "PlayedTickleGamesCount";
    // The stored key lacks the constant's "Key", as with MemoryCrushKey below, whereas
    // QualityLevelKey keeps it.
    static constexpr std::string_view TestFinishedKey = "TestFinished";
    // Episode 3 gives "Episode3FirstCheckpointVideoShown". The second checkpoint has a key of its
    // own, so the two are remembered separately for each episode.
    static constexpr std::string_view FirstCheckpointVideoShownTemplate =
        "Episode{0}FirstCheckpointVideoShown";
    static constexpr std::string_view SecondCheckpointVideoShownTemplate =
        "Episode{0}SecondCheckpointVideoShown";
    static constexpr std::string_view EpisodeDownloadInfoTemplate = "Episode{0}DownloadInfo";
    // The word "Template" is part of the stored key: episode 2 gives
    // "NewTickleVideoAvailableTemplateForEpisode2". Removing it would lose sight of values already
    // stored.
    static constexpr std::string_view NewTickleVideoAvailableTemplate =
        "NewTickleVideoAvailableTemplateForEpisode{0}";
    // Has no "Template" in its value, so this key cannot be made from the one above by inserting
    // "InCollection" alone.
    static constexpr std::string_view NewTickleVideoInCollectionAvailableTemplate =
        "NewTickleVideoInCollectionAvailableForEpisode{0}";
    static constexpr std::string_view ShowRateUsWindow = "ShowRateUsWindow";
    static constexpr std::string_view MemoryCrushKey = "MemoryCrush";
  };

  struct Analytics {
    // Product-analytics event and property names.
    struct Amplitude {
      static constexpr std::string_view GAME_START = "game_start";
      static constexpr std::string_view MAIN_MENU = "main_menu";
      static constexpr std::string_view EPISODE_START = "episode_start";
      // Soft and hard spending have separate names, so the name itself tells the currency, and
      // SpentType is left to tell what was bought.
      static constexpr std::string_view SOFT_SPENT = "soft_spent";
      static constexpr std::string_view HARD_SPENT = "hard_spent";
      static constexpr std::string_view LEVEL_START = "level_start";
      static constexpr std::string_view LEVEL_COMPLETE = "level_complete";
      // The constants FAIL and RESTART lack the "level_" that their values carry in common with
      // level_start and level_complete.
      static constexpr std::string_view FAIL = "level_fail";
      static constexpr std::string_view RESTART = "level_restart";
      static constexpr std::string_view REWARDED_SHOWN = "rewarded_shown";
      static constexpr std::string_view REWARDED_START = "rewarded_start";
      static constexpr std::string_view BUTTON_CLICKED = "button_clicked";
      // The recorded name is "current_soft", matching "current_hard" below; only the constant is
      // spelled differently.
      static constexpr std::string_view CURRECT_SOFT = "current_soft";
      static constexpr std::string_view CURRENT_HARD = "current_hard";
      static constexpr std::string_view REG_DAY = "reg_day";
      static constexpr std::string_view DAYS_IN_GAME = "days_in_game";

      // What was bought with game currency.
      struct SpentType {
        // Soft currency counts here as the thing bought, not as the means of payment.
        static constexpr std::string_view SOFT_CURRENCY = "soft_currency";
        static constexpr std::string_view ITEM = "item";
        static constexpr std::string_view MEDIA = "media";
      };
    };
  };
};

// Its nested CustomSignalIDs is a different type from the one in CommonDefinitions, so uses
// outside must name the enclosing struct.
struct UserPanelDefinitions {
  static constexpr std::string_view StatsPanelObj = "StatsPanelObj";
  static constexpr std::string_view ProfilePanelObj = "ProfilePanelObj";
  struct CustomSignalIDs {
    static constexpr std::string_view UserPanelViewChanged = "UserPanelViewChanged";
  };
};

struct CustomSignalDefinitions {
  // The id is "logOut", not the constant's name, and the comparison of texts is case-sensitive.
  static constexpr std::string_view InitializeLogOut = "logOut";
};

// Rich-text colours of the three currencies.
struct ColorHexidecimalCodes {
  // Two hex digits each for red, green and blue: EC, 9F and 39 are 236, 159 and 57.
  static constexpr std::string_view Coins = "#EC9F39";
  static constexpr std::string_view Crystals = "#0F9BE0";
  static constexpr std::string_view Energy = "#CF1F21";
};

}  // namespace tickle
