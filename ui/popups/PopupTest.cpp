/*
 * Wires three buttons to sample popups, which go through the injected PopupManager; without a
 * manager a press does nothing.
 */
#include "ui/popups/PopupTest.h"

#include "engine/base/Debug.h"

namespace tickle {

namespace {
void Called() { engine::Debug::Log("Popup handler called"); }
LocalizedMessage Blocked() { return LocalizedMessage("blockPurchaseItemDuePrevious", {"Feather", "Finger"}); }
}  // namespace

void PopupTest::Start() {
  // The listener can outlive this component, so it holds a Ref and checks it on each press instead
  // of capturing this.
  engine::Ref<PopupTest> self(this);
  auto wire = [&](engine::Ref<engine::Button>& button, void (PopupTest::*action)()) {
    if (button)
      button->onClick.AddListener([self, action] {
        if (auto* s = self.Get()) (s->*action)();
      });
  };
  wire(ShowPopupInfoButton, &PopupTest::ShowInfo);
  wire(ShowPopupFastBuyButton, &PopupTest::ShowFastBuy);
  wire(ShowPopupDialogButton, &PopupTest::ShowDialog);
}

void PopupTest::ShowInfo() {
  if (!popupManager) return;
  PopupInfoConfig info;
  info.PopupLocalizedMessageArgs = Blocked();
  info.OnSubmit = Called;
  popupManager->ShowPopupInfo(info);
}

void PopupTest::ShowFastBuy() {
  if (!popupManager) return;
  PopupManager* manager = popupManager;
  // Captures the manager by value because the nested actions run long after ShowFastBuy has
  // returned.
  auto cheap = [manager](PopupAction then) {
    PopupBuyConfig buy;
    buy.ItemNameLocalizedKey = "Feather";
    buy.Price = "1000";
    buy.CurrencyNameKey = "SC";
    buy.CurrencyCurrentCount = 24000;
    buy.OnSubmit = std::move(then);
    manager->ShowPopupBuy(buy);
  };
  PopupBuyConfig first;
  first.ItemNameLocalizedKey = "Feather";
  first.Price = "10000";
  first.CurrencyNameKey = "HC";
  first.isQuestion = true;
  // Each confirmation opens the next: 10000 "HC", then 1000 "SC" twice, and the last confirm logs
  // the message. Cancelling at any step ends the chain, as OnCancel keeps its empty default.
  first.OnSubmit = [cheap] { cheap([cheap] { cheap(Called); }); };
  manager->ShowPopupBuy(first);
}

void PopupTest::ShowDialog() {
  if (!popupManager) return;
  PopupDialogConfig dialog;
  dialog.LocalizedMessageArgs = Blocked();
  popupManager->ShowPopupDialog(dialog);
}

}  // namespace tickle
