#pragma once
// The two tutorial screens over the 1920 x 1080 workspace, lowest first: the girl's video, the
// dimming overlay, the game's own screen (the tickle game's two conveyors, or the explore game's
// card row), the score and attempts panels at the top, the gesture hints over the play area, the
// pointing arrow and the speech window (anchored at the workspace's centre, a reference position
// of (0, 0) standing it just below the middle) with its "next" arrow.

#include <memory>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "games/tutorial/TutorialScreens.h"

namespace tickle {

class LocalizedText;

struct TutorialPopupObjects {
  engine::RectTransform* window = nullptr;
  LocalizedText* text = nullptr;
  engine::Image* nextArrow = nullptr;
  engine::Image* overlap = nullptr;
};

// The video layers go under `workspace` first; these build on top of them.
TickleTutorialScreen BuildTickleTutorialScreen(engine::RectTransform& workspace, TutorialPopupObjects& popup);
ExploreTutorialScreen BuildExploreTutorialScreen(engine::RectTransform& workspace,
                                                 TutorialPopupObjects& popup);

}  // namespace tickle
