#include "online/signin/GoogleLoginTests.h"

#include "online/backend/PlayfabManager.h"

namespace tickle {

void GoogleLoginTests::Inject(const engine::Resolver& resolver) {
  playfabManager = resolver.Resolve<PlayfabManager>();
}

void GoogleLoginTests::Start() {
  if (auto* b = button.Get()) {
    // The button belongs to the scene, and so does this component; a click after this component
    // is gone finds it missing.
    engine::Ref<GoogleLoginTests> self(this);
    b->onClick.AddListener([self] {
      if (auto* tests = self.Get()) tests->Login();
    });
  }
}

void GoogleLoginTests::Login() {
  if (!playfabManager) return;
  // The answer comes on a later frame, when the text may be gone.
  engine::Ref<engine::Text> shown = text;
  playfabManager->Login(
      [shown](const services::backend::LoginResult&) {
        if (auto* t = shown.Get()) t->SetText("Auth success");
      },
      [shown](const std::string& error) {
        if (auto* t = shown.Get()) t->SetText(error);
      });
}

}  // namespace tickle
