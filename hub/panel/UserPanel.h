#pragma once
// The user panel: the strip of both hub scenes with the coins and crystals (and the free-crystals
// button), the energy, the stars, the player's name and avatar with the log-out. Its installer
// builds the five parts; the panel shows and hides on "ChangeUserPanelVisible", refreshes energy
// and stars when the scene starts (the starter calls `UpdateUserData`) and is a loadable module
// whose progress is the mean of the energy and stars counters'.
//
// The animations installer builds the sequences the counters play: the free-crystals button's
// and the refill hint's pop-in and pop-out, the floating numbers and the two count-ups.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/loadable/ILoadable.h"
#include "core/signals/CustomSignal.h"
#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "scene_switch/SceneStarters.h"

namespace tickle {

class CurrencyController;
class CurrencyView;
class EnergyController;
class StarsController;
class UserProfileView;

class UserPanelModel : public engine::Object, public engine::IInjectable, public engine::IInitializable {
 public:
  explicit UserPanelModel(engine::HorizontalOrVerticalLayoutGroup* userPanelHorizontalGroup)
      : userPanelHorizontalGroup(userPanelHorizontalGroup) {}
  // The three counters' controllers (which makes the container build them), "SceneModulesLoaded"
  // and "ChangeUserPanelVisible".
  void Inject(const engine::Resolver& resolver) override;
  // Subscribes both signals; the loadables are the energy and the stars counters, in this order.
  void Initialize() override;

  // Energy, then stars, ask the backend again.
  void UpdateUserData();
  // The mean of the loadables' progress; 0 with none.
  float GetLoadProgress() const;
  bool IsUserPanelVisible() const { return isUserPanelVisible; }
  void SetUserPanelVisible(bool value);

  std::function<void(bool)> OnUserPanelVisibleChanged;

 private:
  engine::Ref<engine::HorizontalOrVerticalLayoutGroup> userPanelHorizontalGroup;
  std::vector<ILoadable*> loadables;
  bool isUserPanelVisible = false;
  CurrencyController* currencyController = nullptr;
  EnergyController* energyController = nullptr;
  StarsController* starsController = nullptr;
  CustomSignal* sceneModulesLoaded = nullptr;
  CustomSignal* changeUserPanelVisible = nullptr;
  engine::Subscription loaded_, visible_;
};

class UserPanelView {
 public:
  explicit UserPanelView(engine::CanvasGroup* userPanelCanvasGroup)
      : userPanelCanvasGroup(userPanelCanvasGroup) {}
  // Alpha 1 or 0; raycasts and interactability stay as they are.
  void ChangeUserPanelVisibilityState(bool state);

 private:
  engine::Ref<engine::CanvasGroup> userPanelCanvasGroup;
};

class UserPanelController : public engine::Component,
                            public ILoadable,
                            public IUserPanelDataUpdater,
                            public engine::IInjectable,
                            public engine::IInitializable {
 public:
  void Inject(const engine::Resolver& resolver) override;
  void Initialize() override;
  void UpdateUserData() override;
  float GetLoadProgress() override;
  std::string GetModuleName() override { return "UserPanelController"; }

 private:
  UserPanelView* view = nullptr;
  UserPanelModel* model = nullptr;
};

class UserPanelInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<engine::CanvasGroup> userPanelCanvasGroup;
  engine::Ref<CurrencyView> currencyView;
  engine::Ref<engine::Button> HardCurrencyButtonWrapper, SoftCurrencyButton, EnergyButtonWrapper;
  engine::Ref<engine::Text> HardCurrencyText, SoftCurrencyText, HardCurrencyFlyingNumberText,
      SoftCurrencyFlyingNumberText, EnergyText, starsValueText, userProfileNameText;
  engine::Ref<engine::Image> userProfileAvatarImage;
  engine::Ref<engine::HorizontalOrVerticalLayoutGroup> userPanelHorizontalGroup, userNameHorizontalGroup;
  engine::Ref<UserPanelController> controller;
  engine::Ref<UserProfileView> userProfileView;
  engine::Ref<engine::Image> shopButtonDiscountImage;

  // Logs the first missing part (title "UserPanelInstaller").
  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;
};

// Runs the waits for the settled layout itself (its object is the scene's installers, never
// deactivated).
class UserPanelAnimationsInstaller : public engine::MonoInstaller {
 public:
  engine::Ref<engine::RectTransform> getFreeRectTransform, refillInfoRectTransform;
  engine::Ref<engine::Image> getFreeImage, refillInfoImage;
  engine::Ref<engine::Text> getFreeSignText;  // the sign on the free-crystals button; may be empty
  engine::Ref<engine::RectTransform> softFloatNumbersTransform, hardFloatNumbersTransform;
  engine::Ref<engine::Text> softFloatNumbersText, hardFloatNumbersText, softCurrencyText, hardCurrencyText;

  bool CheckDependencies() override;
  void InstallBindings(engine::Container& container) override;
};

}  // namespace tickle
