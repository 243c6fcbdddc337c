#pragma once
// Lets code take the click event of either an engine button or a custom button.

#include "engine/ui/Button.h"
#include "engine/ui/ListenerEvent.h"
#include "ui/input/CustomButton.h"

namespace tickle {

class AbstractButtonWrapper : public engine::Component {
 public:
  // The wrapped button's click event; null when the target is missing or destroyed.
  virtual engine::ListenerEvent<>* GetButtonClickEvent() = 0;
};

class ButtonWrapper : public AbstractButtonWrapper {
 public:
  engine::Ref<engine::Button> targetButton;
  engine::ListenerEvent<>* GetButtonClickEvent() override {
    return targetButton ? &targetButton->onClick : nullptr;
  }
};

class CustomButtonWrapper : public AbstractButtonWrapper {
 public:
  engine::Ref<CustomButton> targetCustomButton;
  engine::ListenerEvent<>* GetButtonClickEvent() override {
    return targetCustomButton ? &targetCustomButton->onClick : nullptr;
  }
};

}  // namespace tickle
