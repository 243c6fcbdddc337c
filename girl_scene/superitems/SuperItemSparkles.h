#pragma once
// The sparkles round a lit super-item button, drawn with the engine's sprites and tweens: small
// stars on a ring about the button, each growing and fading in a loop of its own length. They
// twinkle while emitting and while their object is active (the areas screen switches the object
// on while it shows; the button's lighting switches the emission).

#include <vector>

#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

namespace tickle {

class SuperItemSparkles : public engine::Component {
 public:
  // The sparkles, each at its place on the ring; hidden (scale 0) while nothing twinkles.
  std::vector<engine::Ref<engine::Image>> sparkles;

  // On: every sparkle starts its loop; off: each ends its round and stays hidden.
  void SetEmitting(bool emitting);
  bool IsEmitting() const { return emitting_; }

 private:
  void Twinkle(std::size_t index);

  std::vector<engine::Tweener<float>> loops_;
  bool emitting_ = false;
};

// Adds the sparkles' object to `button` of `size` (first among its children, under its caption),
// inactive and not emitting.
SuperItemSparkles& AddSuperItemSparkles(engine::RectTransform& button, engine::Vector2 size);

}  // namespace tickle
