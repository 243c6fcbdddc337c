/*
 * Moves the menu between its screens in two steps: the current screen is disengaged, and its end
 * callback engages the next one, whose own end callback clears the busy flag. That flag is the
 * lock that ChangeController and the collection step of a recovery share. The recovery waits for
 * the episodes signal, has the girl screen restored and writes the root's state directly instead
 * of going through ChangeController. It reports its progress as 1 when it finishes or gives up,
 * and a root already in recovery mode then leaves the home screen closed.
 */
#include "menu_scene/root/MenuSceneRootController.h"

#include "core/definitions/CommonDefinitions.h"
#include "core/logging/Log.h"
#include "engine/routine/Routine.h"
#include "online/analytics/IAnalyticsLogger.h"

namespace tickle {

namespace {
constexpr Log kLog{"MenuSceneRootController"};
constexpr Log kRecoveryLog{"MenuSceneRootRecovery"};
using ControllerType = MenuSceneRootController::ControllerType;
}  // namespace

std::string_view EnumName(ControllerType type) {
  switch (type) {
    case ControllerType::None:
      return "None";
    case ControllerType::HomeScreen:
      return "HomeScreen";
    case ControllerType::GirlScreen:
      return "GirlScreen";
  }
  // Reached when an integer outside the enum was cast to it, as RestoreController can do: 7 gives
  // an empty name in its log line.
  return "";
}

void MenuSceneRootController::Inject(const engine::Resolver& r) {
  homeScreenController = r.Resolve<MenuSceneSubController>(kHomeScreenControllerId);
  girlInfoScreenController = r.Resolve<MenuSceneSubController>(kGirlScreenControllerId);
  r.Optional(analyticsLogger);
}

void MenuSceneRootController::Start() {
  if (homeScreenController && homeScreenController->RootController() != this)
    kLog.Error("Start 'homeScreenController' has wrong root!");
  if (girlInfoScreenController && girlInfoScreenController->RootController() != this)
    kLog.Error("Start 'girlInfoScreenController' has wrong root!");
}

void MenuSceneRootController::SceneModulesLoadedSignal() {
  if (analyticsLogger) analyticsLogger->LogMainMenu();
  if (!recoveryMode) ChangeController(ControllerType::HomeScreen);
}

void MenuSceneRootController::ChangeController(ControllerType controllerType) {
  if (isBusy) return;
  isBusy = true;
  // Both types change before any animation starts. Going from HomeScreen to GirlScreen, the
  // current type is already GirlScreen while currentController still points at the home screen,
  // until Engage replaces it.
  lastControllerType = currentControllerType;
  currentControllerType = controllerType;
  if (controllerType == ControllerType::None || currentController) {
    if (!currentController) return;  // leaving before any screen was shown: stay busy
    currentController->DisengageController(Bind(this, [controllerType](MenuSceneRootController* self) {
      if (controllerType != ControllerType::None) self->Engage(controllerType);
    }));
    return;
  }
  Engage(controllerType);
}

void MenuSceneRootController::Engage(ControllerType type) {
  MenuSceneSubController* target = type == ControllerType::HomeScreen   ? homeScreenController
                                   : type == ControllerType::GirlScreen ? girlInfoScreenController
                                                                        : nullptr;
  if (!target) return;
  currentController = target->EngageController(Bind(this, &MenuSceneRootController::EndBusy));
}

// ---- recovery ----

void MenuSceneRootController::MenuSceneRootRecovery::Inject(const engine::Resolver& r) {
  r.Required(parent);
  r.Optional(homeScreenRestorer, girlScreenRestorer, collectionRecovery);
  episodesInfoRecieved = r.Resolve<CustomSignal>(CommonDefinitions::CustomSignalIDs::EpisodesInfoRecieved);
}

void MenuSceneRootController::MenuSceneRootRecovery::Initialize() {
  if (!transfer) {
    loadingProgress = 1;
    return;
  }
  if (episodesInfoRecieved)
    subscription_ = episodesInfoRecieved->Subscribe(
        CustomDelegate::Of(this, &MenuSceneRootRecovery::EpisodesInfoRecieved));
}

void MenuSceneRootController::MenuSceneRootRecovery::EpisodesInfoRecieved(const SignalArgs&) {
  // The flag is set before the restore runs, so a repeated signal, even one raised during the
  // restore, returns here.
  if (restored_) return;
  restored_ = true;
  subscription_ = {};
  RestoreController();
}

void MenuSceneRootController::MenuSceneRootRecovery::RestoreController() {
  const auto type = static_cast<ControllerType>(transfer->recoveryControllerType);
  // HomeScreen (1) is refused too: with recoveryMode still false, the scene start opens that
  // screen anyway.
  if (type != ControllerType::GirlScreen) {
    kRecoveryLog.Error("RestoreController can't restore to 'controllerType' " + std::string(EnumName(type)));
    parent->currentController = nullptr;
    Abandon();
    return;
  }
  // The null checks must come first, and the home screen must select the episode before the girl
  // screen is shown below, because that call passes no episode number.
  if (!homeScreenRestorer || !girlScreenRestorer ||
      !homeScreenRestorer->GirlScreenRecoveryProcess(transfer->episodeNumber)) {
    kRecoveryLog.Error("RestoreController can't restore the girl screen of episode {0}",
                       transfer->episodeNumber);
    Abandon();
    return;
  }
  // Set before the girl screen is asked to show, so it already holds if the end callback runs at
  // once and completes the loading.
  parent->recoveryMode = true;
  parent->currentController = girlScreenRestorer->GirlScreenRecoveryProcess(
      Bind(this, &MenuSceneRootRecovery::OnGirlScreenRecoveryEnd));
  parent->lastControllerType = ControllerType::None;
  parent->currentControllerType = ControllerType::GirlScreen;
}

void MenuSceneRootController::MenuSceneRootRecovery::Abandon() { loadingProgress = 1; }

void MenuSceneRootController::MenuSceneRootRecovery::OnGirlScreenRecoveryEnd() {
  const GirlAreaName area = transfer->collectionGirlArea;
  if (area == GirlAreaName::None || area == GirlAreaName::Idle || !collectionRecovery) {
    loadingProgress = 1;
    return;
  }
  // The lambda captures nothing and takes the module as an argument, because a coroutine keeps its
  // parameters across a suspension but not the closure it was called on.
  StartRoutine([](MenuSceneRootRecovery* self) -> engine::Routine {
    while (self->parent->IsBusy()) co_await engine::NextFrame();
    self->parent->SetBusy();
    self->collectionRecovery->CollectionRecoveryProcess(self->transfer->episodeNumber,
                                                        self->transfer->collectionGirlArea,
                                                        Bind(self, [](MenuSceneRootRecovery* s) {
                                                          // The root is released before the module reports
                                                          // itself done, so it accepts screen changes by then.
                                                          s->parent->EndBusy();
                                                          s->loadingProgress = 1;
                                                        }));
  }(this));
}

}  // namespace tickle
