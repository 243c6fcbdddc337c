/*
 * Shows a feather flying off for each hit and tells the caller when it has faded.
 * StartFlyingAnimation plays the sound, raises the in-flight count, picks an angle and a free
 * feather, and hands it a completion callback. The feather works out distance and timing from the
 * gesture, then its routine moves, grows, spins and fades it frame by frame. At the end the
 * routine runs the callback, which first serves the caller and then lowers the count, firing
 * OnAllAnimationsEnd at zero. The recogniser and the sound signal must be set, by Inject or Setup,
 * before the first flight.
 */
#include "games/tickle/FlyingFeathers.h"

#include <algorithm>

#include "core/logging/Log.h"
#include "core/utilities/Raycaster.h"
#include "engine/Engine.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Image.h"
#include "ui/scene/GameIcons.h"

namespace tickle {
namespace {
constexpr Log kLog{"FlyingFeathersAnimator"};
}

FlyingFeather::FlyingFeather(engine::RectTransform* rect, engine::RectTransform* image,
                             engine::CanvasGroup* group, float spin)
    : featherRectTransform(rect), featherImage_(image), group_(group), spin_(spin) {
  group_->SetAlpha(0);
}

void FlyingFeather::StartFlying(engine::Vector2 lastPosition, engine::Vector2 startPosition, float angle,
                                std::function<void()> OnFlyingEnd) {
  // Set before the routine starts, so the next pool search already passes this feather over.
  isBusy = true;
  const float d = std::clamp(engine::Vector2::Distance(lastPosition, startPosition), minFlyingDistance,
                             maxFlyingDistance);
  endPoint_ = Raycaster::FindCoord2D(startPosition, angle, d);
  // Despite their names, the speed limits below are seconds. A distance of 200 gives 2 - 0.005 *
  // 200 = 1 s; from 300 units on, the lower limit of 0.5 s holds for both the flight and the spin,
  // so longer flights are faster.
  const float t = maxFlyingSeconds - 0.005f * d;
  flightDuration_ = std::clamp(t, minFlyingSpeed, maxFlyingSpeed);
  const float spinPeriod = std::clamp(t, minRotationSpeed, maxRotationSpeed);
  StartRoutine(Fly(startPosition, endPoint_, flightDuration_, spinPeriod, std::move(OnFlyingEnd)));
}

engine::Routine FlyingFeather::Fly(engine::Vector2 from, engine::Vector2 to, float duration, float spinPeriod,
                                   std::function<void()> onEnd) {
  float t = 0;
  featherRectTransform->SetAnchoredPosition(from);
  featherRectTransform->SetLocalScale({1, 1, 1});
  featherImage_->SetLocalEulerAngles({0, 0, 0});
  group_->SetAlpha(0);
  const float total = flightPhaseSeconds + fadeSeconds;
  while (t < total) {
    co_await engine::NextFrame();
    t += engine::DeltaTime();
    // A long frame can carry `t` past the end; capping it keeps the fade-out from going below
    // zero.
    const float tc = std::min(t, total);
    // The travel time is separate from the 1.3 s total. With a duration of 0.5 s the end point is
    // reached well before the fade starts at 1 s.
    featherRectTransform->SetAnchoredPosition(engine::Vector2::Lerp(from, to, tc / duration));
    const float grow = engine::EvaluateEase(engine::Ease::OutQuint, std::min(tc / flightPhaseSeconds, 1.f));
    const float s = 1.f + 0.5f * grow;
    featherRectTransform->SetLocalScale({s, s, 1});
    // The spin's current turn finishes after the flight phase; then it rests.
    const float turns = std::min(tc / spinPeriod, std::ceil(flightPhaseSeconds / spinPeriod));
    // Dropping the whole turns makes a finished spin rest upright. With a period of 0.5 s the cap
    // is 2 turns, reached at 1 s, and the angle is 0. With 0.8 s the cap is also 2 but would need
    // 1.6 s, so the flight ends at 1.625 turns.
    featherImage_->SetLocalEulerAngles({0, 0, spin_ * (turns - std::floor(turns))});
    // Alpha rises over the first 0.3 s, holds at 1, then falls after the flight phase: it is 0.5
    // at 0.15 s and again at 1.15 s.
    group_->SetAlpha(tc < flightPhaseSeconds ? std::min(tc / fadeSeconds, 1.f)
                                             : 1.f - (tc - flightPhaseSeconds) / fadeSeconds);
  }
  group_->SetAlpha(0);
  // Runs while the feather is still busy, so a new flight started from the callback can't pick
  // this one and then have its busy flag cleared below.
  if (onEnd) onEnd();
  isBusy = false;
}

FlyingFeathersAnimator::FlyingFeathersAnimator(engine::RectTransform* parent) : parent_(parent) {
  for (int i = 0; i < flyingFeathersPoolLength; ++i) AddFeather();
}

FlyingFeather& FlyingFeathersAnimator::AddFeather() {
  const std::string name = "FlyingFeather" + std::to_string(flyingFeathers.size());
  engine::RectTransform& rt = engine::CreateUIObject(parent_->gameObject(), name);
  // Anchored at the parent's bottom-left corner: positions are workspace points, as the
  // recogniser gives them.
  rt.SetAnchors({0, 0}, {0, 0});
  rt.SetSizeDelta({90, 90});
  auto& group = rt.gameObject().AddComponent<engine::CanvasGroup>();
  // Together with the image's raycast setting, this keeps a feather in the air from catching the
  // player's gestures.
  group.SetBlocksRaycasts(false);
  engine::RectTransform& inner = engine::CreateUIObject(rt.gameObject(), "Feather");
  inner.SetAnchors({0, 0}, {1, 1});
  inner.SetSizeDelta({0, 0});
  auto& image = inner.gameObject().AddComponent<engine::Image>();
  image.SetSprite(GetGameIcons().feather);
  image.SetPreserveAspect(true);
  image.SetRaycastTarget(false);
  // The direction is drawn once per feather and kept for all its flights.
  const float spin = engine::Engine::Get().Random().Range(0, 2) == 0 ? 360.f : -360.f;
  // Held by pointer, so feathers already flying keep their address when the vector grows.
  flyingFeathers.push_back(std::make_unique<FlyingFeather>(&rt, &inner, &group, spin));
  return *flyingFeathers.back();
}

void FlyingFeathersAnimator::Inject(const engine::Resolver& r) {
  // The game's installer binds both.
  tickleActionInformer = r.Resolve<TickleActionRecognition>();
  playSoundSignal = r.Resolve<CustomSignal>("PlaySound");
}

FlyingFeather* FlyingFeathersAnimator::GetNotBusyFeather() {
  FlyingFeather* free = nullptr;
  // There is no early exit, so later entries win: with all ten free, the one at index 9 is
  // returned.
  for (auto& f : flyingFeathers)
    if (!f->IsBusy()) free = f.get();
  return free;
}

void FlyingFeathersAnimator::StartFlyingAnimation(TickleAction tickleAction,
                                                  std::function<void()> OnFlyingEnd) {
  playSoundSignal->Invoke({std::string("FeatherFlySound")});
  ++animationsLocks;
  auto end = [self = Bind(this,
                          [](FlyingFeathersAnimator* a) {
                            // Overlapping flights fire the event once: a count going 1, 2, 1, 0
                            // reaches zero only at the last landing.
                            if (--a->animationsLocks == 0) a->OnAllAnimationsEnd.Fire();
                          }),
              OnFlyingEnd = std::move(OnFlyingEnd)] {
    // The caller goes first. If it starts another flight, the count rises before this one's drop,
    // and the event waits for that feather too.
    if (OnFlyingEnd) OnFlyingEnd();
    self();
  };
  engine::Random& random = engine::Engine::Get().Random();
  float angle = 0;
  // A tap has no direction of its own, so it gets a random one in the upper or lower half; other
  // gestures use their own angle.
  if (tickleAction == TickleAction::Tap)
    angle = random.Range(0, 2) == 0 ? random.Range(0.f, 180.f) : random.Range(-180.f, 0.f);
  else
    angle = tickleActionInformer->GetTickleActionAngle();
  FlyingFeather* feather = GetNotBusyFeather();
  if (!feather) {
    kLog.Message("StartFlyingAnimation every feather is busy, the pool grows to {0}",
                 static_cast<int>(flyingFeathers.size() + 1));
    feather = &AddFeather();
  }
  engine::Vector2 start = tickleActionInformer->GetStartTickleActionPosition();
  engine::Vector2 endPos = tickleActionInformer->GetEndTickleActionPosition();
  // The feather takes off from where the gesture ended; the gesture's start serves only to measure
  // its length. A tap of almost no length still flies the minimum 150 units.
  feather->StartFlying(start, endPos, angle, std::move(end));
}

}  // namespace tickle
