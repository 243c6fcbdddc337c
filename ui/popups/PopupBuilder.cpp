#include "ui/popups/PopupBuilder.h"

#include "ui/input/ExclusiveTouchArea.h"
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
constexpr engine::Vector2 kWindowSize{1100, 620};

engine::CanvasGroup& Preset(engine::GameObject& window, const char* name) {
  engine::RectTransform& rt = CreateStretched(window, name);
  auto& group = rt.gameObject().AddComponent<engine::CanvasGroup>();
  group.SetAlpha(0);
  group.SetInteractable(false);
  group.SetBlocksRaycasts(false);
  return group;
}

template <class T>
T& Message(engine::GameObject& preset) {
  auto& text = AddLabel<T>(preset, "Message", {80, 190, kWindowSize.x - 160, 360}, kWindowSize,
                           "EmptyMessage", 44, kText);
  text.SetLineSpacing(1.1f);
  return text;
}

}  // namespace

PopupObjects BuildPopupCanvas(engine::Scene& scene, SceneCanvasObjects& sceneCanvas, int sortingOrder) {
  PopupObjects out;
  out.canvas = AddWorkspaceCanvas(scene, sceneCanvas, "PopupCanvas", sortingOrder);
  engine::GameObject& canvasRoot = out.canvas.canvasRect->gameObject();
  PopupManager& manager = canvasRoot.AddComponent<PopupManager>();
  out.manager = &manager;

  // The container covers the whole canvas (dead zones too) so the dimming is even.
  engine::RectTransform& container = CreateStretched(canvasRoot, "PopupContainer");
  auto& containerGroup = container.gameObject().AddComponent<engine::CanvasGroup>();
  containerGroup.SetAlpha(0);
  containerGroup.SetInteractable(false);
  containerGroup.SetBlocksRaycasts(false);
  auto& dim = container.gameObject().AddComponent<engine::Image>();
  dim.SetColor(engine::Color(0.05f, 0.02f, 0.06f, 0.72f));
  // Everything of the popup shows and hides with the container.
  out.canvas.workspace->gameObject().SetParent(&container.gameObject());

  // What the touch router sees of the popup: the workspace, blocked while the popup shows.
  engine::RectTransform& blocker = CreateStretched(out.canvas.workspace->gameObject(), "PopupTouchBlocker");
  blocker.gameObject().AddComponent<ExclusiveTouchArea>();

  engine::RectTransform& window = engine::CreateUIObject(out.canvas.workspace->gameObject(), "Window");
  window.SetSizeDelta(kWindowSize);
  AddPanel(window, kWindow);
  engine::GameObject& w = window.gameObject();

  const float buttonY = 60, buttonH = 110;
  auto& info = Preset(w, "InfoPreset");
  manager.popupInfoMessageText = &Message<LocalizedText>(info.gameObject());
  out.infoOk = &AddTextButton<LocalizedText>(info.gameObject(), "OkButton", {400, buttonY, 300, buttonH},
                                             kWindowSize, kPositive, "PopupOkButton|Bold", 44,
                                             [&manager] { manager.PopupInfoOkButtonHandler(); });

  auto& dialog = Preset(w, "DialogPreset");
  manager.popupDialogMessageText = &Message<LocalizedTextMeshPro>(dialog.gameObject());
  manager.popupDialogMessageText->SetSpriteSheet(GetUiArt().currencySheet);
  out.dialogCancel = &AddTextButton<LocalizedText>(
      dialog.gameObject(), "NoButton", {180, buttonY, 320, buttonH}, kWindowSize, kNegative,
      "PopupNoButton|Bold", 44, [&manager] { manager.PopupDialogCancelButtonHandler(); });
  out.dialogOk = &AddTextButton<LocalizedText>(dialog.gameObject(), "YesButton", {600, buttonY, 320, buttonH},
                                               kWindowSize, kPositive, "PopupYesButton|Bold", 44,
                                               [&manager] { manager.PopupDialogOkButtonHandler(); });

  auto& buy = Preset(w, "BuyPreset");
  manager.popupBuyText = &Message<LocalizedTextMeshPro>(buy.gameObject());
  manager.popupBuyText->SetSpriteSheet(GetUiArt().currencySheet);
  out.buyCancel = &AddTextButton<LocalizedText>(
      buy.gameObject(), "CancelButton", {180, buttonY, 320, buttonH}, kWindowSize, kNegative,
      "PopupCancelButton|Bold", 44, [&manager] { manager.PopupFastBuyCancelButtonHandler(); });
  out.buyOk = &AddTextButton<LocalizedText>(buy.gameObject(), "BuyButton", {600, buttonY, 320, buttonH},
                                            kWindowSize, kPositive, "PopupBuyButton|Bold", 44,
                                            [&manager] { manager.PopupFastBuyOkButtonHandler(); });

  auto& choice = Preset(w, "ChoicePreset");
  manager.popupChoiceMessageText = &Message<LocalizedTextMeshPro>(choice.gameObject());
  LocalizedText* left = nullptr;
  LocalizedText* right = nullptr;
  out.choiceLeft = &AddTextButton<LocalizedText>(
      choice.gameObject(), "LeftButton", {80, buttonY, 440, buttonH}, kWindowSize, kNegative,
      "EmptyMessage|Bold", 38, [&manager] { manager.PopupChoiceLeftButtonHandler(); }, &left);
  out.choiceRight = &AddTextButton<LocalizedText>(
      choice.gameObject(), "RightButton", {580, buttonY, 440, buttonH}, kWindowSize, kPositive,
      "EmptyMessage|Bold", 38, [&manager] { manager.PopupChoiceRightButtonHandler(); }, &right);
  manager.popupLeftText = left;
  manager.popupRightText = right;

  // The close button answers what the dialog and buy layouts show.
  out.close = &AddTextButton(w, "CloseButton", {kWindowSize.x - 110, kWindowSize.y - 110, 80, 80},
                             kWindowSize, kNegative, "X", 40, [&manager] { manager.CloseButtonClick(); });

  manager.closeButton = &out.close->gameObject();
  manager.windowRectTransform = &window;
  manager.popupContainer = &containerGroup;
  manager.infoPreset = &info;
  manager.dialogPreset = &dialog;
  manager.buyPreset = &buy;
  manager.choicePreset = &choice;
  manager.graphicRaycaster = canvasRoot.GetComponent<engine::GraphicRaycaster>();
  manager.graphicRaycaster->SetEnabled(false);

  engine::GameObject& installers = scene.CreateObject("PopupInstallers");
  installers.AddComponent<PopupInstaller>().popUpManager = &manager;
  return out;
}

}  // namespace tickle
