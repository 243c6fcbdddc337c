#include "girl_scene/root/GirlSceneRootController.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "core/timers/TextTimers.h"
#include "engine/routine/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "girl_scene/videos/GirlSceneVideoPlayers.h"

namespace tickle {

namespace {
constexpr Log kLog{"GirlSceneRootController"};
constexpr Log kRecoveryLog{"GirlSceneRootRecovery"};
using ControllerType = GirlSceneRootController::ControllerType;
using Ids = CommonDefinitions::CustomSignalIDs;
}  // namespace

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

struct GirlSceneRootController::StartFlow {};

GirlSceneRootController::GirlSceneRootController() = default;
GirlSceneRootController::~GirlSceneRootController() = default;

void GirlSceneRootController::Inject(const engine::Resolver& r) {
  girlAreasController = r.Resolve<GirlSceneSubController>(kGirlAreasControllerId);
  inventoryController = r.Resolve<GirlSceneSubController>(kInventoryControllerId);
  gameModesController = r.Resolve<GirlSceneSubController>(kGameModesControllerId);
  tickleModesController = r.Resolve<GirlSceneSubController>(kTickleModesControllerId);
  r.Optional(girlSceneCanvasGroup, restorer);
  tickleItemSelected = r.TryResolve<CustomSignal>(Ids::TickleItemSelected);
}

void GirlSceneRootController::Start() {}

void GirlSceneRootController::ChangeController(ControllerType controllerType) {
  if (isBusy) return;
  isBusy = true;
  lastControllerType = currentControllerType;
  currentControllerType = controllerType;
  if (controllerType == ControllerType::None || currentController) {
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
    EndBusy();
    return;
  }
  currentController = target->EngageController(Bind(this, &GirlSceneRootController::EndBusy), true);
}

void GirlSceneRootController::SelectGirlArea(GirlAreaName girlAreaName) {
  currentSelectedArea = girlAreaName;
}

void GirlSceneRootController::SelectTickleItem(TickleItem tickleItem) {
  currentSelectedItem = tickleItem;
  if (tickleItemSelected) tickleItemSelected->Invoke({tickleItem});
}

void GirlSceneRootController::ShowGirlSceneCanvas() {
  if (girlSceneCanvasGroup) girlSceneCanvasGroup->SetAlpha(1);
}

void GirlSceneRootController::HideGirlSceneCanvas() {
  if (girlSceneCanvasGroup) girlSceneCanvasGroup->SetAlpha(0);
}

void GirlSceneRootController::PrepareIntro() {}
void GirlSceneRootController::OnIntroPrepared() {}
void GirlSceneRootController::OnIntroShown() {}
void GirlSceneRootController::OnLoadingScreenVisible() {}
void GirlSceneRootController::OnSecondLoadingDone() {}
void GirlSceneRootController::ShowInterface() {}

// ---- recovery ----

GirlSceneRootController::GirlSceneRootRecovery::GirlSceneRootRecovery(
    engine::Component* owner, std::optional<GirlSceneRecoveryConfig> transfer)
    : owner(owner), transfer(transfer) {}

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

void GirlSceneRootController::GirlSceneRootRecovery::StartRestoreProcess() {}

}  // namespace tickle
