/*
 * Names the sequences, shared models and signal in one place, so that the code binding an object
 * and the code resolving it use the same string. GirlSceneAnimationsInstaller binds the sequences,
 * model arrays and single models under these ids, and resolves the GameModesShowMagnifier signal
 * itself. The ids are plain text matched at run time, so two objects of the same bound type must
 * not share a value.
 */
#pragma once
// The ids under which the girl scene's container holds the tween sequences of its screens and
// the shared tween models that the screens retune while the scene runs.

namespace tickle {

struct GirlSceneAnimationIds {
  // Sequences (AnimationTweenSequence).
  static constexpr const char* ShowGirlAreasAnimation = "ShowGirlAreasAnimation";
  static constexpr const char* HideGirlAreasAnimation = "HideGirlAreasAnimation";
  static constexpr const char* ShowInventoryCircleAnimation = "ShowInventoryCircleAnimation";
  static constexpr const char* HideInventoryCircleAnimation = "HideInventoryCircleAnimation";
  static constexpr const char* ShowGameModesAnimation = "ShowGameModesAnimation";
  static constexpr const char* HideGameModesAnimation = "HideGameModesAnimation";
  static constexpr const char* ShowGameModesMagnifierAnimation = "ShowGameModesMagnifierAnimation";
  static constexpr const char* HideGameModesMagnifierAnimation = "HideGameModesMagnifierAnimation";
  static constexpr const char* ShowTickleModesAnimation = "ShowTickleModesAnimation";
  static constexpr const char* HideTickleModesAnimation = "HideTickleModesAnimation";

  // Model arrays (FillAmountModels / GraphicAlphaModels).
  static constexpr const char* GirlAreasForegroundsFillAmounts = "GirlAreasForegroundsFillAmounts";
  static constexpr const char* ShowInventoryForegroundFillAmount = "ShowInventoryForegroundFillAmount";
  // Played while the game modes are being shown, since that is when the item circle gives way.
  static constexpr const char* HideInventoryForegroundFillAmount = "HideInventoryForegroundFillAmount";
  static constexpr const char* ShowInventoryItemsAlpha = "ShowInventoryItemsAlpha";
  static constexpr const char* HideInventoryItemsAlpha = "HideInventoryItemsAlpha";
  static constexpr const char* ShowGameModesItemsAlpha = "ShowGameModesItemsAlpha";
  // Runs from 0 to 1: hiding the game modes brings the items back.
  static constexpr const char* HideGameModesItemsAlpha = "HideGameModesItemsAlpha";
  static constexpr const char* TickleModesEasyStarsAlphaChannels = "TickleModesEasyStarsAlphaChannels";
  static constexpr const char* TickleModesHardStarsAlphaChannels = "TickleModesHardStarsAlphaChannels";
  // Single models (GraphicAlphaChannelTweenModel).
  static constexpr const char* ShowExploreButtonGroupAlpha = "ShowExploreButtonGroupAlpha";
  // Shared by the sequence that hides the game modes and the one that shows the tickle modes.
  static constexpr const char* HideExploreButtonGroupAlpha = "HideExploreButtonGroupAlpha";

  // Signals.
  static constexpr const char* GameModesShowMagnifier = "GameModesShowMagnifier";
};

}  // namespace tickle
