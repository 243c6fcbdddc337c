#include "app/autoplay/CollectionRoad.h"

#include "app/autoplay/RoadRecord.h"
#include "app/autoplay/RoadRules.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

namespace tickle::autoplay {

namespace {

CollectionRoad::Done& RunState() { return KeptForTheRun<CollectionRoad::Done>(); }

// How long an area's rows take to fade in after it is chosen.
constexpr double kRowsSettle = 1.5;
// How long an opened piece is looked at before its viewer is closed.
constexpr double kViewerDwell = 1;
constexpr int kRows = 7;
constexpr const char* kAreas[] = {"ArmpitsArea", "BellyArea", "HipsArea", "FootsArea"};

// The girl screen's progress shows a won level ("0/16" before any).
bool EpisodeHasAWin(const engine::DrawRecord& seen) {
  for (const auto& g : seen.graphics)
    if (g.kind == engine::DrawnGraphic::Kind::Text && g.drawn &&
        g.path.find("InfoEpisodeProgressText") != std::string::npos)
      return !g.shown.empty() && g.shown.rfind("0/", 0) != 0;
  return false;
}

// What the girl screen's progress ("12/16") says of the episode: finished, not, or nothing when
// it is not drawn. It stays drawn under the collection window.
std::optional<bool> EpisodeFinished(const engine::DrawRecord& seen) {
  for (const auto& g : seen.graphics) {
    if (g.kind != engine::DrawnGraphic::Kind::Text || !g.drawn ||
        g.path.find("InfoEpisodeProgressText") == std::string::npos)
      continue;
    const auto slash = g.shown.find('/');
    if (slash == std::string::npos) return std::nullopt;
    try {
      const int won = std::stoi(g.shown.substr(0, slash)), all = std::stoi(g.shown.substr(slash + 1));
      return all > 0 && won >= all;
    } catch (...) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The record's steps of what the screen does not show afterwards.
constexpr const char* kVideoStep = "collection-item-video";
constexpr const char* kMediaStep = "collection-gallery-piece";
constexpr const char* kVideoTileStep = "collection-video-piece";

// A button whose path ends in `pathEnd` ("ItemVideosContainer3/HardPlayButton"), fully shown and
// drawn where it can be pressed: where it is drawn.
std::optional<engine::Vector2> WhereIn(View& view, const std::string& pathEnd) {
  for (const auto& b : view.Seen().buttons) {
    if (!b.pressable || !b.path.ends_with("/" + pathEnd) || !b.button) continue;
    if (engine::CanvasGroup::EffectiveAlpha(b.button->gameObject()) > 0.99f) return b.visible.center();
  }
  return std::nullopt;
}

// The first row that offers `button` ("EasyWatchButton"), as "ItemVideosContainerN/button".
std::optional<std::string> RowOffering(View& view, const std::string& button) {
  for (int row = 1; row <= kRows; ++row) {
    const std::string path = "ItemVideosContainer" + std::to_string(row) + "/" + button;
    if (WhereIn(view, path)) return path;
  }
  return std::nullopt;
}

// The area the window shows: its highlight is lit.
bool Selected(const engine::DrawRecord& seen, const std::string& area) {
  for (const auto& g : seen.graphics)
    if (g.drawn && g.alpha > 0.9f && g.path.ends_with("/Collection" + area + "Highlight")) return true;
  return false;
}

const char* NextHardArea() {
  const auto& done = RunState();
  for (const char* area : kAreas)
    if (!done.hardGames.count(area) && !done.hardSkipped.count(area)) return area;
  return nullptr;
}

constexpr const char* kFirstTile = "MediaElement1";
// The gallery's video piece in the episode's order (photo, video, photo).
constexpr const char* kVideoTile = "MediaElement2";

std::string Summary(const CollectionRoad::Done& done) {
  std::string hard;
  for (const char* area : kAreas)
    if (done.hardGames.count(area)) hard += std::string(hard.empty() ? "" : ", ") + area;
  return std::string("the collection ") + (done.collectionBought ? "owned" : "not owned") +
         "; hard games in " + (hard.empty() ? "no area" : hard) + "; " + std::to_string(done.energyRefills) +
         " energy refills; " + (done.videoWatched ? "an item video watched" : "no item video watched") +
         "; " + (done.tileBought ? "a gallery piece bought" : "no gallery piece bought") + " and " +
         (done.mediaOpened ? "opened" : "not opened") +
         (done.videoTileOpened ? "; the video piece opened" : "");
}

}  // namespace

const CollectionRoad::Done& CollectionRoad::RunDone() { return RunState(); }
void CollectionRoad::Reset() { RunState() = {}; }

void CollectionRoad::Enter(View& view, Stage next) {
  stage_ = next;
  waitSince_ = view.time;
}

bool CollectionRoad::Owns(View& view) {
  const bool whole = WholeRoadOfEpisodeOne();
  Done& done = RunState();
  if (whole) {
    if (auto finished = EpisodeFinished(view.Seen())) episodeFinished_ = *finished;
    // An earlier run on this folder may have watched and opened them already.
    done.videoWatched = done.videoWatched || RoadRecorded(kVideoStep);
    done.mediaOpened = done.mediaOpened || RoadRecorded(kMediaStep);
    done.videoTileOpened = done.videoTileOpened || RoadRecorded(kVideoTileStep);
  }
  if (stage_ == Stage::Finished) {
    // The whole road ends here, once episode 1 is played to its end; the screen stays the road's.
    if (!whole) return false;
    if (!episodeFinished_) {
      Say("episode 1 is not finished: the road goes on in the girl scene");
      stage_ = Stage::Idle;
      return false;
    }
    EndRoad(Summary(done));
    return true;
  }
  if (stage_ != Stage::Idle) return true;
  // The whole road comes back from its hard games to the window, open on the game's area.
  if (whole && View::Showing("CollectionCloseButton")) {
    Enter(view, Stage::Collection);
    return true;
  }
  // A girl screen with its collection button: the visit starts.
  // Only an open episode's screen: a closed one's collection only answers with its notice.
  if (!View::Showing("CollectionButton") || !View::Showing("PlayEpisodeButton") ||
      View::Showing("OkButton") || (!whole && View::Showing("YesButton")))
    return false;
  // The visit follows a won game, whose level video the collection then holds.
  if (!EpisodeHasAWin(view.Seen())) return false;
  // The whole road visits the collection last: an unfinished episode is played first.
  if (whole && !episodeFinished_) return false;
  if (done.collectionBought && done.videoWatched && done.mediaOpened && !whole) {
    stage_ = Stage::Finished;
    return false;
  }
  Enter(view, Stage::Collection);
  return true;
}

bool CollectionRoad::GiveUp(View& view, Stage next) {
  if (view.time - waitSince_ < kRoadPatience) return false;
  SayWarning("the collection road waited in vain and goes on");
  Enter(view, next);
  return true;
}

std::optional<Move> CollectionRoad::Next(View& view) {
  if (stage_ == Stage::Finished) return std::nullopt;
  if (stage_ == Stage::Energy) return Energy(view);
  if (stage_ == Stage::VideoTile) return VideoTile(view);
  if (View::Showing("YesButton") || View::Showing("BuyButton") || View::Showing("OkButton"))
    return AnswerPopup(view);
  switch (stage_) {
    case Stage::Collection:
      return InCollection(view);
    case Stage::HardGames:
      return HardGames(view);
    case Stage::Watching:
      return Watching(view);
    case Stage::Media:
      return Media(view);
    case Stage::Viewing:
      return Viewing(view);
    case Stage::Idle:
    case Stage::Energy:
    case Stage::VideoTile:
    case Stage::Finished:
      return std::nullopt;
  }
  return std::nullopt;
}

// The road's own popups: the collection's price, the purchases, their messages.
std::optional<Move> CollectionRoad::AnswerPopup(View& view) {
  Done& done = RunState();
  if (View::Showing("YesButton")) {
    if (!pendingHard_.empty()) {
      // The hard game was refused for energy: its dialog leads to the energy popup.
      Say("the hard game in " + pendingHard_ + " waits for energy");
      done.hardGames.erase(pendingHard_);
      pendingHard_.clear();
      refillPressed_ = false;
      Enter(view, Stage::Energy);
      return PressButton(view, "YesButton", 1);
    }
    return PressButton(view, "YesButton");
  }
  if (View::Showing("BuyButton")) {
    // A second buy popup in a stage is the shortage of the currency: declined, the stage is given up.
    if (boughtInStage_) {
      Say("too few coins or crystals for the collection road's purchase");
      boughtInStage_ = false;
      Enter(view, stage_ == Stage::Collection ? Stage::Media : Stage::Finished);
      return PressButton(view, "CancelButton");
    }
    boughtInStage_ = true;
    return PressButton(view, "BuyButton", 1);
  }
  if (stage_ == Stage::Collection && boughtInStage_) done.collectionBought = true;
  if (stage_ == Stage::Media && boughtInStage_) {
    done.tileBought = true;
    Say("a gallery piece is bought");
    lastTilePress_ = -100;
  }
  boughtInStage_ = false;
  return PressButton(view, "OkButton");
}

// The window is opened, then on the whole road the hard games are played from it; a level video
// is watched once; then it is closed for the gallery.
std::optional<Move> CollectionRoad::InCollection(View& view) {
  Done& done = RunState();
  const bool whole = WholeRoadOfEpisodeOne();
  if (!View::Showing("CollectionCloseButton")) {
    open_.Forget();
    if (View::Showing("CollectionButton")) return PressButton(view, "CollectionButton");
    GiveUp(view, Stage::Media);
    return std::nullopt;
  }
  done.collectionBought = true;
  if (whole && !episodeFinished_) {
    // Opened before the episode is finished (a run that stopped in its girl scene): the window is
    // closed and the episode played on.
    auto close = PressButton(view, "CollectionCloseButton");
    if (close) {
      Say("the collection waits until episode 1 is finished");
      Enter(view, Stage::Idle);
    }
    return close;
  }
  if (whole && NextHardArea()) {
    Enter(view, Stage::HardGames);
    selected_.Forget();
    return std::nullopt;
  }
  if (!watchedThisVisit_ && !done.videoWatched) {
    if (auto watch = RowOffering(view, "EasyWatchButton")) {
      Enter(view, Stage::Watching);
      return Move::Tap(*WhereIn(view, *watch), *watch);
    }
    // The rows fade in after the window opens.
    if (!open_.Stood(view, true, kRowsSettle)) return std::nullopt;
  }
  auto close = PressButton(view, "CollectionCloseButton");
  if (!close) return std::nullopt;  // not yet where it can be pressed
  Enter(view, Stage::Media);
  boughtInStage_ = false;
  return close;
}

// The viewer plays to its end and hides by itself; then the window is back.
std::optional<Move> CollectionRoad::Watching(View& view) {
  if (View::Showing("VideoShowCloseButton")) {
    if (!watchedThisVisit_) Say("a level video plays in the collection");
    watchedThisVisit_ = true;
    return std::nullopt;
  }
  if (watchedThisVisit_ && View::Showing("CollectionCloseButton")) {
    RunState().videoWatched = true;
    RecordRoadStep(kVideoStep);
    Enter(view, Stage::Collection);
    return std::nullopt;
  }
  GiveUp(view, Stage::Collection);
  return std::nullopt;
}

// The gallery's first piece is pressed (bought first, when it is not owned) until its viewer opens.
std::optional<Move> CollectionRoad::Media(View& view) {
  if (View::Showing("CollectionCloseButton")) return std::nullopt;  // still closing
  if (RunState().mediaOpened) {
    Enter(view, WholeRoadOfEpisodeOne() ? Stage::VideoTile : Stage::Finished);
    return std::nullopt;
  }
  if (View::Showing("ImageShowCloseButton") || View::Showing("VideoShowCloseButton")) {
    Enter(view, Stage::Viewing);
    viewerSince_ = view.time;
    return std::nullopt;
  }
  if (AnyDrawn(view.Seen(), "LoadingBar/DownloadProgress")) return std::nullopt;
  if (View::Showing(kFirstTile) && view.time - lastTilePress_ > 3) {
    lastTilePress_ = view.time;
    return PressButton(view, kFirstTile);
  }
  GiveUp(view, Stage::Finished);
  return std::nullopt;
}

// The opened piece is looked at (on the whole road for a moment), then its viewer closed.
std::optional<Move> CollectionRoad::Viewing(View& view) {
  const bool whole = WholeRoadOfEpisodeOne();
  Done& done = RunState();
  if (!done.mediaOpened) Say("a gallery piece opens full screen");
  done.mediaOpened = true;
  RecordRoadStep(kMediaStep);
  if (whole && view.time - viewerSince_ < kViewerDwell) return std::nullopt;
  Enter(view, whole ? Stage::VideoTile : Stage::Finished);
  videoTilePressed_ = false;
  if (View::Showing("ImageShowCloseButton")) return PressButton(view, "ImageShowCloseButton");
  return std::nullopt;
}

std::optional<Move> CollectionRoad::HardGames(View& view) {
  Done& done = RunState();
  // The game is loading: the menu is about to be left.
  if (!pendingHard_.empty()) return std::nullopt;
  if (!View::Showing("CollectionCloseButton")) {
    if (view.time - waitSince_ > kRoadPatience) Enter(view, Stage::Collection);
    return std::nullopt;
  }
  const char* area = NextHardArea();
  if (!area) {
    Enter(view, Stage::Collection);
    return std::nullopt;
  }
  const bool selected = Selected(view.Seen(), area);
  if (!selected_.Stood(view, selected, kRowsSettle)) {
    if (selected) return std::nullopt;  // its rows fade in
    if (view.time - waitSince_ < 0.5) return std::nullopt;
    waitSince_ = view.time;
    return PressButton(view, std::string("Collection") + area + "Button", 1);
  }
  // A hard level of the area won already (a run before this one): the area is done.
  if (RowOffering(view, "HardWatchButton")) {
    Say(std::string("a hard game of ") + area + " is won already");
    done.hardGames.insert(area);
    selected_.Forget();
    return std::nullopt;
  }
  if (auto row = RowOffering(view, "HardPlayButton")) {
    done.hardGames.insert(area);
    pendingHard_ = area;
    Say(std::string("starts the hard game of ") + row->substr(0, row->find('/')) + " in " + area);
    Move move = Move::Tap(*WhereIn(view, *row), *row);
    move.pauseAfter = 2;
    return move;
  }
  Say(std::string("no hard game to start in ") + area);
  done.hardSkipped.insert(area);
  selected_.Forget();
  return std::nullopt;
}

std::optional<Move> CollectionRoad::Energy(View& view) {
  Done& done = RunState();
  auto back = [&] {
    Enter(view, Stage::HardGames);
    selected_.Forget();
  };
  if (View::Showing("BuyButton")) return PressButton(view, "BuyButton", 2);
  if (View::Showing("OkButton")) return PressButton(view, "OkButton");
  if (View::Showing("RefillEnergyButton")) {
    if (!refillPressed_) {
      refillPressed_ = true;
      return PressButton(view, "RefillEnergyButton", 1);
    }
    ++done.energyRefills;
    Say("energy is refilled for the hard games");
    back();
    return PressButton(view, "EnergyPopupCloseButton", 1);
  }
  if (view.time - waitSince_ > kRoadPatience) {
    SayWarning("the energy popup never came; the hard games go on");
    back();
  }
  return std::nullopt;
}

std::optional<Move> CollectionRoad::VideoTile(View& view) {
  Done& done = RunState();
  auto finish = [&] {
    Enter(view, Stage::Finished);
    return std::nullopt;
  };
  if (View::Showing("VideoShowCloseButton")) {
    // It plays to its end and hides by itself.
    if (!done.videoTileOpened) Say("the gallery's video piece plays");
    done.videoTileOpened = true;
    RecordRoadStep(kVideoTileStep);
    return std::nullopt;
  }
  if (done.videoTileOpened) return finish();
  if (View::Showing("ImageShowCloseButton")) return PressButton(view, "ImageShowCloseButton");
  // Not owned: the piece is left for another day.
  if (View::Showing("BuyButton")) {
    Say("the gallery's video piece is not owned");
    Enter(view, Stage::Finished);
    return PressButton(view, "CancelButton");
  }
  if (AnyDrawn(view.Seen(), "LoadingBar/DownloadProgress")) return std::nullopt;
  if (!videoTilePressed_ && View::Showing(kVideoTile)) {
    videoTilePressed_ = true;
    waitSince_ = view.time;
    return PressButton(view, kVideoTile);
  }
  if (view.time - waitSince_ > (videoTilePressed_ ? 5 : kRoadPatience)) return finish();
  return std::nullopt;
}

}  // namespace tickle::autoplay
