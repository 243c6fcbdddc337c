// What the road's screens and belongings are read from: the renderer's record alone.
#include "app/RoadScreens.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tickle {
namespace {

using engine::DrawnGraphic;
using engine::DrawRecord;

// Builds a graphic as the renderer would record it. A non-empty `shown` turns it into a text;
// otherwise its kind stays the default. The box is the same for all of them, so the tests tell
// graphics apart by path, alpha and text, not by place.
DrawnGraphic Graphic(std::string path, float alpha = 1, std::string shown = "") {
  DrawnGraphic g;
  g.path = std::move(path);
  g.drawn = true;
  g.alpha = alpha;
  g.box = {0, 0, 100, 100};
  if (!shown.empty()) {
    g.kind = DrawnGraphic::Kind::Text;
    g.shown = std::move(shown);
  }
  return g;
}

// Keeps the graphics in the order given, on a 1920 by 1080 screen.
DrawRecord Record(std::vector<DrawnGraphic> graphics) {
  DrawRecord r;
  r.width = 1920;
  r.height = 1080;
  r.graphics = std::move(graphics);
  return r;
}

const std::string kCircle = "Canvas/Workspace/GirlSceneInterface/InventoryScreen/";

TEST(RoadScreensTest, ScreensAreNamedByWhatIsDrawnTheWindowsOnTop) {
  struct Case {
    const char* what;
    std::string scene;
    std::vector<DrawnGraphic> graphics;
    // The expected names in order, a window on top after the screen under it; empty when no screen
    // may be named.
    std::vector<std::string> shown;
  } cases[] = {
      {"the menu's home under the daily reward",
       "MenuScene",
       {Graphic("Canvas/Workspace/HomeScreen/HomePlayButton"),
        Graphic("DailyRewardCanvas/Workspace/DailyRewardPanel/DailyRewardWindow")},
       {"menu-home", "daily-reward"}},
      {"an item circle is named by the area whose video plays under it",
       "GirlScene",
       {Graphic("Canvas/Workspace/Videos/BellyAreaVideoPlayer"), Graphic(kCircle + "BackToGirlAreasButton")},
       {"item-circle-BellyArea"}},
      {"a circle before its area's video is ready is not met yet",
       "GirlScene",
       {Graphic(kCircle + "BackToGirlAreasButton")},
       {}},
      {"a popup is named by its preset",
       "GirlScene",
       {Graphic("PopupCanvas/PopupContainer/Workspace/Window/BuyPreset/Message", 1, "Buy?")},
       {"popup-buy"}},
      {"a window faded out is not shown",
       "MenuScene",
       {Graphic("Canvas/Workspace/GameSettings/SettingsPanel", 0.2f)},
       {}},
      {"nothing is met behind the loading screen, however faint",
       "MenuScene",
       {Graphic("Canvas/Workspace/HomeScreen/HomePlayButton"),
        Graphic("LoadingScreenCanvas/LoadingScreen", 0.05f)},
       {}},
      {"the tickle game's end window, not the game under it",
       "TickleGameScene",
       {Graphic("Canvas/Workspace/FirstConveyor"),
        Graphic("Canvas/Workspace/TickleEndGameWindow/WinPreset/EndGameWindow")},
       {"tickle-game-end-win"}},
  };
  // The two faint cases pull against each other: a settings panel at alpha 0.2 must count as gone,
  // while a loading screen at 0.05 must still hide the menu. One shared alpha limit could not
  // satisfy both.
  for (const auto& c : cases) EXPECT_EQ(ScreensShown(Record(c.graphics), c.scene), c.shown) << c.what;
}

TEST(RoadScreensTest, BelongingsAreTheCountersTheCirclesAndTheCollectionRowsAsLastDrawn) {
  const std::string panel = "Canvas/Workspace/UserPanel/UserPanelRow/";
  // One object takes every record below in turn, so the JSON at the end also proves that later
  // records which do not draw a value leave it alone: the crystals come from the first record
  // only.
  ShownBelongings shown;
  shown.Note(
      Record({Graphic(panel + "SoftCurrency/SoftCurrencyText", 1, "1465"),
              Graphic(panel + "HardCurrency/HardCurrencyText", 1, "2343"),
              Graphic(panel + "Energy/EnergyText", 1, "∞"), Graphic(panel + "Stars/StarsCountText", 1, "3")}),
      "MenuScene");
  // A counter while it is not a number (a text being set) keeps the last number.
  shown.Note(Record({Graphic(panel + "SoftCurrency/SoftCurrencyText", 1, "...")}), "MenuScene");
  // A circle read whole: two owned items, one faded; a circle fading out is not read.
  const auto circle = [&](float whole) {
    // The video's name gives the area the items are counted under, here ArmpitsArea. The feather
    // stays at 0.5 whatever `whole` is, so it is the faded item in both calls.
    return Record({Graphic("Canvas/Workspace/Videos/ArmpitsAreaVideoPlayer"),
                   Graphic(kCircle + "BackToGirlAreasButton", whole),
                   Graphic(kCircle + "Items/HandItem_Image", whole),
                   Graphic(kCircle + "Items/FingerItem_Image", whole),
                   Graphic(kCircle + "Items/FeatherItem_Image", 0.5f)});
  };
  // Hand and finger are at full alpha and the feather at half, so this gives the 2 under
  // ownedItems.
  shown.Note(circle(1), "GirlScene");
  // Comes after the whole circle on purpose of order: the count of 2 already noted must survive a
  // record in which the back button and the items are at 0.6.
  shown.Note(circle(0.6f), "GirlScene");
  // A collection row: three easy stars lit, one hard.
  const std::string card = "Canvas/Workspace/CollectionWindow/CollectionCard";
  const std::string row = card + "/CollectionRows/ItemVideosContainer1/";
  // The highlight tells which area the card shows, and so where the row's stars are filed:
  // BellyArea.
  std::vector<DrawnGraphic> collection{Graphic(card), Graphic(card + "/CollectionBellyAreaHighlight"),
                                       Graphic(row + "ItemName", 1, "Hand")};
  for (const char* star :
       {"EasyStars/StarFilled1", "EasyStars/StarFilled2", "EasyStars/StarFilled3", "HardStars/StarFilled1"})
    collection.push_back(Graphic(row + star));
  // In the record but at alpha 0, so it must not count as lit; otherwise the row would read [3,2]
  // and not [3,1].
  collection.push_back(Graphic(row + "HardStars/StarFilled2", 0));
  shown.Note(Record(collection), "MenuScene");

  // Coins are still 1465 after the "..." text, and the row's stars stand as a pair, easy before
  // hard.
  EXPECT_EQ(shown.ToJson(),
            R"({"coins":1465,"crystals":2343,"stars":3,"energy":"∞","ownedItems":{"ArmpitsArea":2},)"
            R"("levelStars":{"BellyArea":{"1":[3,1]}}})");
}

}  // namespace
}  // namespace tickle
