/*
 * Shows one request at a time and answers it through the window's buttons. The Show methods pass
 * their configuration to Present, which stores it in pending_, has Display fill and reveal the
 * matching layout, then cancels the displaced request or queues it in waiting_. A button handler
 * runs Click for log, sound and hiding, takes the request out of pending_, runs its action and
 * finally calls ShowNextWaiting. That order matters: the action must find pending_ empty, so that
 * a popup it opens displaces nothing and is not covered by a queued one.
 */
#include "ui/popups/PopupManager.h"

#include <ostream>

#include "core/logging/CustomLogger.h"
#include "core/logging/Log.h"
#include "engine/scene/GameObject.h"
#include "ui/localization/LocalizationService.h"

namespace tickle {

namespace {
constexpr Log kLog{"PopupManager"};

// A sentence put together from parts, one of them empty (a price without an icon): single spaces
// between words, none before the closing question mark.
std::string TidySpaces(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Runs of spaces collapse as they are copied, so out never ends in more than one and a single
    // pop_back below is enough. With an empty icon, "for 10  ?" first loses its second space, then
    // the remaining one at the question mark, giving "for 10?".
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    if (c == '?' && !out.empty() && out.back() == ' ') out.pop_back();
    out += c;
  }
  return out;
}
}  // namespace

// A failed lookup leaves the pointer as it was, so services given earlier through SetServices
// survive an injection that lacks them.
void PopupManager::Inject(const engine::Resolver& resolver) {
  if (auto* a = resolver.TryResolve<IButtonAnalyticsLogger>()) analyticsLogger = a;
  if (auto* s = resolver.TryResolve<LocalizationService>()) localizationService = s;
  if (auto* p = resolver.TryResolve<CustomSignal>("PlaySound")) playSoundSignal = p;
}

void PopupManager::Start() {
  // Only the first null in this order is named, and nothing is stopped. The window transform,
  // close button and choice layout are not checked here; the code that uses them skips a null
  // reference.
  const char* missing = !infoPreset               ? "infoPreset"
                        : !dialogPreset           ? "dialogPreset"
                        : !buyPreset              ? "buyPreset"
                        : !popupContainer         ? "popupContainer"
                        : !popupInfoMessageText   ? "popupInfoMessageText"
                        : !popupDialogMessageText ? "popupDialogMessageText"
                        : !popupBuyText           ? "popupBuyText"
                        : !graphicRaycaster       ? "graphicRaycaster"
                                                  : nullptr;
  if (missing) kLog.Error("Start failed, cuz '{0}' is null!", missing);
}

// Without a service the bare key is returned and the message's arguments are dropped.
std::string PopupManager::LocalizeMessage(const LocalizedMessage& message) {
  return localizationService ? localizationService->GetLocalizedText(message) : message.LocalizedMessageKey;
}

// The three properties change together because alpha alone would leave an invisible group that
// could still take touches.
void PopupManager::SetGroupVisible(engine::CanvasGroup* group, bool visible) {
  if (!group) return;
  group->SetAlpha(visible ? 1.f : 0.f);
  group->SetInteractable(visible);
  group->SetBlocksRaycasts(visible);
}

void PopupManager::ShowPreset(engine::CanvasGroup* preset) {
  for (auto* p : {infoPreset.Get(), dialogPreset.Get(), buyPreset.Get(), choicePreset.Get()})
    SetGroupVisible(p, false);
  // Touches stay off while the layouts are swapped and come back only once the new one is fully
  // set up.
  if (auto* r = graphicRaycaster.Get()) r->SetEnabled(false);
  SetGroupVisible(popupContainer.Get(), true);
  SetGroupVisible(preset, true);
  if (auto* c = closeButton.Get()) c->SetActive(preset == dialogPreset.Get() || preset == buyPreset.Get());
  if (auto* r = graphicRaycaster.Get()) r->SetEnabled(true);
}

// Unlike HidePresets, this also drops the request, so a later button handler finds nothing to take
// and runs no action.
void PopupManager::HidePopup() {
  HidePresets();
  pending_.reset();
}

void PopupManager::HidePresets() {
  for (auto* p : {infoPreset.Get(), dialogPreset.Get(), buyPreset.Get(), choicePreset.Get()})
    SetGroupVisible(p, false);
  if (auto* r = graphicRaycaster.Get()) r->SetEnabled(false);
  SetGroupVisible(popupContainer.Get(), false);
}

// All layouts share this window, so a scale stays until the next one is set; each branch of
// Display therefore sets its own, even when it is 1.
void PopupManager::SetScale(float scale) {
  if (auto* w = windowRectTransform.Get()) w->SetLocalScale({scale, scale, scale});
}

bool PopupManager::IsShown() const { return pending_.has_value(); }

PopupKind PopupManager::ShownKind() const {
  // The kinds after None follow the request's alternatives.
  static_assert(std::is_same_v<std::variant_alternative_t<0, Request>, PopupInfoConfig> &&
                std::is_same_v<std::variant_alternative_t<1, Request>, PopupDialogConfig> &&
                std::is_same_v<std::variant_alternative_t<2, Request>, PopupBuyConfig> &&
                std::is_same_v<std::variant_alternative_t<3, Request>, PopupChoiceConfig> &&
                static_cast<int>(PopupKind::Choice) == 4);
  // The variant's index is one behind the enum because of None: a buy request has index 2 and
  // becomes 3, PopupKind::Buy. The assertion above stops the build if either order changes.
  return pending_ ? static_cast<PopupKind>(pending_->index() + 1) : PopupKind::None;
}

std::string_view EnumName(PopupKind kind) {
  switch (kind) {
    case PopupKind::None:
      return "None";
    case PopupKind::Info:
      return "Info";
    case PopupKind::Dialog:
      return "Dialog";
    case PopupKind::Buy:
      return "Buy";
    case PopupKind::Choice:
      return "Choice";
  }
  // Reached only by a value outside the enum, such as a cast integer.
  return "Unknown";
}

std::ostream& operator<<(std::ostream& out, PopupKind kind) { return out << EnumName(kind); }

void PopupManager::ShowPopupInfo(PopupInfoConfig config) { Present(std::move(config)); }
void PopupManager::ShowPopupDialog(PopupDialogConfig config) { Present(std::move(config)); }
void PopupManager::ShowPopupBuy(PopupBuyConfig config) { Present(std::move(config)); }
void PopupManager::ShowPopupChoice(PopupChoiceConfig config) { Present(std::move(config)); }

// The shortage popup is an ordinary dialog from here on: ShownKind reports Dialog, and the dialog
// buttons answer it. For "HC" the message arguments are "HC" and "2", the code and its sprite
// index.
void PopupManager::ShowNotEnoughCurrencyPopup(PopupNotEnoughCurrencyConfig config) {
  PopupDialogConfig dialog;
  const auto view = PopupCurrencyViewDataConfig::GetPopupCurrencyViewDataByCurrencyCode(config.ItemNameKey);
  dialog.LocalizedMessageArgs = LocalizedMessage(std::string(BuyCurrencyMessageTemplateKey),
                                                 {config.ItemNameKey, std::to_string(view.SpriteId)});
  dialog.OnSubmit = std::move(config.OnSubmit);
  dialog.OnCancel = std::move(config.OnCancel);
  dialog.Scale = 1;
  ShowPopupDialog(std::move(dialog));
}

void PopupManager::Present(Request request) {
  // Moving out of an optional leaves it engaged with a moved-from value, so pending_ has to be
  // assigned straight after.
  std::optional<Request> displaced = std::move(pending_);
  pending_ = std::move(request);
  Display(*pending_);
  if (!displaced) return;
  // The older request is answered: with its cancel when it has one, else it waits its turn.
  if (auto* d = std::get_if<PopupDialogConfig>(&*displaced)) {
    // The displaced request is a local by now, so its cancel action may open another popup and
    // re-enter Present safely; that popup then displaces the one displayed just above.
    if (d->OnCancel) d->OnCancel();
  } else if (auto* b = std::get_if<PopupBuyConfig>(&*displaced)) {
    if (b->OnCancel) b->OnCancel();
  } else {
    // Added at the back and taken from the front: if A is displaced by B and B by C, all
    // information popups, A returns first once C is answered.
    waiting_.push_back(std::move(*displaced));
  }
}

// Texts and scale are set before ShowPreset, so a layout never appears with the previous request's
// content. No caller action runs here, which keeps the reference into pending_ valid.
void PopupManager::Display(const Request& request) {
  if (auto* info = std::get_if<PopupInfoConfig>(&request)) {
    if (auto* t = popupInfoMessageText.Get()) t->SetText(LocalizeMessage(info->PopupLocalizedMessageArgs));
    // Only dialogs and choices have a scale of their own.
    SetScale(1);
    ShowPreset(infoPreset.Get());
  } else if (auto* dialog = std::get_if<PopupDialogConfig>(&request)) {
    if (auto* t = popupDialogMessageText.Get()) t->SetText(LocalizeMessage(dialog->LocalizedMessageArgs));
    SetScale(dialog->Scale);
    ShowPreset(dialogPreset.Get());
  } else if (auto* choice = std::get_if<PopupChoiceConfig>(&request)) {
    if (auto* t = popupChoiceMessageText.Get()) t->SetText(LocalizeMessage(choice->LocalizedMessageArgs));
    if (auto* t = popupLeftText.Get()) t->SetText(LocalizeMessage(choice->LocalizedLeftButtonTextArgs));
    if (auto* t = popupRightText.Get()) t->SetText(LocalizeMessage(choice->LocalizedRightButtonTextArgs));
    SetScale(choice->Scale);
    ShowPreset(choicePreset.Get());
  } else if (auto* buy = std::get_if<PopupBuyConfig>(&request)) {
    const auto view =
        PopupCurrencyViewDataConfig::GetPopupCurrencyViewDataByCurrencyCode(buy->CurrencyNameKey);
    std::string text;
    // A custom message replaces the whole composed sentence; the item name, its colour and the
    // price are then ignored.
    if (buy->CustomLocalizedMessage) {
      text = LocalizeMessage(*buy->CustomLocalizedMessage);
    } else {
      std::string name =
          !localizationService ? buy->ItemNameLocalizedKey
          : buy->ItemNameArguments.empty()
              ? localizationService->GetLocalizedText(buy->ItemNameLocalizedKey)
              : localizationService->GetLocalizedText(
                    LocalizedMessage(buy->ItemNameLocalizedKey, buy->ItemNameArguments));
      if (!buy->ItemColor.empty()) name = "<color=" + buy->ItemColor + ">" + name + "</color>";
      const std::string price = "<color=" + view.Color + "><b>" + buy->Price + "</b></color>";
      // An empty code gives no sprite tag, while an unknown one still gives "<sprite=0>" from the
      // fallback record.
      const std::string icon =
          buy->CurrencyNameKey.empty() ? "" : "<sprite=" + std::to_string(view.SpriteId) + ">";
      std::string pattern =
          localizationService ? localizationService->GetLocalizedText(std::string(BuyItemMessageTemplateKey))
                              : std::string(BuyItemMessageTemplateKey);
      // The template receives the name, price and icon in this order. If formatting fails, the
      // popup still opens with the raw template as its text.
      auto formatted = engine::Format(pattern, name, price, icon);
      if (formatted) {
        text = TidySpaces(*formatted);
      } else {
        kLog.Error("ShowPopupBuy failed, cuz the buy template can't be formatted: {0}", formatted.error());
        text = pattern;
      }
    }
    // The shortage question sends the player to the shop: its button says so.
    const bool toShop = buy->CustomLocalizedMessage &&
                        buy->CustomLocalizedMessage->LocalizedMessageKey == BuyCurrencyMessageTemplateKey;
    if (auto* caption = popupBuyButtonText.Get())
      caption->UpdateText(std::string(toShop ? ShopButtonKey : BuyButtonKey) + "|Bold");
    if (auto* t = popupBuyText.Get()) {
      t->UpdateText(text);
      // Tests the text the component holds after UpdateText, so a sentence already ending in a
      // question mark does not get a second one.
      if (buy->isQuestion && (t->text().empty() || t->text().back() != '?')) t->SetText(t->text() + " ?");
    }
    SetScale(1);
    ShowPreset(buyPreset.Get());
  }
}

// Hides the layouts but keeps pending_, since the handler takes the request from it next. A null
// name skips only the analytics; the sound still plays.
void PopupManager::Click(const char* analyticsName) {
  if (analyticsName && analyticsLogger) analyticsLogger->LogButton(analyticsName);
  if (playSoundSignal) playSoundSignal->Invoke(SignalArgs{std::string("DefaultClickSound")});
  HidePresets();
}

// Yields nothing and leaves pending_ untouched when the shown request is of another kind.
// Otherwise pending_ is emptied before the caller can run the action.
template <class T>
std::optional<T> PopupManager::Take() {
  if (!pending_ || !std::holds_alternative<T>(*pending_)) return std::nullopt;
  T request = std::move(std::get<T>(*pending_));
  pending_.reset();
  return request;
}

void PopupManager::ShowNextWaiting() {
  // The action just run may have opened a popup of its own; the queue then waits until that one is
  // answered.
  if (pending_ || waiting_.empty()) return;
  Request next = std::move(waiting_.front());
  waiting_.pop_front();
  Present(std::move(next));
}

void PopupManager::PopupInfoOkButtonHandler() {
  Click("PopupOKButton");
  // The local r keeps the request and its captures alive while the action runs. The second test
  // guards against an empty std::function, whose call would throw.
  if (auto r = Take<PopupInfoConfig>(); r && r->OnSubmit) r->OnSubmit();
  ShowNextWaiting();
}

void PopupManager::PopupDialogOkButtonHandler() {
  Click("PopupYESButton");
  if (auto r = Take<PopupDialogConfig>(); r && r->OnSubmit) r->OnSubmit();
  ShowNextWaiting();
}

void PopupManager::PopupDialogCancelButtonHandler() {
  Click("PopupNOButton");
  if (auto r = Take<PopupDialogConfig>(); r && r->OnCancel) r->OnCancel();
  ShowNextWaiting();
}

void PopupManager::PopupFastBuyOkButtonHandler() {
  Click("PopupOKButton");
  if (auto r = Take<PopupBuyConfig>(); r && r->OnSubmit) r->OnSubmit();
  ShowNextWaiting();
}

void PopupManager::PopupFastBuyCancelButtonHandler() {
  Click("PopupNOButton");
  if (auto r = Take<PopupBuyConfig>(); r && r->OnCancel) r->OnCancel();
  ShowNextWaiting();
}

void PopupManager::PopupChoiceLeftButtonHandler() {
  // Choice buttons pass no name and so are not logged.
  Click(nullptr);
  if (auto r = Take<PopupChoiceConfig>(); r && r->OnLeft) r->OnLeft();
  ShowNextWaiting();
}

void PopupManager::PopupChoiceRightButtonHandler() {
  Click(nullptr);
  if (auto r = Take<PopupChoiceConfig>(); r && r->OnRight) r->OnRight();
  ShowNextWaiting();
}

void PopupManager::CloseButtonClick() {
  if (pending_ && std::holds_alternative<PopupDialogConfig>(*pending_)) {
    // Going through the cancel handler makes a close count as "PopupNOButton" in analytics and
    // moves the queue on.
    PopupDialogCancelButtonHandler();
    return;
  }
  if (pending_ && std::holds_alternative<PopupBuyConfig>(*pending_)) {
    PopupFastBuyCancelButtonHandler();
    return;
  }
  // Remembered here because HidePopup clears pending_. With nothing shown, the layers are hidden
  // again without a sound and the queue stays put.
  const bool shown = pending_.has_value();
  if (shown) Click(nullptr);
  HidePopup();
  if (shown) ShowNextWaiting();
}

}  // namespace tickle
