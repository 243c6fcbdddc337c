#pragma once
// --autoplay: a scripted player that plays the main road through the real input, as a person
// would: it looks at what the screen shows (the renderer's record of the last frame, or a
// picture drawn offscreen when no window draws one) and presses the buttons there, at the centre
// of where they are drawn. A button that is not drawn where it can be pressed is not pressed, so
// a broken screen stops the road. So far the road accepts the privacy policy, opens the centred
// episode from the menu's home screen and plays it.

#include <string>

#include "engine/base/Math.h"
#include "engine/render/DrawRecord.h"
#include "engine/scene/Component.h"

namespace tickle {

class Autoplay : public engine::Component {
 public:
  // Prints each press on stdout (--report).
  bool report = false;

  void Awake() override;
  void Update() override;

 private:
  // What the player sees now.
  engine::DrawRecord Look() const;

  // The finger that is down, until its release in the next frame.
  bool pressing = false;
  engine::Vector2 pressedAt{};
  // Seconds until the next look (the screen answers first).
  double cooldown = 0;
  // The button last said to be missing from the screen (said once).
  std::string missing;
};

}  // namespace tickle
