#pragma once
// The back key (Escape on a desktop, the phone's back key): where the topmost popup or window
// draws a close or back button, the key presses it, as a finger would, at the centre of where it
// is drawn. A close or back button is a button (an engine button or a touch-routing button)
// whose object is named "Close…Button", "Back…Button", "…CloseButton" or "…BackButton". It counts
// when it is drawn fully shown, takes presses, and nothing drawn over its centre catches touches
// first; of those, the one drawn on top is pressed. Nothing drawn, nothing pressed.
//
// One lives across every scene load (the game makes it before the first scene).

#include <optional>
#include <string_view>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace tickle {

class BackKeyPresser : public engine::Component {
 public:
  // The finger the presses are made with.
  static constexpr int kFingerId = 97;

  void Update() override;

  // Whether `name` names a close or back button.
  static bool IsBackButtonName(std::string_view name);
  // Where the back key would press now (screen pixels), when anywhere.
  static std::optional<engine::Vector2> WhereToPress();

 private:
  // A press made in one frame is lifted in the next.
  std::optional<engine::Vector2> pressed_;
};

}  // namespace tickle
