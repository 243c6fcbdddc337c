/*
 * Builds the tweens that drive interface properties and keeps each model's stored start and target
 * values in step with its tween. A constructor gives the tween a getter for the start value and a
 * setter for the property, then leaves a handle in `tweener`, through which the base class hands
 * the tween out and kills it. Models that can be retuned also hold a typed handle in `tween`, and
 * a changed value goes both to that tween and to the stored member. SetStartState writes the
 * property directly, not through the tween, so it shows without a running tween.
 */
#include "core/tweens/TweenModels.h"

#include <string>

namespace tickle {

using engine::Vector2;
using engine::Vector3;

// ---- graphic alpha ----

GraphicAlphaChannelTweenModel::GraphicAlphaChannelTweenModel(engine::Graphic& graphic, float targetAlphaValue,
                                                             float startAlphaValue, float duration,
                                                             engine::Ease ease)
    : state(std::make_shared<State>(State{&graphic, graphic.color()})),
      targetAlphaValue(targetAlphaValue),
      startAlphaValue(startAlphaValue) {
  // The getter captures the constructor parameter, not the member that the parameter hides, so it
  // returns the first start value for good. Assigning the member later doesn't reach the tween,
  // which is why ChangeStartValue has to pass the new value on as well.
  tween = engine::CreateLinkedTween<float>(
      graphic, [startAlphaValue] { return startAlphaValue; },
      [s = state, g = &graphic](float x) {
        // Steps that fall while the graphic is disabled are dropped, not caught up later. If the
        // last step is one of them, the tween is over but the graphic keeps its old alpha and the
        // reached test stays false.
        if (!g->enabled()) return;
        // Only the alpha of the stored colour changes, so a red, green or blue set on the graphic
        // after construction is overwritten by the next write.
        s->tempColor.a = x;
        g->SetColor(s->tempColor);
      },
      targetAlphaValue, duration);
  tween.SetEase(ease);
  // The base destructor and GetTweener know only this handle; without it the tween wouldn't be
  // killed with the model.
  tweener = tween;
}

void GraphicAlphaChannelTweenModel::SetStartState() {
  state->tempColor.a = startAlphaValue;
  // The model may outlive its graphic, so the pointer is tested here. Unlike the setter, this
  // write doesn't look at enabled(), so a disabled graphic gets its start alpha too.
  if (auto* g = state->graphic.Get()) g->SetColor(state->tempColor);
}

bool GraphicAlphaChannelTweenModel::IsObjectReachedTargetDestination() {
  auto* g = state->graphic.Get();
  return g && g->color().a == targetAlphaValue;
}

void GraphicAlphaChannelTweenModel::ChangeStartValue(float newStartAlphaValue) {
  // Handing over an equal value would still set the tween back to its beginning. Returning early
  // lets a caller repeat the held value without disturbing a run in progress.
  if (newStartAlphaValue == startAlphaValue) return;
  tween.ChangeStartValue(newStartAlphaValue);
  startAlphaValue = newStartAlphaValue;
}

void GraphicAlphaChannelTweenModel::ChangeEndValue(float newTargetAlphaValue) {
  if (newTargetAlphaValue == targetAlphaValue) return;
  tween.ChangeEndValue(newTargetAlphaValue);
  targetAlphaValue = newTargetAlphaValue;
}

// ---- canvas group alpha ----

GroupAlphaChannelTweenModel::GroupAlphaChannelTweenModel(engine::CanvasGroup& group, float targetAlphaValue,
                                                         float startAlphaValue, float duration)
    : group(&group), targetAlphaValue(targetAlphaValue), startAlphaValue(startAlphaValue) {
  tween = engine::CreateLinkedTween<float>(
      group, [startAlphaValue] { return startAlphaValue; }, [g = &group](float x) { g->SetAlpha(x); },
      targetAlphaValue, duration);
  tweener = tween;
}

void GroupAlphaChannelTweenModel::SetStartState() {
  if (auto* g = group.Get()) g->SetAlpha(startAlphaValue);
}

bool GroupAlphaChannelTweenModel::IsObjectReachedTargetDestination() {
  auto* g = group.Get();
  return g && g->alpha() == targetAlphaValue;
}

void GroupAlphaChannelTweenModel::ChangeStartValue(float newStartAlphaValue) {
  // There is no test for an equal value here, unlike the graphic model: repeating the held value
  // also rewinds the tween.
  tween.ChangeStartValue(newStartAlphaValue);
  startAlphaValue = newStartAlphaValue;
}

void GroupAlphaChannelTweenModel::ChangeEndValue(float newTargetAlphaValue) {
  tween.ChangeEndValue(newTargetAlphaValue);
  targetAlphaValue = newTargetAlphaValue;
}

// ---- layout spacing ----

GroupSpacingTweenModel::GroupSpacingTweenModel(engine::HorizontalOrVerticalLayoutGroup& layoutGroup,
                                               float targetSpacingValue, float startSpacingValue,
                                               float duration, engine::Ease ease)
    : layoutGroup(&layoutGroup),
      targetSpacingValue(targetSpacingValue),
      startSpacingValue(startSpacingValue) {
  tween = engine::CreateLinkedTween<float>(
      layoutGroup, [startSpacingValue] { return startSpacingValue; },
      [g = &layoutGroup](float x) {
        // A skipped step leaves the spacing where it was. With a run from 0 to 20, a group
        // disabled at 12 and enabled again after the end stays at 12, and the reached test is
        // false.
        if (g->enabled()) g->SetSpacing(x);
      },
      targetSpacingValue, duration);
  tween.SetEase(ease);
  tweener = tween;
}

void GroupSpacingTweenModel::SetStartState() {
  if (auto* g = layoutGroup.Get()) g->SetSpacing(startSpacingValue);
}

bool GroupSpacingTweenModel::IsObjectReachedTargetDestination() {
  auto* g = layoutGroup.Get();
  return g && g->spacing() == targetSpacingValue;
}

void GroupSpacingTweenModel::ChangeEndValue(float newTargetSpacingValue) {
  tween.ChangeEndValue(newTargetSpacingValue);
  targetSpacingValue = newTargetSpacingValue;
}

// ---- counting number ----

IncreaseNumbersTweenModel::IncreaseNumbersTweenModel(engine::Text& textComponent, int targetNumber,
                                                     int startNumber, float duration)
    : state(std::make_shared<State>(State{&textComponent, startNumber})),
      targetNumber(targetNumber),
      startNumber(startNumber) {
  tween = engine::CreateLinkedTween<int>(
      textComponent, [startNumber] { return startNumber; },
      [s = state, t = &textComponent](int x) {
        // Recorded in the state shared with the model, so that the reached test can compare
        // numbers and needn't read the text back.
        s->tempNumber = x;
        t->SetText(std::to_string(x));
      },
      targetNumber, duration);
  tweener = tween;
}

void IncreaseNumbersTweenModel::SetStartState() {
  // Set even when the text component is gone, so the reached test turns false again unless start
  // and target are equal.
  state->tempNumber = startNumber;
  if (auto* t = state->textComponent.Get()) t->SetText(std::to_string(startNumber));
}

bool IncreaseNumbersTweenModel::IsObjectReachedTargetDestination() {
  // Looks at the last number written, not at the component. After a run from 0 to 50 it is true;
  // ChangeEndValue(80) makes it false until 80 is written.
  return state->tempNumber == targetNumber;
}

void IncreaseNumbersTweenModel::ChangeStartValue(int newStartNumber) {
  tween.ChangeStartValue(newStartNumber);
  startNumber = newStartNumber;
}

void IncreaseNumbersTweenModel::ChangeEndValue(int newTargetNumber) {
  tween.ChangeEndValue(newTargetNumber);
  targetNumber = newTargetNumber;
}

// ---- rotation ----

RotationTweenModel::RotationTweenModel(engine::RectTransform& rectTransform, Vector3 targetRotation,
                                       Vector3 startRotation, float duration, engine::Ease ease)
    : rectTransform(&rectTransform),
      targetRotation(targetRotation),
      startRotation(startRotation),
      duration(duration) {
  tween = engine::CreateLinkedTween<Vector3>(
      rectTransform, [startRotation] { return startRotation; },
      [rt = &rectTransform](Vector3 e) { rt->SetEulerAngles(e); }, targetRotation, duration);
  tween.SetEase(ease);
  tweener = tween;
}

void RotationTweenModel::SetStartState() {
  if (auto* rt = rectTransform.Get()) rt->SetEulerAngles(startRotation);
}

bool RotationTweenModel::IsObjectReachedTargetDestination() {
  auto* rt = rectTransform.Get();
  return rt && rt->eulerAngles() == targetRotation;
}

void RotationTweenModel::ChangeSpeed(float newSpeed) {
  // The stored `duration` is left alone, so the new time lasts only until the next change of a
  // start or end value. Built with 2 seconds, ChangeSpeed(0.5) gives 0.5, and a following
  // ChangeEndValue gives 2 again.
  tween.ChangeValues(startRotation, targetRotation, newSpeed);
}

void RotationTweenModel::ChangeStartValue(Vector2 newStartRotation) {
  // The member is widened first and then handed to the tween, so both hold the same three angles:
  // (10, 20) becomes (10, 20, 0), and a third angle given at construction is lost.
  startRotation = Vector3(newStartRotation.x, newStartRotation.y, 0);
  tween.ChangeStartValue(startRotation, duration);
}

void RotationTweenModel::ChangeEndValue(Vector2 newTargetRotation) {
  targetRotation = Vector3(newTargetRotation.x, newTargetRotation.y, 0);
  tween.ChangeEndValue(targetRotation, duration);
}

// ---- scale and offsets ----

ScaleTweenModel::ScaleTweenModel(engine::RectTransform& rectTransform, Vector3 targetScale,
                                 Vector3 startScale, float duration, engine::Ease ease)
    : rectTransform(&rectTransform), targetScale(targetScale), startScale(startScale) {
  // A local typed handle is enough, since start and target can't be changed after construction;
  // the base handle keeps access to the tween.
  auto tween = engine::CreateLinkedTween<Vector3>(
      rectTransform, [startScale] { return startScale; },
      [rt = &rectTransform](Vector3 s) { rt->SetLocalScale(s); }, targetScale, duration);
  tween.SetEase(ease);
  tweener = tween;
}

void ScaleTweenModel::SetStartState() {
  if (auto* rt = rectTransform.Get()) rt->SetLocalScale(startScale);
}

bool ScaleTweenModel::IsObjectReachedTargetDestination() {
  auto* rt = rectTransform.Get();
  return rt && rt->localScale() == targetScale;
}

OffsetMaxTweenModel::OffsetMaxTweenModel(engine::RectTransform& rectTransform, Vector2 targetOffsetMax,
                                         Vector2 startOffsetMax, float duration)
    : rectTransform(&rectTransform), targetOffsetMax(targetOffsetMax), startOffsetMax(startOffsetMax) {
  tweener = engine::CreateLinkedTween<Vector2>(
      rectTransform, [startOffsetMax] { return startOffsetMax; },
      [rt = &rectTransform](Vector2 v) { rt->SetOffsetMax(v); }, targetOffsetMax, duration);
}

void OffsetMaxTweenModel::SetStartState() {
  if (auto* rt = rectTransform.Get()) rt->SetOffsetMax(startOffsetMax);
}

bool OffsetMaxTweenModel::IsObjectReachedTargetDestination() {
  auto* rt = rectTransform.Get();
  return rt && rt->offsetMax() == targetOffsetMax;
}

OffsetMinTweenModel::OffsetMinTweenModel(engine::RectTransform& rectTransform, Vector2 targetOffsetMin,
                                         Vector2 startOffsetMin, float duration)
    : rectTransform(&rectTransform), targetOffsetMin(targetOffsetMin), startOffsetMin(startOffsetMin) {
  tweener = engine::CreateLinkedTween<Vector2>(
      rectTransform, [startOffsetMin] { return startOffsetMin; },
      [rt = &rectTransform](Vector2 v) { rt->SetOffsetMin(v); }, targetOffsetMin, duration);
}

void OffsetMinTweenModel::SetStartState() {
  if (auto* rt = rectTransform.Get()) rt->SetOffsetMin(startOffsetMin);
}

bool OffsetMinTweenModel::IsObjectReachedTargetDestination() {
  auto* rt = rectTransform.Get();
  return rt && rt->offsetMin() == targetOffsetMin;
}

// ---- pause ----

PauseTweenModel::PauseTweenModel(float duration) {
  // There is no element to link to and the setter is empty, so the values 0 and 1 have no visible
  // effect and only the duration counts.
  tweener = CreateTween<float>([] { return 0.f; }, [](float) {}, 1.f, duration);
}

// ---- fill amount ----

FillAmountTweenModel::FillAmountTweenModel(engine::Image& image, float targetFillAmount,
                                           float startFillAmount, float duration)
    : image(&image), targetFillAmount(targetFillAmount), startFillAmount(startFillAmount) {
  tween = engine::CreateLinkedTween<float>(
      image, [startFillAmount] { return startFillAmount; },
      [img = &image](float x) { img->SetFillAmount(x); }, targetFillAmount, duration);
  tweener = tween;
}

void FillAmountTweenModel::SetStartState() {
  // Must come before a new run: after a smooth change the tween would otherwise start from the
  // earlier target, while the image was just set to the start amount.
  ResetStartValue();
  if (auto* img = image.Get()) img->SetFillAmount(startFillAmount);
}

bool FillAmountTweenModel::IsObjectReachedTargetDestination() {
  auto* img = image.Get();
  return img && img->fillAmount() == targetFillAmount;
}

void FillAmountTweenModel::ChangeStartValue(float newStartFillAmount) {
  tween.ChangeStartValue(newStartFillAmount);
  startFillAmount = newStartFillAmount;
}

void FillAmountTweenModel::ChangeEndValue(float newTargetFillAmount) {
  tween.ChangeEndValue(newTargetFillAmount);
  targetFillAmount = newTargetFillAmount;
}

void FillAmountTweenModel::ChangeEndValueSmooth(float newTargetFillAmount) {
  isStartValueWasChanged = true;
  // Uses the old target as the start, so the member is overwritten only afterwards. With start 0
  // and target 0.3, a smooth change to 0.7 runs from 0.3 to 0.7 while `startFillAmount` stays 0;
  // after the next SetStartState the run goes from 0 to 0.7. The old target is used even if the
  // bar hasn't reached it yet.
  tween.ChangeValues(targetFillAmount, newTargetFillAmount);
  targetFillAmount = newTargetFillAmount;
}

void FillAmountTweenModel::ChangeSpeed(float newSpeed) {
  // Passes the stored start amount, so a start moved by a smooth change is dropped here.
  tween.ChangeValues(startFillAmount, targetFillAmount, newSpeed);
}

void FillAmountTweenModel::ResetStartValue() {
  // Without this test each SetStartState would rewind the tween, even when its start value had
  // never been moved.
  if (!isStartValueWasChanged) return;
  tween.ChangeStartValue(startFillAmount);
  isStartValueWasChanged = false;
}

// ---- anchored position ----

AnchoredPositionTweenModel::AnchoredPositionTweenModel(engine::RectTransform& rectTransform,
                                                       Vector2 targetPosition, Vector2 startPosition,
                                                       float duration, engine::Ease ease)
    : rectTransform(&rectTransform),
      targetPosition(targetPosition),
      startPosition(startPosition),
      duration(duration) {
  tween = engine::CreateLinkedTween<Vector2>(
      rectTransform, [startPosition] { return startPosition; },
      [rt = &rectTransform](Vector2 p) { rt->SetAnchoredPosition(p); }, targetPosition, duration);
  tween.SetEase(ease);
  tweener = tween;
}

void AnchoredPositionTweenModel::SetStartState() {
  if (auto* rt = rectTransform.Get()) rt->SetAnchoredPosition(startPosition);
}

bool AnchoredPositionTweenModel::IsObjectReachedTargetDestination() {
  auto* rt = rectTransform.Get();
  return rt && rt->anchoredPosition() == targetPosition;
}

void AnchoredPositionTweenModel::ChangeStartValue(Vector2 newStartPosition) {
  // Passing the stored duration undoes an earlier ChangeSpeed.
  tween.ChangeStartValue(newStartPosition, duration);
  startPosition = newStartPosition;
}

void AnchoredPositionTweenModel::ChangeEndValue(Vector2 newTargetPosition) {
  tween.ChangeEndValue(newTargetPosition, duration);
  targetPosition = newTargetPosition;
}

void AnchoredPositionTweenModel::ChangeSpeed(float newSpeed) {
  // `newSpeed` takes the place of the duration, so a larger value makes the move slower.
  tween.ChangeValues(startPosition, targetPosition, newSpeed);
}

// ---- width ----

WidthTweenModel::WidthTweenModel(engine::RectTransform& rectTransform, float targetWidth, float startWidth,
                                 float duration)
    : state(std::make_shared<State>(State{&rectTransform, Vector2(startWidth, 0)})),
      targetWidth(targetWidth),
      startWidth(startWidth) {
  tweener = engine::CreateLinkedTween<float>(
      rectTransform, [startWidth] { return startWidth; },
      [s = state, rt = &rectTransform](float w) {
        s->tempSizeDelta = Vector2(w, 0);
        rt->SetSizeDelta(s->tempSizeDelta);
      },
      targetWidth, duration);
}

void WidthTweenModel::SetStartState() {
  state->tempSizeDelta = Vector2(startWidth, 0);
  if (auto* rt = state->rectTransform.Get()) rt->SetSizeDelta(state->tempSizeDelta);
}

bool WidthTweenModel::IsObjectReachedTargetDestination() {
  auto* rt = state->rectTransform.Get();
  // Compares the width part alone, so a height written by other code doesn't affect the result.
  return rt && rt->sizeDelta().x == targetWidth;
}

}  // namespace tickle
