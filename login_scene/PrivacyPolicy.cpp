/*
 * Holds the sign-in back until the player has accepted the privacy policy. The controller connects
 * view and model, then opens the window if no acceptance is stored. A click travels from the view
 * through the controller's callback to the model, which stores the acceptance, grants consent,
 * closes the window and starts the login flow. While the window is open, a visibility controller
 * reports blocks by index, and the model switches the matching texts on or off.
 */
#include "login_scene/PrivacyPolicy.h"

#include <cmath>

#include "core/logging/Log.h"
#include "core/signals/CustomSignal.h"
#include "engine/Engine.h"
#include "engine/storage/PlayerPrefs.h"
#include "login_scene/LoginFlowManager.h"
#include "online/analytics/AnalyticsEventLogger.h"
#include "online/services/Consent.h"

namespace tickle {

namespace {
constexpr Log kModelLog{"PrivacyPolicyModel"};
}  // namespace

// ---- model ----

PrivacyPolicyModel::PrivacyPolicyModel(std::vector<engine::Text*> parts) {
  // Null parts are kept as empty entries, because a part's position is the index by which its
  // visibility is reported.
  for (auto* part : parts) privacyPolicyTextParts.emplace_back(part);
}

void PrivacyPolicyModel::Inject(const engine::Resolver& r) {
  r.Optional(containerElementsVisibilityController, loginManager, analyticsEventLogger);
}

bool PrivacyPolicyModel::IsPrivacyPolicyAgreed() {
  // The presence of the key decides, not its value: a stored 0 would count as accepted too, so
  // withdrawing acceptance means deleting the key.
  return engine::PlayerPrefs::HasKey(PRIVACY_POLICY_AGREED);
}

void PrivacyPolicyModel::SetWindowVisible(bool visible) {
  if (_isWindowVisible == visible) return;
  _isWindowVisible = visible;
  if (WindowVisibleChanged) WindowVisibleChanged(visible);
}

void PrivacyPolicyModel::ShowPrivacyPolicyWindow() {
  // Start of the reading time, which HidePrivacyPolicyWindow measures against.
  privacyPolicyReadtimeStart = engine::Engine::Get().Clock().Now();
  kModelLog.Message("ShowPrivacyPolicyWindow: the policy is not accepted yet");
  SetWindowVisible(true);
  if (!containerElementsVisibilityController) return;
  // Only the blocks that overlap the visible area are laid out and drawn.
  containerElementsVisibilityController->StartTrackingElementsVisibilityInContainer(
      [this](bool visible, int index) {
        if (index < 0 || index >= static_cast<int>(privacyPolicyTextParts.size())) return;
        engine::Text* text = privacyPolicyTextParts[static_cast<std::size_t>(index)].Get();
        // An empty entry stands for a rectangle without a text, such as a plain container, and is
        // passed over.
        if (!text || text->enabled() == visible) return;
        if (auto* fitter = text->gameObject().GetComponent<engine::ContentSizeFitter>())
          fitter->SetEnabled(visible);
        text->SetEnabled(visible);
      });
}

void PrivacyPolicyModel::HidePrivacyPolicyWindow() {
  const double seconds =
      std::chrono::duration<double>(engine::Engine::Get().Clock().Now() - privacyPolicyReadtimeStart).count();
  // Reported in whole seconds, rounded to nearest; in the default rounding mode halves go to the
  // even number, so 2.5 gives 2 and 3.5 gives 4.
  if (analyticsEventLogger)
    analyticsEventLogger->UserAgreementReadTimeLog(static_cast<std::int32_t>(std::nearbyint(seconds)));
  SetWindowVisible(false);
  if (containerElementsVisibilityController)
    containerElementsVisibilityController->StopTrackingElemntsVisibilitInContainer();
}

void PrivacyPolicyModel::AgreeClickHandler() {
  // Stored before anything else happens, so the acceptance is already on record when consent is
  // granted and the sign-in begins.
  engine::PlayerPrefs::SetInt(PRIVACY_POLICY_AGREED, 1);
  kModelLog.Message("AgreeClickHandler: the policy is accepted");
  // The outside services that waited for the player's consent start now, before the sign-in.
  Consent::Grant();
  HidePrivacyPolicyWindow();
  // The flow left its own Initialize early while the policy was not accepted, so this call is what
  // sets it going.
  if (loginManager) loginManager->StartLogin();
}

// ---- view ----

PrivacyPolicyView::PrivacyPolicyView(engine::Button* agreeButton) {
  if (!agreeButton) return;
  // The view lives as long as the scene's container, which outlives the scene's buttons' clicks.
  agreeButton->onClick.AddPersistentListener([this] { AgreePolicyClicked(); });
}

void PrivacyPolicyView::Inject(const engine::Resolver& r) {
  windowCanvasGroup = r.TryResolve<engine::CanvasGroup>();
  layoutGroup = r.TryResolve<engine::LayoutGroup>();
  playSoundSignal = r.TryResolve<CustomSignal>("PlaySound");
}

// The group is taken by value so that the routine keeps its own reference across the wait; a
// reference parameter could dangle by then. It is tested again after the wait because the group
// may be gone.
engine::Routine PrivacyPolicyView::RebuildLayout(engine::Ref<engine::LayoutGroup> group) {
  if (auto* g = group.Get()) g->SetEnabled(false);
  // One frame switched off and then on again makes the group arrange its children anew.
  co_await engine::NextFrame();
  if (auto* g = group.Get()) g->SetEnabled(true);
}

void PrivacyPolicyView::WindowVisibleChanged(bool state) {
  if (auto* group = windowCanvasGroup.Get()) {
    // The window is hidden by transparency and stays active, so it must also stop blocking
    // raycasts, or it would swallow clicks meant for what lies beneath it.
    group->SetAlpha(state ? 1.f : 0.f);
    group->SetInteractable(state);
    group->SetBlocksRaycasts(state);
  }
  if (state && layoutGroup) StartRoutine(RebuildLayout(layoutGroup));
}

void PrivacyPolicyView::AgreePolicyClicked() {
  // The sound goes first, since the callback closes the window and starts the sign-in.
  if (playSoundSignal) playSoundSignal->Invoke(SignalArgs{std::string("DefaultClickSound")});
  if (OnAgreePolicyClicked) OnAgreePolicyClicked();
}

// ---- controller ----

void PrivacyPolicyController::Inject(const engine::Resolver& r) {
  view = r.Resolve<PrivacyPolicyView>();
  model = r.Resolve<PrivacyPolicyModel>();
}

void PrivacyPolicyController::Initialize() {
  if (!view || !model) return;
  // Both callbacks must be set before the window is shown. The model reports a change once, so
  // showing it earlier would mark it visible without the view ever drawing it.
  view->OnAgreePolicyClicked = [m = model] { m->AgreeClickHandler(); };
  model->WindowVisibleChanged = [v = view](bool state) { v->WindowVisibleChanged(state); };
  if (!IsPrivacyPolicyAgreed()) model->ShowPrivacyPolicyWindow();
}

// ---- installer ----

bool PrivacyPolicyInstaller::CheckDependencies() {
  constexpr Log kLog{"PrivacyPolicyInstaller"};
  if (!windowCanvasGroup) kLog.Error("CheckDependencies failed, cuz 'windowCanvasGroup' is null");
  if (!agreeButton) kLog.Error("CheckDependencies failed, cuz 'agreeButton' is null");
  if (!layoutGroupRect) kLog.Warning("CheckDependencies failed, cuz 'layoutGroupRect' is null");
  // The window is bound all the same.
  return true;
}

void PrivacyPolicyInstaller::InstallBindings(engine::Container& c) {
  if (auto* group = windowCanvasGroup.Get())
    c.Bind<engine::CanvasGroup>().FromInstance(group).WhenInjectedInto<PrivacyPolicyView>();
  if (auto* layout = layoutGroupRect.Get())
    c.Bind<engine::LayoutGroup>().FromInstance(layout).WhenInjectedInto<PrivacyPolicyView>();
  engine::Button* button = agreeButton.Get();
  c.Bind<PrivacyPolicyView>()
      .FromMethod([button](const engine::Resolver&) { return std::make_unique<PrivacyPolicyView>(button); })
      .AsSingle();

  // Every rectangle below the text container, at any depth, inactive ones too, in hierarchy order.
  std::vector<engine::RectTransform*> rects;
  std::vector<engine::Text*> texts;
  if (auto* container = containerFroTexts.Get()) {
    // The search returns the container's own rectangle as well, which is skipped because it is not
    // a block of text.
    for (auto* rect : container->gameObject().GetComponentsInChildren<engine::RectTransform>(true)) {
      if (rect == container) continue;
      rects.push_back(rect);
      // Pushed even when null, so that both lists stay in step: a text, an icon and a text give
      // three rectangles and the entries text, null, text.
      texts.push_back(rect->gameObject().GetComponent<engine::Text>());
    }
  }
  engine::RectTransform* zone = visibleArea.Get();
  // The lists are captured by copy because the factories run after these locals are gone.
  c.Bind<ContainerElementsVisibilityController>()
      .FromMethod([zone, rects](const engine::Resolver&) {
        return std::make_unique<ContainerElementsVisibilityController>(zone, rects);
      })
      .AsSingle()
      .WhenInjectedInto<PrivacyPolicyModel>();
  c.Bind<PrivacyPolicyModel>()
      .FromMethod([texts](const engine::Resolver&) { return std::make_unique<PrivacyPolicyModel>(texts); })
      .AsSingle();
  // Made at once, so that its Initialize can open the window without another class asking for it.
  c.Bind<PrivacyPolicyController>().AsSingle().NonLazy();
}

}  // namespace tickle
