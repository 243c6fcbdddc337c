/*
 * Drives the girl scene from load to a usable interface, then switches its screens one at a time.
 * The start flow is a chain of callbacks: the intro is prepared once the progress signal has
 * fired, played once the scene modules are loaded, and followed by a loading screen that covers
 * the preparation of the idle and area clips; its completion shows the interface and opens a
 * screen. StartFlow's flags record how far the chain has come. Screen switches share isBusy, which
 * ChangeController sets and EndBusy, handed to the engaged screen as its completion, clears. The
 * nested recovery object enters through the same ChangeController when the previous scene left a
 * screen to return to.
 */
#include "girl_scene/root/GirlSceneRootController.h"

#include <utility>

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "core/records/SceneSignature.h"
#include "core/timers/TextTimers.h"
#include "engine/routine/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "girl_scene/start/TutorialStarter.h"
#include "girl_scene/videos/GirlSceneVideoPlayers.h"
#include "girl_scene/videos/IdleAndReactionVideos.h"
#include "girl_scene/videos/IntroduceVideos.h"
#include "media/states/GirlSceneVideoStates.h"
#include "online/analytics/IAnalyticsLogger.h"
#include "scene_switch/loading/LoadingScreen.h"

namespace tickle {

namespace {
constexpr Log kLog{"GirlSceneRootController"};
constexpr Log kRecoveryLog{"GirlSceneRootRecovery"};
using ControllerType = GirlSceneRootController::ControllerType;
using Ids = CommonDefinitions::CustomSignalIDs;
}  // namespace

// The switch has no default, so compiler warnings can point out a new enumerator that lacks a
// name; a value outside the listed ones gives an empty view. The views refer to string literals
// and stay valid for the whole run.
std::string_view EnumName(GirlSceneControllerType type) {
  switch (type) {
    case ControllerType::None:
      return "None";
    case ControllerType::GirlAreas:
      return "GirlAreas";
    case ControllerType::Inventory:
      return "Inventory";
    case ControllerType::GameModes:
      return "GameModes";
    case ControllerType::TickleModes:
      return "TickleModes";
  }
  return "";
}

// Counted from the moment the loading screen is fully visible to the start of the clip
// preparation.
constexpr float kStartFlowDelaySeconds = 2;
// Holds the loading screen over the restored screen while that one opens.
constexpr float kRestoreDelaySeconds = 2;
constexpr float kGameModesRecoveryChangingSpeed = 0.1f;
constexpr const char* kCaller = "GirlSceneRootController";

// True for the four areas that have a video layer of their own. None fails, which is how a
// recovery without a usable area is turned down.
bool IsBodyArea(GirlAreaName area) {
  return area == GirlAreaName::ArmpitsArea || area == GirlAreaName::BellyArea ||
         area == GirlAreaName::HipsArea || area == GirlAreaName::FootsArea;
}

// The services and signals only the start flow uses, and what it has done so far: every step is
// guarded so that a signal that fires again does not run the flow a second time.
struct GirlSceneRootController::StartFlow {
  // Borrowed pointers. Apart from the loading screen these services are optional, so each use
  // checks for null and a missing service only skips its part of the flow.
  IAnalyticsLogger* analyticsLogger = nullptr;
  IDailyRewardViews* dailyReward = nullptr;
  LoadingScreenController* loadingScreenController = nullptr;
  EpisodeIdleVideoService* idleVideoService = nullptr;
  GirlSceneVideoStateRepository* videoStateRepository = nullptr;
  IntroduceVideosShowService* introduceVideos = nullptr;
  GirlSceneInformer* informer = nullptr;
  CustomSignal* sceneModulesLoaded = nullptr;
  CustomSignal* changeGirlSceneCanvasVisible = nullptr;
  CustomSignal* changeUserPanelVisible = nullptr;
  CustomSignal* levelsStarsInfoCalculated = nullptr;

  // The first two are emptied as soon as their signal has served. The canvas one is kept, because
  // visibility can change again at any time in the scene.
  engine::Subscription levelsStarsSubscription;
  engine::Subscription modulesLoadedSubscription;
  engine::Subscription canvasVisibleSubscription;
  // Held here as well as in the loading request, so a watcher lives as long as the flow does.
  std::shared_ptr<LoadingModulesWatcher> videosWatcher;
  std::shared_ptr<LoadingModulesWatcher> restorerWatcher;

  // Each flag is set on entry to its step and does not go back to false; only a new StartFlow,
  // made by Inject, begins again.
  bool started = false;
  bool introPrepareRequested = false;
  bool introPlayRequested = false;
  bool introShown = false;
  bool loadingVisible = false;
  bool loadingDone = false;
};

// Defined here because StartFlow and TimerFacade are incomplete types in the header, and
// unique_ptr needs the full type to destroy them.
GirlSceneRootController::GirlSceneRootController() = default;
GirlSceneRootController::~GirlSceneRootController() = default;

void GirlSceneRootController::Inject(const engine::Resolver& r) {
  // The four screens are bound as the same type, so the id is all that tells them apart.
  girlAreasController = r.Resolve<GirlSceneSubController>(kGirlAreasControllerId);
  inventoryController = r.Resolve<GirlSceneSubController>(kInventoryControllerId);
  gameModesController = r.Resolve<GirlSceneSubController>(kGameModesControllerId);
  tickleModesController = r.Resolve<GirlSceneSubController>(kTickleModesControllerId);
  r.Optional(girlSceneCanvasGroup, restorer);
  tickleItemSelected = r.TryResolve<CustomSignal>(Ids::TickleItemSelected);
  // Replaces any earlier flags and subscriptions, so injection has to come before Start. Start
  // makes an empty flow itself only when there was no injection.
  flow_ = std::make_unique<StartFlow>();
  auto& f = *flow_;
  r.Optional(f.analyticsLogger, f.dailyReward, f.idleVideoService, f.videoStateRepository, f.introduceVideos,
             f.informer);
  r.Required(f.loadingScreenController);
  f.sceneModulesLoaded = r.TryResolve<CustomSignal>(Ids::SceneModulesLoaded);
  f.changeGirlSceneCanvasVisible = r.TryResolve<CustomSignal>(Ids::ChangeGirlSceneCanvasVisible);
  f.changeUserPanelVisible = r.TryResolve<CustomSignal>(Ids::ChangeUserPanelVisible);
  // Looked up under the id EpisodeProgressInfoReceived, although the field has another name;
  // GirlSceneGuestEntry waits for the same id.
  f.levelsStarsInfoCalculated = r.TryResolve<CustomSignal>(Ids::EpisodeProgressInfoReceived);
}

// ---- start flow ----

bool GirlSceneRootController::CheckRoots() const {
  const std::pair<GirlSceneSubController*, const char*> controllers[] = {
      {girlAreasController, "girlAreasController"},
      {inventoryController, "inventoryController"},
      {gameModesController, "gameModesController"},
      {tickleModesController, "tickleModesController"},
  };
  // The first screen that is missing or was built for another root ends the check, and Start then
  // goes no further: no intro and no interface.
  for (const auto& [controller, name] : controllers) {
    if (!controller || controller->RootController() != this) {
      kLog.Error("Start '{0}' has wrong root!", name);
      return false;
    }
  }
  return true;
}

void GirlSceneRootController::Start() {
  if (!flow_) flow_ = std::make_unique<StartFlow>();
  auto& f = *flow_;
  if (f.started) return;
  // Set ahead of the root check, so a failed check is not tried again by a second call.
  f.started = true;
  // Made before any step can run, because OnLoadingScreenVisible uses the timer without a null
  // check.
  timer = std::make_unique<TimerFacade>(std::make_shared<IntegerTimerCounter>());
  if (!CheckRoots()) return;

  // The progress may have arrived before this component started. The intro is then prepared at
  // once instead of waiting for a call that may not come again.
  if (f.levelsStarsInfoCalculated && f.levelsStarsInfoCalculated->WasCalledOnce()) {
    PrepareIntro();
  } else if (f.levelsStarsInfoCalculated) {
    f.levelsStarsSubscription = f.levelsStarsInfoCalculated->Subscribe(CustomDelegate::Owned(
        *this, Bind(this, [](GirlSceneRootController* self, const SignalArgs&) { self->PrepareIntro(); })));
  } else {
    kLog.Error("Start has no 'LevelsStarsInfoCalculated' signal; the intro is prepared at once");
    PrepareIntro();
  }
  if (f.changeGirlSceneCanvasVisible)
    f.canvasVisibleSubscription = f.changeGirlSceneCanvasVisible->Subscribe(
        CustomDelegate::Owned(*this, Bind(this, [](GirlSceneRootController* self, const SignalArgs& args) {
          const bool* visible = args.Get<bool>(0);
          // A call without a bool as its first argument is ignored, not taken as a request to
          // hide.
          if (!visible) return;
          if (*visible)
            self->ShowGirlSceneCanvas();
          else
            self->HideGirlSceneCanvas();
        })));
}

void GirlSceneRootController::PrepareIntro() {
  auto& f = *flow_;
  if (f.introPrepareRequested) return;
  f.introPrepareRequested = true;
  // The progress can be calculated again later in the scene; the flow has no more use for those
  // calls.
  f.levelsStarsSubscription = {};
  if (f.analyticsLogger) f.analyticsLogger->LogGirlScene(SceneSignature::EpisodeNumber());
  if (!f.introduceVideos) {
    // Without the video service the callback is run directly, so the chain still reaches the
    // interface.
    OnIntroPrepared();
    return;
  }
  f.introduceVideos->PrepareIntroduceVideo(Bind(this, &GirlSceneRootController::OnIntroPrepared));
}

void GirlSceneRootController::OnIntroPrepared() {
  auto& f = *flow_;
  if (f.introPlayRequested) return;
  // Playback needs two things, the prepared clip and the loaded modules, and the later of them
  // triggers it. The lambda captures nothing and takes the controller as an argument, so the copy
  // stored in the subscription holds no pointer of its own.
  auto play = [](GirlSceneRootController* self) {
    auto& flow = *self->flow_;
    // Checked again because this may run long after the check in OnIntroPrepared.
    if (flow.introPlayRequested) return;
    flow.introPlayRequested = true;
    flow.modulesLoadedSubscription = {};
    if (!flow.introduceVideos) {
      self->OnIntroShown();
      return;
    }
    flow.introduceVideos->PlayIntroduceVideo(Bind(self, &GirlSceneRootController::OnIntroShown));
  };
  // A missing signal counts as loaded, otherwise the scene would wait for ever.
  if (!f.sceneModulesLoaded || f.sceneModulesLoaded->WasCalledOnce()) {
    play(this);
    return;
  }
  f.modulesLoadedSubscription = f.sceneModulesLoaded->Subscribe(CustomDelegate::Owned(
      *this, Bind(this, [play](GirlSceneRootController* self, const SignalArgs&) { play(self); })));
}

void GirlSceneRootController::OnIntroShown() {
  auto& f = *flow_;
  if (f.introShown) return;
  f.introShown = true;
  if (!f.loadingScreenController) {
    kLog.Error("OnIntroShown has no 'loadingScreenController'; the interface shows at once");
    OnSecondLoadingDone();
    return;
  }
  f.videosWatcher = std::make_shared<LoadingModulesWatcher>();
  // The idle clip is prepared once this loading screen is up: the interface waits for it, or the
  // areas screen opened over an idle layer without its picture.
  if (f.idleVideoService) {
    f.idleVideoService->ExpectPreparation();
    f.videosWatcher->RegisterModule(static_cast<ILoadable*>(f.idleVideoService));
  }
  if (f.videoStateRepository)
    f.videosWatcher->RegisterModule(static_cast<ILoadable*>(f.videoStateRepository));
  ShowLoadingProgressConfig config;
  config.Watcher = f.videosWatcher;
  config.Caller = std::string(kCaller) + "::OnIntroShown";
  config.isAutoHide = true;
  // The preparation that the watcher waits for is started from this callback; completion then
  // leads on to the interface.
  config.OnVisibilityCompleted = Bind(this, &GirlSceneRootController::OnLoadingScreenVisible);
  config.OnLoadCompleted = Bind(this, &GirlSceneRootController::OnSecondLoadingDone);
  f.loadingScreenController->ShowLoadingProgress(std::move(config));
}

void GirlSceneRootController::OnLoadingScreenVisible() {
  auto& f = *flow_;
  if (f.loadingVisible) return;
  f.loadingVisible = true;
  // Cleared only now that the loading screen is up, so the intro's picture is not taken away in
  // plain view.
  if (f.introduceVideos) f.introduceVideos->ClearAllIntroduceVideos();
  TimerWithoutDisplayConfig config;
  config.MasterMonoBehaviour = this;
  config.Seconds = kStartFlowDelaySeconds;
  config.OnTimerEndEvent = Bind(this, [](GirlSceneRootController* self) {
    auto& flow = *self->flow_;
    // No completion callback is needed, as the watcher follows the service's own load progress.
    if (flow.idleVideoService) flow.idleVideoService->PrepareIdleVideo(nullptr);
    if (flow.videoStateRepository) flow.videoStateRepository->PrepareGirlAreasVideoClips();
  });
  timer->StartTimerWithoutDisplay(config);
}

void GirlSceneRootController::OnSecondLoadingDone() {
  auto& f = *flow_;
  if (f.loadingDone) return;
  f.loadingDone = true;
  ShowInterface();
  // recoveryMode is set by the restorer's Initialize, which has to have run by now.
  if (!recoveryMode || !restorer) {
    ChangeController(ControllerType::GirlAreas);
    return;
  }
  // Asked before the first request hides itself, so the screen stays up without a gap.
  if (f.loadingScreenController) {
    // With a transfer the restorer's progress is still 0 here, so this request is not met until
    // the restore's wait has ended.
    f.restorerWatcher = std::make_shared<LoadingModulesWatcher>();
    f.restorerWatcher->RegisterModule(static_cast<ILoadable*>(restorer));
    ShowLoadingProgressConfig config;
    config.Watcher = f.restorerWatcher;
    config.Caller = std::string(kCaller) + "::StartRestoreProcess";
    config.isAutoHide = true;
    f.loadingScreenController->ShowLoadingProgress(std::move(config));
  }
  restorer->StartRestoreProcess();
}

void GirlSceneRootController::ShowInterface() {
  auto& f = *flow_;
  if (f.changeUserPanelVisible) f.changeUserPanelVisible->Invoke({true});
  if (f.dailyReward) f.dailyReward->UpdateViews();
  if (f.informer) f.informer->NewTickleVideoInfo();
  // Comes last, so the interface appears with the daily reward and the video information already
  // refreshed.
  ShowGirlSceneCanvas();
}

void GirlSceneRootController::WhenIdle(std::function<void()> action) {
  if (!isBusy) {
    if (action) action();
    return;
  }
  whenIdle_ = std::move(action);
}

void GirlSceneRootController::EndBusy() {
  isBusy = false;
  // The slot is emptied and isBusy cleared before the action runs, so the action may itself call
  // ChangeController or WhenIdle without being refused or wiped out.
  if (auto action = std::exchange(whenIdle_, nullptr)) action();
}

void GirlSceneRootController::ChangeController(ControllerType controllerType) {
  if (isBusy) return;
  isBusy = true;
  // Both types change when the switch is accepted, not when it ends. Going from GirlAreas to
  // Inventory, last becomes GirlAreas and current Inventory at once; the areas screen is then
  // disengaged, its completion engages Inventory, and isBusy falls when that screen has opened.
  lastControllerType = currentControllerType;
  currentControllerType = controllerType;
  if (controllerType == ControllerType::None || currentController) {
    // A switch to None with nothing engaged ends here with isBusy still set, just as one that
    // disengages a screen does: neither path calls EndBusy.
    if (!currentController) return;
    currentController->DisengageController(Bind(this, [controllerType](GirlSceneRootController* self) {
      if (controllerType != ControllerType::None) self->EngageController(controllerType);
    }));
    return;
  }
  EngageController(controllerType);
}

void GirlSceneRootController::EngageController(ControllerType type) {
  GirlSceneSubController* target = nullptr;
  switch (type) {
    case ControllerType::GirlAreas:
      target = girlAreasController;
      break;
    case ControllerType::Inventory:
      target = inventoryController;
      break;
    case ControllerType::GameModes:
      target = gameModesController;
      break;
    case ControllerType::TickleModes:
      target = tickleModesController;
      break;
    case ControllerType::None:
      break;
  }
  if (!target) {
    kLog.Error("EngageController has no controller for '{0}'", std::string(EnumName(type)));
    // Frees the flag, so one missing screen does not block every later switch.
    EndBusy();
    return;
  }
  // Keeps the controller that the next switch has to disengage.
  currentController = target->EngageController(Bind(this, &GirlSceneRootController::EndBusy), true);
}

void GirlSceneRootController::SelectGirlArea(GirlAreaName girlAreaName) {
  currentSelectedArea = girlAreaName;
}

void GirlSceneRootController::SelectTickleItem(TickleItem tickleItem) {
  currentSelectedItem = tickleItem;
  // Fired after the item is stored, so a listener that asks CurrentSelectedItem gets the new one.
  if (tickleItemSelected) tickleItemSelected->Invoke({tickleItem});
}

void GirlSceneRootController::ShowGirlSceneCanvas() {
  if (girlSceneCanvasGroup) girlSceneCanvasGroup->SetAlpha(1);
}

void GirlSceneRootController::HideGirlSceneCanvas() {
  // Only the alpha changes; the objects under the group stay active while hidden.
  if (girlSceneCanvasGroup) girlSceneCanvasGroup->SetAlpha(0);
}

// ---- recovery ----

GirlSceneRootController::GirlSceneRootRecovery::GirlSceneRootRecovery(
    std::optional<GirlSceneRecoveryConfig> transfer)
    : transfer(transfer) {}

void GirlSceneRootController::GirlSceneRootRecovery::Inject(const engine::Resolver& r) {
  r.Required(parent);
  r.Optional(videoPlayer);
}

void GirlSceneRootController::GirlSceneRootRecovery::Initialize() {
  if (transfer) {
    if (parent) parent->recoveryMode = true;
  } else {
    loadingProgress = 1;
  }
}

void GirlSceneRootController::GirlSceneRootRecovery::StartRestoreProcess() {
  loadingProgress = 0;
  const auto type = transfer ? transfer->RecoveryScreen : ControllerType::None;
  const GirlAreaName area = transfer ? transfer->RecoveryGirlArea : GirlAreaName::None;
  // Both restorable screens belong to an area, so they need a body area as well. GameModes with
  // BellyArea passes; TickleModes with BellyArea and Inventory with None both fall back to the
  // areas screen.
  const bool restorable =
      (type == ControllerType::Inventory || type == ControllerType::GameModes) && IsBodyArea(area);
  if (!restorable) {
    // A screen that cannot be restored still lets the scene start, on the areas screen.
    kRecoveryLog.Error(
        "RestoreController can't restore to 'controllerType' {0} (area {1}); the areas screen opens",
        std::string(EnumName(type)), static_cast<int>(area));
    // With no current controller, ChangeController engages the areas screen directly instead of
    // first disengaging another.
    parent->currentController = nullptr;
    parent->ChangeController(ControllerType::GirlAreas);
  } else if (type == ControllerType::Inventory) {
    parent->recoveryControllerType = ControllerType::Inventory;
    // Same order as in normal play: the area is set first, then its item circle is asked for.
    parent->currentSelectedArea = area;
    parent->ChangeController(ControllerType::Inventory);
  } else {
    parent->currentSelectedArea = area;
    // Goes through the method rather than the field, so the listeners of the signal learn of the
    // item too.
    parent->SelectTickleItem(transfer->RecoveryItem);
    if (videoPlayer) videoPlayer->PlayGirlAreaVideo(area, kGameModesRecoveryChangingSpeed, nullptr);
    parent->ChangeController(ControllerType::Inventory);
    parent->ChangeController(ControllerType::GameModes);
  }
  // On the restorer itself, so the wait ends with it.
  StartRoutine([](GirlSceneRootRecovery* self) -> engine::Routine {
    // The routine gets the restorer as a parameter because parameters are copied into the
    // coroutine's frame, while captures would be lost with the temporary lambda at the first wait.
    co_await engine::WaitForSeconds(kRestoreDelaySeconds);
    self->loadingProgress = 1;
  }(this));
}

}  // namespace tickle
