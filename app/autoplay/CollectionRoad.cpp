#include "app/autoplay/CollectionRoad.h"

#include "core/logging/CustomLogger.h"

namespace tickle::autoplay {

namespace {

CollectionRoad::Done& RunState() {
  static CollectionRoad::Done done;
  return done;
}

// How long the road waits for a window, a viewer or a download before it gives the screen back.
constexpr double kPatience = 20;

// Something of `pathPart` is drawn fully (the download bar's progress, for one).
bool Drawn(const engine::DrawRecord& seen, const std::string& pathPart) {
  for (const auto& g : seen.graphics)
    if (g.drawn && g.alpha > 0.5f && g.path.find(pathPart) != std::string::npos) return true;
  return false;
}
// The girl screen's progress shows a won level ("0/16" before any).
bool EpisodeHasAWin(const engine::DrawRecord& seen) {
  for (const auto& g : seen.graphics)
    if (g.kind == engine::DrawnGraphic::Kind::Text && g.drawn &&
        g.path.find("InfoEpisodeProgressText") != std::string::npos)
      return !g.shown.empty() && g.shown.rfind("0/", 0) != 0;
  return false;
}

// A press on a tile is given this long to answer (a popup, or the viewer after the download).
constexpr double kTileAnswerSeconds = 3;
constexpr const char* kFirstTile = "MediaElement1";

// The first row whose easy video is open shows its watch button.
const char* kWatchButtons[] = {"EasyWatchButton"};

}  // namespace

const CollectionRoad::Done& CollectionRoad::RunDone() { return RunState(); }
void CollectionRoad::Reset() { RunState() = {}; }

std::optional<Move> CollectionRoad::Press(View& view, const char* name) {
  auto at = view.Where(name);
  return at ? std::optional<Move>(Move::Tap(*at, name)) : std::nullopt;
}

bool CollectionRoad::Owns(View& view) {
  if (stage_ == Stage::Finished) return false;
  if (stage_ != Stage::Idle) return true;
  // A girl screen with its collection button: the visit starts.
  const Done& done = RunState();
  // Only an open episode's screen: a closed one's collection only answers with its notice.
  if (!View::Showing("CollectionButton") || !View::Showing("PlayEpisodeButton") ||
      View::Showing("OkButton") || View::Showing("YesButton"))
    return false;
  // The visit follows a won game, whose level video the collection then holds.
  if (!EpisodeHasAWin(view.Seen())) return false;
  if (done.collectionBought && done.videoWatched && done.mediaOpened) {
    stage_ = Stage::Finished;
    return false;
  }
  stage_ = Stage::Collection;
  waitSince_ = view.time;
  return true;
}

std::optional<Move> CollectionRoad::Next(View& view) {
  Done& done = RunState();
  auto giveUp = [&](Stage next) {
    if (view.time - waitSince_ < kPatience) return false;
    CustomLogger::LogWarning("Autoplay", "the collection road waited in vain and goes on");
    stage_ = next;
    waitSince_ = view.time;
    return true;
  };
  // The road's own popups: the collection's price, the purchases, their messages.
  if (View::Showing("YesButton")) return Press(view, "YesButton");
  if (View::Showing("BuyButton")) {
    // A second buy popup in a stage is the shortage of the currency: declined, the stage is given up.
    if (boughtInStage_) {
      CustomLogger::LogMessage("Autoplay", "too few coins or crystals for the collection road's purchase");
      boughtInStage_ = false;
      stage_ = stage_ == Stage::Collection ? Stage::Media : Stage::Finished;
      waitSince_ = view.time;
      return Press(view, "CancelButton");
    }
    boughtInStage_ = true;
    return Press(view, "BuyButton");
  }
  if (View::Showing("OkButton")) {
    if (stage_ == Stage::Collection && boughtInStage_) done.collectionBought = true;
    boughtInStage_ = false;
    return Press(view, "OkButton");
  }
  switch (stage_) {
    case Stage::Collection: {
      if (View::Showing("CollectionCloseButton")) {
        done.collectionBought = true;
        if (!watchedThisVisit_ && !done.videoWatched)
          for (const char* watch : kWatchButtons)
            if (View::Showing(watch)) {
              stage_ = Stage::Watching;
              waitSince_ = view.time;
              return Press(view, watch);
            }
        stage_ = Stage::Media;
        boughtInStage_ = false;
        waitSince_ = view.time;
        return Press(view, "CollectionCloseButton");
      }
      if (View::Showing("CollectionButton")) return Press(view, "CollectionButton");
      if (giveUp(Stage::Media)) return std::nullopt;
      return std::nullopt;
    }
    case Stage::Watching:
      // The viewer plays to its end and hides by itself; then the window is back.
      if (View::Showing("VideoShowCloseButton")) {
        if (!watchedThisVisit_) CustomLogger::LogMessage("Autoplay", "a level video plays in the collection");
        watchedThisVisit_ = true;
        return std::nullopt;
      }
      if (watchedThisVisit_ && View::Showing("CollectionCloseButton")) {
        done.videoWatched = true;
        stage_ = Stage::Collection;
        return std::nullopt;
      }
      giveUp(Stage::Collection);
      return std::nullopt;
    case Stage::Media:
      if (View::Showing("CollectionCloseButton")) return std::nullopt;  // still closing
      if (done.mediaOpened) {
        stage_ = Stage::Finished;
        return std::nullopt;
      }
      if (View::Showing("ImageShowCloseButton") || View::Showing("VideoShowCloseButton")) {
        stage_ = Stage::Viewing;
        return std::nullopt;
      }
      if (Drawn(view.Seen(), "LoadingBar/DownloadProgress")) return std::nullopt;
      if (View::Showing(kFirstTile) && view.time - lastTilePress_ > kTileAnswerSeconds) {
        lastTilePress_ = view.time;
        return Press(view, kFirstTile);
      }
      giveUp(Stage::Finished);
      return std::nullopt;
    case Stage::Viewing:
      done.mediaOpened = true;
      CustomLogger::LogMessage("Autoplay", "a gallery piece opens full screen");
      stage_ = Stage::Finished;
      if (View::Showing("ImageShowCloseButton")) return Press(view, "ImageShowCloseButton");
      return std::nullopt;
    case Stage::Idle:
    case Stage::Finished:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace tickle::autoplay
