#pragma once
// The tickle modes: the picked item made into a started tickle game. Its panel (easy and hard,
// three stars each, the hard mode locked until the easy one has a star) is not shown in the
// scene's flow: picking an owned item or a game mode engages this screen and selects the easy
// mode at once, which asks the backend to start the level and loads the tickle game. A refused
// start (not enough energy: the energy popup is offered) or a failed one returns to the item
// circle, so the player can pick again.

#include <functional>
#include <vector>

#include "core/definitions/SharedEnums.h"
#include "core/signals/CustomSignal.h"
#include "engine/base/Event.h"
#include "engine/di/Container.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "girl_scene/animations/GirlSceneAnimationsInstaller.h"
#include "girl_scene/root/GirlSceneSubController.h"
#include "girl_scene/screens/GirlScreensServices.h"
#include "hub/levels/LevelsInfo.h"
#include "ui/input/CustomButton.h"

namespace tickle {

class CircleWaitController;
class EnergyPopupView;
class GirlSceneVideoPlayer;
class IAnalyticsLogger;
class MusicController;
class PlayfabManager;
class PopupManager;
class TickleGameLoadingManager;
class TickleModesScreenView;

class TickleModeButton : public CustomButton {
 public:
  TickleGameMode tickleGameMode = TickleGameMode::Easy;
  engine::Ref<TickleModesScreenView> view;
  void Start() override;
};

class TickleModesModel : public engine::Object, public engine::IInjectable {
 public:
  static constexpr const char* ClickOnLockKey = "ClickOnLockKey";

  // The backend, the tickle loader, popups, wait circle, energy popup, video player, music;
  // "LevelsStarsInfoReceived" and "PlaySound".
  void Inject(const engine::Resolver& r) override;

  void UpdateTickleModesStars(GirlAreaName selectedGirlArea, TickleItem selectedItem);
  // Starts the level; `OnGameLoadingStarted` runs once the game's loading has been asked for,
  // `OnGameStartFailed` after a refusal or an error (its popup is up by then).
  void SelectTickleGameMode(TickleGameMode tickleGameMode, GirlAreaName selectedGirlArea,
                            TickleItem selectedItem, std::function<void()> OnGameLoadingStarted,
                            std::function<void()> OnGameStartFailed = {});
  void ClickOnLockMode();
  // The easy and hard stars of an item as the levels info gave them; none before it arrived or
  // for an item it does not name.
  std::optional<std::pair<int, int>> StarsOf(GirlAreaName area, TickleItem item) const;

  engine::Event<int, int> OnChangeTickleModesStars;

 private:
  void OnLevelsStarsInfoReceived(const SignalArgs& args);

  std::optional<LevelsStarsInfo> itemsStarsInfo;
  PlayfabManager* playfabManager = nullptr;
  TickleGameLoadingManager* tickleLoadingManager = nullptr;
  PopupManager* popupManager = nullptr;
  CircleWaitController* circleWaitController = nullptr;
  EnergyPopupView* energyPopupView = nullptr;
  GirlSceneVideoPlayer* videoPlayer = nullptr;
  MusicController* musicController = nullptr;
  CustomSignal* playSound = nullptr;
  engine::Subscription subscription_;
};

class TickleModesScreenView : public ScreenView, public engine::IInjectable {
 public:
  std::vector<engine::Ref<CustomButton>> updatableCustomButtons;
  engine::Ref<engine::CanvasGroup> gameModesGroup, tickleModesButtonsGroup, tickleHardButtonCanvasGroup;
  engine::Ref<engine::Image> hardLockImage;
  engine::Ref<engine::Text> tickleModesHelpText;
  engine::Ref<engine::Image> backToInventoryButtonImage, backToGameModesButtonImage;
  engine::Ref<CustomButton> hardLockButton, backToGameModesButton;

  // The sequences, the star models, the analytics logger (optional), "PlaySound"; the two
  // buttons' clicks; the updatable buttons are checked.
  void Inject(const engine::Resolver& r) override;

  void SelectTickleMode(TickleGameMode tickleGameMode);
  void ClickOnLock();
  void BackToGameModesScreen();
  void ShowScreen(std::function<void()> OnEngagingEnd) override;
  void HideScreen(std::function<void()> OnEngagingEnd) override;
  void TickleModesStarsViewsChangeHandler(int easyOpenedStarsCount, int hardOpenedStarsCount);
  // Shown from the end of its show sequence to the start of its hide sequence.
  bool IsShown() const { return isShown_; }

  engine::Event<TickleGameMode> OnSelectedTickleMode;
  engine::Event<> OnBackClicked, OnLockModeClicked;

 private:
  void Click();
  IAnalyticsLogger* analyticsLogger = nullptr;
  CustomSignal* playSound = nullptr;
  AnimationTweenSequence* showSequence = nullptr;
  AnimationTweenSequence* hideSequence = nullptr;
  GraphicAlphaModels* tickleModesEasyStarsAlphaChannels = nullptr;
  GraphicAlphaModels* tickleModesHardStarsAlphaChannels = nullptr;
  bool isShown_ = false;
};

class TickleModesController : public GirlSceneSubControllerOf<TickleModesScreenView>,
                              public engine::IInitializable {
 public:
  using GirlSceneSubControllerOf::GirlSceneSubControllerOf;
  void Inject(const engine::Resolver& r) override;
  void Initialize() override;

  GirlSceneSubController* EngageController(std::function<void()> OnEngagingEnd, bool show) override;
  void DisengageController(std::function<void()> OnEngagingEnd) override;
  void SelectTickleMode(TickleGameMode tickleGameMode);
  void BackToGameModesScreen();

 private:
  TickleModesModel* model = nullptr;
  std::vector<engine::Subscription> connections_, viewEvents_;
};

}  // namespace tickle
