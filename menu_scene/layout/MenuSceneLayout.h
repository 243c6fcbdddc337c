#pragma once
// Where the menu's pieces sit on the 1920 x 1080 workspace (origin bottom-left) and how they
// look: plain aggregates, read by the scene's builder.

#include <array>

#include "engine/base/Math.h"

namespace tickle::menu_layout {

struct Palette {
  engine::Color background = engine::Color::FromRgba32(0x2B, 0x1B, 0x2E);
  engine::Color card = engine::Color::FromRgba32(0xFF, 0xF6, 0xEE);
  engine::Color ink = engine::Color::FromRgba32(0x3A, 0x23, 0x2F);
  engine::Color accent = engine::Color::FromRgba32(0xE9, 0x4E, 0x77);
  engine::Color button = engine::Color::FromRgba32(0x6B, 0x4A, 0x6E);
  engine::Color crystal = engine::Color::FromRgba32(0x0F, 0x9B, 0xE0);
  engine::Color barBack = engine::Color(0, 0, 0, 0.15f);
  engine::Color locked = engine::Color(0.1f, 0.05f, 0.1f, 0.55f);
  engine::Color lockedItem = engine::Color::FromRgba32(0x9A, 0x8B, 0x99);  // a padlock on the card
  engine::Color sensitivityBackground = engine::Color(0.23f, 0.14f, 0.18f, 0.06f);
  std::array<engine::Color, 4> girls = {
      engine::Color::FromRgba32(0xF2, 0xA0, 0x7B), engine::Color::FromRgba32(0x8E, 0xC5, 0xA8),
      engine::Color::FromRgba32(0x6C, 0x9B, 0xD2), engine::Color::FromRgba32(0xB5, 0x8D, 0xD8)};
};

struct HomeLayout {
  engine::Rect title{560, 892, 800, 84};
  engine::Rect carousel{0, 250, 1920, 640};
  engine::Vector2 tile{420, 520};
  float spacing = 80;
  float sizeScaleModifier = 1.15f;
  engine::Rect playButton{760, 90, 400, 120};
  // The feather's path: a share of the canvas width, centred, under the tiles.
  float featherScrollingPathSizeModifier = 0.25f;
  engine::Rect featherPath{720, 227, 480, 6};
  engine::Vector2 feather{24, 24};
  // Inside a tile (420 x 520).
  engine::Rect badge{110, 250, 200, 200};
  engine::Rect girlName{20, 170, 380, 70};
  engine::Rect episodeNumber{20, 120, 380, 50};
  engine::Rect progressText{20, 60, 380, 50};
  engine::Rect progressBar{60, 30, 300, 24};
  engine::Rect lockText{20, 40, 380, 80};
};

struct GirlLayout {
  engine::Rect card{120, 150, 1680, 780};
  // Inside the card (1680 x 780).
  engine::Vector2 cardSize{1680, 780};
  engine::Rect avatar{80, 380, 320, 320};
  engine::Rect girlName{60, 290, 360, 70};
  engine::Rect episodeNumber{60, 240, 360, 50};
  engine::Rect descriptionTitle{480, 640, 700, 70};
  engine::Rect description{480, 470, 700, 160};
  engine::Rect progressText{480, 400, 300, 60};
  engine::Rect progressBar{480, 370, 700, 24};
  engine::Rect areasTitle{1240, 640, 380, 60};
  engine::Rect sensitivityBackground{1230, 250, 420, 470};
  float areaBarTop = 560, areaBarStep = 90;
  engine::Rect areaBar{1240, 0, 380, 30};  // y from areaBarTop - i * areaBarStep
  engine::Rect play{480, 150, 340, 120};
  engine::Rect download{860, 150, 320, 120};
  engine::Rect buy{480, 150, 340, 120};
  engine::Rect price{480, 280, 240, 60};
  engine::Rect currencyIcon{730, 285, 50, 50};
  engine::Rect orText{840, 180, 100, 60};
  engine::Rect stars{960, 160, 260, 100};
  engine::Rect back{40, 40, 220, 100};
  engine::Rect collection{1240, 110, 290, 120};
  engine::Rect collectionInfo{1545, 130, 80, 80};
  // Inside the collection button (290 x 120).
  engine::Rect newVideosMark{252, 86, 28, 28};
};

struct PanelLayout {
  engine::Rect stars{1600, 980, 280, 80};
};

}  // namespace tickle::menu_layout
