#pragma once
// One tween of a tween sequence: drives one property of one interface element from a start
// value to a target value. The model builds its one tween when it is made and keeps it for its
// whole life; the tween dies with the model (or earlier, when every tween is killed).

#include "engine/base/Event.h"
#include "engine/tween/Tween.h"

namespace tickle {

class ITweenModel {
 public:
  virtual ~ITweenModel() = default;
  // Subscribing (Subscribe / AddListener) and unsubscribing (the token) to the started event.
  virtual engine::Event<>& OnTweenModelStarted() = 0;
  // Writes the model's start value into the property at once.
  virtual void SetStartState() = 0;
  // Calls the started event's subscribers in subscription order.
  virtual void InvokeStartedEvent() = 0;
  // The model's one tween.
  virtual engine::Tween GetTweener() = 0;
  // True when the property holds the target value.
  virtual bool IsObjectReachedTargetDestination() = 0;
};

}  // namespace tickle
