#pragma once
// The tester id chosen on a diagnostic screen: a text input and a button. The button copies the
// input's text into `TesterId` and loads "LoginScene" at once. When `TesterId` is not empty the
// game-end calls send it as "testerId" (the backend decides tester rights from the signed-in
// player, never from it). No scene of the game holds this component.

#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace tickle {

class TesterIdSelector : public engine::Component {
 public:
  // Empty at process start: no tester selected.
  static inline std::string TesterId;

  // Editor-set; both stay the scene's. `input` is the text of the input field.
  engine::Ref<engine::Text> input;
  engine::Ref<engine::Button> button;

  // Wires the button.
  void Start() override;
  // What the button does.
  void SelectTesterId();
};

}  // namespace tickle
