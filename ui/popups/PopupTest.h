#pragma once
// A diagnostic component: three buttons that show an information popup, a chain of buy
// confirmations and a dialog, each ending with "Popup handler called" in the engine's console.

#include "engine/ui/Button.h"
#include "ui/popups/PopupManager.h"

namespace tickle {

class PopupTest : public engine::Component, public engine::IInjectable {
 public:
  engine::Ref<engine::Button> ShowPopupInfoButton;
  engine::Ref<engine::Button> ShowPopupFastBuyButton;
  engine::Ref<engine::Button> ShowPopupDialogButton;

  void Inject(const engine::Resolver& resolver) override {
    popupManager = resolver.TryResolve<PopupManager>();
  }
  // Wires the three buttons.
  void Start() override;

  void ShowInfo();
  void ShowFastBuy();
  void ShowDialog();

 private:
  PopupManager* popupManager = nullptr;
};

}  // namespace tickle
