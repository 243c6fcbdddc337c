#pragma once
// The girl scene's layout in one place, in workspace units (1920 x 1080, origin bottom-left): the
// stack of full-screen video layers and the skip button of the overlap videos. The screens keep
// their own layout files beside this one.

#include "engine/base/Math.h"
#include "hub/config/GirlAreasPoints.h"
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
// workspace's bottom-left: where each episode's clips draw her armpits, belly, hips and feet (the
// demo content's table names the same points).
inline const GirlAreasPointsLocationConfig kEpisodeAreaPoints[] = {
    {{456, 684}, {765, 570}, {1068, 492}, {1734, 465}},
    {{486, 672}, {795, 558}, {1098, 480}, {1764, 453}},
    {{426, 696}, {735, 582}, {1038, 504}, {1704, 477}},
    {{468, 678}, {777, 564}, {1080, 486}, {1746, 459}},
};

}  // namespace tickle::girl_layout
