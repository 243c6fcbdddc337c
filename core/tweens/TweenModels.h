#pragma once
// The tween models: one per kind of interface property. Each builds its one tween when it is
// made, from the values given (the tween always runs from the model's start value, whatever the
// property holds), and kills it when it ends. A model whose element was destroyed writes
// nothing: its tween ended with the element. Float tests are exact; vector tests use the
// engine's vector equality.
//
// Every change of a start or end value sets the tween back to its beginning and leaves it
// playing or paused as it was; callers that want the change to show at once play it afterwards.

#include <memory>

#include "core/tweens/ITweenModel.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace tickle {

// What every model shares: its tween and its started event. A model's tween is tied to the
// element it drives (it ends when the element is destroyed, so its setter never meets a
// destroyed element) and is killed with the model.
class TweenModelCore : public ITweenModel, public engine::Object {
 public:
  ~TweenModelCore() override { tweener.Kill(); }
  engine::Event<>& OnTweenModelStarted() override { return onTweenModelStarted; }
  void InvokeStartedEvent() override { onTweenModelStarted.Fire(); }
  engine::Tween GetTweener() override { return tweener; }
  // Sets the tween's ease.
  void ChangeEaseType(engine::Ease ease) { tweener.SetEase(ease); }

 protected:
  engine::Tween tweener;
  engine::Event<> onTweenModelStarted;
};

// Alpha of a graphic's colour, written with the red, green and blue the graphic had when the
// model was made; not written during a run while the graphic is disabled.
class GraphicAlphaChannelTweenModel : public TweenModelCore {
 public:
  GraphicAlphaChannelTweenModel(engine::Graphic& graphic, float targetAlphaValue, float startAlphaValue,
                                float duration, engine::Ease ease = engine::Ease::Unset);
  void SetStartState() override;
  bool IsObjectReachedTargetDestination() override;
  // Nothing when the value is the one held.
  void ChangeStartValue(float newStartAlphaValue);
  void ChangeEndValue(float newTargetAlphaValue);
  float TargetAlphaValue() const { return targetAlphaValue; }
  float StartAlphaValue() const { return startAlphaValue; }

 private:
  struct State {
    engine::Ref<engine::Graphic> graphic;
    engine::Color tempColor;
  };
  std::shared_ptr<State> state;
  engine::Tweener<float> tween;
  float targetAlphaValue, startAlphaValue;
};

// Alpha of a canvas group.
class GroupAlphaChannelTweenModel : public TweenModelCore {
 public:
  GroupAlphaChannelTweenModel(engine::CanvasGroup& group, float targetAlphaValue, float startAlphaValue,
                              float duration);
  void SetStartState() override;
  bool IsObjectReachedTargetDestination() override;
  void ChangeStartValue(float newStartAlphaValue);
  void ChangeEndValue(float newTargetAlphaValue);

 private:
  engine::Ref<engine::CanvasGroup> group;
  engine::Tweener<float> tween;
  float targetAlphaValue, startAlphaValue;
};

// Spacing of a horizontal or vertical layout group; not written during a run while the group
// is disabled.
class GroupSpacingTweenModel : public TweenModelCore {
 public:
  GroupSpacingTweenModel(engine::HorizontalOrVerticalLayoutGroup& layoutGroup, float targetSpacingValue,
                         float startSpacingValue, float duration, engine::Ease ease = engine::Ease::Unset);
  void SetStartState() override;
  bool IsObjectReachedTargetDestination() override;
  void ChangeEndValue(float newTargetSpacingValue);

 private:
  engine::Ref<engine::HorizontalOrVerticalLayoutGroup> layoutGroup;
  engine::Tweener<float> tween;
  float targetSpacingValue, startSpacingValue;
};

// A whole number shown as the whole text of a text component (plain decimal digits). Values
// are computed in floats and rounded half to even.
class IncreaseNumbersTweenModel : public TweenModelCore {
 public:
  IncreaseNumbersTweenModel(engine::Text& textComponent, int targetNumber, int startNumber, float duration);
  void SetStartState() override;
  // True once the target has been shown.
  bool IsObjectReachedTargetDestination() override;
  void ChangeStartValue(int newStartNumber);
  void ChangeEndValue(int newTargetNumber);
  int TempNumber() const { return state->tempNumber; }

 private:
  struct State {
    engine::Ref<engine::Text> textComponent;
    int tempNumber = 0;
  };
  std::shared_ptr<State> state;
  engine::Tweener<int> tween;
  int targetNumber, startNumber;
};

// World Euler angles of a transform, each angle on its own (no wrapping).
class RotationTweenModel : public TweenModelCore {
 public:
  RotationTweenModel(engine::RectTransform& rectTransform, engine::Vector3 targetRotation,
                     engine::Vector3 startRotation, float duration, engine::Ease ease = engine::Ease::Unset);
  void SetStartState() override;
  bool IsObjectReachedTargetDestination() override;
  // Start, target and `newSpeed` (a duration in seconds) at once; the stored duration stays.
  void ChangeSpeed(float newSpeed);
  // Two components, the third set to 0; the duration goes back to the one given at construction.
  void ChangeStartValue(engine::Vector2 newStartRotation);
  void ChangeEndValue(engine::Vector2 newTargetRotation);

 private:
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Tweener<engine::Vector3> tween;
  engine::Vector3 targetRotation, startRotation;
  float duration;
};

// Local scale of a transform.
class ScaleTweenModel : public TweenModelCore {
 public:
  ScaleTweenModel(engine::RectTransform& rectTransform, engine::Vector3 targetScale,
                  engine::Vector3 startScale, float duration, engine::Ease ease = engine::Ease::Unset);
  void SetStartState() override;
  bool IsObjectReachedTargetDestination() override;

 private:
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Vector3 targetScale, startScale;
};

// Offset of a rectangle's upper-right corner from its anchors.
class OffsetMaxTweenModel : public TweenModelCore {
 public:
  OffsetMaxTweenModel(engine::RectTransform& rectTransform, engine::Vector2 targetOffsetMax,
                      engine::Vector2 startOffsetMax, float duration);
  void SetStartState() override;
  bool IsObjectReachedTargetDestination() override;

 private:
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Vector2 targetOffsetMax, startOffsetMax;
};

// Offset of a rectangle's lower-left corner from its anchors.
class OffsetMinTweenModel : public TweenModelCore {
 public:
  OffsetMinTweenModel(engine::RectTransform& rectTransform, engine::Vector2 targetOffsetMin,
                      engine::Vector2 startOffsetMin, float duration);
  void SetStartState() override;
  bool IsObjectReachedTargetDestination() override;

 private:
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Vector2 targetOffsetMin, startOffsetMin;
};

// A gap that changes nothing.
class PauseTweenModel : public TweenModelCore {
 public:
  explicit PauseTweenModel(float duration);
  void SetStartState() override {}
  // True while the pause is not running.
  bool IsObjectReachedTargetDestination() override { return !tweener.IsPlaying(); }
};

// Fill amount of an image.
class FillAmountTweenModel : public TweenModelCore {
 public:
  FillAmountTweenModel(engine::Image& image, float targetFillAmount, float startFillAmount, float duration);
  // Restores the tween's start value when a smooth change moved it, then fill := start amount.
  void SetStartState() override;
  bool IsObjectReachedTargetDestination() override;
  void ChangeStartValue(float newStartFillAmount);
  void ChangeEndValue(float newTargetFillAmount);
  // The next run moves the bar on from the last target to `newTargetFillAmount`.
  void ChangeEndValueSmooth(float newTargetFillAmount);
  void ChangeSpeed(float newSpeed);
  void ResetStartValue();

 private:
  engine::Ref<engine::Image> image;
  engine::Tweener<float> tween;
  float targetFillAmount, startFillAmount;
  bool isStartValueWasChanged = false;
};

// Anchored position of a rectangle.
class AnchoredPositionTweenModel : public TweenModelCore {
 public:
  AnchoredPositionTweenModel(engine::RectTransform& rectTransform, engine::Vector2 targetPosition,
                             engine::Vector2 startPosition, float duration,
                             engine::Ease ease = engine::Ease::Unset);
  void SetStartState() override;
  bool IsObjectReachedTargetDestination() override;
  // The duration goes back to the one given at construction.
  void ChangeStartValue(engine::Vector2 newStartPosition);
  void ChangeEndValue(engine::Vector2 newTargetPosition);
  void ChangeSpeed(float newSpeed);

 private:
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Tweener<engine::Vector2> tween;
  engine::Vector2 targetPosition, startPosition;
  float duration;
};

// Width part of a rectangle's size relative to its anchors, written as (width, 0).
class WidthTweenModel : public TweenModelCore {
 public:
  WidthTweenModel(engine::RectTransform& rectTransform, float targetWidth, float startWidth, float duration);
  void SetStartState() override;
  bool IsObjectReachedTargetDestination() override;

 private:
  struct State {
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Vector2 tempSizeDelta;
  };
  std::shared_ptr<State> state;
  float targetWidth, startWidth;
};

}  // namespace tickle
