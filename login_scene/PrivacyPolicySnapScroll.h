#pragma once
// The privacy window's text column as a snap scroll: each policy text block is an element, laid
// out downward by its own (text-fitted) height; only the blocks inside the visible window keep
// their text and fitter on, and the switch sound plays when another block comes nearest to the
// pivot marker.

#include <memory>

#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui/snapscroll/SnapScrollBuilder.h"

namespace tickle {

class CustomSignal;
class LocalizedText;

// On each policy text block, next to its localised text and its content-size fitter.
class PrivacyPolicyElement : public engine::Component, public ISnapScrollElement {
 public:
  // Takes its own rect transform, localised text and fitter; the first one missing is logged.
  void Start() override;

  void SetElementPosition(engine::Vector2 newPosition) override;
  void SetElementSize(engine::Vector2 newSize) override;
  void SetElementDistanceToTarget(float distanceToTarget) override {
    this->distanceToTarget = distanceToTarget;
  }
  // Switches the text and its fitter (an out-of-view block costs no text layout).
  void SetElementAlphaGraphicsVisibleState(bool state) override;
  // Text blocks do not fade: logged as an error, nothing changes.
  void SetElementAlphaGraphicsAlphaColor(float newAlpha) override;
  // Zero without a rect transform.
  engine::Vector2 GetElementPosition() override;
  engine::Vector2 GetElementSize() override;
  float GetElementDistanceToTarget() override { return distanceToTarget; }
  int GetElementIndex() override { return gameObject().GetSiblingIndex(); }

 private:
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<engine::ContentSizeFitter> textSizeFitter;
  engine::Ref<LocalizedText> textPart;
  engine::Vector2 tempSize;
  float distanceToTarget = 0;
};

// Drives the column: enabled when it starts, one step per frame. The scroll view's drag start
// and end go to ManualScrolling.
class PrivacyPolicySnapScroll : public engine::Component, public engine::IInjectable {
 public:
  // The column's SnapScrollController (none when the column could not be built).
  void Inject(const engine::Resolver& resolver) override;
  void Start() override { EnableSnapScroll(); }
  void Update() override;

  void EnableSnapScroll();
  void DisableSnapScroll();
  void ManualScrolling(bool state);
  // The blocks' parent, whose layout is brought up to date before each step (set by the installer).
  void SetContentRect(engine::RectTransform* content) { contentRect = content; }

 private:
  engine::Ref<engine::RectTransform> contentRect;
  // Owned by the installer's builder, which lives as long as this scene.
  SnapScrollController* snapScrollController = nullptr;
};

// Builds the column "PrivacyPolicySnapScroll" over the scroll view and the blocks' parent, with
// the visibility window on `snapScrollRectTransform`, and binds its controller (single), view and
// model. Nothing is bound when a reference is missing (the first one is logged). The column's
// routines run on its driver, `snapScrollMonoBehaviour`.
class PrivacyPolicySnapScrollInstaller : public engine::MonoInstaller, public engine::IInjectable {
 public:
  engine::Ref<engine::RectTransform> snapScrollElementsContentRect;
  engine::Ref<engine::RectTransform> snapScrollPivotRect;  // its anchored y is the pivot
  engine::Ref<engine::RectTransform> snapScrollRectTransform;
  engine::Ref<engine::ScrollRect> scrollRect;
  SnapScrollType snapScrollType = SnapScrollType::Vertical;
  float spacing = 0;
  engine::Ref<PrivacyPolicySnapScroll> snapScrollMonoBehaviour;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;
  // "PlaySound", for the switch sound.
  void Inject(const engine::Resolver& resolver) override;

  SnapScrollBuilder* Builder() const { return builder.get(); }

 private:
  std::unique_ptr<SnapScrollBuilder> builder;
  CustomSignal* playSoundSignal = nullptr;
};

}  // namespace tickle
