#pragma once
// --autoplay: a scripted player that plays the main road through the real input, as a person
// would: it looks at what the screen shows (the renderer's record of the last frame, or a
// picture drawn offscreen when no window draws one) and touches the places drawn there. What it
// does in a scene is that scene's player (app/autoplay); a button that is not drawn where it can
// be pressed is not pressed, so a broken screen stops the road. At each move it notes what the
// screen draws of the player's belongings, and with --road-screens it also looks four times a second
// between moves for the screens the road passes (app/RoadScreens.h); when the road ends it prints
// the belongings as last drawn: "tickle: autoplay road end shows: {json}".

#include <memory>
#include <string>

#include "app/RoadScreens.h"
#include "app/autoplay/ScenePlayer.h"
#include "engine/scene/Component.h"

namespace tickle {

class Autoplay : public engine::Component {
 public:
  // Prints each move on stdout (--report).
  bool report = false;
  // --road-screens: the folder (made) where each screen the road meets is written once.
  std::filesystem::path roadScreens;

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

  // Looks at the screen for its screens and the belongings it draws; `moving`: before a touch.
  void Watch(bool moving);
  // The road's end: the belongings as last drawn, on stdout (once).
  void SayRoadEnd();
  double nextWatch_ = 0;  // unscaled time of the next look between moves
  ShownBelongings belongings_;
  std::optional<RoadScreens> screens_;
  std::size_t screenErrors_ = 0;
  bool endSaid_ = false;
};

}  // namespace tickle
