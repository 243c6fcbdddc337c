#pragma once
// The girl scene's layout in one place, in workspace units (1920 x 1080, origin bottom-left): the
// stack of full-screen video layers and the skip button of the overlap videos. The screens keep
// their own layout files beside this one.

#include "engine/base/Math.h"
#include "girl_scene/config/GirlAreasPoints.h"
#include "media/states/VideoStateTypes.h"

namespace tickle::girl_layout {

struct VideoLayer {
  GirlAreasVideoState state;
  int siblingIndex;  // a higher index is drawn above
  const char* name;
};

// Lowest first: the idle layer, the four areas, the overlap layer on top.
inline constexpr VideoLayer kVideoLayers[] = {
    {GirlAreasVideoState::Idle, 1, "IdleVideoPlayer"},
    {GirlAreasVideoState::ArmpitsArea, 2, "ArmpitsAreaVideoPlayer"},
    {GirlAreasVideoState::BellyArea, 3, "BellyAreaVideoPlayer"},
    {GirlAreasVideoState::HipsArea, 4, "HipsAreaVideoPlayer"},
    {GirlAreasVideoState::FootsArea, 5, "FootsAreaVideoPlayer"},
    {GirlAreasVideoState::None, 6, "OverlapVideoPlayer"},
};

struct Box {
  const char* name;
  engine::Rect area;
  float fontSize = 0;
  const char* text = "";
};

inline constexpr Box kSkipButton{"SkipButton", {1660, 960, 220, 90}, 40, "SKIP"};
// The line of a subtitled clip, low over the playing layer.
inline constexpr engine::Rect kSubtitles{210, 110, 1500, 140};
inline constexpr engine::Color kPanel{0, 0, 0, 0.55f};

// The four area points of the areas screen per episode (index episode - 1), anchored at the
// workspace's bottom-left: on the girl as each episode's clips frame her.
inline const GirlAreasPointsLocationConfig kEpisodeAreaPoints[] = {
    {{760, 760}, {960, 560}, {1090, 400}, {1300, 170}},
    {{800, 740}, {980, 540}, {1120, 380}, {1340, 160}},
    {{720, 780}, {930, 580}, {1060, 420}, {1260, 190}},
    {{780, 750}, {960, 550}, {1100, 390}, {1320, 170}},
};

}  // namespace tickle::girl_layout
