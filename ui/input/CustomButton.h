#pragma once
// The button of exclusive touch routing: an exclusive touch area whose `onClick` fires when a
// finger presses it (touch-down, not release) and whose `onTouchUp` fires when it stops being
// pressed. Listeners are set by the scene's builder (persistent) or by code.

#include "engine/ui/ListenerEvent.h"
#include "ui/input/ExclusiveTouchArea.h"

namespace tickle {

class CustomButton : public ExclusiveTouchArea {
 public:
  engine::ListenerEvent<> onClick;
  engine::ListenerEvent<> onTouchUp;

  // Registers `exclusiveTouchArea` as a button whose touch-down invokes onClick and touch-up
  // invokes onTouchUp.
  void RegisterExclusiveArea(ExclusiveTouchArea* exclusiveTouchArea) override;
  // Buttons stay.
  void SelfDestroy() override {}
};

// The warm-up's invisible button: a single workspace point at (0, 0) that unregisters and
// destroys itself when pressed. Its own start does nothing; `Setup` registers it.
class FakeExclusiveTouchArea : public CustomButton {
 public:
  bool isEnabled = false;

  void Start() override {}
  void Setup();
  bool GetIsEnabled() override { return isEnabled; }
  // Unregisters the button and destroys its object (the click event's listener).
  void Remove();

 private:
  engine::ListenerEvent<> clickEvent_;
};

}  // namespace tickle
