#pragma once
// The tickle game screen over the 1920 x 1080 workspace: one conveyor (Easy) or two (Hard) across
// the lower half, each a dark strip with its zone at the left end; the countdown in the middle,
// the attempts top left, the score top right, the feedback word between the conveyors and the
// girl's video, the skip button over the win clip. Positions in workspace units from the
// workspace's bottom-left corner.

#include <string>

#include "core/definitions/SharedEnums.h"
#include "engine/base/Math.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "games/tickle/TickleConveyor.h"

namespace tickle {

class LocalizedText;

struct AreaSpec {
  std::string name;
  engine::Rect area;  // x, y, width, height
  engine::Color color = engine::Color::white();
};

struct LabelSpec {
  AreaSpec box;
  std::string text;
  int fontSize = 48;
};

struct ConveyorSpec {
  AreaSpec background;
  engine::Color zoneColor;
  float zoneWidth = 0;  // the zone's width before the level's width is set
};

struct TickleGameLayout {
  ConveyorSpec first;  // Easy: the only one, in the middle of the lower half
  ConveyorSpec hardFirst, hardSecond;
  LabelSpec countdown, attempts, score, gameText;
  AreaSpec feathers, logo, skipButton, debugLastAction;
};

inline const TickleGameLayout kTickleGameLayout{
    .first = {{"FirstConveyor", {0, 260, 1920, 170}, {0.08f, 0.06f, 0.12f, 0.85f}}, {1, 1, 1, 0.18f}, 260},
    .hardFirst = {{"FirstConveyor", {0, 360, 1920, 150}, {0.08f, 0.06f, 0.12f, 0.85f}},
                  {1, 1, 1, 0.18f},
                  260},
    .hardSecond = {{"SecondConveyor", {0, 150, 1920, 150}, {0.08f, 0.06f, 0.12f, 0.85f}},
                   {1, 1, 1, 0.18f},
                   260},
    .countdown = {{"StartTimer", {760, 560, 400, 300}}, "", 200},
    .attempts = {{"Attempts", {40, 940, 260, 100}, {1, 0.55f, 0.6f, 1}}, "", 64},
    .score = {{"Score", {1620, 940, 260, 100}, {1, 0.92f, 0.4f, 1}}, "0", 64},
    .gameText = {{"GameText", {660, 560, 600, 120}}, "", 80},
    .feathers = {"FlyingFeathers", {0, 0, 1920, 1080}},
    .logo = {"GameLogo", {860, 960, 200, 100}, {1, 0.6f, 0.8f, 0.9f}},
    .skipButton = {"SkipVideoButton", {1700, 40, 180, 90}, {1, 1, 1, 0.85f}},
    .debugLastAction = {"DebugLastActionImage", {1820, 840, 60, 60}},
};

// The screen's objects, as an installer takes them.
struct TickleGameScreen {
  TickleActionConveyorObjects conveyors[2];
  int conveyorCount = 0;
  engine::Text* countdownText = nullptr;
  engine::GameObject* countdownObject = nullptr;
  engine::Text* attemptsText = nullptr;
  engine::CanvasGroup* attemptsGroup = nullptr;
  engine::Text* scoreText = nullptr;
  engine::CanvasGroup* scoreGroup = nullptr;
  LocalizedText* gameText = nullptr;
  engine::RectTransform* feathersParent = nullptr;
  engine::Image* gameLogo = nullptr;
  engine::Image* skipButtonImage = nullptr;
  engine::Image* debugLastActionImage = nullptr;
};

// Builds the screen under `workspace` (1920 x 1080 units).
TickleGameScreen BuildTickleGameScreen(engine::RectTransform& workspace, TickleGameMode mode,
                                       const TickleGameLayout& layout = kTickleGameLayout);

// The gesture icons and their sprites, drawn in memory (what an editor would hold as art).
const GamePrefabConfig& DefaultGamePrefabConfig();

}  // namespace tickle
