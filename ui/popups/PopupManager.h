#pragma once
// The scene's one modal popup: an information popup, a yes/no dialog, a buy confirmation, a
// two-choice popup and the "not enough currency" dialog. One popup shows at a time.
//
// A button hides the popup, clears the request and runs the caller's action last, so the action
// may open the next popup. A displaced request never goes unanswered: one displaced by a newer
// popup is answered at once when it has a cancel (dialog and buy: its OnCancel runs, after the
// newer popup is shown), and is shown again when it has none (information and choice requests
// wait, and come back in the order they were displaced, the oldest first, each time the shown
// popup has been answered or closed).
//
// Buttons log their product-analytics names ("PopupOKButton", "PopupYESButton",
// "PopupNOButton"; the choice buttons log nothing) and fire "PlaySound" with
// "DefaultClickSound".

#include <deque>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/signals/CustomSignal.h"
#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/localization/LocalizedText.h"
#include "ui/popups/PopupConfigs.h"

namespace tickle {

// The kind of popup shown, in the order the requests are kept.
enum class PopupKind { None, Info, Dialog, Buy, Choice };
std::string_view EnumName(PopupKind kind);
std::ostream& operator<<(std::ostream& out, PopupKind kind);

class LocalizationService;

class PopupManager : public engine::Component, public engine::IInjectable {
 public:
  static constexpr std::string_view BuyItemMessageTemplateKey = "BuyItemMessageTemplate";
  static constexpr std::string_view BuyCurrencyMessageTemplateKey = "BuyCurrencyMessageTemplate";
  static constexpr std::string_view BuyButtonKey = "PopupBuyButton";
  static constexpr std::string_view ShopButtonKey = "PopupShopButton";

  // What the editor would set.
  engine::Ref<engine::RectTransform> windowRectTransform;
  engine::Ref<engine::CanvasGroup> popupContainer;
  engine::Ref<engine::CanvasGroup> infoPreset, dialogPreset, buyPreset, choicePreset;
  engine::Ref<LocalizedText> popupInfoMessageText;
  engine::Ref<LocalizedTextMeshPro> popupDialogMessageText, popupBuyText, popupChoiceMessageText;
  engine::Ref<LocalizedText> popupLeftText, popupRightText;
  // The buy layout's confirm caption: "Buy", or "To the shop" where the popup asks to go there.
  engine::Ref<LocalizedText> popupBuyButtonText;
  engine::Ref<engine::GraphicRaycaster> graphicRaycaster;
  // The window's close button: shown with the dialog and buy layouts only, the ones it answers,
  // so an information or choice popup is answered by its own buttons.
  engine::Ref<engine::GameObject> closeButton;

  // analyticsLogger (optional), localizationService and the signal "PlaySound".
  void Inject(const engine::Resolver& resolver) override;
  // Logs the first missing reference.
  void Start() override;

  void ShowPopupInfo(PopupInfoConfig config);
  void ShowPopupDialog(PopupDialogConfig config);
  void ShowPopupBuy(PopupBuyConfig config);
  void ShowPopupChoice(PopupChoiceConfig config);
  void ShowNotEnoughCurrencyPopup(PopupNotEnoughCurrencyConfig config);
  // Hides everything without running any action: the shown request is forgotten (it never
  // comes back); requests waiting their turn stay waiting for the next answered popup.
  void HidePopup();
  std::string LocalizeMessage(const LocalizedMessage& popupLocalizedMessageArgs);

  // The window's buttons.
  void PopupInfoOkButtonHandler();
  void PopupDialogOkButtonHandler();
  void PopupDialogCancelButtonHandler();
  void PopupFastBuyOkButtonHandler();
  void PopupFastBuyCancelButtonHandler();
  void PopupChoiceLeftButtonHandler();
  void PopupChoiceRightButtonHandler();
  // Closes the shown popup once: a dialog or buy request is cancelled (as by its cancel button);
  // an information or choice popup is hidden with its click sound and no action runs.
  void CloseButtonClick();

  bool IsShown() const;
  PopupKind ShownKind() const;
  std::size_t WaitingCount() const { return waiting_.size(); }

  // For scenes and tests that wire the manager by hand.
  void SetServices(LocalizationService* service, CustomSignal* playSound, IButtonAnalyticsLogger* analytics) {
    localizationService = service;
    playSoundSignal = playSound;
    analyticsLogger = analytics;
  }

 private:
  using Request = std::variant<PopupInfoConfig, PopupDialogConfig, PopupBuyConfig, PopupChoiceConfig>;
  void Present(Request request);
  void Display(const Request& request);
  void ShowPreset(engine::CanvasGroup* preset);
  // Hides the layouts and the layer; the requests stay as they are.
  void HidePresets();
  static void SetGroupVisible(engine::CanvasGroup* group, bool visible);
  void SetScale(float scale);
  void Click(const char* analyticsName);
  // Hides and takes the pending request when it is of kind T.
  template <class T>
  std::optional<T> Take();
  void ShowNextWaiting();

  IButtonAnalyticsLogger* analyticsLogger = nullptr;
  LocalizationService* localizationService = nullptr;
  CustomSignal* playSoundSignal = nullptr;
  std::optional<Request> pending_;
  std::deque<Request> waiting_;
};

}  // namespace tickle
