#pragma once
// The girl scene's root: it keeps the player's area and item, switches exactly one of the four
// screen controllers at a time behind a busy flag, shows or hides the girl-scene canvas, and runs
// the scene's start flow when its component starts (the due intro, a second loading screen while
// the idle and area clips are prepared, then the interface on the areas screen, or the screen a
// recovery object of the previous scene names).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/definitions/SharedEnums.h"
#include "core/loadable/ILoadable.h"
#include "core/signals/CustomSignal.h"
#include "delivery/transfers/Transfers.h"
#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "girl_scene/root/GirlSceneSubController.h"

namespace engine {
class CanvasGroup;
}

namespace tickle {

class IAnalyticsLogger;
class LoadingScreenController;
class EpisodeIdleVideoService;
class GirlSceneVideoStateRepository;
class GirlSceneVideoPlayer;
class IntroduceVideosShowService;
class GirlSceneInformer;
class TimerFacade;

// What the start flow asks of the scene's daily reward when the interface shows.
class IDailyRewardViews {
 public:
  virtual ~IDailyRewardViews() = default;
  virtual void UpdateViews() = 0;
};

class GirlSceneRootController : public engine::Component, public engine::IInjectable {
 public:
  using ControllerType = GirlSceneControllerType;

  // The ids under which the scene binds its four screens as GirlSceneSubController.
  static constexpr std::string_view kGirlAreasControllerId = "GirlAreasController";
  static constexpr std::string_view kInventoryControllerId = "InventoryController";
  static constexpr std::string_view kGameModesControllerId = "GameModesController";
  static constexpr std::string_view kTickleModesControllerId = "TickleModesController";

  GirlSceneRootController();
  ~GirlSceneRootController() override;

  // The four screens (by the ids above), the girl-scene canvas group, the restorer, the start
  // flow's services and the signals "TickleItemSelected", "SceneModulesLoaded",
  // "ChangeGirlSceneCanvasVisible", "ChangeUserPanelVisible", "LevelsStarsInfoCalculated".
  void Inject(const engine::Resolver& r) override;
  // Runs the start flow, once per scene load.
  void Start() override;

  // The one way to switch screens; dropped (not queued) while a switch runs. A switch to None
  // leaves the root busy for the rest of the scene (a game scene is being loaded).
  void ChangeController(ControllerType controllerType);
  // The area of the item circle; the areas screen sets it before it asks for the circle.
  void SelectGirlArea(GirlAreaName girlAreaName);
  // The picked item; fires "TickleItemSelected" with it.
  void SelectTickleItem(TickleItem tickleItem);
  void ShowGirlSceneCanvas();
  void HideGirlSceneCanvas();

  GirlAreaName CurrentGirlArea() const { return currentSelectedArea; }
  TickleItem CurrentSelectedItem() const { return currentSelectedItem; }
  // The target of the last accepted switch, and the screen before it.
  ControllerType CurrentControllerType() const { return currentControllerType; }
  ControllerType LastControllerType() const { return lastControllerType; }
  // Inventory only after an Inventory recovery; None otherwise.
  ControllerType RecoveryControllerType() const { return recoveryControllerType; }
  // A recovery object was found for this scene load.
  bool RecoveryMode() const { return recoveryMode; }
  bool IsBusy() const { return isBusy; }
  // Runs `action` now when no switch runs, else once the running one has ended (a press made while
  // a screen still opens counts when it has opened); the latest action waits, an earlier one is
  // dropped.
  void WhenIdle(std::function<void()> action);
  GirlSceneSubController* CurrentController() const { return currentController; }

  class GirlSceneRootRecovery;

 private:
  void EngageController(ControllerType type);
  void EndBusy();
  std::function<void()> whenIdle_;

  // The start flow; each step runs at most once per scene load.
  struct StartFlow;
  bool CheckRoots() const;
  void PrepareIntro();
  void OnIntroPrepared();
  void OnIntroShown();
  void OnLoadingScreenVisible();
  void OnSecondLoadingDone();
  void ShowInterface();

  GirlSceneSubController* currentController = nullptr;
  std::unique_ptr<TimerFacade> timer;
  bool isBusy = false;
  bool recoveryMode = false;
  GirlAreaName currentSelectedArea = GirlAreaName::None;
  TickleItem currentSelectedItem = TickleItem::None;
  ControllerType currentControllerType = ControllerType::None;
  ControllerType lastControllerType = ControllerType::None;
  ControllerType recoveryControllerType = ControllerType::None;

  GirlSceneSubController* girlAreasController = nullptr;
  GirlSceneSubController* inventoryController = nullptr;
  GirlSceneSubController* gameModesController = nullptr;
  GirlSceneSubController* tickleModesController = nullptr;
  engine::CanvasGroup* girlSceneCanvasGroup = nullptr;
  GirlSceneRootRecovery* restorer = nullptr;
  CustomSignal* tickleItemSelected = nullptr;
  std::unique_ptr<StartFlow> flow_;

  friend class GirlSceneRootRecovery;
};

// A loadable module that reopens, after a scene load, the screen a recovery object names. Without
// a recovery it reports loaded at once; with one it marks the root in recovery mode and reports
// loaded 2 seconds after its restore began. A recovery naming a screen it cannot restore is
// logged and falls back to the areas screen, so the loading screen that waits for it still ends.
class GirlSceneRootController::GirlSceneRootRecovery : public engine::Object,
                                                       public ILoadable,
                                                       public engine::IInjectable,
                                                       public engine::IInitializable {
 public:
  // `transfer` is what the previous scene left, if anything.
  explicit GirlSceneRootRecovery(std::optional<GirlSceneRecoveryConfig> transfer);
  // The root (required) and the girl-scene video player.
  void Inject(const engine::Resolver& r) override;
  void Initialize() override;
  float GetLoadProgress() override { return loadingProgress; }
  std::string GetModuleName() override { return "MenuSceneRootRestorer"; }
  void StartRestoreProcess();
  bool HasTransfer() const { return transfer.has_value(); }

 private:
  std::optional<GirlSceneRecoveryConfig> transfer;
  float loadingProgress = 0;
  GirlSceneRootController* parent = nullptr;
  GirlSceneVideoPlayer* videoPlayer = nullptr;
};

std::string_view EnumName(GirlSceneControllerType type);

}  // namespace tickle
