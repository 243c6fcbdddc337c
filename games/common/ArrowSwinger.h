#pragma once
// A pointing arrow that bobs towards a target: it travels between the target and a point
// `swingHeight` behind it (against the way it points), rests briefly at the far end, and goes on
// until it is stopped. Scaled frame time, so a pause holds it.

#include <functional>

#include "core/signals/CustomSignal.h"
#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace tickle {

class ArrowSwingerView {
 public:
  ArrowSwingerView(engine::RectTransform* rect, engine::Image* image)
      : arrowRectTransform(rect), arrowImage(image) {}
  // Draws the arrow over its siblings.
  void SetArrowOverall() { arrowRectTransform->gameObject().SetAsLastSibling(); }
  void AnchoredPositionChangeHandler(engine::Vector2 p) { arrowRectTransform->SetAnchoredPosition(p); }
  void HeightChangeHandler(float h) {
    arrowRectTransform->SetSizeDelta({arrowRectTransform->sizeDelta().x, h});
  }
  void AngleChangeHandler(float a);
  void ArrowEnabledChangeHandler(bool b) { arrowImage->SetEnabled(b); }
  float GetArrowHeight() const { return arrowRectTransform->rect().height; }

 private:
  engine::RectTransform* arrowRectTransform;
  engine::Image* arrowImage;
};

class ArrowSwingerModel {
 public:
  engine::Vector2 arrowAnchoredPosition() const { return _arrowAnchoredPosition; }
  void SetArrowAnchoredPosition(engine::Vector2 p);
  float arrowAngle() const { return _arrowAngle; }
  void SetArrowAngle(float a);
  void SetArrowImageEnabled(bool enabled) {
    if (OnArrowImageEnabledChanged) OnArrowImageEnabledChanged(enabled);
  }
  // The arrow image points downwards at rotation 0.
  void SetArrowDirection(float angleDirection) { SetArrowAngle(angleDirection + 90); }
  void ChangeArrowHorizontalPosition(float x);
  void ChangeArrowVerticalPosition(float y);

  engine::Vector2 arrowUpPosition, arrowDownPosition, arrowTempPosition;
  std::function<void(engine::Vector2)> OnArrowPositionChanged;
  std::function<void(float)> OnArrowHeightChanged, OnArrowAngleChanged;
  std::function<void(bool)> OnArrowImageEnabledChanged;

 private:
  engine::Vector2 _arrowAnchoredPosition{NAN, NAN};
  float _arrowAngle = NAN;
};

class ArrowSwingerController : public engine::Object,
                               public engine::IInjectable,
                               public engine::IInitializable {
 public:
  ArrowSwingerController(ArrowSwingerModel* model, ArrowSwingerView* view) : model(model), view(view) {}
  // "OnGameEnded".
  void Inject(const engine::Resolver& r) override;
  void Initialize() override;

  // Logged and ignored while swinging: a new target needs a stop first.
  void StartSwiningArrow(engine::Vector2 targetAnchoredPosition, float swingHeight, float directionAngle,
                         float swiningSpeed, float intermediateTimer);
  void StopSwiningArrow();
  bool IsArrowStarted() const { return isArrowStarted; }

 private:
  engine::Routine Swing(engine::Vector2 target, float direction, float height, float speed, float rest);
  engine::Routine MoveTo(engine::Vector2 to, float speed);

  engine::RoutineHandle swingingArrowCoroutine;
  bool isArrowStarted = false;
  ArrowSwingerModel* model;
  ArrowSwingerView* view;
  CustomSignal* OnGameEnded = nullptr;
  engine::Subscription ended_;
};

}  // namespace tickle
