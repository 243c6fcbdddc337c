#pragma once
// What the scripted road passes, seen as a player sees it: the screens by what they show, and
// the player's belongings as the client last drew them. Both are read from the renderer's record
// of the screen and the active scene's name, never from the scene players' own state, so that a
// screen that draws wrong shows up here as it would to a person.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Result.h"
#include "engine/render/DrawRecord.h"

namespace tickle {

// The names of the screens shown in `seen` ("menu-home", "item-circle-ArmpitsArea",
// "energy-popup", ...), those underneath first. A screen is shown when its mark is drawn, not
// faded out, and no loading screen covers it.
std::vector<std::string> ScreensShown(const engine::DrawRecord& seen, std::string_view scene);

// The player's belongings as the client drew them, each the last time it was drawn.
struct ShownBelongings {
  std::optional<long long> coins, crystals, stars;  // the user panel's counters
  std::string energy;                               // the energy counter's text (the game draws "∞")
  // Per girl area ("ArmpitsArea"), the items its item circle drew as owned.
  std::map<std::string, int> ownedItems;
  // Per girl area and row of the collection ("1": the area's first item in buying order), the
  // easy and hard stars the row lit.
  std::map<std::string, std::map<std::string, std::pair<int, int>>> levelStars;

  // Takes what `seen` draws of them.
  void Note(const engine::DrawRecord& seen, std::string_view scene);
  // {"coins": N, "crystals": N, "stars": N, "energy": "...", "ownedItems": {"ArmpitsArea": N},
  //  "levelStars": {"ArmpitsArea": {"1": [easy, hard]}}};
  // what was never drawn is left out.
  std::string ToJson() const;

 private:
  void NoteCollection(const engine::DrawRecord& seen);
};

// The pictures of --road-screens: one per screen, the first time it has stood settled.
class RoadScreens {
 public:
  explicit RoadScreens(std::filesystem::path dir) : dir_(std::move(dir)) {}

  // A look at the screen at `time` (unscaled seconds). A screen is taken once it has stayed in
  // view for `kSettleSeconds` and nothing drawn on it has moved since the last look (a window fading,
  // sliding or counting in is not yet what the player meets), or once it has stayed in view for
  // `kMovingSeconds` (a game whose conveyor never stops); the screen on top also when `moving`
  // (the scripted player is about to touch it) and nothing on it has changed since the last look,
  // or it has stood half that long and nothing on it has moved.
  // Writes DIR/NAME.png and DIR/NAME.json for every screen taken; the names taken now.
  std::vector<std::string> Look(const engine::DrawRecord& seen, std::string_view scene, double time,
                                bool moving);
  const std::set<std::string>& taken() const { return taken_; }
  // Pictures that could not be written, one line each.
  const std::vector<std::string>& errors() const { return errors_; }

  // Called with each screen's name once its picture is written, while the screen is up (the
  // road's screen test checks it there).
  static std::function<void(const std::string& name)>& OnScreen();

  static constexpr double kSettleSeconds = 1;
  static constexpr double kMovingSeconds = 5;

 private:
  engine::Status Write(const std::string& name) const;

  std::filesystem::path dir_;
  std::set<std::string> taken_;
  // The screens in view at the last look, with the time since when they have been.
  std::map<std::string, double> inView_;
  // What each canvas drew at the last look (see Look).
  std::map<std::string, std::string> lastDrawn_, lastPlaced_;
  std::vector<std::string> errors_;
};

}  // namespace tickle
