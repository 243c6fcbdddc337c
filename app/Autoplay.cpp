#include "app/Autoplay.h"

#include <cstdio>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"

namespace tickle {

namespace {
constexpr int kFinger = 7;
}  // namespace

void Autoplay::Awake() {
  engine::DontDestroyOnLoad(gameObject());
  autoplay::ResetRoad();
}

void Autoplay::Update() {
  if (autoplay::RoadEnded()) {
    // A touch under way when the road ended is let go; nothing more is touched.
    if (move) engine::Input::PointerUp(kFinger, move->path.back());
    move.reset();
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
  if (move) {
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
    return;
  }
  view.Forget();
  auto next = player->Next(view);
  if (!next || next->path.empty()) return;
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
