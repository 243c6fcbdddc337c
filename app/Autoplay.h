#pragma once
// --autoplay: a scripted player that plays the main road through the real input, as a person
// would: it looks at what the screen shows (the renderer's record of the last frame, or a
// picture drawn offscreen when no window draws one) and touches the places drawn there. What it
// does in a scene is that scene's player (app/autoplay); a button that is not drawn where it can
// be pressed is not pressed, so a broken screen stops the road.

#include <memory>
#include <string>

#include "app/autoplay/ScenePlayer.h"
#include "engine/scene/Component.h"

namespace tickle {

class Autoplay : public engine::Component {
 public:
  // Prints each move on stdout (--report).
  bool report = false;

  void Awake() override;
  void Update() override;

 private:
  // The active scene's player, made when the scene changes.
  std::string scene;
  std::unique_ptr<autoplay::ScenePlayer> player;
  autoplay::View view;
  // The move being played and how far (the index of the next point; past the end: release).
  std::optional<autoplay::Move> move;
  std::size_t step = 0;
  // Unscaled seconds until the next look (the screen answers first).
  double cooldown = 0;
};

}  // namespace tickle
