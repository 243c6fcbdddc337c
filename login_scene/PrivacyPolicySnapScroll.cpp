/*
 * Connects the privacy window's text blocks to the shared snap-scroll machinery. During
 * installation the builder makes the controller, model and view, the model receives its
 * configuration, and the controller is bound so that the driver can pick it up by injection. From
 * then on the driver passes one step per frame to the controller, while each text block exposes
 * its own rect through the element interface. The installer keeps the builder, and the driver only
 * borrows the controller. Without a controller the driver does nothing.
 */
#include "login_scene/PrivacyPolicySnapScroll.h"

#include "core/logging/Log.h"
#include "core/signals/CustomSignal.h"
#include "engine/ui/Layout.h"
#include "ui/localization/LocalizedText.h"

namespace tickle {

namespace {
constexpr Log kElementLog{"PrivacyPolicyElement"};
constexpr Log kInstallerLog{"PrivacyPolicySnapScrollInstaller"};
}  // namespace

// ---- element ----

void PrivacyPolicyElement::Start() {
  // All three are looked up before the checks, so one missing component does not stop the others
  // from being taken. The methods below test each reference again and skip what is absent.
  rectTransform = GetComponent<engine::RectTransform>();
  textPart = GetComponent<LocalizedText>();
  textSizeFitter = GetComponent<engine::ContentSizeFitter>();
  if (!rectTransform)
    kElementLog.Error("Start 'rectTransform' is null!");
  else if (!textPart)
    kElementLog.Error("Start 'textPart' is null!");
  else if (!textSizeFitter)
    kElementLog.Error("Start 'textSizeFitter' is null!");
}

void PrivacyPolicyElement::SetElementPosition(engine::Vector2 newPosition) {
  // Writes only when the position differs, so repeating the same position touches nothing.
  auto* rect = rectTransform.Get();
  if (rect && rect->anchoredPosition() != newPosition) rect->SetAnchoredPosition(newPosition);
}

void PrivacyPolicyElement::SetElementSize(engine::Vector2 newSize) {
  auto* rect = rectTransform.Get();
  if (!rect) return;
  // Each axis is compared and written on its own: going from 1120 x 160 to 1120 x 200 sets only
  // the vertical size.
  const engine::Rect r = rect->rect();
  if (r.width != newSize.x) rect->SetSizeWithCurrentAnchors(engine::Axis::Horizontal, newSize.x);
  if (r.height != newSize.y) rect->SetSizeWithCurrentAnchors(engine::Axis::Vertical, newSize.y);
}

void PrivacyPolicyElement::SetElementAlphaGraphicsVisibleState(bool state) {
  // Only the two components are switched. The object stays active and its rect is not written
  // here, so position and size can still be read while the block is hidden.
  if (auto* text = textPart.Get()) text->SetEnabled(state);
  if (auto* fitter = textSizeFitter.Get()) fitter->SetEnabled(state);
}

void PrivacyPolicyElement::SetElementAlphaGraphicsAlphaColor(float) {
  kElementLog.Error("SetElementAlphaGraphicsAlphaColor is not implemented!");
}

engine::Vector2 PrivacyPolicyElement::GetElementPosition() {
  auto* rect = rectTransform.Get();
  return rect ? rect->anchoredPosition() : engine::Vector2{};
}

engine::Vector2 PrivacyPolicyElement::GetElementSize() {
  auto* rect = rectTransform.Get();
  if (!rect) return {};
  const engine::Rect r = rect->rect();
  tempSize = {r.width, r.height};
  return tempSize;
}

// ---- driver ----

void PrivacyPolicySnapScroll::Inject(const engine::Resolver& r) { r.Optional(snapScrollController); }

void PrivacyPolicySnapScroll::Update() {
  // Also skips the layout rebuild, which serves only the scrolling step.
  if (!snapScrollController) return;
  // The blocks are laid out from their text-fitted heights: bring those up to date first, so a
  // height that changed (a font rescaled to the screen, a language switch) places the blocks
  // below it in the same frame instead of drawing them on top of each other for one frame.
  if (auto* content = contentRect.Get()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
  snapScrollController->ScrollingUpdate();
}

void PrivacyPolicySnapScroll::EnableSnapScroll() {
  if (snapScrollController) snapScrollController->EnableSnapScroll();
}

void PrivacyPolicySnapScroll::DisableSnapScroll() {
  if (snapScrollController) snapScrollController->DisableSnapScroll();
}

void PrivacyPolicySnapScroll::ManualScrolling(bool state) {
  if (snapScrollController) snapScrollController->ManualScrolling(state);
}

// ---- installer ----

bool PrivacyPolicySnapScrollInstaller::CheckDependencies() {
  // The chain stops at the first null reference, so one message is logged even if several are
  // missing.
  const char* missing = !snapScrollElementsContentRect
                            ? "CheckDependencies 'snapScrollElementsContentRect' is null!"
                        : !snapScrollPivotRect     ? "CheckDependencies 'snapScrollPivotRect' is null!"
                        : !scrollRect              ? "CheckDependencies 'scrollRect' is null!"
                        : !snapScrollMonoBehaviour ? "CheckDependencies 'snapScrollMonoBehaviour' is null!"
                                                   : nullptr;
  if (missing) kInstallerLog.Error(missing);
  return missing == nullptr;
}

void PrivacyPolicySnapScrollInstaller::Inject(const engine::Resolver& r) {
  playSoundSignal = r.TryResolve<CustomSignal>("PlaySound");
}

void PrivacyPolicySnapScrollInstaller::InstallBindings(engine::Container& c) {
  // Kept in a member because the controller used by the driver belongs to this builder.
  builder = std::make_unique<SnapScrollBuilder>(snapScrollMonoBehaviour.Get(), "PrivacyPolicySnapScroll",
                                                scrollRect.Get(), snapScrollElementsContentRect.Get());
  builder->AddGameObjectDisablerModule(snapScrollRectTransform.Get());
  SnapScrollController* controller = builder->snapScrollController();
  if (!controller) return;
  snapScrollMonoBehaviour->SetContentRect(snapScrollElementsContentRect.Get());
  // The installer lives as long as the scene, and so as long as the controller it holds.
  controller->OnClosestLayoutElementWasReplaced.Add([this] {
    // The signal is read when the event fires, not when the handler is added, so a signal injected
    // later still works and a missing one just means silence.
    if (playSoundSignal) playSoundSignal->Invoke(SignalArgs{std::string("SwitchSound")});
  });
  SnapScrollConfig config;
  config.snapScrollType = snapScrollType;
  // The pivot and the driver are dereferenced without a test here, which relies on
  // CheckDependencies having passed.
  config.PivotPosition = snapScrollPivotRect->anchoredPosition().y;
  config.LayoutElementsSpacing = spacing;
  // Must be set before the container initialises the model, which is when the configuration is
  // checked.
  builder->Model()->SetConfig(config);
  // The model checks its configuration and the controller connects it to the view when the
  // container initialises them, in this order.
  c.Bind<SnapScrollModel>().FromInstance(builder->Model()).WhenInjectedInto<SnapScrollController>();
  c.Bind<SnapScrollView>().FromInstance(builder->View()).WhenInjectedInto<SnapScrollController>();
  // Unlike the two bindings above, this one has no injection condition, so the driver can resolve
  // the controller too.
  c.Bind<SnapScrollController>().FromInstance(controller).AsSingle();
}

}  // namespace tickle
