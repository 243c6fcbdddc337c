#pragma once
// The shop window and the energy popup as the scene's editor would lay them out: rectangles in
// their parent's units (x, y from the parent's bottom-left corner, width, height), colours and
// texts. The builder (ShopWindowBuilder) makes the objects from these and wires them by name.

#include "engine/base/Math.h"
#include "engine/ui/Graphic.h"

namespace tickle::shop_layout {

struct Box {
  const char* name;
  engine::Rect area;
};

struct TabButton {
  const char* name;
  const char* labelSignature;  // localisation key and font style
  int tabNumber;
  engine::Rect area;  // in the tab strip
};

struct CardGrid {
  const char* prefix;  // "BestOffers", "Coins" or "Crystals": the card picture names
  int rows;
  int perRow;
  engine::Vector2 cardSize;
  float spacing;
};

struct ShopWindow {
  Box window;  // in the 1920 x 1080 workspace
  engine::Color backdropColor, windowColor, shadowColor, curtainColor, cardColor, badgeColor, priceColor, ink;
  Box title;
  const char* titleSignature;
  Box backButton;
  Box tabsStrip;  // the tab buttons; the curtain over it opens when the window shows
  TabButton tabs[3];
  Box shadow;   // the backdrop of the tab panels, rolled down when the window shows
  Box content;  // where the three tab panels lie, one over the other
  CardGrid bestOffers, coins, crystals;
};

inline const ShopWindow kShopWindow{
    .window = {"ShopWindow", {160, 60, 1600, 960}},
    .backdropColor = engine::Color(0, 0, 0, 0.55f),
    .windowColor = engine::Color::FromRgba32(0x3B, 0x25, 0x40),
    .shadowColor = engine::Color(0, 0, 0, 0.25f),
    .curtainColor = engine::Color::FromRgba32(0x3B, 0x25, 0x40),
    .cardColor = engine::Color::FromRgba32(0xFF, 0xF6, 0xEE),
    .badgeColor = engine::Color::FromRgba32(0xE0, 0x3A, 0x3A),
    .priceColor = engine::Color::FromRgba32(0x6B, 0x4A, 0x6E),
    .ink = engine::Color::FromRgba32(0x3A, 0x23, 0x2F),
    .title = {"ShopTitle", {400, 860, 800, 90}},
    .titleSignature = "shopTitle|Bold",
    .backButton = {"ShopBackButton", {1440, 860, 130, 90}},
    .tabsStrip = {"ShopTabs", {200, 740, 1200, 100}},
    .tabs = {{"BestOffersTabButton", "bestOffersTab|Bold", 1, {0, 0, 380, 100}},
             {"CoinsTabButton", "coinsTab|Bold", 3, {410, 0, 380, 100}},
             {"CrystalsTabButton", "crystalsTab|Bold", 4, {820, 0, 380, 100}}},
    .shadow = {"ShopShadow", {40, 30, 1520, 690}},
    .content = {"ShopContent", {60, 50, 1480, 650}},
    .bestOffers = {"BestOffers", 1, 4, {340, 520}, 30},
    .coins = {"Coins", 2, 2, {520, 300}, 40},
    .crystals = {"Crystals", 2, 2, {520, 300}, 40},
};

struct EnergyPopup {
  Box panel;  // in the workspace
  engine::Color panelColor, offerColor, ink;
  Box title;
  const char* titleSignature;
  Box closeButton;
  Box refillButton, extendButton;
  const char* refillSignature;
  const char* extendSignature;
  const char* refillPrice;
  const char* extendPrice;
};

inline const EnergyPopup kEnergyPopup{
    .panel = {"EnergyPopup", {460, 190, 1000, 700}},
    .panelColor = engine::Color::FromRgba32(0x3B, 0x25, 0x40),
    .offerColor = engine::Color::FromRgba32(0xFF, 0xF6, 0xEE),
    .ink = engine::Color::FromRgba32(0x3A, 0x23, 0x2F),
    .title = {"EnergyPopupTitle", {100, 580, 800, 90}},
    .titleSignature = "energyPopupTitle|Bold",
    .closeButton = {"EnergyPopupCloseButton", {850, 590, 120, 80}},
    .refillButton = {"RefillEnergyButton", {80, 80, 400, 460}},
    .extendButton = {"ExtendEnergyButton", {520, 80, 400, 460}},
    .refillSignature = "refillEnergy|Bold",
    .extendSignature = "extendEnergy|Bold",
    .refillPrice = "<sprite=2>10",
    .extendPrice = "<sprite=2>50",
};

}  // namespace tickle::shop_layout
