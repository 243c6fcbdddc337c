/*
 * Carries a typed id into the login scene through a static field, which outlives the component.
 */
#include "core/records/TesterIdSelector.h"

#include "core/definitions/ScenesNames.h"
#include "engine/scene/SceneManager.h"

namespace tickle {

void TesterIdSelector::Start() {
  if (auto* b = button.Get()) {
    // The handle lets a click do nothing once the component is gone.
    engine::Ref<TesterIdSelector> self(this);
    b->onClick.AddListener([self] {
      if (auto* selector = self.Get()) selector->SelectTesterId();
    });
  }
}

void TesterIdSelector::SelectTesterId() {
  // Without an input field the id becomes empty.
  TesterId = input ? input->text() : std::string();
  engine::Scenes().LoadScene(std::string(ScenesNames::LoginScene));
}

}  // namespace tickle
