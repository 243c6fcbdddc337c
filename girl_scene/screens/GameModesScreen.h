#pragma once
// The game modes of the picked item: its icon in a small circle, a button per game mode, and the
// explore button whose label and brightness tell whether the item has been explored (with a
// magnifier for an explored one). Every mode button leads on to the easy tickle game, or to the
// tickle tutorial before the first one. The root engages it for a GameModes recovery and when
// the player comes back from the tickle-modes panel.

#include <functional>
#include <map>
#include <optional>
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

class IAnalyticsLogger;
class TutorialStarterController;
class LocalizationService;
class PopupManager;
class TickleModesScreenView;
class GameModesScreenView;
class LocalizedText;

class GameModeButton : public CustomButton {
 public:
  GameMode gameMode = GameMode::Tickle;
  engine::Ref<GameModesScreenView> view;
  void Start() override;
};

class GameModesScreenView : public ScreenView, public engine::IInjectable {
 public:
  static constexpr const char* exploreOpenStateName = "explore";
  static constexpr const char* exploreCloseStateName = "explored";

  engine::Ref<LocalizedText> exploreButtonText;
  engine::Ref<engine::CanvasGroup> gameModesCanvasGroup, tickleModesCanvasGroup, inventoryCanvasGroup;
  engine::Ref<engine::Image> selectedItemImage, backToGirlAreasButtonImage, backToInventoryButtonImage;
  engine::Ref<CustomButton> backToInventoryButton, exploreInfoButton, tickleInfoButton;

  // The four sequences, the explore models, "GameModesShowMagnifier", "PlaySound", the analytics
  // logger (optional); the back and info buttons' clicks.
  void Inject(const engine::Resolver& r) override;

  void SelectGameMode(GameMode gameMode);
  void BackToInventoryScreen();
  void OnExploreInfoClick();
  void OnTickleInfoClick();
  void ChangeItemSpriteInCircleHandler(std::shared_ptr<engine::Sprite> newSprite);
  void ChangeExploreState(bool state);
  void ChangeMagnifierShowState();
  void ShowScreen(std::function<void()> OnEngagingEnd) override;
  void HideScreen(std::function<void()> OnEngagingEnd) override;
  bool IsCurrentItemExplored() const { return isCurrentItemExplored; }

  engine::Event<GameMode> OnSelectGameModeClicked;
  engine::Event<> OnBackClicked, OnExploreInfoClicked, OnTickleInfoClicked;

 private:
  void Click();
  bool isCurrentItemExplored = false;
  IAnalyticsLogger* analyticsLogger = nullptr;
  CustomSignal* playSound = nullptr;
  AnimationTweenSequence *showSequence = nullptr, *hideSequence = nullptr, *showMagnifierSequence = nullptr,
                         *hideMagnifierSequence = nullptr;
  GraphicAlphaChannelTweenModel* showExploreButtonGroupAlpha = nullptr;
  GraphicAlphaChannelTweenModel* hideExploreButtonGroupAlpha = nullptr;
  engine::Subscription magnifier_;
};

class GameModesModel : public engine::Object, public engine::IInjectable {
 public:
  static constexpr const char* exploreInfoKey = "exploreInfo";
  static constexpr const char* tickleInfoKey = "tickleInfo";

  // PopupManager, the tutorial starter, "ItemsExploredInfoReceived".
  void Inject(const engine::Resolver& r) override;
  void UpdateExploreButton(GirlAreaName selectedGirlArea, TickleItem selectedItem);
  void SelectTickleGameMode(GirlAreaName selectedGirlArea, TickleItem selectedItem,
                            std::function<void()> OnTickleModeStarted);
  void ShowExploreInfo();
  void ShowTickleInfo();

  engine::Event<bool> ChangeExploreState;

 private:
  void OnItemsExploredInfoReceived(const SignalArgs& args);
  std::optional<ItemsExploredInfo> itemsExploredInfo;
  PopupManager* popupManager = nullptr;
  TutorialStarterController* tutorialStarter = nullptr;
  engine::Subscription subscription_;
};

class GameModesController : public GirlSceneSubControllerOf<GameModesScreenView>,
                            public engine::IInitializable {
 public:
  using GirlSceneSubControllerOf::GirlSceneSubControllerOf;
  void Inject(const engine::Resolver& r) override;
  // The explore state and the info popups for the whole scene; the picked item's icon.
  void Initialize() override;

  GirlSceneSubController* EngageController(std::function<void()> OnEngagingEnd, bool show) override;
  void DisengageController(std::function<void()> OnEngagingEnd) override;
  void SelectGameMode(GameMode gameMode);
  void BackToInventoryScreen();

 private:
  GameModesModel* model = nullptr;
  TickleModesScreenView* tickleModesScreenView = nullptr;
  class ItemsConfig* itemsConfig = nullptr;
  CustomSignal* tickleItemSelected = nullptr;
  std::vector<engine::Subscription> connections_, viewEvents_;
};

}  // namespace tickle
