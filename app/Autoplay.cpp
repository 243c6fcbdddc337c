#include "app/Autoplay.h"

#include <cstdio>

#include "engine/Engine.h"
#include "engine/base/Debug.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "online/services/ServiceClients.h"
#include "services/ads/AdService.h"

namespace tickle {

namespace {
constexpr int kFinger = 7;
// How often the screen is looked at between moves for the road's screens (a look draws it).
constexpr double kWatchSeconds = 0.25;
}  // namespace

void Autoplay::Watch(bool moving) {
  const auto& seen = view.Seen();
  belongings_.Note(seen, scene);
  if (!screens_) return;
  for (const auto& name : screens_->Look(seen, scene, engine::Time().unscaledTime, moving))
    if (report) {
      std::printf("tickle: autoplay screen %s\n", name.c_str());
      std::fflush(stdout);
    }
  for (; screenErrors_ < screens_->errors().size(); ++screenErrors_)
    engine::Debug::LogError("autoplay: " + screens_->errors()[screenErrors_]);
}

void Autoplay::SayRoadEnd() {
  if (endSaid_) return;
  endSaid_ = true;
  view.Forget();
  Watch(true);
  std::printf("tickle: autoplay road end shows: %s\n", belongings_.ToJson().c_str());
  std::fflush(stdout);
}

void Autoplay::Awake() {
  engine::DontDestroyOnLoad(gameObject());
  autoplay::ResetRoad();
}

void Autoplay::Update() {
  if (autoplay::RoadEnded()) {
    // A touch under way when the road ended is let go; nothing more is touched.
    if (move) engine::Input::PointerUp(kFinger, move->path.back());
    move.reset();
    SayRoadEnd();
    return;
  }
  const double dt = engine::UnscaledDeltaTime();
  const std::string& active = engine::Scenes().GetActiveScene().name();
  if (!player || active != scene) {
    if (move) engine::Input::PointerCancel(kFinger);
    scene = active;
    player = autoplay::MakeScenePlayer(scene);
    view = {};
    move.reset();
    cooldown = 0;
  }
  view.time += dt;
  if (!roadScreens.empty() && !screens_) screens_.emplace(roadScreens);
  // Between the player's own looks the screen is still looked at now and then, for what the road
  // passes while the player waits.
  const bool due = screens_ && engine::Time().unscaledTime >= nextWatch_;
  auto watch = [&](bool moving) {
    nextWatch_ = engine::Time().unscaledTime + kWatchSeconds;
    Watch(moving);
  };
  if (move) {
    if (due) view.Forget(), watch(false);
    if (step < move->path.size()) {
      engine::Input::PointerMove(kFinger, move->path[step++]);
    } else {
      engine::Input::PointerUp(kFinger, move->path.back());
      cooldown = move->pauseAfter;
      move.reset();
    }
    return;
  }
  if (cooldown > 0) {
    cooldown -= dt;
    if (due) view.Forget(), watch(false);
    return;
  }
  view.Forget();
  std::optional<autoplay::Move> next;
  if (auto ads = ServiceClients::Ads(); ads && ads->IsShowingAd()) {
    // An ad runs over the game to its end; then its close button is pressed where it is drawn.
    if (auto at = view.Where("AdCloseButton")) next = autoplay::Move::Tap(*at, "AdCloseButton");
  } else {
    next = player->Next(view);
  }
  if (autoplay::RoadEnded()) return SayRoadEnd();
  const bool moving = next && !next->path.empty();
  // The player's own look is used again at no cost; a touch is always looked at.
  if (moving || (screens_ && (view.Looked() || due))) watch(moving);
  if (!moving) return;
  move = std::move(next);
  step = 1;
  const engine::Vector2 at = move->path.front();
  if (report) {
    std::printf("tickle: autoplay %s %s at (%.0f, %.0f) in frame %lld\n", move->verb.c_str(),
                move->what.c_str(), at.x, at.y, static_cast<long long>(engine::FrameCount()));
    std::fflush(stdout);
  }
  engine::Input::PointerDown(kFinger, at);
}

}  // namespace tickle
