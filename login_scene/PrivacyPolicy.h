#pragma once
// The privacy-policy window of the login scene: shown at start-up until the player accepts the
// policy once. Accepting stores "PrivacyPolicyAgreed" for good, reports how long the player read
// (whole seconds, halves to even) and starts the sign-in.
//
// Model, view and controller: the controller wires them once the container has injected it;
// the installer binds all three, whatever references are missing (each is logged).

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "ui/widgets/ContainerElementsVisibilityController.h"

namespace tickle {

class AnalyticsEventLogger;
class CustomSignal;
class LoginFlowManager;

class PrivacyPolicyModel : public engine::IInjectable {
 public:
  static constexpr const char* PRIVACY_POLICY_AGREED = "PrivacyPolicyAgreed";

  // The policy's text blocks, in hierarchy order; they stay the scene's.
  explicit PrivacyPolicyModel(std::vector<engine::Text*> privacyPolicyTextParts);
  // ContainerElementsVisibilityController (for this model), LoginFlowManager, AnalyticsEventLogger.
  void Inject(const engine::Resolver& resolver) override;

  static bool IsPrivacyPolicyAgreed();
  void ShowPrivacyPolicyWindow();
  void HidePrivacyPolicyWindow();
  void AgreeClickHandler();

  bool IsWindowVisible() const { return _isWindowVisible; }
  std::function<void(bool)> WindowVisibleChanged;

 private:
  void SetWindowVisible(bool visible);

  std::chrono::system_clock::time_point privacyPolicyReadtimeStart;
  std::vector<engine::Ref<engine::Text>> privacyPolicyTextParts;
  ContainerElementsVisibilityController* containerElementsVisibilityController = nullptr;
  bool _isWindowVisible = false;
  LoginFlowManager* loginManager = nullptr;
  AnalyticsEventLogger* analyticsEventLogger = nullptr;
};

class PrivacyPolicyView : public engine::Object, public engine::IInjectable {
 public:
  // The button stays the scene's; its click is wired here. The layout rebuild is this view's own
  // routine.
  explicit PrivacyPolicyView(engine::Button* agreeButton);
  // The window's canvas group and layout group (for this view), "PlaySound".
  void Inject(const engine::Resolver& resolver) override;

  void WindowVisibleChanged(bool state);
  void AgreePolicyClicked();

  std::function<void()> OnAgreePolicyClicked;

 private:
  static engine::Routine RebuildLayout(engine::Ref<engine::LayoutGroup> layoutGroup);

  engine::Ref<engine::CanvasGroup> windowCanvasGroup;
  engine::Ref<engine::LayoutGroup> layoutGroup;
  CustomSignal* playSoundSignal = nullptr;
};

class PrivacyPolicyController : public engine::IInjectable, public engine::IInitializable {
 public:
  void Inject(const engine::Resolver& resolver) override;
  // Wires view and model; shows the window when the policy is not accepted yet.
  void Initialize() override;
  bool IsPrivacyPolicyAgreed() const { return PrivacyPolicyModel::IsPrivacyPolicyAgreed(); }

 private:
  PrivacyPolicyView* view = nullptr;
  PrivacyPolicyModel* model = nullptr;
};

class PrivacyPolicyInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<engine::CanvasGroup> windowCanvasGroup;
  engine::Ref<engine::Button> agreeButton;
  engine::Ref<engine::LayoutGroup> layoutGroupRect;  // may be absent
  engine::Ref<engine::RectTransform> containerFroTexts;
  engine::Ref<engine::RectTransform> visibleArea;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;
};

}  // namespace tickle
