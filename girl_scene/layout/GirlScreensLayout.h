#pragma once
// Where the girl scene's four screens sit over the girl, in workspace units (1920 x 1080, origin
// bottom-left; a box inside another is in its parent's units), and how they look. The screens'
// builder reads these; the animations start from what is laid out here (the help lines' masks
// open, the circle at full size, the tickle-modes panel at the tickle button).

#include <array>

#include "engine/base/Math.h"

namespace tickle::girl_screens_layout {

struct Box {
  const char* name;
  engine::Rect area;
};
struct Label {
  Box box;
  const char* signature;  // localisation key and font style
  int fontSize;
};

struct Palette {
  engine::Color ink = engine::Color::white();
  engine::Color panel{0.09f, 0.05f, 0.1f, 0.72f};
  engine::Color accent = engine::Color::FromRgba32(0xE9, 0x4E, 0x77);
  engine::Color gold = engine::Color::FromRgba32(0xF5, 0xC2, 0x42);
  engine::Color ringBack{0.1f, 0.05f, 0.12f, 0.8f};
  engine::Color highlight{1, 1, 1, 0.35f};
  engine::Color dim{0, 0, 0, 1};  // full-screen dimmers, faded to 0.3 by the sequences
  engine::Color button = engine::Color::FromRgba32(0x6B, 0x4A, 0x6E);
  engine::Color lock = engine::Color::FromRgba32(0x2A, 0x1A, 0x2C);
  engine::Color cover = engine::Color::FromRgba32(0x3B, 0x25, 0x40);
};
inline const Palette kPalette{};

// A help line at the top: the mask (a panel that clips the line) and the line inside it.
struct HelpLine {
  Box mask;
  Label text;
};
// Along the bottom, between the back button and the right edge: the top row is the user panel's.
inline constexpr engine::Rect kHelpMask{560, 30, 800, 80};

inline constexpr Box kBackButton{"", {40, 40, 260, 110}};

struct AreasLayout {
  HelpLine help{{"GirlAreasHelpTextMask", kHelpMask},
                {{"GirlAreasHelpText", {0, 0, 800, 80}}, "girlAreasHelp|Medium", 40}};
  engine::Vector2 circle{250, 250};
  // The circles stand at their episode's points (girl_layout::kEpisodeAreaPoints).
  engine::Rect name{0, -90, 290, 70};  // under a circle, from its bottom-left corner
  std::array<const char*, 4> names{"ArmpitsArea|Medium", "BellyArea|Medium", "HipsArea|Medium",
                                   "FootsArea|Medium"};
  Label back{{"BackToMenuButton", {40, 40, 260, 110}}, "backToMenu|Medium", 44};
};

struct InventoryLayout {
  HelpLine help{{"InventoryHelpTextMask", kHelpMask},
                {{"InventoryHelpText", {0, 0, 800, 80}}, "inventoryHelp|Medium", 40}};
  engine::Vector2 centre{960, 540};  // the workspace centre: the items' touch areas count from it
  float circle = 780;                // the ring's diameter
  float itemsRadius = 330;           // where the items stand
  engine::Vector2 item{150, 150};
  engine::Vector2 lock{64, 64};  // in an item's bottom-right corner
  float freeplay = 300;          // the centre circle
  Label center{{"CircleCenterText", {40, 90, 220, 120}}, "freeplay|Medium", 40};  // in the centre circle
  Label back{{"BackToGirlAreasButton", {40, 40, 260, 110}}, "girlSceneBack|Medium", 44};
};

struct GameModesLayout {
  HelpLine help{{"GameModesHelpTextMask", kHelpMask},
                {{"GameModesHelpText", {0, 0, 800, 80}}, "gameModesHelp|Medium", 40}};
  // The mini circle the item circle shrinks into (0.39 of its size, around the same centre).
  float miniCircle = 320;
  float miniItem = 190;
  // The two mode buttons, beside the mini circle.
  Box tickle{"TickleModeButton", {360, 440, 380, 130}};
  Box explore{"ExploreModeButton", {1180, 440, 380, 130}};
  // Inside a mode button (380 x 130).
  engine::Rect text{20, 20, 340, 90};
  engine::Rect underline{60, 16, 260, 6};
  engine::Rect info{310, 145, 70, 70};  // the "?" above the button's right end
  const char* tickleSignature = "tickleMode|Medium";
  const char* exploreSignature = "explore|Medium";
  int fontSize = 52;
  Box magnifier{"GameModesMagnifier", {1500, 560, 110, 110}};
  Label back{{"BackToInventoryButton", {40, 40, 260, 110}}, "girlSceneBack|Medium", 44};
};

struct TickleModesLayout {
  HelpLine help{{"TickleModesHelpTextMask", kHelpMask},
                {{"TickleModesHelpText", {0, 0, 800, 80}}, "tickleModesHelp|Medium", 40}};
  // The panel at half size over the tickle button; it grows to twice this in the middle.
  engine::Vector2 elements{460, 220};
  engine::Vector2 elementsAt{-410, -35};  // from the workspace's centre
  // Inside the panel (460 x 220).
  Box easy{"EasyModeButton", {10, 10, 215, 200}};
  Box hard{"HardModeButton", {235, 10, 215, 200}};
  Box separator{"WhiteSeparator", {228, 20, 4, 180}};
  // Inside a mode button (215 x 200).
  engine::Rect modeText{10, 110, 195, 70};
  float starsY = 40, starSize = 50, starStep = 62, starsX = 20;
  engine::Rect lock{70, 20, 75, 75};  // over the hard button, under its name
  const char* easySignature = "easy|Medium";
  const char* hardSignature = "hard|Medium";
  int fontSize = 40;
  Label back{{"BackToGameModesButton", {40, 40, 260, 110}}, "girlSceneBack|Medium", 44};
};

inline const AreasLayout kAreas{};
inline const InventoryLayout kInventory{};
inline const GameModesLayout kGameModes{};
inline const TickleModesLayout kTickleModes{};

}  // namespace tickle::girl_screens_layout
