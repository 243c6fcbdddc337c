/*
 * Supplies the compile-time strings by which code in the menu scene can refer to the same object,
 * tweener or signal without repeating a literal. Nothing here runs or holds state: each id is a
 * constant view of a string literal, grouped by nested structs that exist only as scopes. Code
 * that registers something under an id and code that asks for it meet through the text alone, so
 * both sides should name the constant and not retype the string. Because the members are static
 * constexpr, they are implicitly inline, and the header can be included in many source files
 * without duplicate definitions.
 */
#pragma once
// Binding ids of the menu scene: every constant's value is its own name.

#include <string_view>

namespace tickle {

// Needs no instance, since it has no data members apart from the static constants. Unlike a
// namespace, a struct cannot be reopened elsewhere, so a new id has to be added here. The literals
// live for the whole program, so a copied string_view stays valid without owning the text. Its
// length leaves out the terminating null: "OrText" has size 6.
struct MenuSceneDefinitions {
  // The group name is not part of any value: HomeScreen::HomeScreenCanvasGroup is just
  // "HomeScreenCanvasGroup". The repeated prefix is therefore what keeps these ids apart from
  // similar ones in other groups, such as "GirlScreenCanvasGroup", and it should be kept on new
  // entries.
  struct HomeScreen {
    static constexpr std::string_view HomeScreenCanvasGroup = "HomeScreenCanvasGroup";
    static constexpr std::string_view HomeScreenGraphicRaycaster = "HomeScreenGraphicRaycaster";
    static constexpr std::string_view HomeScreenSnapScrollController = "HomeScreenSnapScrollController";
    static constexpr std::string_view HomeScreenIUpdatableScroll = "HomeScreenIUpdatableScroll";
    static constexpr std::string_view HomeScreenISnapScrollElementsInfo = "HomeScreenISnapScrollElementsInfo";
    static constexpr std::string_view HomeScreenIScrollingPathInfo = "HomeScreenIScrollingPathInfo";
    static constexpr std::string_view HomeScreenSnapScrollView = "HomeScreenSnapScrollView";
    static constexpr std::string_view HomeScreenSnapScrollModel = "HomeScreenSnapScrollModel";
    static constexpr std::string_view HomeScreenSnapScrollMagnetizeModule =
        "HomeScreenSnapScrollMagnetizeModule";
    static constexpr std::string_view HomeScreenSnapScrollResizeModule = "HomeScreenSnapScrollResizeModule";
    static constexpr std::string_view HomeScreenSnapScrollManualMovingModule =
        "HomeScreenSnapScrollManualMovingModule";
    static constexpr std::string_view HomeScreenSnapScrollAlphaChangerModule =
        "HomeScreenSnapScrollAlphaChangerModule";
  };
  // Several ids here carry no screen prefix, for example "OrText" and "StarsCanvasGroup". Reusing
  // such a name in another group would compile, because the scopes differ, yet give two constants
  // with equal text. Check a new value against the whole header, not just its own struct.
  struct GirlScreen {
    static constexpr std::string_view NewVideosAvailableGameObject = "NewVideosAvailableGameObject";
    static constexpr std::string_view GirlScreenCanvasGroup = "GirlScreenCanvasGroup";
    static constexpr std::string_view MediaCanvasGroup = "MediaCanvasGroup";
    static constexpr std::string_view BackButtonCanvasGroup = "BackButtonCanvasGroup";
    static constexpr std::string_view GirlScreenGraphicRaycaster = "GirlScreenGraphicRaycaster";
    // Differs from the id above only by "Media" in the middle. Both have the same type, so the
    // compiler cannot notice if one is passed in place of the other.
    static constexpr std::string_view GirlScreenMediaGraphicRaycaster = "GirlScreenMediaGraphicRaycaster";
    static constexpr std::string_view GirlInfoProgressLineGroup = "GirlInfoProgressLineGroup";
    static constexpr std::string_view GirlInfoProgressGroup = "GirlInfoProgressGroup";
    static constexpr std::string_view GirlAvatarImage = "GirlAvatarImage";
    static constexpr std::string_view InfoEpisodeProgressForegroundImage =
        "InfoEpisodeProgressForegroundImage";
    static constexpr std::string_view PlayEpisodeButtonCanvasGroup = "PlayEpisodeButtonCanvasGroup";
    static constexpr std::string_view BuyEpisodeButtonCanvasGroup = "BuyEpisodeButtonCanvasGroup";
    static constexpr std::string_view EpisodeDescriptionTitleText = "EpisodeDescriptionTitleText";
    static constexpr std::string_view EpisodeDescriptionText = "EpisodeDescriptionText";
    static constexpr std::string_view OrText = "OrText";
    static constexpr std::string_view EpisodePriceText = "EpisodePriceText";
    static constexpr std::string_view InfoGirlNameText = "InfoGirlNameText";
    static constexpr std::string_view InfoEpisodeNumberText = "InfoEpisodeNumberText";
    static constexpr std::string_view InfoEpisodeProgressText = "InfoEpisodeProgressText";
    static constexpr std::string_view CurrencyIconImage = "CurrencyIconImage";
    static constexpr std::string_view StarsCanvasGroup = "StarsCanvasGroup";
    static constexpr std::string_view DownloadAllFilesCanvasGroup = "DownloadAllFilesCanvasGroup";
    static constexpr std::string_view UploadAllFilesCanvasGroup = "UploadAllFilesCanvasGroup";
    static constexpr std::string_view StarsPriceText = "StarsPriceText";
  };
  struct CollectionWindow {
    static constexpr std::string_view CollectionWindowCanvasGroup = "CollectionWindowCanvasGroup";
    static constexpr std::string_view CollectionAreasContentRectTransform =
        "CollectionAreasContentRectTransform";
    // Plural, unlike the content id above, so the two differ by more than the word "Content". The
    // final s is part of the text to match.
    static constexpr std::string_view CollectionAreasRectTransforms = "CollectionAreasRectTransforms";
    static constexpr std::string_view CollectionAreasVerticalGroup = "CollectionAreasVerticalGroup";
    static constexpr std::string_view CollectionGraphicRaycaster = "CollectionGraphicRaycaster";
  };
  // Show and hide ids are independent strings, not one id plus a direction. A caller has to pick
  // the constant it wants, as no code here derives one from the other.
  struct Animations {
    static constexpr std::string_view ShowCollectionWindowAnimationTweener =
        "ShowCollectionWindowAnimationTweener";
    static constexpr std::string_view HideCollectionWindowAnimationTweener =
        "HideCollectionWindowAnimationTweener";
    static constexpr std::string_view ShowGirlScreenAnimationTweener = "ShowGirlScreenAnimationTweener";
    static constexpr std::string_view HideGirlScreenAnimationTweener = "HideGirlScreenAnimationTweener";
    static constexpr std::string_view ShowHomeScreenAnimationTweener = "ShowHomeScreenAnimationTweener";
    static constexpr std::string_view HideHomeScreenAnimationTweener = "HideHomeScreenAnimationTweener";
    static constexpr std::string_view SensitivityArmpitsFillAmountTweenModel =
        "SensitivityArmpitsFillAmountTweenModel";
    static constexpr std::string_view SensitivityBellyFillAmountTweenModel =
        "SensitivityBellyFillAmountTweenModel";
    static constexpr std::string_view SensitivityHipsFillAmountTweenModel =
        "SensitivityHipsFillAmountTweenModel";
    // "Foots" is the spelling in every id for this area, in this group of four and in the show and
    // hide ids below. Changing it in one value alone would break the rule that value and name are
    // the same.
    static constexpr std::string_view SensitivityFootsFillAmountTweenModel =
        "SensitivityFootsFillAmountTweenModel";
    static constexpr std::string_view ShowSeparatorLinesAnimationTweener =
        "ShowSeparatorLinesAnimationTweener";
    static constexpr std::string_view HideSeparatorLinesAnimationTweener =
        "HideSeparatorLinesAnimationTweener";
    static constexpr std::string_view ShowEpisodeDescriptionAnimationTweener =
        "ShowEpisodeDescriptionAnimationTweener";
    static constexpr std::string_view HideEpisodeDescriptionAnimationTweener =
        "HideEpisodeDescriptionAnimationTweener";
    static constexpr std::string_view ShowArmpitsAreaAnimationTweener = "ShowArmpitsAreaAnimationTweener";
    static constexpr std::string_view ShowBellyAreaAnimationTweener = "ShowBellyAreaAnimationTweener";
    static constexpr std::string_view ShowHipsAreaAnimationTweener = "ShowHipsAreaAnimationTweener";
    static constexpr std::string_view ShowFootsAreaAnimationTweener = "ShowFootsAreaAnimationTweener";
    static constexpr std::string_view HideArmpitsAreaAnimationTweener = "HideArmpitsAreaAnimationTweener";
    // The hide ids for belly, hips and foots contain "Back", while the one for armpits does not.
    // Replacing "Show" with "Hide" in "ShowBellyAreaAnimationTweener" gives
    // "HideBellyAreaAnimationTweener", which is not defined here, so hide ids must not be built
    // from show ids by text substitution.
    static constexpr std::string_view HideBellyAreaBackAnimationTweener = "HideBellyAreaBackAnimationTweener";
    static constexpr std::string_view HideHipsAreaBackAnimationTweener = "HideHipsAreaBackAnimationTweener";
    static constexpr std::string_view HideFootsAreaBackAnimationTweener = "HideFootsAreaBackAnimationTweener";
    static constexpr std::string_view HideVideosContainersGroupAnimationTweener =
        "HideVideosContainersGroupAnimationTweener";
  };
  // These have the same string_view type as the other ids, so nothing in the type system stops a
  // signal id from being used where an object id is expected, or the reverse.
  struct CustomSignalIDs {
    static constexpr std::string_view GirlCollectionVisibleChanged = "GirlCollectionVisibleChanged";
    static constexpr std::string_view UpdateGirlInfoView = "UpdateGirlInfoView";
    static constexpr std::string_view EpisodeSelected = "EpisodeSelected";
  };
  struct DailyRewardController {
    static constexpr std::string_view DailyRewardSnapScrollController = "DailyRewardSnapScrollController";
    // The "CustomButton" ids and the "Button" ids further down are separate values:
    // "CloseRewardPanelCustomButton" and "CloseRewardPanelButton" do not compare equal, and
    // neither stands in for the other.
    static constexpr std::string_view CloseRewardPanelCustomButton = "CloseRewardPanelCustomButton";
    static constexpr std::string_view ShowRewardPanelCustomButton = "ShowRewardPanelCustomButton";
    static constexpr std::string_view ClaimRewardButtonActive = "ClaimRewardButtonActive";
    static constexpr std::string_view ClaimRewardButtonNonActive = "ClaimRewardButtonNonActive";
    static constexpr std::string_view CloseRewardPanelButton = "CloseRewardPanelButton";
    static constexpr std::string_view ShowRewardPanelButton = "ShowRewardPanelButton";
    static constexpr std::string_view RewardDayActiveButtonSprite = "RewardDayActiveButtonSprite";
    // Uses "NotActive", whereas the claim button id uses "NonActive". Comparison is exact and
    // case-sensitive, so take the constant and do not type the word from memory.
    static constexpr std::string_view RewardDayNotActiveButtonSprite = "RewardDayNotActiveButtonSprite";
  };
  struct Watchers {
    static constexpr std::string_view OnSceneLoadModulesWatcher = "OnSceneLoadModulesWatcher";
  };
};

}  // namespace tickle
