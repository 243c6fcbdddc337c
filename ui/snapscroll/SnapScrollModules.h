#pragma once
// The optional modules of a carousel, each attached by SnapScrollBuilder to one controller event.

#include "engine/routine/Routine.h"
#include "engine/ui/RectTransform.h"
#include "ui/snapscroll/SnapScrollModel.h"

namespace tickle {

// Glides the content toward the nearest tile at 500 units per second (each frame the snap check
// passes).
class SnapScrollMagnetizeModule {
 public:
  static constexpr float magnitizeSpeed = 500;
  explicit SnapScrollMagnetizeModule(SnapScrollModel* model) : model(model) {}
  void MagnetizeClosestLayoutElement();

 private:
  SnapScrollModel* model;
};

// Grows tiles near the pivot toward SizeScaleModifier times their size, at 300 units per second.
class SnapScrollResizeModule {
 public:
  static constexpr float upsizeSpeed = 300;
  explicit SnapScrollResizeModule(SnapScrollModel* model) : model(model) {}
  void ResizeLayoutElementsByDistance();

 private:
  SnapScrollModel* model;
};

// Glides the content to a tapped tile at 1500 units per second; a drag that begins meanwhile
// ends the glide.
class SnapScrollManualMovingModule {
 public:
  static constexpr float manualMovingSpeed = 1500;
  explicit SnapScrollManualMovingModule(SnapScrollModel* model) : model(model) {}
  ~SnapScrollManualMovingModule();
  void ManualMovingToLayoutElement(int index);

 private:
  static engine::Routine MoveToTarget(SnapScrollModel* model, float target);
  SnapScrollModel* model;
  engine::RoutineHandle glide_;
};

// Fades tiles by their closeness to the pivot.
class SnapScrollAlphaChangerModule {
 public:
  explicit SnapScrollAlphaChangerModule(SnapScrollModel* model) : model(model) {}
  void ChangeLayoutElementsAlphaByDistance();

 private:
  SnapScrollModel* model;
};

// Shows only the nearest tile's content.
class SnapScrollGraphicsDisablerModule {
 public:
  explicit SnapScrollGraphicsDisablerModule(SnapScrollModel* model) : model(model) {}
  void DisableNonVisibleGraphicsInLayoutElements();

 private:
  SnapScrollModel* model;
};

// Shows only tiles inside the visible window (the scroll view's rectangle), whenever the content
// moved.
class SnapScrollDisablerModule {
 public:
  SnapScrollDisablerModule(SnapScrollModel* model, engine::RectTransform* scrollRectTransform)
      : model(model), scrollRectTransform(scrollRectTransform) {}
  void DisableFarDistanceLayoutElements();

 private:
  SnapScrollModel* model;
  engine::Ref<engine::RectTransform> scrollRectTransform;
};

}  // namespace tickle
