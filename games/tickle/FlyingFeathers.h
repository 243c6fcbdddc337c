#pragma once
// The feathers that fly off a hit in the tickle game. A hit is scored when its feather has faded
// out, 1.3 s after the hit; the game may end only when no feather is in the air. The pool starts
// with ten feathers and grows by one when a hit finds none free, so every hit flies and is scored
// exactly once.

#include <functional>
#include <memory>
#include <vector>

#include "core/definitions/SharedEnums.h"
#include "core/signals/CustomSignal.h"
#include "engine/base/Event.h"
#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "ui/input/TickleActionRecognition.h"

namespace tickle {

class FlyingFeather : public engine::Object {
 public:
  static constexpr float minFlyingDistance = 150, maxFlyingDistance = 1000;
  static constexpr float maxFlyingSeconds = 2, maxRotationSeconds = 2;
  static constexpr float minFlyingSpeed = 0.5f, maxFlyingSpeed = 3;
  static constexpr float minRotationSpeed = 0.5f, maxRotationSpeed = 2;
  static constexpr float flightPhaseSeconds = 1.0f, fadeSeconds = 0.3f;

  // `rect` is the pool entry (with `group`), `image` its spinning first child; `spin` is +360 or
  // -360 degrees. Its flight runs on scaled time.
  FlyingFeather(engine::RectTransform* rect, engine::RectTransform* image, engine::CanvasGroup* group,
                float spin);

  // From `startPosition` (where the gesture ended) along `angle`, as far as the gesture was long
  // (150 to 1000 units). `OnFlyingEnd` runs after the fade-out, then the feather is free again.
  void StartFlying(engine::Vector2 lastPosition, engine::Vector2 startPosition, float angle,
                   std::function<void()> OnFlyingEnd);
  bool IsBusy() const { return isBusy; }
  bool GetBusyState() const { return isBusy; }
  engine::RectTransform* Rect() const { return featherRectTransform; }
  float FlightDuration() const { return flightDuration_; }
  engine::Vector2 EndPoint() const { return endPoint_; }

 private:
  engine::Routine Fly(engine::Vector2 from, engine::Vector2 to, float duration, float spinPeriod,
                      std::function<void()> onEnd);
  engine::RectTransform* featherRectTransform;
  engine::RectTransform* featherImage_;
  engine::CanvasGroup* group_;
  float spin_;
  bool isBusy = false;
  float flightDuration_ = 0;
  engine::Vector2 endPoint_;
};

class IGameAnimator {
 public:
  virtual ~IGameAnimator() = default;
  // Fires each time the count of feathers in flight returns to 0.
  virtual engine::Subscription SubscribeAllAnimationsEnd(std::function<void()> handler) = 0;
  virtual bool GetAllAnimationEnded() const = 0;
};

class FlyingFeathersAnimator : public engine::Object, public IGameAnimator, public engine::IInjectable {
 public:
  static constexpr int flyingFeathersPoolLength = 10;

  // Makes the pool under `parent`.
  explicit FlyingFeathersAnimator(engine::RectTransform* parent);
  // ITickleActionInformer (the recogniser) and "PlaySound".
  void Inject(const engine::Resolver& r) override;
  void Setup(ITickleActionInformer* informer, CustomSignal* playSound) {
    tickleActionInformer = informer;
    playSoundSignal = playSound;
  }

  // One feather for a hit of `tickleAction`; `OnFlyingEnd` runs when it has faded, before the
  // in-flight count drops.
  void StartFlyingAnimation(TickleAction tickleAction, std::function<void()> OnFlyingEnd);
  // The last free feather in pool order, or null.
  FlyingFeather* GetNotBusyFeather();
  bool GetAllAnimationEnded() const override { return animationsLocks == 0; }
  engine::Subscription SubscribeAllAnimationsEnd(std::function<void()> handler) override {
    return OnAllAnimationsEnd.Subscribe(std::move(handler));
  }
  int AnimationsLocks() const { return animationsLocks; }
  const std::vector<std::unique_ptr<FlyingFeather>>& Pool() const { return flyingFeathers; }

  engine::Event<> OnAllAnimationsEnd;

 private:
  FlyingFeather& AddFeather();
  engine::RectTransform* parent_;
  std::vector<std::unique_ptr<FlyingFeather>> flyingFeathers;
  int animationsLocks = 0;
  ITickleActionInformer* tickleActionInformer = nullptr;
  CustomSignal* playSoundSignal = nullptr;
};

}  // namespace tickle
