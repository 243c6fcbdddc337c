/*
 * Builds the popup canvas and connects it to its PopupManager. Four preset layouts share one
 * window, each a stretched group that starts invisible, and the manager gets pointers to the
 * groups, their texts and the close button. BuildPopupCanvas fills a PopupObjects with the
 * buttons, Wire then attaches the manager's handlers to them, and PopupInstaller binds the manager
 * and queues it for injection.
 */
#include "ui/popups/PopupBuilder.h"

#include "ui/input/ExclusiveTouchArea.h"
#include "ui/layout/Ui.h"
#include "ui/scene/UiArt.h"
#include "ui/scene/UiFactory.h"

namespace tickle {

void PopupInstaller::InstallBindings(engine::Container& container) {
  if (auto* manager = popUpManager.Get()) {
    container.Bind<PopupManager>().FromInstance(manager).AsSingle().NonLazy();
    container.QueueForInject(*manager);
  }
}

namespace {

const engine::Color kWindow = engine::Color::FromRgba32(0xFF, 0xF6, 0xEE);
const engine::Color kText = engine::Color::FromRgba32(0x3A, 0x23, 0x2F);
const engine::Color kPositive = engine::Color::FromRgba32(0xE9, 0x4E, 0x77);
const engine::Color kNegative = engine::Color::FromRgba32(0x9A, 0x8C, 0x98);
// The button columns below are fixed numbers chosen for a width of 1100, while the message and
// close button areas are computed from this size; a new width means new columns.
constexpr engine::Vector2 kWindowSize{1100, 620};

// The presets lie on top of each other over the whole window, so each starts invisible, not
// interactive and not blocking raycasts; one left active would cover the buttons of another.
engine::CanvasGroup& Preset(engine::GameObject& window, const char* name) {
  engine::RectTransform& rt = ui::Rect(window, {.name = name, .anchors = ui::kStretch});
  auto& group = rt.gameObject().AddComponent<engine::CanvasGroup>();
  group.SetAlpha(0);
  group.SetInteractable(false);
  group.SetBlocksRaycasts(false);
  return group;
}

template <class T>
T& Message(engine::CanvasGroup& preset) {
  // In the 1100 by 620 window the text is 940 wide, leaving 80 on either side, and starts at 190,
  // which is 20 above the buttons' top edge at 60 + 110 = 170.
  auto& text = ui::Label<T>(
      ui::Rect(preset.gameObject(),
               {.name = "Message", .anchors = ui::Area({80, 190, kWindowSize.x - 160, 360}, kWindowSize)}),
      {.text = "EmptyMessage", .fontSize = 44, .color = kText});
  text.SetLineSpacing(1.1f);
  return text;
}

// A button of the popup window's bottom row.
ui::TextButtonParts<LocalizedText> RowButton(engine::CanvasGroup& preset, const char* name, float x,
                                             float width, engine::Color color, const char* caption,
                                             int fontSize = 44) {
  constexpr float kButtonY = 60, kButtonHeight = 110;
  return ui::TextButton<LocalizedText>(preset.gameObject(),
                                       {.name = name,
                                        .anchors = ui::Area({x, kButtonY, width, kButtonHeight}, kWindowSize),
                                        .color = color,
                                        .caption = {.text = caption, .fontSize = fontSize}});
}

// The manager's references and its buttons' actions.
void Wire(PopupManager& manager, PopupObjects& out) {
  // The button pointers are used unchecked, so all eight must be set in `out` before Wire runs.
  // The listeners capture the manager by reference, so it must live as long as the buttons can be
  // clicked.
  auto on = [](engine::Button* button, std::function<void()> action) {
    button->onClick.AddPersistentListener(std::move(action));
  };
  on(out.infoOk, [&manager] { manager.PopupInfoOkButtonHandler(); });
  on(out.dialogCancel, [&manager] { manager.PopupDialogCancelButtonHandler(); });
  on(out.dialogOk, [&manager] { manager.PopupDialogOkButtonHandler(); });
  on(out.buyCancel, [&manager] { manager.PopupFastBuyCancelButtonHandler(); });
  on(out.buyOk, [&manager] { manager.PopupFastBuyOkButtonHandler(); });
  on(out.choiceLeft, [&manager] { manager.PopupChoiceLeftButtonHandler(); });
  on(out.choiceRight, [&manager] { manager.PopupChoiceRightButtonHandler(); });
  on(out.close, [&manager] { manager.CloseButtonClick(); });
}

}  // namespace

PopupObjects BuildPopupCanvas(engine::Scene& scene, SceneCanvasObjects& sceneCanvas, int sortingOrder) {
  PopupObjects out;
  out.canvas = AddWorkspaceCanvas(scene, sceneCanvas, "PopupCanvas", sortingOrder);
  engine::GameObject& canvasRoot = out.canvas.canvasRect->gameObject();
  PopupManager& manager = canvasRoot.AddComponent<PopupManager>();
  out.manager = &manager;

  // The container covers the whole canvas (dead zones too) so the dimming is even.
  engine::RectTransform& container =
      ui::Rect(canvasRoot, {.name = "PopupContainer", .anchors = ui::kStretch});
  auto& containerGroup = container.gameObject().AddComponent<engine::CanvasGroup>();
  // Starts invisible and lets pointers through, in step with the raycaster disabled further down,
  // so a popup that is not shown takes no input from the scene.
  containerGroup.SetAlpha(0);
  containerGroup.SetInteractable(false);
  containerGroup.SetBlocksRaycasts(false);
  ui::Image(container, {.color = {0.05f, 0.02f, 0.06f, 0.72f}});
  // Everything of the popup shows and hides with the container.
  out.canvas.workspace->gameObject().SetParent(&container.gameObject());

  // What the touch router sees of the popup: the workspace, blocked while the popup shows.
  ui::Rect(*out.canvas.workspace, {.name = "PopupTouchBlocker", .anchors = ui::kStretch})
      .gameObject()
      .AddComponent<ExclusiveTouchArea>();

  engine::RectTransform& window = ui::Rect(*out.canvas.workspace, {.name = "Window", .size = kWindowSize});
  AddPanel(window, kWindow);
  engine::GameObject& w = window.gameObject();

  auto& info = Preset(w, "InfoPreset");
  manager.popupInfoMessageText = &Message<LocalizedText>(info);
  // 300 wide from x 400 ends at 700, so the single button is centred in the 1100 window.
  out.infoOk = &RowButton(info, "OkButton", 400, 300, kPositive, "PopupOkButton|Bold").button;

  auto& dialog = Preset(w, "DialogPreset");
  manager.popupDialogMessageText = &Message<LocalizedTextMeshPro>(dialog);
  manager.popupDialogMessageText->SetSpriteSheet(GetUiArt().currencySheet);
  // Two buttons of 320 at 180 and 600 leave 180 outside on both sides and 100 between them.
  out.dialogCancel = &RowButton(dialog, "NoButton", 180, 320, kNegative, "PopupNoButton|Bold").button;
  out.dialogOk = &RowButton(dialog, "YesButton", 600, 320, kPositive, "PopupYesButton|Bold").button;

  auto& buy = Preset(w, "BuyPreset");
  manager.popupBuyText = &Message<LocalizedTextMeshPro>(buy);
  manager.popupBuyText->SetSpriteSheet(GetUiArt().currencySheet);
  out.buyCancel = &RowButton(buy, "CancelButton", 180, 320, kNegative, "PopupCancelButton|Bold").button;
  auto buyOk = RowButton(buy, "BuyButton", 600, 320, kPositive, "PopupBuyButton|Bold");
  out.buyOk = &buyOk.button;
  // The manager gets this caption besides the message, so the buy button's text need not stay the
  // one set here.
  manager.popupBuyButtonText = &buyOk.caption;

  auto& choice = Preset(w, "ChoicePreset");
  manager.popupChoiceMessageText = &Message<LocalizedTextMeshPro>(choice);
  // Both captions start with the same text and are handed to the manager below. Buttons of 440 at
  // 80 and 580 with a font of 38 leave more room for text than the other rows; the margins are 80
  // and the gap is 60.
  auto left = RowButton(choice, "LeftButton", 80, 440, kNegative, "EmptyMessage|Bold", 38);
  auto right = RowButton(choice, "RightButton", 580, 440, kPositive, "EmptyMessage|Bold", 38);
  out.choiceLeft = &left.button;
  out.choiceRight = &right.button;
  manager.popupLeftText = &left.caption;
  manager.popupRightText = &right.caption;

  // The close button answers what the dialog and buy layouts show.
  out.close = &ui::TextButton(
                   w, {.name = "CloseButton",
                       .anchors = ui::Area({kWindowSize.x - 110, kWindowSize.y - 110, 80, 80}, kWindowSize),
                       .color = kNegative,
                       .caption = {.text = "X", .fontSize = 40}})
                   .button;

  // The close button belongs to the window and not to a preset, so hiding a preset does not hide
  // it; the manager gets its object separately.
  manager.closeButton = &out.close->gameObject();
  manager.windowRectTransform = &window;
  manager.popupContainer = &containerGroup;
  manager.infoPreset = &info;
  manager.dialogPreset = &dialog;
  manager.buyPreset = &buy;
  manager.choicePreset = &choice;
  // The canvas must carry a raycaster, as the next line uses the pointer unchecked.
  manager.graphicRaycaster = canvasRoot.GetComponent<engine::GraphicRaycaster>();
  manager.graphicRaycaster->SetEnabled(false);
  Wire(manager, out);

  engine::GameObject& installers = scene.CreateObject("PopupInstallers");
  installers.AddComponent<PopupInstaller>().popUpManager = &manager;
  return out;
}

}  // namespace tickle
