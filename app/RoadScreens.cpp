#include "app/RoadScreens.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/render/Offscreen.h"
#include "engine/storage/Files.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"
#include "nlohmann/json.hpp"

namespace tickle {

namespace {

using engine::DrawnGraphic;
using engine::DrawRecord;

// Drawn and not faded out: what a player takes as shown.
bool Visible(const DrawnGraphic& g) { return g.drawn && g.alpha > 0.5f; }

bool Shows(const DrawRecord& seen, std::string_view pathPart) {
  return std::any_of(seen.graphics.begin(), seen.graphics.end(), [&](const DrawnGraphic& g) {
    return Visible(g) && g.path.find(pathPart) != std::string::npos;
  });
}

bool Pressable(const DrawRecord& seen, std::string_view name) {
  const engine::DrawnButton* button = seen.FindButton(name);
  return button && button->pressable;
}

// The path's part after `after` up to the next '/', or "".
std::string PartAfter(const std::string& path, std::string_view after) {
  const auto at = path.find(after);
  if (at == std::string::npos) return "";
  const auto from = at + after.size();
  return path.substr(from, path.find('/', from) - from);
}

// The girl area whose video plays under the girl scene's screens ("ArmpitsArea"), or "".
std::string AreaShown(const DrawRecord& seen) {
  for (const auto& g : seen.graphics) {
    if (!Visible(g)) continue;
    const std::string player = PartAfter(g.path, "Canvas/Workspace/Videos/");
    if (player.ends_with("AreaVideoPlayer")) return player.substr(0, player.size() - 11);
  }
  return "";
}

// The preset of the popup window shown ("buy" for BuyPreset), or "" when none is.
std::string PopupShown(const DrawRecord& seen) {
  for (const auto& g : seen.graphics) {
    if (!Visible(g)) continue;
    std::string preset = PartAfter(g.path, "PopupCanvas/PopupContainer/Workspace/Window/");
    if (!preset.ends_with("Preset")) continue;
    preset.resize(preset.size() - 6);
    for (char& c : preset) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return preset;
  }
  return "";
}

constexpr std::string_view kLoadingScreen = "LoadingScreenCanvas/";

bool LoadingScreenDrawn(const DrawRecord& seen) {
  return std::any_of(seen.graphics.begin(), seen.graphics.end(), [](const DrawnGraphic& g) {
    return g.drawn && g.alpha > 0.02f && g.path.starts_with(kLoadingScreen);
  });
}

std::optional<long long> Number(const std::string& text) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::atoll(text.c_str());
}

// The canvas whose graphics are the screen `name`.
std::string CanvasOf(const std::string& name) {
  if (name == "privacy-window") return "PrivacyPolicyCanvas";
  if (name == "daily-reward") return "DailyRewardCanvas";
  if (name.starts_with("shop-")) return "ShopCanvas";
  if (name == "energy-popup") return "EnergyPopupCanvas";
  if (name.starts_with("popup-")) return "PopupCanvas";
  return "Canvas";
}

}  // namespace

std::vector<std::string> ScreensShown(const DrawRecord& seen, std::string_view scene) {
  std::vector<std::string> shown;
  auto mark = [&](bool on, std::string name) {
    if (on) shown.push_back(std::move(name));
  };
  // Behind the loading screen, however faint, nothing is met yet.
  if (LoadingScreenDrawn(seen)) return shown;
  // The scenes' own screens.
  mark(Shows(seen, "PrivacyPolicyWindow"), "privacy-window");
  if (scene == "MenuScene") {
    mark(Shows(seen, "HomeScreen/HomePlayButton"), "menu-home");
    mark(Shows(seen, "GirlScreen/GirlInfoCard"), "girl-screen");
  }
  if (scene == "GirlScene") {
    mark(Shows(seen, "GirlSceneInterface/GirlAreasScreen"), "girl-scene-areas");
    if (Shows(seen, "GirlSceneInterface/InventoryScreen")) {
      // Named by its area, whose video plays under it once it is ready.
      if (const std::string area = AreaShown(seen); !area.empty()) shown.push_back("item-circle-" + area);
    }
    mark(Shows(seen, "GameModesScreen/"), "game-modes");
    mark(Shows(seen, "TickleModesScreen/"), "tickle-modes");
  }
  mark(scene == "TickleGameTutorialScene", "tickle-tutorial");
  mark(scene == "ExploreGameTutorialScene", "explore-tutorial");
  mark(scene == "FreeplayGameScene", "free-play");
  mark(scene == "ExploreGameScene" && !Shows(seen, "ExploreEndGameWindow/"), "explore-game");
  if (scene == "TickleGameScene") {
    const bool won = Shows(seen, "TickleEndGameWindow/WinPreset/EndGameWindow");
    const bool lost = Shows(seen, "TickleEndGameWindow/LosePreset/EndGameWindow");
    mark(!won && !lost && Shows(seen, "FirstConveyor"), "tickle-game");
    mark(Shows(seen, "PauseWindow/"), "tickle-game-pause");
    mark(won, "tickle-game-end-win");
    mark(lost, "tickle-game-end-lose");
  }
  mark(Shows(seen, "ExploreEndGameWindow/WinPreset/EndGameWindow"), "explore-game-end-win");
  mark(Shows(seen, "ExploreEndGameWindow/LosePreset/EndGameWindow"), "explore-game-end-lose");
  // Windows over the scenes: by the part of a path drawn, or by the close button they show.
  static constexpr std::pair<std::string_view, const char*> kWindows[] = {
      {"FinishEpisodeWindow/FinishEpisodeCard", "finish-window"},
      {"GameSettings/SettingsPanel", "settings"},
      {"ShopContent/BestOffersTab/", "shop-best-offers"},
      {"ShopContent/CoinsTab/", "shop-coins"},
      {"ShopContent/CrystalsTab/", "shop-crystals"},
      {"EnergyPopupCanvas/Workspace/EnergyPopup", "energy-popup"},
      {"DailyRewardWindow", "daily-reward"},
      {"LoadingBar/DownloadProgress", "download"}};
  static constexpr std::pair<std::string_view, const char*> kClosedBy[] = {
      {"CollectionCloseButton", "collection"},
      {"VideoShowCloseButton", "media-viewer-video"},
      {"ImageShowCloseButton", "media-viewer-image"}};
  for (const auto& [button, name] : kClosedBy) mark(Pressable(seen, button), name);
  for (const auto& [part, name] : kWindows) mark(Shows(seen, part), name);
  if (const std::string popup = PopupShown(seen); !popup.empty()) shown.push_back("popup-" + popup);
  return shown;
}

void ShownBelongings::Note(const DrawRecord& seen, std::string_view scene) {
  for (const auto& g : seen.graphics) {
    if (!Visible(g) || g.kind != DrawnGraphic::Kind::Text) continue;
    if (g.path.find("UserPanel/UserPanelRow/") == std::string::npos) continue;
    if (g.path.ends_with("/SoftCurrencyText")) {
      if (auto n = Number(g.shown)) coins = n;
    } else if (g.path.ends_with("/HardCurrencyText")) {
      if (auto n = Number(g.shown)) crystals = n;
    } else if (g.path.ends_with("/StarsCountText")) {
      if (auto n = Number(g.shown)) stars = n;
    } else if (g.path.ends_with("/EnergyText")) {
      energy = g.shown;
    }
  }
  NoteCollection(seen);
  // The item circle draws an owned item whole and the others faded; it is read while it stands
  // whole itself (not while it fades in or out).
  if (scene != "GirlScene" || !Shows(seen, "GirlSceneInterface/InventoryScreen")) return;
  const bool whole = std::any_of(seen.graphics.begin(), seen.graphics.end(), [](const DrawnGraphic& g) {
    return g.drawn && g.alpha > 0.99f && g.path.ends_with("/InventoryScreen/BackToGirlAreasButton");
  });
  if (!whole) return;
  const std::string area = AreaShown(seen);
  if (area.empty()) return;
  int owned = 0;
  for (const auto& g : seen.graphics)
    if (g.drawn && g.path.find("GirlSceneInterface/InventoryScreen/") != std::string::npos &&
        g.path.ends_with("Item_Image") && g.alpha > 0.9f)
      ++owned;
  ownedItems[area] = owned;
}

void ShownBelongings::NoteCollection(const DrawRecord& seen) {
  // Read while the window stands whole, on the area its highlight marks.
  std::string area;
  bool whole = false;
  for (const auto& g : seen.graphics) {
    if (!g.drawn) continue;
    if (g.path.ends_with("/CollectionWindow/CollectionCard") && g.alpha > 0.99f) whole = true;
    const std::string part = PartAfter(g.path, "/CollectionWindow/CollectionCard/Collection");
    if (g.alpha > 0.5f && part.ends_with("Highlight") && g.path.ends_with(part))
      area = part.substr(0, part.size() - 9);
  }
  if (!whole || area.empty()) return;
  std::map<std::string, std::string> names;             // row -> item name
  std::map<std::string, std::pair<int, int>> rowStars;  // row -> lit stars
  for (const auto& g : seen.graphics) {
    if (!g.drawn) continue;
    const std::string row = PartAfter(g.path, "/CollectionRows/");
    if (!row.starts_with("ItemVideosContainer")) continue;
    if (g.path.ends_with("/" + row + "/ItemName") && g.alpha > 0.5f) names[row] = g.shown;
    const std::string star = g.path.substr(g.path.rfind('/') + 1);
    if (!star.starts_with("StarFilled") || g.alpha <= 0.5f) continue;
    if (g.path.find("/EasyStars/") != std::string::npos) ++rowStars[row].first;
    if (g.path.find("/HardStars/") != std::string::npos) ++rowStars[row].second;
  }
  // Rows stand in the area's buying order: "ItemVideosContainer1" is its first item.
  for (const auto& [row, name] : names)
    if (!name.empty())
      levelStars[area][row.substr(std::string_view("ItemVideosContainer").size())] = rowStars[row];
}

std::string ShownBelongings::ToJson() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  if (coins) j["coins"] = *coins;
  if (crystals) j["crystals"] = *crystals;
  if (stars) j["stars"] = *stars;
  if (!energy.empty()) j["energy"] = energy;
  if (!ownedItems.empty()) j["ownedItems"] = ownedItems;
  if (!levelStars.empty()) j["levelStars"] = levelStars;
  return j.dump();
}

std::function<void(const std::string&)>& RoadScreens::OnScreen() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

std::vector<std::string> RoadScreens::Look(const DrawRecord& seen, std::string_view scene, double time,
                                           bool moving) {
  std::vector<std::string> now;
  const std::vector<std::string> shown = ScreensShown(seen, scene);
  // What each canvas draws where, and how: unchanged between two looks, nothing on it is moving
  // or fading (the loading screen going away is not a screen moving).
  std::map<std::string, std::string> drawn, placed;
  for (const auto& g : seen.graphics) {
    if (!g.drawn || g.path.starts_with(kLoadingScreen)) continue;
    // Particles twinkle for as long as their screen shows: they are not the screen moving.
    if (g.path.find("Particles/") != std::string::npos) continue;
    const std::string canvas = g.path.substr(0, g.path.find('/'));
    const std::string where = g.path + ' ' + std::to_string(std::lround(g.box.x)) + ' ' +
                              std::to_string(std::lround(g.box.y)) + ' ' +
                              std::to_string(std::lround(g.box.width)) + ' ' +
                              std::to_string(std::lround(g.box.height)) + '\n';
    placed[canvas] += where;
    drawn[canvas] += where + std::to_string(std::lround(g.alpha * 20)) + ' ' + g.shown + '\n';
  }
  // A window's screen is its own canvas; the scene's screens are the scene's canvas.
  auto same = [&](const std::map<std::string, std::string>& now,
                  const std::map<std::string, std::string>& before, const std::string& name) {
    const std::string canvas = CanvasOf(name);
    const auto a = now.find(canvas);
    const auto b = before.find(canvas);
    return a != now.end() && b != before.end() && a->second == b->second;
  };
  std::map<std::string, double> stillInView;
  for (const auto& name : shown) {
    const auto was = inView_.find(name);
    const double since = was != inView_.end() ? was->second : time;
    stillInView[name] = since;
    // Taken once it has stood a while and stopped moving; a screen that never stops (a game's
    // conveyor) once it has stood longer.
    const double stood = time - since;
    // The screen on top is what a touch is meant for: it is met then, if nothing on it moves.
    const bool settled = same(drawn, lastDrawn_, name);
    // A touch may come as the screen turns ready (a button lights up): nothing on it moves.
    const bool touched = moving && name == shown.back() &&
                         (settled || (stood >= kSettleSeconds / 2 && same(placed, lastPlaced_, name)));
    if (taken_.count(name) || !(touched || (settled && stood >= kSettleSeconds) || stood >= kMovingSeconds))
      continue;
    taken_.insert(name);
    if (auto written = Write(name); !written) {
      errors_.push_back(written.error());
      continue;
    }
    now.push_back(name);
    if (auto& hook = OnScreen()) hook(name);
  }
  inView_ = std::move(stillInView);
  lastDrawn_ = std::move(drawn);
  lastPlaced_ = std::move(placed);
  return now;
}

engine::Status RoadScreens::Write(const std::string& name) const {
  engine::Canvas::ForceUpdateCanvases();
  engine::OffscreenRenderer renderer(engine::Screen::width(), engine::Screen::height());
  if (!renderer.ok()) return engine::Error("cannot draw the screen " + name + ": " + renderer.error());
  renderer.Render();
  if (auto png = renderer.SavePng(dir_ / (name + ".png")); !png) return png;
  return renderer.ui().record().Save(dir_ / (name + ".json"));
}

}  // namespace tickle
