#pragma once
// The rate-the-app prompt of the girl scene. Each time the scene starts, `RateUsManager` decides
// from the number of won tickle games and a stored countdown ("ShowRateUsWindow") whether to show
// it: more than 4 won games and no answer yet shows it every time; "Later" hides it until the
// fifth check after; "Rate" opens the game's store page and silences it for good.
//
// A countdown that has run out without an answer (the window was shown and the scene left) is due
// again: the stored value only ever counts down, and a prompt that never came back would be a
// prompt silently switched off.

#include <functional>
#include <string>

#include "engine/di/Container.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "ui/input/CustomButton.h"

namespace tickle {

// The store's page of this app: the store's app-details address (the setting "store.baseUrl"
// followed by "/store/apps/details?id=") and the app's package identifier.
std::string StorePageAddress();

class RateUsWindowModel {
 public:
  bool IsVisible() const { return isVisible; }
  // Only a change is stored and reported.
  void SetIsVisible(bool value);
  void RateUsClickHandler();
  void LaterClickHandler();

  std::function<void()> OnVisibleActivated, OnVisibleDeactivated;

 private:
  bool isVisible = false;
};

class RateUsWindowView : public engine::IInjectable {
 public:
  RateUsWindowView(CustomButton* rateUsButton, CustomButton* laterButton);
  // The window's canvas group.
  void Inject(const engine::Resolver& resolver) override;
  void ShowRateUsWindow();
  void HideRateUsWindow();

  std::function<void()> OnRateUsClicked, OnLaterClicked;

 private:
  engine::Ref<engine::CanvasGroup> rateUsWindowCanvasGroup;
};

class RateUsWindowController : public engine::IInjectable, public engine::IInitializable {
 public:
  void Inject(const engine::Resolver& resolver) override;
  void Initialize() override;
  void ChangeWindowVisible(bool state);
  RateUsWindowModel* Model() const { return model; }

 private:
  RateUsWindowView* view = nullptr;
  RateUsWindowModel* model = nullptr;
};

class RateUsManager : public engine::IInjectable, public engine::IInitializable {
 public:
  static constexpr int kGamesBeforeAsking = 4;
  static constexpr int kLaterChecks = 5;

  void Inject(const engine::Resolver& resolver) override;
  void Initialize() override { StartShowRateUs(); }
  void StartShowRateUs();
  // The countdown check: whether to show now; stores the countdown one less.
  static bool IsWindowNeedToBeShown();

 private:
  RateUsWindowController* rateUsWindowController = nullptr;
};

class RateUsWindowInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<engine::CanvasGroup> rateUsWindowCanvasGroup;
  engine::Ref<CustomButton> rateUsButton, laterButton;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;
};

// The window as the girl scene lays it out (hidden: alpha 0), with its installer on `installers`.
RateUsWindowInstaller& BuildRateUsWindow(engine::GameObject& workspace, engine::GameObject& installers);

}  // namespace tickle
