#pragma once
// The tickle end window as the scene's editor would lay it out, over the 1920 x 1080 workspace:
// a dimmed backdrop, the win and the lose panels in one place (each with its shadow), and under
// them the underside with replay and quit. Rectangles are in their parent's units (x, y from the
// parent's bottom-left corner, width, height). Everything starts hidden; the entrance sequences
// bring in what a result shows.

#include <string>

#include "engine/base/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "games/common/layout/EndWindowLayoutKit.h"
#include "games/tickle/TickleEndGameWindow.h"

namespace tickle::end_window_layout {

using AdButton = CaptionedButton;

struct TickleEndWindow {
  engine::Color backdrop, panel, shadow, underside, ink, gold, starOff, ribbon, accent, button;
  Box window, shadowBox;  // both panels, in the workspace
  // Win panel.
  Box ribbonBand;  // behind the title
  Label congratulations;
  Box stars[3], leftRibbon, rightRibbon, leftRibbonShadow, rightRibbonShadow, leftRibbonLine, rightRibbonLine;
  Box feather;
  Label pointsLabel, pointsCount;
  Box coinsImage;
  Label coinsCount, multiplier;
  Box badge;
  AdButton moreCoins;
  // Lose panel.
  Label youLose;
  Box heart, lighting;
  Label energyLeft;
  AdButton moreEnergy, skip;
  // Under both.
  Box undersideBox;
  Box replay, quit, continueFill;  // the fill in the quit button
  const char* replaySignature;
  const char* quitSignature;
};

inline const TickleEndWindow kTickleEndWindow{
    .backdrop = engine::Color(0, 0, 0, 0.6f),
    .panel = engine::Color::FromRgba32(0x3B, 0x25, 0x40),
    .shadow = engine::Color(0, 0, 0, 0.35f),
    .underside = engine::Color::FromRgba32(0x2A, 0x1A, 0x2E),
    .ink = engine::Color::white(),
    .gold = engine::Color::FromRgba32(0xFF, 0xC8, 0x3A),
    .starOff = engine::Color(1, 1, 1, 0.18f),
    .ribbon = engine::Color::FromRgba32(0xD9, 0x3A, 0x6A),
    .accent = engine::Color::FromRgba32(0xFF, 0x8F, 0xB8),
    .button = engine::Color::FromRgba32(0x6B, 0x4A, 0x6E),
    .window = {"EndGameWindow", {580, 300, 760, 720}},
    .shadowBox = {"EndGameWindowShadow", {600, 280, 760, 720}},
    .ribbonBand = {"Ribbon", {60, 600, 640, 100}},
    .congratulations = {{"CongratulationsText", {0, 0, 640, 100}}, "congratulations|Bold", 60},
    .stars = {{"FirstStar", {215, 470, 100, 100}},
              {"SecondStar", {330, 490, 100, 100}},
              {"ThirdStar", {445, 470, 100, 100}}},
    .leftRibbon = {"LeftRibbon", {40, 500, 160, 40}},
    .rightRibbon = {"RightRibbon", {560, 500, 160, 40}},
    .leftRibbonShadow = {"LeftRibbonShadow", {40, 490, 160, 10}},
    .rightRibbonShadow = {"RightRibbonShadow", {560, 490, 160, 10}},
    .leftRibbonLine = {"LeftRibbonLine", {40, 470, 160, 6}},
    .rightRibbonLine = {"RightRibbonLine", {560, 470, 160, 6}},
    .feather = {"Feather", {60, 350, 80, 80}},
    .pointsLabel = {{"PointsLabel", {160, 350, 260, 80}}, "points", 48},
    .pointsCount = {{"PointsCountText", {440, 350, 260, 80}}, "0", 56},
    .coinsImage = {"CoinsImage", {60, 250, 80, 80}},
    .coinsCount = {{"CoinsCountText", {160, 250, 260, 80}}, "0", 56},
    .multiplier = {{"Multiplier", {440, 250, 110, 80}}, "x1", 52},
    .badge = {"Badge", {580, 255, 110, 70}},
    .moreCoins = {{"MoreCoinsButton", {130, 110, 500, 100}},
                  {{"Caption", {0, 10, 500, 90}}, "extraCoins", 44},
                  {"ExtraCoinsUnderline", {60, 8, 380, 6}}},
    .youLose = {{"YouLoseText", {60, 600, 640, 100}}, "youLose|Bold", 60},
    .heart = {"Heart", {310, 440, 140, 140}},
    .lighting = {"Lighting", {480, 460, 100, 100}},
    .energyLeft = {{"EnergyCountText", {60, 340, 640, 80}}, "energyLeft", 48},
    .moreEnergy = {{"MoreEnergyButton", {130, 210, 500, 100}},
                   {{"Caption", {0, 10, 500, 90}}, "getEnergy", 44},
                   {"GetEnergyUnderline", {60, 8, 380, 6}}},
    .skip = {{"SkipLevelButton", {130, 90, 500, 100}},
             {{"Caption", {0, 10, 500, 90}}, "skipLevel", 44},
             {"SkipUnderline", {60, 8, 380, 6}}},
    .undersideBox = {"EndGameWindowUnderside", {600, 120, 720, 160}},
    .replay = {"ReplayButton", {30, 30, 310, 100}},
    .quit = {"QuitButton", {380, 30, 310, 100}},
    .continueFill = {"ContinueButtonFill", {0, 0, 310, 100}},
    .replaySignature = "replay|Bold",
    .quitSignature = "continue|Bold",
};

}  // namespace tickle::end_window_layout

namespace tickle {

// The window and its two installers on `installersObject`; the installers' references filled.
// Decorations that lie over one another by design (the panels' shadows, the ribbon pieces) are
// named in `DecorationNames` for the screen checks.
struct TickleEndGameWindowBuilt {
  engine::GameObject* root = nullptr;
  TickleEndGameWindowObjects objects;
};
TickleEndGameWindowBuilt BuildTickleEndGameWindow(
    engine::GameObject& workspace, engine::GameObject& installersObject,
    const end_window_layout::TickleEndWindow& layout = end_window_layout::kTickleEndWindow);
inline const char* const kTickleEndWindowDecorations[] = {"EndGameWindowShadow", "LeftRibbonShadow",
                                                          "RightRibbonShadow", "Badge"};

}  // namespace tickle
