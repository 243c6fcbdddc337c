#pragma once
// The explore end window as the scene's editor would lay it out, over the 1920 x 1080 workspace:
// a dimmed backdrop, the win and the lose panels in one place (each with its shadow), and under
// them the underside with replay and continue. Rectangles are in their parent's units (x, y from
// the parent's bottom-left corner, width, height). Everything starts hidden; the entrance
// sequences bring in what a result shows.

#include "engine/base/Math.h"
#include "engine/scene/GameObject.h"
#include "games/common/layout/EndWindowLayoutKit.h"
#include "games/explore/ExploreEndGameWindow.h"

namespace tickle::explore_end_window_layout {

using end_window_layout::Box;
using end_window_layout::CaptionedButton;
using end_window_layout::Label;

struct ExploreEndWindow {
  engine::Color backdrop, panel, shadow, underside, ink, gold, circle, accent, button, fill;
  Box window, shadowBox;  // both panels, in the workspace
  // Win panel: the title, the item in its circle, the hint and the tickle modes, centred in one
  // row (Easy alone until the Easy game has stars).
  Label congratulations;
  Box itemCircle, itemImage;  // the image in the circle
  Label tickleHint;
  Box modesRow;
  CaptionedButton easy, hard;  // sizes only: the row places them
  Label orText;                // size only
  // Lose panel.
  Label youFail;
  Box magnifier, magnifierHandle, lighting;
  Label loseHint;
  CaptionedButton secondChance, skip;
  // Under both: replay, and continue in the area that widens over replay's place.
  Box undersideBox, replay, continueArea;
  float continueInset;       // of the continue area's left edge while replay shows
  float continueFillHeight;  // of the fill at rest; the lose entrance fills the button
  const char* replaySignature;
  const char* continueSignature;
};

inline const ExploreEndWindow kExploreEndWindow{
    .backdrop = engine::Color(0, 0, 0, 0.6f),
    .panel = engine::Color::FromRgba32(0x25, 0x2E, 0x4A),
    .shadow = engine::Color(0, 0, 0, 0.35f),
    .underside = engine::Color::FromRgba32(0x1A, 0x20, 0x36),
    .ink = engine::Color::white(),
    .gold = engine::Color::FromRgba32(0xFF, 0xC8, 0x3A),
    .circle = engine::Color::FromRgba32(0xE8, 0xEC, 0xFF),
    .accent = engine::Color::FromRgba32(0x7F, 0xD6, 0xFF),
    .button = engine::Color::FromRgba32(0x4A, 0x5A, 0x8E),
    .fill = engine::Color::FromRgba32(0x3C, 0x9E, 0xD8),
    .window = {"EndGameWindow", {580, 300, 760, 720}},
    .shadowBox = {"EndGameWindowShadow", {600, 280, 760, 720}},
    .congratulations = {{"CongratulationsText", {60, 600, 640, 100}}, "exploreWin|Bold", 60},
    .itemCircle = {"ItemCircle", {290, 360, 180, 180}},
    .itemImage = {"ExploredItemImage", {30, 30, 120, 120}},
    .tickleHint = {{"TickleHint", {30, 270, 700, 70}}, "exploreTickleHint", 38},
    .modesRow = {"TickleModes", {40, 110, 680, 110}},
    .easy = {{"EasyButton", {0, 0, 240, 110}},
             {{"Caption", {0, 10, 240, 100}}, "exploreEasy|Bold", 48},
             {"EasyUnderline", {40, 12, 160, 6}}},
    .hard = {{"HardButton", {0, 0, 240, 110}},
             {{"Caption", {0, 10, 240, 100}}, "exploreHard|Bold", 48},
             {"HardUnderline", {40, 12, 160, 6}}},
    .orText = {{"OrText", {0, 0, 120, 110}}, "exploreOr", 44},
    .youFail = {{"YouFailText", {60, 600, 640, 100}}, "exploreFail|Bold", 60},
    .magnifier = {"Magnifier", {300, 425, 150, 150}},
    .magnifierHandle = {"MagnifierHandle", {430, 398, 70, 24}},
    .lighting = {"Lighting", {520, 450, 90, 110}},
    .loseHint = {{"LoseHint", {30, 310, 700, 70}}, "exploreLoseHint", 38},
    .secondChance = {{"SecondChanceButton", {100, 190, 560, 100}},
                     {{"Caption", {0, 10, 560, 90}}, "exploreSecondChance", 42},
                     {"SecondChanceUnderline", {70, 8, 420, 6}}},
    .skip = {{"SkipExploreButton", {100, 70, 560, 100}},
             {{"Caption", {0, 10, 560, 90}}, "exploreSkip", 42},
             {"SkipUnderline", {70, 8, 420, 6}}},
    .undersideBox = {"EndGameWindowUnderside", {600, 120, 720, 160}},
    .replay = {"ReplayButton", {30, 30, 310, 100}},
    .continueArea = {"ContinueButtonArea", {30, 30, 660, 100}},
    .continueInset = 350,
    .continueFillHeight = 8,
    .replaySignature = "exploreReplay|Bold",
    .continueSignature = "exploreContinue|Bold",
};

}  // namespace tickle::explore_end_window_layout

namespace tickle {

// The window and its two installers on `installersObject`; the installers' references filled.
// Decorations that lie over one another by design (the panels' shadows, the magnifier's handle,
// the continue button's fill) are named in `kExploreEndWindowDecorations` for the screen checks.
struct ExploreEndGameWindowBuilt {
  engine::GameObject* root = nullptr;
  ExploreEndGameWindowObjects objects;
};
ExploreEndGameWindowBuilt BuildExploreEndGameWindow(
    engine::GameObject& workspace, engine::GameObject& installersObject,
    const explore_end_window_layout::ExploreEndWindow& layout = explore_end_window_layout::kExploreEndWindow);
inline const char* const kExploreEndWindowDecorations[] = {"EndGameWindowShadow", "MagnifierHandle",
                                                           "ContinueButtonFill", "ItemCircle"};

}  // namespace tickle
