#pragma once
// The full-screen overlap layer that catches pointer events while the game waits, switched by a
// hold count (only the wait circle moves it).

#include "engine/scene/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

namespace tickle {

class OverlapScreenController : public engine::Component {
 public:
  // Editor settings.
  engine::Ref<engine::CanvasGroup> overlapScreenCanvasGroup;
  engine::Ref<engine::GraphicRaycaster> overlapScreenRaycaster;

  // Logs a missing part.
  void Start() override;

  // The first hold switches the layer on.
  void ShowOverlapScreen();
  // The last release switches it off; a release at 0 is logged and ignored.
  void HideOverlapScreen();

  int GlobalLock() const { return globalLock; }

 private:
  int globalLock = 0;
};

}  // namespace tickle
