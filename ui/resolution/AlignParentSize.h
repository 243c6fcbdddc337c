#pragma once
// Keeps its rectangle's size proportional to its parent's: each fixed step, when the parent's size
// has changed, its own size is multiplied by the same factor per axis.

#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace tickle {

class AlignParentSize : public engine::Component {
 public:
  void Start() override;
  void FixedUpdate() override;

 private:
  engine::Ref<engine::RectTransform> parentRect;
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Vector2 parentSize;
  bool ready_ = false;
};

}  // namespace tickle
