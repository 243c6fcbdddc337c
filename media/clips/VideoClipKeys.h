#pragma once
// Logical clip keys. Code never names a video file: it asks for a clip by a key made of fixed
// words and enum names, and the episode's clip-name table maps the key to the clip asset's name.
// Enum values are written with their names (a value outside the enum as its number), numbers in
// decimal.

#include <string>
#include <string_view>

#include "core/definitions/SharedEnums.h"
#include "media/states/VideoStateTypes.h"

namespace tickle {

struct VideoClipKeys {
  struct GirlScene {
    static constexpr std::string_view StoryVideoClipName = "StoryVideo";
    static constexpr std::string_view WinEpisodeVideoClipKey = "WinEpisodeVideo";
    static constexpr std::string_view FirstIdleVideoClipKey = "FirstIdleVideo";
    static constexpr std::string_view SecondIdleVideoClipKey = "SecondIdleVideo";
    static constexpr std::string_view ThirdIdleVideoClipKey = "ThirdIdleVideo";
    static constexpr std::string_view FourIdleVideoClipKey = "FourIdleVideo";

    // Fixed item reaction keys; requests use GenerateItemReactionVideoClipKey instead.
    static constexpr std::string_view HandVideoClipKey = "HandItemReaction";
    static constexpr std::string_view FingerVideoClipKey = "FingerItemReaction";
    static constexpr std::string_view FeatherVideoClipKey = "FeatherItemReaction";
    static constexpr std::string_view ToothbrushVideoClipKey = "ToothbrushItemReaction";
    static constexpr std::string_view CarVideoClipKey = "CarItemReaction";
    static constexpr std::string_view ElectricToothbrushVideoClipKey = "ElectricToothbrushItemReaction";
    static constexpr std::string_view ChinaBrushVideoClipKey = "ChinaBrushItemReaction";
    static constexpr std::string_view MassagerVideoClipKey = "MassagerItemReaction";
    static constexpr std::string_view PaintBrushVideoClipKey = "PaintBrushItemReaction";
    static constexpr std::string_view HairbrushVideoClipKey = "HairbrushItemReaction";
    static constexpr std::string_view DollVideoClipKey = "DollItemReaction";
    static constexpr std::string_view MaskVideoClipKey = "MaskItemReaction";

    static constexpr std::string_view GirlAreaVideoClipTemplate = "{0}_Background_Calm";
    static constexpr std::string_view TransitionVideoClipTemplate = "{0}_Transition";
    static constexpr std::string_view ItemReactionVideoClipTemplate = "{0}Item_Reaction";
    static constexpr std::string_view CheckpointVideoClipTemplate = "CheckpointVideo_{0}";
    static constexpr std::string_view SuperItemVideoClipTemplate = "SuperItemVideo_{0}";

    // FootsArea_Background_Calm
    static std::string GenerateAreaVideoClipKey(GirlAreasVideoState girlAreaVideoState);
    // HipsArea_Transition
    static std::string GenerateAreaTransitionVideoClipKey(GirlAreaName girlArea);
    // FeatherItem_Reaction
    static std::string GenerateItemReactionVideoClipKey(TickleItem tickleItem);
    // CheckpointVideo_2
    static std::string GenerateCheckpointVideoClipKey(int checkpointVideoIndex);
    // SuperItemVideo_ + the super item's video name, unchanged
    static std::string GenerateSuperItemVideoClipKey(std::string_view superItemNumber);
  };

  struct Game {
    static constexpr std::string_view GameVideoClipKeyTemlate = "{0}_Background_{1}";
    static constexpr std::string_view FreeplayVideoClipKeyTemlate = "Freeplay_{0}_{1}";
    static constexpr std::string_view GameFaceCalmVideoClipKeyTemlate = "{0}_Face_Calm";
    static constexpr std::string_view GameFaceReactionVideoClipKeyTemlate = "{0}_Face_Reaction{1}";
    static constexpr std::string_view TickleGameVideoClipKeyTemlate = "Tickle_{0}_{1}_{2}";

    // BellyArea_Background_Reaction
    static std::string GenerateGameVideoClipKey(GirlAreaName girlArea, GameVideoState gameVideoState);
    // Freeplay_ArmpitsArea_Calm
    static std::string GenerateFreeplayVideoClipKey(GirlAreaName girlArea, GameVideoState gameVideoState);
    // BellyArea_Face_Calm
    static std::string GenerateGameFaceCalmVideoClipKey(GirlAreaName girlArea);
    // BellyArea_Face_Reaction2
    static std::string GenerateGameFaceReactionVideoClipKey(GirlAreaName girlArea, int faceVideoNumber);
    // Tickle_Easy_2_3: the mode's name, then the area and the item as plain numbers.
    static std::string GenerateTickleGameVideoClipKey(int areaNumber, int itemIndex,
                                                      TickleGameMode tickleGameMode);
  };
};

}  // namespace tickle
