#pragma once
// The explore game screen over the 1920 x 1080 workspace: the card row across the lower part of
// the screen with the swinging arrow above it, the countdown in the middle, the attempts top left,
// the feedback word above the row, the logo at the top. Positions in workspace units from the
// workspace's bottom-left corner.

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "games/common/GameServices.h"
#include "games/tickle/layout/TickleGameLayout.h"

namespace tickle {

struct CardRowSpec {
  AreaSpec content;  // the cards' area; cards are laid out left to right, centred
  float spacing = 30;
  engine::Vector2 cardSize{150, 190};
  AreaSpec arrow;  // the arrow's size; it hangs from the point it is given
};

struct ExploreGameLayout {
  CardRowSpec row;
  LabelSpec countdown, attempts, gameText, rubCount;
  AreaSpec logo, lastAction;
};

inline const ExploreGameLayout kExploreGameLayout{
    .row = {.content = {"ExploreSequenceContent", {160, 110, 1600, 190}},
            .spacing = 30,
            .cardSize = {150, 190},
            .arrow = {"Arrow", {0, 0, 70, 110}, {1, 0.85f, 0.25f, 1}}},
    .countdown = {{"StartTimer", {760, 560, 400, 300}}, "", 200},
    .attempts = {{"Attempts", {40, 940, 260, 100}, {1, 0.55f, 0.6f, 1}}, "", 64},
    .gameText = {{"GameText", {660, 600, 600, 120}}, "", 80},
    .rubCount = {{"RubCount", {1700, 40, 180, 40}, {1, 1, 1, 0.4f}}, "", 24},
    .logo = {"GameLogo", {860, 960, 200, 100}, {0.5f, 0.8f, 1, 0.9f}},
    .lastAction = {"LastActionImage", {1820, 840, 60, 60}},
};

// The screen's objects, as an installer takes them.
struct ExploreGameScreen {
  engine::RectTransform* exploreSiquenceContentRect = nullptr;
  engine::CanvasGroup* sequenceCanvasGroup = nullptr;
  engine::RectTransform* arrowRectTransform = nullptr;
  engine::Image* arrowImage = nullptr;
  engine::Text* timerText = nullptr;
  engine::GameObject* timerObject = nullptr;
  engine::Text* attemptsText = nullptr;
  engine::CanvasGroup* attemptsCanvasGroup = nullptr;
  LocalizedText* gameText = nullptr;
  engine::Text* rubCountText = nullptr;
  engine::Image* logoImage = nullptr;
  engine::Image* lastActionImage = nullptr;
};

ExploreGameScreen BuildExploreGameScreen(engine::RectTransform& workspace,
                                         const ExploreGameLayout& layout = kExploreGameLayout);

// The cards of the explore scene, drawn in memory: a coloured face with the gesture's sign per
// gesture, and the back (a card with a question mark) as the unexplored template.
const GamePrefabConfig& ExploreGamePrefabConfig();

}  // namespace tickle
